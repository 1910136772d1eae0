-- Working tables: emptied and refilled by one window for its own display.
-- They are TEMP tables of each connection, so two workstations sharing an
-- account set never see or empty each other's rows. Rows come back in the
-- order they were inserted (rowid order).

-- Goods stock ledger: title, opening, movements and closing rows per goods.
CREATE TEMP TABLE IF NOT EXISTS TempStockDlt (
    OpType   TEXT COLLATE NOCASE,
    Dates    TEXT,
    BillNo   TEXT COLLATE NOCASE,
    GoodsId  TEXT COLLATE NOCASE,
    GoodsName TEXT COLLATE NOCASE,
    InQty    REAL,
    InSum    REAL,
    InPrice  REAL,
    OutQty   REAL,
    OutSum   REAL,
    OutPrice REAL,
    Brief    TEXT COLLATE NOCASE,
    StkQty   REAL,
    StkSum   REAL
);

-- Period stock summary (the columns of StkStockTotal).
CREATE TEMP TABLE IF NOT EXISTS TempStockTotal (
    GoodsId   TEXT COLLATE NOCASE,
    GoodsName TEXT COLLATE NOCASE,
    Unit      TEXT COLLATE NOCASE,
    Model     TEXT COLLATE NOCASE,
    Standard  TEXT COLLATE NOCASE,
    Factory   TEXT COLLATE NOCASE,
    Brand     TEXT COLLATE NOCASE,
    SortCode  TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    StorageName TEXT COLLATE NOCASE,
    FirstQty  REAL,
    FirstSum  REAL,
    InQty     REAL,
    InSum     REAL,
    OutQty    REAL,
    OutSum    REAL,
    StkQty    REAL,
    StkSum    REAL
);

-- Allocation of a payment or receipt over the partner's open bills. Owner
-- tells the windows of one workstation apart, so the payment and the
-- receipt window open together never empty each other's rows.
CREATE TEMP TABLE IF NOT EXISTS TmpFund (
    Id         INTEGER PRIMARY KEY AUTOINCREMENT,
    Owner      TEXT COLLATE NOCASE,
    FundBillNo TEXT COLLATE NOCASE,
    BillNo     TEXT COLLATE NOCASE,
    Dates      TEXT,
    TotalSum   REAL DEFAULT 0,
    BackSum    REAL DEFAULT 0,
    BePay      REAL DEFAULT 0,
    NotPay     REAL DEFAULT 0,
    ThisPay    REAL DEFAULT 0,
    DecSum     REAL DEFAULT 0,
    ThisDecSum REAL DEFAULT 0,
    Settle     INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS temp.ix_TmpFund_Owner ON TmpFund (Owner, BillNo);

-- Bills offered by the bill selection dialogs.
CREATE TEMP TABLE IF NOT EXISTS TmpSelBill (
    Id       INTEGER PRIMARY KEY AUTOINCREMENT,
    IsSettle INTEGER DEFAULT 0,
    Dates    TEXT,
    BillNo   TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    BackSum  REAL DEFAULT 0,
    BePay    REAL DEFAULT 0,
    NotPay   REAL DEFAULT 0,
    DecSum   REAL DEFAULT 0
);

-- Cash and bank journal and partner statements: each window fills and
-- reads only the rows of its own Owner, in the order they were written (rowid).
CREATE TEMP TABLE IF NOT EXISTS TmpGetDlt (
    Owner      TEXT,
    Dates      TEXT,
    OriginalNo TEXT COLLATE NOCASE,
    Brief      TEXT COLLATE NOCASE,
    GetSum     REAL,
    PaySum     REAL,
    Balance    REAL,
    FundBillNo TEXT COLLATE NOCASE
);

-- Profit statement and financial position lines.
CREATE TEMP TABLE IF NOT EXISTS TmpMonstat (
    ItemName TEXT COLLATE NOCASE,
    ItemSum  REAL,
    TotalSum REAL
);

-- Find conditions of the find dialog.
CREATE TEMP TABLE IF NOT EXISTS TempFindData (
    Id           INTEGER,
    ColumnsCode  TEXT COLLATE NOCASE,
    ColumnsName  TEXT COLLATE NOCASE,
    ColumnsValue TEXT COLLATE NOCASE,
    ColumnsType  TEXT COLLATE NOCASE,
    ColumnsOther TEXT COLLATE NOCASE
);

-- Ageing of receivables and payables.
CREATE TEMP TABLE IF NOT EXISTS TempAccountAge (
    Client    TEXT COLLATE NOCASE,
    Supplier  TEXT COLLATE NOCASE,
    Name      TEXT COLLATE NOCASE,
    Totalsum  REAL DEFAULT 0,
    Sum1      REAL DEFAULT 0,
    Sum2      REAL DEFAULT 0,
    Sum3      REAL DEFAULT 0,
    Sum4      REAL DEFAULT 0,
    Sum5      REAL DEFAULT 0,
    StartDate TEXT
);

-- Fund query rows.
CREATE TEMP TABLE IF NOT EXISTS TempFundQry (
    FundBillNo TEXT COLLATE NOCASE,
    Dates      TEXT,
    Name       TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    Brief      TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    GetSum     REAL DEFAULT 0,
    PaySum     REAL DEFAULT 0,
    Optype     TEXT COLLATE NOCASE
);

-- Goods ticked in the multi-select goods picker.
CREATE TEMP TABLE IF NOT EXISTS TmpSelGoods (
    IsSelect  INTEGER DEFAULT 0,
    Id        TEXT COLLATE NOCASE,
    Name      TEXT COLLATE NOCASE,
    Model     TEXT COLLATE NOCASE,
    Standard  TEXT COLLATE NOCASE,
    Unit      TEXT COLLATE NOCASE,
    Quantity  REAL DEFAULT 0,
    Factory   TEXT COLLATE NOCASE,
    SortName  TEXT COLLATE NOCASE,
    Supplier  TEXT COLLATE NOCASE,
    Positions TEXT COLLATE NOCASE,
    Remarks   TEXT COLLATE NOCASE
);
