-- Fund documents and vouchers, keyed by FundBillNo (two-letter prefix,
-- "yymmdd" and a three-digit counter), the fund ledger and balance
-- corrections. FundBillNo of every fund master is unique.

-- Payment to a supplier ("FK") and its allocation to purchase bills
-- ("期初欠付" for the opening debt).
CREATE TABLE GoodsPay (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    Supplier   TEXT COLLATE NOCASE,
    Clerk      TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    PaySum     REAL DEFAULT 0,
    DecSum     REAL DEFAULT 0,
    PayType    TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsPay_FundBillNo ON GoodsPay (FundBillNo);
CREATE INDEX ix_GoodsPay_Dates ON GoodsPay (Dates);
CREATE INDEX ix_GoodsPay_Supplier ON GoodsPay (Supplier);
CREATE INDEX ix_GoodsPay_Clerk ON GoodsPay (Clerk);
CREATE INDEX ix_GoodsPay_AccountNo ON GoodsPay (AccountNo);

CREATE TABLE DetailPay (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    BillNo     TEXT COLLATE NOCASE,
    ThisPay    REAL DEFAULT 0,
    ThisDecSum REAL DEFAULT 0
);
CREATE INDEX ix_DetailPay_FundBillNo ON DetailPay (FundBillNo, BillNo);
CREATE INDEX ix_DetailPay_BillNo ON DetailPay (BillNo);

-- Receipt from a client ("SK") and its allocation to sales bills
-- ("期初欠收" for the opening debt).
CREATE TABLE GoodsGet (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    Client     TEXT COLLATE NOCASE,
    Clerk      TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    PaySum     REAL DEFAULT 0,
    DecSum     REAL DEFAULT 0,
    PayType    TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsGet_FundBillNo ON GoodsGet (FundBillNo);
CREATE INDEX ix_GoodsGet_Dates ON GoodsGet (Dates);
CREATE INDEX ix_GoodsGet_Client ON GoodsGet (Client);
CREATE INDEX ix_GoodsGet_Clerk ON GoodsGet (Clerk);
CREATE INDEX ix_GoodsGet_AccountNo ON GoodsGet (AccountNo);

CREATE TABLE DetailGet (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    BillNo     TEXT COLLATE NOCASE,
    ThisPay    REAL DEFAULT 0,
    ThisDecSum REAL DEFAULT 0
);
CREATE INDEX ix_DetailGet_FundBillNo ON DetailGet (FundBillNo, BillNo);
CREATE INDEX ix_DetailGet_BillNo ON DetailGet (BillNo);

-- Expense ("FY"), other income ("QS") and other expense ("QZ") vouchers and
-- their lines; FareId is a Fare item for expenses, an OtherType item else.
CREATE TABLE GoodsFare (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    FareSum    REAL DEFAULT 0,
    Clerk      TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsFare_FundBillNo ON GoodsFare (FundBillNo);
CREATE INDEX ix_GoodsFare_Dates ON GoodsFare (Dates);
CREATE INDEX ix_GoodsFare_Clerk ON GoodsFare (Clerk);
CREATE INDEX ix_GoodsFare_AccountNo ON GoodsFare (AccountNo);

CREATE TABLE GoodsIncome (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    FareSum    REAL DEFAULT 0,
    Clerk      TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsIncome_FundBillNo ON GoodsIncome (FundBillNo);
CREATE INDEX ix_GoodsIncome_Dates ON GoodsIncome (Dates);
CREATE INDEX ix_GoodsIncome_Clerk ON GoodsIncome (Clerk);
CREATE INDEX ix_GoodsIncome_AccountNo ON GoodsIncome (AccountNo);

CREATE TABLE GoodsOutcome (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    FareSum    REAL DEFAULT 0,
    Clerk      TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    AccountNo  TEXT COLLATE NOCASE,
    Department TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsOutcome_FundBillNo ON GoodsOutcome (FundBillNo);
CREATE INDEX ix_GoodsOutcome_Dates ON GoodsOutcome (Dates);
CREATE INDEX ix_GoodsOutcome_Clerk ON GoodsOutcome (Clerk);
CREATE INDEX ix_GoodsOutcome_AccountNo ON GoodsOutcome (AccountNo);

CREATE TABLE DetailFare (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    FareId     TEXT COLLATE NOCASE,
    Itemsum    REAL DEFAULT 0,
    Brief      TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailFare_FundBillNo ON DetailFare (FundBillNo);
CREATE INDEX ix_DetailFare_FareId ON DetailFare (FareId);

CREATE TABLE DetailIncome (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    FareId     TEXT COLLATE NOCASE,
    Itemsum    REAL DEFAULT 0,
    Brief      TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailIncome_FundBillNo ON DetailIncome (FundBillNo);
CREATE INDEX ix_DetailIncome_FareId ON DetailIncome (FareId);

CREATE TABLE DetailOutcome (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    FareId     TEXT COLLATE NOCASE,
    Itemsum    REAL DEFAULT 0,
    Brief      TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE
);
CREATE INDEX ix_DetailOutcome_FundBillNo ON DetailOutcome (FundBillNo);
CREATE INDEX ix_DetailOutcome_FareId ON DetailOutcome (FareId);

-- Transfer between two accounts ("YH"): out of AccountNo1 into AccountNo2.
CREATE TABLE GoodsBank (
    FundBillNo TEXT NOT NULL COLLATE NOCASE,
    Dates      TEXT,
    AccountNo1 TEXT COLLATE NOCASE,
    AccountNo2 TEXT COLLATE NOCASE,
    Sums       REAL DEFAULT 0,
    Clerk      TEXT COLLATE NOCASE,
    Operator   TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    Remarks    TEXT COLLATE NOCASE,
    Confirms   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_GoodsBank_FundBillNo ON GoodsBank (FundBillNo);
CREATE INDEX ix_GoodsBank_Dates ON GoodsBank (Dates);
CREATE INDEX ix_GoodsBank_AccountNo1 ON GoodsBank (AccountNo1);
CREATE INDEX ix_GoodsBank_AccountNo2 ON GoodsBank (AccountNo2);

-- Fund ledger: one row per money movement on an account.
CREATE TABLE FundGetPayDlt (
    Id         INTEGER PRIMARY KEY AUTOINCREMENT,
    Dates      TEXT,
    AccountNo  TEXT COLLATE NOCASE,
    Brief      TEXT COLLATE NOCASE,
    OriginalNo TEXT COLLATE NOCASE,
    FundBillNo TEXT COLLATE NOCASE,
    Name       TEXT COLLATE NOCASE,
    GetSum     REAL DEFAULT 0,
    PaySum     REAL DEFAULT 0,
    Optype     TEXT COLLATE NOCASE
);
CREATE INDEX ix_FundGetPayDlt_Account ON FundGetPayDlt (AccountNo, Dates);
CREATE INDEX ix_FundGetPayDlt_FundBillNo ON FundGetPayDlt (FundBillNo);
CREATE INDEX ix_FundGetPayDlt_Dates ON FundGetPayDlt (Dates);
-- An account's rows by day and then as written, as the cash and bank journal
-- and the account balances read them (Dates may carry a time after the day).
CREATE INDEX ix_FundGetPayDlt_AccountDay ON FundGetPayDlt (AccountNo, substr(Dates, 1, 10));

-- Manual corrections of an account balance (new balance minus old).
CREATE TABLE DltAccount (
    AccountId TEXT COLLATE NOCASE,
    Sums      REAL DEFAULT 0,
    Dates     TEXT
);
CREATE INDEX ix_DltAccount ON DltAccount (AccountId, Dates);
