-- Master data: goods, partners, warehouses, departments, employees, the code
-- lists of the fund documents, cash and bank accounts and the price memories.
-- Codes are unique without regard to letter case; AutoId tells rows apart
-- while a code is being edited.

CREATE TABLE Goods (
    AutoId        INTEGER PRIMARY KEY AUTOINCREMENT,
    Id            TEXT NOT NULL COLLATE NOCASE,
    Id1           TEXT COLLATE NOCASE,
    Name          TEXT COLLATE NOCASE,
    Unit          TEXT COLLATE NOCASE,
    Unit1         TEXT COLLATE NOCASE,
    QtyRate       REAL DEFAULT 1,
    Barcode       TEXT COLLATE NOCASE,
    Model         TEXT COLLATE NOCASE,
    Standard      TEXT COLLATE NOCASE,
    Brand         TEXT COLLATE NOCASE,
    Factory       TEXT COLLATE NOCASE,
    Package       TEXT COLLATE NOCASE,
    Positions     TEXT COLLATE NOCASE,
    GsProp        TEXT COLLATE NOCASE DEFAULT '库存商品',
    InPrice       REAL DEFAULT 0,
    SinglePrice   REAL DEFAULT 0,
    BatchPrice    REAL DEFAULT 0,
    SalePrice1    REAL DEFAULT 0,
    SalePrice2    REAL DEFAULT 0,
    AvePrice      REAL DEFAULT 0,
    LastInPrice   REAL DEFAULT 0,
    LastSalePrice REAL DEFAULT 0,
    MaxQuantity   REAL DEFAULT 0,
    MinQuantity   REAL DEFAULT 0,
    Supplier      TEXT COLLATE NOCASE,
    SortCode      TEXT COLLATE NOCASE,
    SortName      TEXT COLLATE NOCASE,
    IsStop        INTEGER DEFAULT 0,
    Remarks       TEXT COLLATE NOCASE,
    PY            TEXT COLLATE NOCASE,
    WB            TEXT COLLATE NOCASE,
    WBH           TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_Goods_Id ON Goods (Id);
CREATE INDEX ix_Goods_SortCode ON Goods (SortCode);
CREATE INDEX ix_Goods_Supplier ON Goods (Supplier);

-- Category trees: a key is its parent's key and two digits; top level under
-- ParentKey "00".
CREATE TABLE GoodsSort (
    sKey      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    SortName  TEXT COLLATE NOCASE,
    ParentKey TEXT COLLATE NOCASE
);
CREATE TABLE ClientSort (
    sKey      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    SortName  TEXT COLLATE NOCASE,
    ParentKey TEXT COLLATE NOCASE
);
CREATE TABLE SupplierSort (
    sKey      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    SortName  TEXT COLLATE NOCASE,
    ParentKey TEXT COLLATE NOCASE
);

-- Trading partners: a row may be client, supplier, both or neither.
CREATE TABLE Client (
    AutoId     INTEGER PRIMARY KEY AUTOINCREMENT,
    Id         TEXT NOT NULL COLLATE NOCASE,
    Name       TEXT COLLATE NOCASE,
    Contact    TEXT COLLATE NOCASE,
    Tel        TEXT COLLATE NOCASE,
    HTel       TEXT COLLATE NOCASE,
    Fax        TEXT COLLATE NOCASE,
    PostCode   TEXT COLLATE NOCASE,
    Addr       TEXT COLLATE NOCASE,
    QQ         TEXT COLLATE NOCASE,
    Email      TEXT COLLATE NOCASE,
    ItlAdd     TEXT COLLATE NOCASE,
    Bank       TEXT COLLATE NOCASE,
    BankNo     TEXT COLLATE NOCASE,
    TaxNo      TEXT COLLATE NOCASE,
    BeliveSum  REAL DEFAULT 0,
    IsClient   INTEGER DEFAULT 0,
    IsSupplier INTEGER DEFAULT 0,
    IsStop     INTEGER DEFAULT 0,
    SelPrice   TEXT COLLATE NOCASE,
    OutPricexs INTEGER DEFAULT 100,
    SelInPrice TEXT COLLATE NOCASE,
    InPricexs  INTEGER DEFAULT 100,
    SortCode   TEXT COLLATE NOCASE,
    SortName   TEXT COLLATE NOCASE,
    Balance    REAL DEFAULT 0,
    SBalance   REAL DEFAULT 0,
    firstOwe   REAL DEFAULT 0,
    FirstDate  TEXT,
    Remarks    TEXT COLLATE NOCASE,
    PY         TEXT COLLATE NOCASE,
    WB         TEXT COLLATE NOCASE,
    WBH        TEXT COLLATE NOCASE,
    IsSelect   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_Client_Id ON Client (Id);
CREATE INDEX ix_Client_SortCode ON Client (SortCode);

-- The supplier register (payments, advances, opening debts and statements).
CREATE TABLE Supplier (
    AutoId    INTEGER PRIMARY KEY AUTOINCREMENT,
    Id        TEXT NOT NULL COLLATE NOCASE,
    Name      TEXT COLLATE NOCASE,
    Contact   TEXT COLLATE NOCASE,
    Tel       TEXT COLLATE NOCASE,
    Fax       TEXT COLLATE NOCASE,
    PostCode  TEXT COLLATE NOCASE,
    Addr      TEXT COLLATE NOCASE,
    Email     TEXT COLLATE NOCASE,
    ItlAdd    TEXT COLLATE NOCASE,
    Bank      TEXT COLLATE NOCASE,
    BankNo    TEXT COLLATE NOCASE,
    TaxNo     TEXT COLLATE NOCASE,
    FirstOwe  REAL DEFAULT 0,
    FirstDate TEXT,
    Balance   REAL DEFAULT 0,
    SortCode  TEXT COLLATE NOCASE,
    SortName  TEXT COLLATE NOCASE,
    IsStop    INTEGER DEFAULT 0,
    Remarks   TEXT COLLATE NOCASE,
    PY        TEXT COLLATE NOCASE,
    WB        TEXT COLLATE NOCASE,
    WBH       TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_Supplier_Id ON Supplier (Id);
CREATE INDEX ix_Supplier_SortCode ON Supplier (SortCode);

CREATE TABLE Storage (
    AutoId  INTEGER PRIMARY KEY AUTOINCREMENT,
    Id      TEXT NOT NULL COLLATE NOCASE,
    Name    TEXT COLLATE NOCASE,
    Remarks TEXT COLLATE NOCASE,
    IsStop  INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_Storage_Id ON Storage (Id);

-- A department's code is its name.
CREATE TABLE Department (
    Id      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    Remarks TEXT COLLATE NOCASE
);

-- Employees: the clerks of documents.
CREATE TABLE Operationer (
    AutoId       INTEGER PRIMARY KEY AUTOINCREMENT,
    Id           TEXT NOT NULL COLLATE NOCASE,
    Name         TEXT COLLATE NOCASE,
    Sax          TEXT COLLATE NOCASE,
    Department   TEXT COLLATE NOCASE,
    Yearmonth    TEXT COLLATE NOCASE,
    Tel          TEXT COLLATE NOCASE,
    Htel         TEXT COLLATE NOCASE,
    Posi         TEXT COLLATE NOCASE,
    Addr         TEXT COLLATE NOCASE,
    CardId       TEXT COLLATE NOCASE,
    Type         TEXT COLLATE NOCASE,
    InDate       TEXT,
    ContractDate TEXT,
    IsStop       INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_Operationer_Id ON Operationer (Id);

-- Expense items ("费用设置") and other income and expense items ("收支设置").
CREATE TABLE Fare (
    AutoId INTEGER PRIMARY KEY AUTOINCREMENT,
    Id     TEXT NOT NULL COLLATE NOCASE,
    Type   TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_Fare_Id ON Fare (Id);

CREATE TABLE OtherType (
    AutoId INTEGER PRIMARY KEY AUTOINCREMENT,
    Id     TEXT NOT NULL COLLATE NOCASE,
    Type   TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_OtherType_Id ON OtherType (Id);

-- Summary texts offered in documents.
CREATE TABLE BriefSet (
    Id TEXT NOT NULL COLLATE NOCASE PRIMARY KEY
);

-- Currencies.
CREATE TABLE MoneySort (
    Id     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    ExRate REAL DEFAULT 0
);

-- Cash and bank accounts: the running balance, and the opening amount the
-- account dialog edits. The account's name is its code.
CREATE TABLE AccountSet (
    Id         TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    BalanceSum REAL DEFAULT 0,
    FirstSum   REAL DEFAULT 0
);
CREATE TABLE FirstAccount (
    Id         TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    BalanceSum REAL DEFAULT 0,
    FirstPrice REAL DEFAULT 0,
    FirstSum   REAL DEFAULT 0
);

-- Price memories: the last sales price and discount per client and goods,
-- the five latest purchase prices per supplier and goods (newest first).
CREATE TABLE ClientPrice (
    Client  TEXT NOT NULL COLLATE NOCASE,
    GoodsId TEXT NOT NULL COLLATE NOCASE,
    Price   REAL DEFAULT 0,
    Rebate  REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_ClientPrice ON ClientPrice (Client, GoodsId);
CREATE INDEX ix_ClientPrice_GoodsId ON ClientPrice (GoodsId);

CREATE TABLE SupplierPrice (
    Supplier  TEXT NOT NULL COLLATE NOCASE,
    GoodsId   TEXT NOT NULL COLLATE NOCASE,
    Price     REAL DEFAULT 0,
    InDate    TEXT,
    Price2    REAL DEFAULT 0,
    InDate2   TEXT,
    Price3    REAL DEFAULT 0,
    InDate3   TEXT,
    Price4    REAL DEFAULT 0,
    InDate4   TEXT,
    Price5    REAL DEFAULT 0,
    InDate5   TEXT,
    Rebate    REAL DEFAULT 0,
    avrgprice REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_SupplierPrice ON SupplierPrice (Supplier, GoodsId);
CREATE INDEX ix_SupplierPrice_GoodsId ON SupplierPrice (GoodsId);
