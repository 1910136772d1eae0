-- Stock documents: one master row per document keyed by BillNo (two-letter
-- prefix and 11 characters; "新单" only while being entered, never stored) and
-- one row per line joined on BillNo and ordered by ItemIndex. Names, units and
-- the other goods columns shown in the grids come from Goods by a join.
--
-- Every master's BillNo is unique, so two workstations can never store the
-- same number. Lines are indexed on the columns queries filter by.

-- Purchase receipt ("JH").
CREATE TABLE GoodsIn (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Supplier TEXT COLLATE NOCASE,
    FormType TEXT COLLATE NOCASE,
    AZhe REAL DEFAULT 0,
    PaySum REAL DEFAULT 0,
    DecSum REAL DEFAULT 0,
    AccountNo TEXT COLLATE NOCASE,
    FundBillNo TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsIn_BillNo ON GoodsIn (BillNo);
CREATE INDEX ix_GoodsIn_Dates ON GoodsIn (Dates);
CREATE INDEX ix_GoodsIn_Operationer ON GoodsIn (Operationer);
CREATE INDEX ix_GoodsIn_Supplier ON GoodsIn (Supplier);

CREATE TABLE DetailGsIn (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    OrderNo TEXT COLLATE NOCASE,
    BackQty REAL DEFAULT 0,
    BackSum REAL DEFAULT 0,
    BCostsum REAL DEFAULT 0,
    ysFare REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsIn_BillNo ON DetailGsIn (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsIn_GoodsId ON DetailGsIn (GoodsId);
CREATE INDEX ix_DetailGsIn_StorageNo ON DetailGsIn (StorageNo);

-- Purchase return ("JT").
CREATE TABLE GoodsInT (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Supplier TEXT COLLATE NOCASE,
    RefundType INTEGER,
    BillInno TEXT COLLATE NOCASE,
    FormType TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsInT_BillNo ON GoodsInT (BillNo);
CREATE INDEX ix_GoodsInT_Dates ON GoodsInT (Dates);
CREATE INDEX ix_GoodsInT_Operationer ON GoodsInT (Operationer);
CREATE INDEX ix_GoodsInT_Supplier ON GoodsInT (Supplier);

CREATE TABLE DetailGsInT (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    OldBillNo TEXT COLLATE NOCASE,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsInT_BillNo ON DetailGsInT (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsInT_GoodsId ON DetailGsInT (GoodsId);
CREATE INDEX ix_DetailGsInT_StorageNo ON DetailGsInT (StorageNo);
-- The returns of one bill, found by the bill they name.
CREATE INDEX ix_DetailGsInT_OldBillNo ON DetailGsInT (OldBillNo, GoodsId);

-- Purchase order.
CREATE TABLE GoodsInOrder (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Supplier TEXT COLLATE NOCASE,
    GiveDate TEXT,
    GivePlace TEXT COLLATE NOCASE,
    PaySum REAL DEFAULT 0,
    FundBillNo TEXT COLLATE NOCASE,
    AccountNo TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsInOrder_BillNo ON GoodsInOrder (BillNo);
CREATE INDEX ix_GoodsInOrder_Dates ON GoodsInOrder (Dates);
CREATE INDEX ix_GoodsInOrder_Operationer ON GoodsInOrder (Operationer);
CREATE INDEX ix_GoodsInOrder_Supplier ON GoodsInOrder (Supplier);

CREATE TABLE DetailInOrder (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    BeQuantity REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailInOrder_BillNo ON DetailInOrder (BillNo, ItemIndex);
CREATE INDEX ix_DetailInOrder_GoodsId ON DetailInOrder (GoodsId);
CREATE INDEX ix_DetailInOrder_StorageNo ON DetailInOrder (StorageNo);

-- Sales issue ("XS"); limitday: days of credit.
CREATE TABLE GoodsOut (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Client TEXT COLLATE NOCASE,
    DeliAddr TEXT COLLATE NOCASE,
    FormType TEXT COLLATE NOCASE,
    AZhe REAL DEFAULT 0,
    PaySum REAL DEFAULT 0,
    DecSum REAL DEFAULT 0,
    AccountNo TEXT COLLATE NOCASE,
    FundBillNo TEXT COLLATE NOCASE,
    limitday INTEGER,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOut_BillNo ON GoodsOut (BillNo);
CREATE INDEX ix_GoodsOut_Dates ON GoodsOut (Dates);
CREATE INDEX ix_GoodsOut_Client ON GoodsOut (Client);
CREATE INDEX ix_GoodsOut_Operationer ON GoodsOut (Operationer);

CREATE TABLE DetailGsO (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    OrderNo TEXT COLLATE NOCASE,
    BackQty REAL DEFAULT 0,
    BackSum REAL DEFAULT 0,
    BCostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsO_BillNo ON DetailGsO (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsO_GoodsId ON DetailGsO (GoodsId);
CREATE INDEX ix_DetailGsO_StorageNo ON DetailGsO (StorageNo);

-- Sales return ("XT").
CREATE TABLE GoodsOutT (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Client TEXT COLLATE NOCASE,
    RefundType INTEGER,
    BillOutNo TEXT COLLATE NOCASE,
    FormType TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOutT_BillNo ON GoodsOutT (BillNo);
CREATE INDEX ix_GoodsOutT_Dates ON GoodsOutT (Dates);
CREATE INDEX ix_GoodsOutT_Client ON GoodsOutT (Client);
CREATE INDEX ix_GoodsOutT_Operationer ON GoodsOutT (Operationer);

CREATE TABLE DetailGsOutT (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    OldBillNo TEXT COLLATE NOCASE,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsOutT_BillNo ON DetailGsOutT (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsOutT_GoodsId ON DetailGsOutT (GoodsId);
CREATE INDEX ix_DetailGsOutT_StorageNo ON DetailGsOutT (StorageNo);
-- The returns of one bill, found by the bill they name.
CREATE INDEX ix_DetailGsOutT_OldBillNo ON DetailGsOutT (OldBillNo, GoodsId);

-- Sales order.
CREATE TABLE GoodsOutOrder (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    Client TEXT COLLATE NOCASE,
    GiveDate TEXT,
    GivePlace TEXT COLLATE NOCASE,
    PaySum REAL DEFAULT 0,
    FundBillNo TEXT COLLATE NOCASE,
    AccountNo TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOutOrder_BillNo ON GoodsOutOrder (BillNo);
CREATE INDEX ix_GoodsOutOrder_Dates ON GoodsOutOrder (Dates);
CREATE INDEX ix_GoodsOutOrder_Client ON GoodsOutOrder (Client);
CREATE INDEX ix_GoodsOutOrder_Operationer ON GoodsOutOrder (Operationer);

CREATE TABLE DetailOutOrder (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Rebate REAL DEFAULT 0,
    TaxRate REAL DEFAULT 0,
    TaxSums REAL DEFAULT 0,
    BeQuantity REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailOutOrder_BillNo ON DetailOutOrder (BillNo, ItemIndex);
CREATE INDEX ix_DetailOutOrder_GoodsId ON DetailOutOrder (GoodsId);
CREATE INDEX ix_DetailOutOrder_StorageNo ON DetailOutOrder (StorageNo);

-- Production receipt ("CR").
CREATE TABLE GoodsProdIn (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsProdIn_BillNo ON GoodsProdIn (BillNo);
CREATE INDEX ix_GoodsProdIn_Dates ON GoodsProdIn (Dates);
CREATE INDEX ix_GoodsProdIn_Clerk ON GoodsProdIn (Clerk);

CREATE TABLE DetailProdIn (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailProdIn_BillNo ON DetailProdIn (BillNo, ItemIndex);
CREATE INDEX ix_DetailProdIn_GoodsId ON DetailProdIn (GoodsId);
CREATE INDEX ix_DetailProdIn_StorageNo ON DetailProdIn (StorageNo);

-- Transfer ("DB"): each line moves out of StorageNo1 into StorageNo2.
CREATE TABLE GoodsMove (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsMove_BillNo ON GoodsMove (BillNo);
CREATE INDEX ix_GoodsMove_Dates ON GoodsMove (Dates);
CREATE INDEX ix_GoodsMove_Clerk ON GoodsMove (Clerk);

CREATE TABLE DetailGsM (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo1 TEXT COLLATE NOCASE,
    StorageNo2 TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsM_BillNo ON DetailGsM (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsM_GoodsId ON DetailGsM (GoodsId);
CREATE INDEX ix_DetailGsM_StorageNo1 ON DetailGsM (StorageNo1);
CREATE INDEX ix_DetailGsM_StorageNo2 ON DetailGsM (StorageNo2);

-- Stock count ("PD"): Quantity = Quantity2 (counted) - Quantity1 (book).
CREATE TABLE GoodsCheck (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsCheck_BillNo ON GoodsCheck (BillNo);
CREATE INDEX ix_GoodsCheck_Dates ON GoodsCheck (Dates);
CREATE INDEX ix_GoodsCheck_Clerk ON GoodsCheck (Clerk);

CREATE TABLE DetailGsC (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Quantity1 REAL DEFAULT 0,
    Quantity2 REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsC_BillNo ON DetailGsC (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsC_GoodsId ON DetailGsC (GoodsId);
CREATE INDEX ix_DetailGsC_StorageNo ON DetailGsC (StorageNo);

-- Other receipt ("QJ").
CREATE TABLE GoodsOtherIn (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    TypeIn TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOtherIn_BillNo ON GoodsOtherIn (BillNo);
CREATE INDEX ix_GoodsOtherIn_Dates ON GoodsOtherIn (Dates);
CREATE INDEX ix_GoodsOtherIn_Clerk ON GoodsOtherIn (Clerk);

CREATE TABLE DetailOtherIn (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailOtherIn_BillNo ON DetailOtherIn (BillNo, ItemIndex);
CREATE INDEX ix_DetailOtherIn_GoodsId ON DetailOtherIn (GoodsId);
CREATE INDEX ix_DetailOtherIn_StorageNo ON DetailOtherIn (StorageNo);

-- Other issue ("QC").
CREATE TABLE GoodsOtherOut (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    TypeOut TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOtherOut_BillNo ON GoodsOtherOut (BillNo);
CREATE INDEX ix_GoodsOtherOut_Dates ON GoodsOtherOut (Dates);
CREATE INDEX ix_GoodsOtherOut_Clerk ON GoodsOtherOut (Clerk);

CREATE TABLE DetailOtherOut (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailOtherOut_BillNo ON DetailOtherOut (BillNo, ItemIndex);
CREATE INDEX ix_DetailOtherOut_GoodsId ON DetailOtherOut (GoodsId);
CREATE INDEX ix_DetailOtherOut_StorageNo ON DetailOtherOut (StorageNo);

-- Material issue ("LC").
CREATE TABLE GoodsMatOut (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsMatOut_BillNo ON GoodsMatOut (BillNo);
CREATE INDEX ix_GoodsMatOut_Dates ON GoodsMatOut (Dates);
CREATE INDEX ix_GoodsMatOut_Clerk ON GoodsMatOut (Clerk);

CREATE TABLE DetailMatOut (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailMatOut_BillNo ON DetailMatOut (BillNo, ItemIndex);
CREATE INDEX ix_DetailMatOut_GoodsId ON DetailMatOut (GoodsId);
CREATE INDEX ix_DetailMatOut_StorageNo ON DetailMatOut (StorageNo);

-- Material return ("LR").
CREATE TABLE GoodsMatIn (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsMatIn_BillNo ON GoodsMatIn (BillNo);
CREATE INDEX ix_GoodsMatIn_Dates ON GoodsMatIn (Dates);
CREATE INDEX ix_GoodsMatIn_Clerk ON GoodsMatIn (Clerk);

CREATE TABLE DetailMatIn (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailMatIn_BillNo ON DetailMatIn (BillNo, ItemIndex);
CREATE INDEX ix_DetailMatIn_GoodsId ON DetailMatIn (GoodsId);
CREATE INDEX ix_DetailMatIn_StorageNo ON DetailMatIn (StorageNo);

-- Goods borrowed in ("JR").
CREATE TABLE GoodsBorrIn (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    TypeIn TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsBorrIn_BillNo ON GoodsBorrIn (BillNo);
CREATE INDEX ix_GoodsBorrIn_Dates ON GoodsBorrIn (Dates);
CREATE INDEX ix_GoodsBorrIn_Clerk ON GoodsBorrIn (Clerk);

CREATE TABLE DetailBorrIn (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailBorrIn_BillNo ON DetailBorrIn (BillNo, ItemIndex);
CREATE INDEX ix_DetailBorrIn_GoodsId ON DetailBorrIn (GoodsId);
CREATE INDEX ix_DetailBorrIn_StorageNo ON DetailBorrIn (StorageNo);

-- Goods lent out ("JC").
CREATE TABLE GoodsBorrOut (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    TypeOut TEXT COLLATE NOCASE,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsBorrOut_BillNo ON GoodsBorrOut (BillNo);
CREATE INDEX ix_GoodsBorrOut_Dates ON GoodsBorrOut (Dates);
CREATE INDEX ix_GoodsBorrOut_Clerk ON GoodsBorrOut (Clerk);

CREATE TABLE DetailBorrOut (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailBorrOut_BillNo ON DetailBorrOut (BillNo, ItemIndex);
CREATE INDEX ix_DetailBorrOut_GoodsId ON DetailBorrOut (GoodsId);
CREATE INDEX ix_DetailBorrOut_StorageNo ON DetailBorrOut (StorageNo);

-- Cost price adjustment ("TJ"): Price1 the cost price before, Price the new one.
CREATE TABLE GoodsChgPrice (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsChgPrice_BillNo ON GoodsChgPrice (BillNo);
CREATE INDEX ix_GoodsChgPrice_Dates ON GoodsChgPrice (Dates);
CREATE INDEX ix_GoodsChgPrice_Clerk ON GoodsChgPrice (Clerk);

CREATE TABLE DetailChgPrice (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    Price1 REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailChgPrice_BillNo ON DetailChgPrice (BillNo, ItemIndex);
CREATE INDEX ix_DetailChgPrice_GoodsId ON DetailChgPrice (GoodsId);
CREATE INDEX ix_DetailChgPrice_StorageNo ON DetailChgPrice (StorageNo);

-- Assembly and disassembly ("ZC"): DetailComb1 goods taken out of stock,
-- DetailComb2 goods put into stock.
CREATE TABLE GoodsComb (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Clerk TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    TotalInSum REAL DEFAULT 0,
    TotalOutSum REAL DEFAULT 0,
    CheckStr TEXT COLLATE NOCASE,
    isRk INTEGER DEFAULT 0,
    isRed INTEGER DEFAULT 0,
    ChongNo TEXT COLLATE NOCASE,
    Confirms INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsComb_BillNo ON GoodsComb (BillNo);
CREATE INDEX ix_GoodsComb_Dates ON GoodsComb (Dates);
CREATE INDEX ix_GoodsComb_Clerk ON GoodsComb (Clerk);

CREATE TABLE DetailComb1 (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailComb1_BillNo ON DetailComb1 (BillNo, ItemIndex);
CREATE INDEX ix_DetailComb1_GoodsId ON DetailComb1 (GoodsId);
CREATE INDEX ix_DetailComb1_StorageNo ON DetailComb1 (StorageNo);

CREATE TABLE DetailComb2 (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailComb2_BillNo ON DetailComb2 (BillNo, ItemIndex);
CREATE INDEX ix_DetailComb2_GoodsId ON DetailComb2 (GoodsId);
CREATE INDEX ix_DetailComb2_StorageNo ON DetailComb2 (StorageNo);

-- Batching bill: the component recipe of one unit batch of ProcGoodsId;
-- it never moves stock.
CREATE TABLE GoodsMix (
    BillNo TEXT NOT NULL COLLATE NOCASE,
    Dates TEXT,
    Operator TEXT COLLATE NOCASE,
    Operationer TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remark TEXT COLLATE NOCASE,
    TotalSum REAL DEFAULT 0,
    ProcGoodsId TEXT COLLATE NOCASE,
    ProcQty REAL DEFAULT 0,
    ProcPrice REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsMix_BillNo ON GoodsMix (BillNo);
CREATE INDEX ix_GoodsMix_Dates ON GoodsMix (Dates);
CREATE INDEX ix_GoodsMix_Operationer ON GoodsMix (Operationer);
CREATE INDEX ix_GoodsMix_ProcGoodsId ON GoodsMix (ProcGoodsId);

CREATE TABLE DetailGsMix (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    BillNo TEXT NOT NULL COLLATE NOCASE,
    ItemIndex INTEGER,
    GoodsId TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    QtyUnit REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Sums REAL DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    CostSum REAL DEFAULT 0,
    ReMarks TEXT COLLATE NOCASE,
    Remarks1 TEXT COLLATE NOCASE,
    Remarks2 TEXT COLLATE NOCASE,
    Remarks3 TEXT COLLATE NOCASE,
    Remarks4 TEXT COLLATE NOCASE,
    Remarks5 TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailGsMix_BillNo ON DetailGsMix (BillNo, ItemIndex);
CREATE INDEX ix_DetailGsMix_GoodsId ON DetailGsMix (GoodsId);
CREATE INDEX ix_DetailGsMix_StorageNo ON DetailGsMix (StorageNo);


-- Stock per goods and warehouse: quantity, moving-average cost and cost value,
-- last purchase price, opening values of the period and quantities on open
-- orders. One row per pair (a missing row holds nothing).
CREATE TABLE GoodsStock (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    GoodsId     TEXT NOT NULL COLLATE NOCASE,
    StorageNo   TEXT NOT NULL COLLATE NOCASE,
    Quantity    REAL DEFAULT 0,
    CostPrice   REAL DEFAULT 0,
    CostSum     REAL DEFAULT 0,
    LastInPrice REAL DEFAULT 0,
    FirstQty    REAL DEFAULT 0,
    FirstPrice  REAL DEFAULT 0,
    FirstSum    REAL DEFAULT 0,
    OrdInQty    REAL DEFAULT 0,
    OrdOutQty   REAL DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsStock ON GoodsStock (GoodsId, StorageNo);
CREATE INDEX ix_GoodsStock_StorageNo ON GoodsStock (StorageNo);

-- Opening stock of the books per goods and warehouse.
CREATE TABLE FirstStock (
    Id        INTEGER PRIMARY KEY AUTOINCREMENT,
    GoodsId   TEXT COLLATE NOCASE,
    StorageNo TEXT COLLATE NOCASE,
    Quantity  REAL DEFAULT 0,
    Price     REAL DEFAULT 0,
    Sums      REAL DEFAULT 0,
    Remark    TEXT COLLATE NOCASE
);
CREATE INDEX ix_FirstStock ON FirstStock (GoodsId, StorageNo);
CREATE INDEX ix_FirstStock_StorageNo ON FirstStock (StorageNo);

-- Stock ledger: one row per posted document line and direction, with either
-- the In or the Out columns filled.
CREATE TABLE GsInOutDlt (
    Id         INTEGER PRIMARY KEY AUTOINCREMENT,
    Dates      TEXT,
    BillNo     TEXT COLLATE NOCASE,
    ItemIndex  INTEGER,
    OpType     TEXT COLLATE NOCASE,
    GoodsId    TEXT COLLATE NOCASE,
    StorageNo  TEXT COLLATE NOCASE,
    InQty      REAL DEFAULT 0,
    Inprice    REAL DEFAULT 0,
    InCostSum  REAL DEFAULT 0,
    InSum      REAL DEFAULT 0,
    OutQty     REAL DEFAULT 0,
    OutPrice   REAL DEFAULT 0,
    OutCostSum REAL DEFAULT 0,
    OutSum     REAL DEFAULT 0,
    Brief      TEXT COLLATE NOCASE,
    Client     TEXT COLLATE NOCASE,
    ClientName TEXT COLLATE NOCASE
);
CREATE INDEX ix_GsInOutDlt_Goods ON GsInOutDlt (GoodsId, StorageNo, Dates);
CREATE INDEX ix_GsInOutDlt_StorageNo ON GsInOutDlt (StorageNo, Dates);
CREATE INDEX ix_GsInOutDlt_BillNo ON GsInOutDlt (BillNo, GoodsId, StorageNo, ItemIndex);
CREATE INDEX ix_GsInOutDlt_Dates ON GsInOutDlt (Dates);
CREATE INDEX ix_GsInOutDlt_Client ON GsInOutDlt (Client);
