-- The catalogue of account sets.
CREATE TABLE AcctSet (
    AcctCode TEXT COLLATE NOCASE PRIMARY KEY,
    Acctname TEXT COLLATE NOCASE,
    Dates TEXT,
    IsShow INTEGER DEFAULT 1,
    IsUse INTEGER DEFAULT 1,
    VerNo TEXT
);
