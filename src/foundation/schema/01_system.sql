-- System tables of an account set: parameters, users and rights, window
-- metadata, print formats, bill-number prefixes and the activity log.
--
-- Conventions of every table of the account set:
--   * dates are TEXT "yyyy-MM-dd" (with time "yyyy-MM-dd HH:mm:ss");
--   * yes/no columns are INTEGER 0/1;
--   * quantities, prices and amounts are REAL;
--   * text columns compare without regard to letter case (COLLATE NOCASE), so
--     a code differing from another only in case is the same code; text has
--     no length limit in the file, the windows enforce the lengths they show;
--   * no relation is declared: references are text codes kept in step by the
--     program itself.

-- The parameters of the account set: exactly one row.
CREATE TABLE AcctInfo (
    Acctname    TEXT COLLATE NOCASE,
    CorpName    TEXT COLLATE NOCASE,
    LawMan      TEXT COLLATE NOCASE,
    Bank        TEXT COLLATE NOCASE,
    BankNo      TEXT COLLATE NOCASE,
    TaxNo       TEXT COLLATE NOCASE,
    Tel         TEXT COLLATE NOCASE,
    PostCode    TEXT COLLATE NOCASE,
    Addr        TEXT COLLATE NOCASE,
    ReportTitle TEXT COLLATE NOCASE,
    QuantDeci   INTEGER DEFAULT 2,
    PriceDeci   INTEGER DEFAULT 2,
    SumDeci     INTEGER DEFAULT 2,
    IfExcess    INTEGER DEFAULT 1,
    IfBackup    INTEGER DEFAULT 1,
    IfAlert     INTEGER DEFAULT 1,
    IfTaxPrice  INTEGER DEFAULT 0,
    TaxRate     REAL DEFAULT 0,
    BillLen     INTEGER DEFAULT 80,
    IsStart     INTEGER DEFAULT 1,
    StartDate   TEXT,
    Billfmt     INTEGER DEFAULT 0 CHECK (Billfmt BETWEEN 0 AND 3),
    GoodsQty    INTEGER DEFAULT 1000,
    IsNoHint    INTEGER DEFAULT 0,
    SelPrice    TEXT COLLATE NOCASE DEFAULT '无',
    SelInPrice  TEXT COLLATE NOCASE DEFAULT '无',
    OutPricexs  INTEGER DEFAULT 100,
    InPricexs   INTEGER DEFAULT 100,
    Ischeck     INTEGER DEFAULT 0,
    SelStorage  TEXT COLLATE NOCASE,
    isspadd     INTEGER DEFAULT 0,
    isdwadd     INTEGER DEFAULT 0,
    isckadd     INTEGER DEFAULT 0,
    isygadd     INTEGER DEFAULT 0,
    IsBrow      INTEGER DEFAULT 0,
    IsOtherUnit INTEGER DEFAULT 0,
    IsFirstIn   INTEGER DEFAULT 1,
    VerNo       TEXT COLLATE NOCASE DEFAULT 'ck201604'
);

-- Users. Passwords holds a salted hash written by the login code (empty or
-- NULL: no password), never the typed text.
CREATE TABLE SystemUser (
    UseCode   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    UseName   TEXT COLLATE NOCASE,
    Passwords TEXT,
    Duty      TEXT COLLATE NOCASE
);

-- Rights of one user on one module: "ㄨ" refuses, anything else grants, a
-- missing row grants everything. The rows of user "000000" are the template
-- copied to every new user.
CREATE TABLE UserModule (
    UseCode    TEXT NOT NULL COLLATE NOCASE,
    ModuleId   TEXT NOT NULL COLLATE NOCASE,
    ModuleName TEXT COLLATE NOCASE,
    OrderId    INTEGER,
    RBrow      TEXT,
    RAdd       TEXT,
    REdit      TEXT,
    RDelete    TEXT,
    RRun       TEXT,
    RPrint     TEXT,
    RFace      TEXT,
    RCheck     TEXT,
    RReCheck   TEXT,
    Sortmst    TEXT COLLATE NOCASE,
    Sortdlt    TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_UserModule ON UserModule (UseCode, ModuleId);

-- The rights editor writes a user's rows back without OrderId; number them in
-- the order written so the editor shows them in the same order next time.
CREATE TRIGGER tr_UserModule_OrderId AFTER INSERT ON UserModule
WHEN NEW.OrderId IS NULL
BEGIN
    UPDATE UserModule
       SET OrderId = (SELECT IFNULL(MAX(OrderId), 0) + 1 FROM UserModule WHERE UseCode = NEW.UseCode)
     WHERE rowid = NEW.rowid;
END;

-- Window captions.
CREATE TABLE SystemModule (
    ModuleCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    ModuleName TEXT COLLATE NOCASE
);

-- The grid layouts a window uses.
CREATE TABLE ModuleTable (
    ModuleCode TEXT NOT NULL COLLATE NOCASE,
    TableCode  TEXT NOT NULL COLLATE NOCASE,
    IsMaster   INTEGER DEFAULT 0,
    OrderNo    TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_ModuleTable ON ModuleTable (ModuleCode, TableCode);

-- One grid column of a layout.
CREATE TABLE TableStructure (
    Id            INTEGER PRIMARY KEY AUTOINCREMENT,
    TableCode     TEXT COLLATE NOCASE,
    ColumnsCode   TEXT COLLATE NOCASE,
    ColumnsName   TEXT COLLATE NOCASE,
    ColumnsNameb  TEXT COLLATE NOCASE,
    ColumnsLength INTEGER DEFAULT 80,
    TableOrder    INTEGER,
    ColumnsType   TEXT COLLATE NOCASE,
    IsKey         INTEGER DEFAULT 0,
    IsVisible     INTEGER DEFAULT 1,
    isshow        INTEGER DEFAULT 1
);
CREATE INDEX ix_TableStructure_TableCode ON TableStructure (TableCode, TableOrder);

-- Print formats: ReportCode names the template file in the folder "Report".
CREATE TABLE Reportbill (
    ReportCode  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    ReportName  TEXT COLLATE NOCASE,
    ReportClass TEXT COLLATE NOCASE,
    OrderId     INTEGER
);
CREATE INDEX ix_Reportbill_Class ON Reportbill (ReportClass, OrderId);

-- Bill-number prefix of each document kind, by master table name.
CREATE TABLE BillType (
    BillCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    BillType TEXT COLLATE NOCASE
);

-- Activity log: UseCode holds the user's name, ModuleCode the window caption.
CREATE TABLE SystemLog (
    LogId      INTEGER PRIMARY KEY AUTOINCREMENT,
    UseCode    TEXT COLLATE NOCASE,
    ModuleCode TEXT COLLATE NOCASE,
    IntoTime   TEXT,
    OutTime    TEXT,
    Type       TEXT COLLATE NOCASE
);
CREATE INDEX ix_SystemLog_IntoTime ON SystemLog (IntoTime);
