-- Month closing, month-end snapshots, SMS messaging and the tables kept only
-- for the whole-table copies of the carries and the upgrade.

-- A row closes its month; the month's business totals.
CREATE TABLE Monstat (
    Years        INTEGER NOT NULL,
    Months       INTEGER NOT NULL,
    Dates        TEXT,
    InSum        REAL DEFAULT 0,
    InTSum       REAL DEFAULT 0,
    OutSum       REAL DEFAULT 0,
    OutTSum      REAL DEFAULT 0,
    OtherOutSum  REAL DEFAULT 0,
    OtherInSum   REAL DEFAULT 0,
    GraspSum     REAL DEFAULT 0,
    GetSum       REAL DEFAULT 0,
    PaySum       REAL DEFAULT 0,
    OtherSum     REAL DEFAULT 0,
    FareSum      REAL DEFAULT 0,
    CostSum      REAL DEFAULT 0,
    ChgCostSum   REAL DEFAULT 0,
    OtherOutCome REAL DEFAULT 0,
    CheckSum     REAL DEFAULT 0,
    StockSum     REAL DEFAULT 0,
    MoveCostSum  REAL DEFAULT 0,
    MatInSum     REAL DEFAULT 0,
    MatOutSum    REAL DEFAULT 0,
    ProdInSum    REAL DEFAULT 0,
    BorrInSum    REAL DEFAULT 0,
    BorrOutSum   REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_Monstat ON Monstat (Years, Months);

-- Monthly sales totals written by month closing.
CREATE TABLE MonSale (
    years    INTEGER NOT NULL,
    months   INTEGER NOT NULL,
    dates    TEXT,
    Quantity REAL DEFAULT 0,
    OutSum   REAL DEFAULT 0,
    BackQty  REAL DEFAULT 0,
    BackSum  REAL DEFAULT 0,
    NetQty   REAL DEFAULT 0,
    NetSum   REAL DEFAULT 0,
    CostSum  REAL DEFAULT 0,
    GainSum  REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_MonSale ON MonSale (years, months);

-- Month-end partner debts and account balances.
CREATE TABLE MonAccount (
    years    INTEGER,
    months   INTEGER,
    Client   TEXT COLLATE NOCASE,
    Supplier TEXT COLLATE NOCASE,
    Notpay   REAL DEFAULT 0,
    firstOwe REAL DEFAULT 0
);
CREATE INDEX ix_MonAccount ON MonAccount (years, months);
CREATE INDEX ix_MonAccount_Client ON MonAccount (Client);
CREATE INDEX ix_MonAccount_Supplier ON MonAccount (Supplier);

CREATE TABLE MonBalance (
    Years     INTEGER,
    Months    INTEGER,
    AccountNo TEXT COLLATE NOCASE,
    LastSum   REAL DEFAULT 0
);
CREATE INDEX ix_MonBalance ON MonBalance (Years, Months, AccountNo);
CREATE INDEX ix_MonBalance_AccountNo ON MonBalance (AccountNo);

-- Month statement lines.
CREATE TABLE MonAcctStat (
    Years    INTEGER,
    Months   INTEGER,
    ItemName TEXT COLLATE NOCASE,
    ItemSum  REAL DEFAULT 0,
    TotalSum REAL DEFAULT 0
);
CREATE INDEX ix_MonAcctStat ON MonAcctStat (Years, Months);

CREATE TABLE MonGainStat (
    Id       INTEGER PRIMARY KEY AUTOINCREMENT,
    Years    INTEGER,
    Months   INTEGER,
    Dates    TEXT,
    ItemName TEXT COLLATE NOCASE,
    ItemSum  REAL DEFAULT 0,
    TotalSum REAL DEFAULT 0
);
CREATE INDEX ix_MonGainStat ON MonGainStat (Years, Months);

-- SMS gateway account of the set (one row), recipients being prepared, the
-- send log and the account's top-ups.
CREATE TABLE NtAcct (
    CorpCode TEXT COLLATE NOCASE,
    UserName TEXT COLLATE NOCASE,
    Password TEXT,
    CorpName TEXT COLLATE NOCASE,
    Linker   TEXT COLLATE NOCASE,
    HandTel  TEXT COLLATE NOCASE,
    Fax      TEXT COLLATE NOCASE,
    Email    TEXT COLLATE NOCASE,
    PostCode TEXT COLLATE NOCASE,
    Addr     TEXT COLLATE NOCASE,
    ExtendNo TEXT COLLATE NOCASE
);

CREATE TABLE NtClientTel (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    HandTel    TEXT COLLATE NOCASE,
    UserName   TEXT COLLATE NOCASE,
    ClientName TEXT COLLATE NOCASE,
    IsSelect   INTEGER DEFAULT 0
);

CREATE TABLE NtSend (
    HandTel    TEXT COLLATE NOCASE,
    UserName   TEXT COLLATE NOCASE,
    ClientName TEXT COLLATE NOCASE,
    SendDate   TEXT,
    SendMome   TEXT COLLATE NOCASE,
    Sender     TEXT COLLATE NOCASE,
    Remark     TEXT COLLATE NOCASE
);
CREATE INDEX ix_NtSend_SendDate ON NtSend (SendDate);

CREATE TABLE NtSendAdd (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    AddDate TEXT,
    AddQty  REAL DEFAULT 0,
    AddSum  REAL DEFAULT 0,
    Clerk   TEXT COLLATE NOCASE,
    Remark  TEXT COLLATE NOCASE,
    IsStop  INTEGER DEFAULT 0
);

-- Kept only for whole-table copies and clearing; no window edits them.
CREATE TABLE PayMode (
    Id      TEXT COLLATE NOCASE,
    Remarks TEXT COLLATE NOCASE
);
CREATE TABLE SalaStru (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE SalaBasic (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE SalaTable (
    cTableId TEXT COLLATE NOCASE,
    Dates    TEXT,
    Confirms INTEGER DEFAULT 0
);
CREATE TABLE SalaTableDlt (
    cTableId TEXT COLLATE NOCASE,
    Id       TEXT COLLATE NOCASE,
    Sums     REAL DEFAULT 0
);
CREATE TABLE FixMatData (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE FirstFixMat (
    Id   TEXT COLLATE NOCASE,
    Sums REAL DEFAULT 0
);
CREATE TABLE WorkSort (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE WorkGoods (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE WorkProc (
    Id   TEXT COLLATE NOCASE,
    Name TEXT COLLATE NOCASE
);
CREATE TABLE WorkPrice (
    Id    TEXT COLLATE NOCASE,
    Price REAL DEFAULT 0
);
CREATE TABLE PosSet (
    Id      TEXT COLLATE NOCASE,
    Remarks TEXT COLLATE NOCASE
);
