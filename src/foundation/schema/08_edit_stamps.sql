-- Every document's master row carries a stamp of its stored version. A
-- change of the row (a save, an audit, a reversal's link) gives it a new
-- random stamp, so a window that loaded an older version finds out, inside
-- its own write transaction, before it writes over another workstation's
-- change. A month closing or reopening writes the stamp itself: the random
-- part stays and the month mark follows it (foundation/version_stamp.h). A
-- number deleted and saved again never gets back the stamp it had.
--
-- What payments and receipts write into the purchase receipts and sales
-- issues they settle (DecSum, PaySum, FundBillNo) is not a new version of
-- the bill: its save keeps those columns as stored, so a payment made
-- meanwhile never holds up the bill's window.
--
-- The column is added rather than declared with the tables, so a set made by
-- an earlier release, which gets it the same way when opened, ends up with
-- the same table statements as a new one.

ALTER TABLE GoodsIn ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsIn_VerStamp_Insert AFTER INSERT ON GoodsIn
BEGIN
    UPDATE GoodsIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsIn_VerStamp_Update AFTER UPDATE OF BillNo, Dates, Operator, Operationer, Department, OriginalNo, Remark, TotalSum, Supplier, FormType, AZhe, AccountNo, CheckStr, isRk, isRed, ChongNo, Confirms ON GoodsIn
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsInT ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsInT_VerStamp_Insert AFTER INSERT ON GoodsInT
BEGIN
    UPDATE GoodsInT SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsInT_VerStamp_Update AFTER UPDATE ON GoodsInT
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsInT SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsInOrder ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsInOrder_VerStamp_Insert AFTER INSERT ON GoodsInOrder
BEGIN
    UPDATE GoodsInOrder SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsInOrder_VerStamp_Update AFTER UPDATE ON GoodsInOrder
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsInOrder SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOut ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOut_VerStamp_Insert AFTER INSERT ON GoodsOut
BEGIN
    UPDATE GoodsOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOut_VerStamp_Update AFTER UPDATE OF BillNo, Dates, Operator, Operationer, Department, OriginalNo, Remark, TotalSum, Client, DeliAddr, FormType, AZhe, AccountNo, limitday, CheckStr, isRk, isRed, ChongNo, Confirms ON GoodsOut
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutT ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOutT_VerStamp_Insert AFTER INSERT ON GoodsOutT
BEGIN
    UPDATE GoodsOutT SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOutT_VerStamp_Update AFTER UPDATE ON GoodsOutT
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOutT SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutOrder ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOutOrder_VerStamp_Insert AFTER INSERT ON GoodsOutOrder
BEGIN
    UPDATE GoodsOutOrder SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOutOrder_VerStamp_Update AFTER UPDATE ON GoodsOutOrder
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOutOrder SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsProdIn ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsProdIn_VerStamp_Insert AFTER INSERT ON GoodsProdIn
BEGIN
    UPDATE GoodsProdIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsProdIn_VerStamp_Update AFTER UPDATE ON GoodsProdIn
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsProdIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMove ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsMove_VerStamp_Insert AFTER INSERT ON GoodsMove
BEGIN
    UPDATE GoodsMove SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsMove_VerStamp_Update AFTER UPDATE ON GoodsMove
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsMove SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsCheck ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsCheck_VerStamp_Insert AFTER INSERT ON GoodsCheck
BEGIN
    UPDATE GoodsCheck SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsCheck_VerStamp_Update AFTER UPDATE ON GoodsCheck
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsCheck SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOtherIn ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOtherIn_VerStamp_Insert AFTER INSERT ON GoodsOtherIn
BEGIN
    UPDATE GoodsOtherIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOtherIn_VerStamp_Update AFTER UPDATE ON GoodsOtherIn
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOtherIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOtherOut ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOtherOut_VerStamp_Insert AFTER INSERT ON GoodsOtherOut
BEGIN
    UPDATE GoodsOtherOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOtherOut_VerStamp_Update AFTER UPDATE ON GoodsOtherOut
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOtherOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMatOut ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsMatOut_VerStamp_Insert AFTER INSERT ON GoodsMatOut
BEGIN
    UPDATE GoodsMatOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsMatOut_VerStamp_Update AFTER UPDATE ON GoodsMatOut
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsMatOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMatIn ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsMatIn_VerStamp_Insert AFTER INSERT ON GoodsMatIn
BEGIN
    UPDATE GoodsMatIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsMatIn_VerStamp_Update AFTER UPDATE ON GoodsMatIn
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsMatIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBorrIn ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsBorrIn_VerStamp_Insert AFTER INSERT ON GoodsBorrIn
BEGIN
    UPDATE GoodsBorrIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsBorrIn_VerStamp_Update AFTER UPDATE ON GoodsBorrIn
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsBorrIn SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBorrOut ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsBorrOut_VerStamp_Insert AFTER INSERT ON GoodsBorrOut
BEGIN
    UPDATE GoodsBorrOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsBorrOut_VerStamp_Update AFTER UPDATE ON GoodsBorrOut
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsBorrOut SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsChgPrice ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsChgPrice_VerStamp_Insert AFTER INSERT ON GoodsChgPrice
BEGIN
    UPDATE GoodsChgPrice SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsChgPrice_VerStamp_Update AFTER UPDATE ON GoodsChgPrice
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsChgPrice SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsComb ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsComb_VerStamp_Insert AFTER INSERT ON GoodsComb
BEGIN
    UPDATE GoodsComb SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsComb_VerStamp_Update AFTER UPDATE ON GoodsComb
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsComb SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMix ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsMix_VerStamp_Insert AFTER INSERT ON GoodsMix
BEGIN
    UPDATE GoodsMix SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsMix_VerStamp_Update AFTER UPDATE ON GoodsMix
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsMix SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsPay ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsPay_VerStamp_Insert AFTER INSERT ON GoodsPay
BEGIN
    UPDATE GoodsPay SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsPay_VerStamp_Update AFTER UPDATE ON GoodsPay
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsPay SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsGet ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsGet_VerStamp_Insert AFTER INSERT ON GoodsGet
BEGIN
    UPDATE GoodsGet SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsGet_VerStamp_Update AFTER UPDATE ON GoodsGet
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsGet SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsFare ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsFare_VerStamp_Insert AFTER INSERT ON GoodsFare
BEGIN
    UPDATE GoodsFare SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsFare_VerStamp_Update AFTER UPDATE ON GoodsFare
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsFare SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsIncome ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsIncome_VerStamp_Insert AFTER INSERT ON GoodsIncome
BEGIN
    UPDATE GoodsIncome SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsIncome_VerStamp_Update AFTER UPDATE ON GoodsIncome
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsIncome SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutcome ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsOutcome_VerStamp_Insert AFTER INSERT ON GoodsOutcome
BEGIN
    UPDATE GoodsOutcome SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsOutcome_VerStamp_Update AFTER UPDATE ON GoodsOutcome
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsOutcome SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBank ADD COLUMN VerStamp TEXT;
CREATE TRIGGER tr_GoodsBank_VerStamp_Insert AFTER INSERT ON GoodsBank
BEGIN
    UPDATE GoodsBank SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER tr_GoodsBank_VerStamp_Update AFTER UPDATE ON GoodsBank
WHEN NEW.VerStamp IS OLD.VerStamp
BEGIN
    UPDATE GoodsBank SET VerStamp = lower(hex(randomblob(8))) WHERE rowid = NEW.rowid;
END;
