-- Minimal system tables; the full schema replaces this file.
CREATE TABLE AcctInfo (
    Acctname TEXT, CorpName TEXT, LawMan TEXT, Bank TEXT, BankNo TEXT, TaxNo TEXT, Tel TEXT, PostCode TEXT, Addr TEXT,
    ReportTitle TEXT, QuantDeci INTEGER DEFAULT 2, PriceDeci INTEGER DEFAULT 2, SumDeci INTEGER DEFAULT 2,
    IfExcess INTEGER DEFAULT 0, IfBackup INTEGER DEFAULT 0, IfAlert INTEGER DEFAULT 0, IfTaxPrice INTEGER DEFAULT 0,
    TaxRate REAL DEFAULT 0, BillLen INTEGER DEFAULT 80, IsStart INTEGER DEFAULT 0, StartDate TEXT,
    Billfmt INTEGER DEFAULT 0, GoodsQty INTEGER DEFAULT 0, IsNoHint INTEGER DEFAULT 0, SelPrice TEXT,
    SelInPrice TEXT, OutPricexs INTEGER DEFAULT 100, InPricexs INTEGER DEFAULT 100, Ischeck INTEGER DEFAULT 0,
    SelStorage TEXT, isspadd INTEGER DEFAULT 0, isdwadd INTEGER DEFAULT 0, isckadd INTEGER DEFAULT 0,
    isygadd INTEGER DEFAULT 0, IsBrow INTEGER DEFAULT 0, IsOtherUnit INTEGER DEFAULT 0, IsFirstIn INTEGER DEFAULT 1,
    VerNo TEXT
);
INSERT INTO AcctInfo (CorpName, VerNo) VALUES ('XX商贸有限公司', 'ck201604');
CREATE TABLE SystemUser (UseCode TEXT COLLATE NOCASE PRIMARY KEY, UseName TEXT COLLATE NOCASE, Passwords TEXT, Duty TEXT);
INSERT INTO SystemUser (UseCode, UseName, Passwords, Duty) VALUES ('admin', '系统管理员', '', '超级用户');
CREATE TABLE UserModule (UseCode TEXT COLLATE NOCASE, ModuleId TEXT COLLATE NOCASE, RBrow TEXT, RAdd TEXT, REdit TEXT, RDelete TEXT, RRun TEXT, RPrint TEXT, RFace TEXT, RCheck TEXT, RReCheck TEXT);
CREATE TABLE Monstat (Years INTEGER, Months INTEGER);
CREATE TABLE SystemLog (LogId INTEGER PRIMARY KEY AUTOINCREMENT, UseCode TEXT, ModuleCode TEXT, IntoTime TEXT, OutTime TEXT, Type TEXT);
