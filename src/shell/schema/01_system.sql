-- Minimal system tables; the full schema replaces this file.
CREATE TABLE AcctInfo (CorpName TEXT);
CREATE TABLE SystemUser (UseCode TEXT COLLATE NOCASE PRIMARY KEY, UseName TEXT COLLATE NOCASE, Passwords TEXT, Duty TEXT);
CREATE TABLE UserModule (UseCode TEXT COLLATE NOCASE, ModuleId TEXT COLLATE NOCASE, RBrow TEXT, RAdd TEXT, REdit TEXT, RDelete TEXT, RRun TEXT, RPrint TEXT, RFace TEXT, RCheck TEXT, RReCheck TEXT);
CREATE TABLE Monstat (Years INTEGER, Months INTEGER);
CREATE TABLE SystemLog (LogId INTEGER PRIMARY KEY AUTOINCREMENT, UseCode TEXT, ModuleCode TEXT, IntoTime TEXT, OutTime TEXT, Type TEXT);
