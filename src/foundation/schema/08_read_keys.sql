-- Every document's master row carries a key of its own (DocKey), given
-- when the row is written first and never changed after: a renumbered
-- document, or one moved to another date, keeps it, while a new document
-- gets another even where it takes the place (the rowid) of one deleted
-- before. A read in steps knows a document by this key, so a document it
-- read before is not read twice, and a new one saved meanwhile into a
-- deleted one's place is not taken for it (foundation/document_identity.h).
--
-- The key is a random 64-bit number with bit 62 set, given by the insert
-- trigger whatever the insert wrote: a row copied from another (a red
-- reversal copies its source's columns) is a document of its own. A save
-- that writes a document anew (delete and insert, as a voucher's edit does)
-- gives the row its stored key back after the insert (KeptDocumentKey).
--
-- Added to the tables after their version stamp, as an earlier release's
-- set gets it when opened, so both end with the same table statements. Its
-- documents keep an empty key and are known by their row's number, which
-- is never a key (below 2^62): a new document always has a key.

ALTER TABLE GoodsIn ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsIn_DocKey_Insert AFTER INSERT ON GoodsIn
BEGIN
    UPDATE GoodsIn SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsInT ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsInT_DocKey_Insert AFTER INSERT ON GoodsInT
BEGIN
    UPDATE GoodsInT SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsInOrder ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsInOrder_DocKey_Insert AFTER INSERT ON GoodsInOrder
BEGIN
    UPDATE GoodsInOrder SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOut ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOut_DocKey_Insert AFTER INSERT ON GoodsOut
BEGIN
    UPDATE GoodsOut SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutT ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOutT_DocKey_Insert AFTER INSERT ON GoodsOutT
BEGIN
    UPDATE GoodsOutT SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutOrder ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOutOrder_DocKey_Insert AFTER INSERT ON GoodsOutOrder
BEGIN
    UPDATE GoodsOutOrder SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsProdIn ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsProdIn_DocKey_Insert AFTER INSERT ON GoodsProdIn
BEGIN
    UPDATE GoodsProdIn SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMove ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsMove_DocKey_Insert AFTER INSERT ON GoodsMove
BEGIN
    UPDATE GoodsMove SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsCheck ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsCheck_DocKey_Insert AFTER INSERT ON GoodsCheck
BEGIN
    UPDATE GoodsCheck SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOtherIn ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOtherIn_DocKey_Insert AFTER INSERT ON GoodsOtherIn
BEGIN
    UPDATE GoodsOtherIn SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOtherOut ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOtherOut_DocKey_Insert AFTER INSERT ON GoodsOtherOut
BEGIN
    UPDATE GoodsOtherOut SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMatOut ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsMatOut_DocKey_Insert AFTER INSERT ON GoodsMatOut
BEGIN
    UPDATE GoodsMatOut SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMatIn ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsMatIn_DocKey_Insert AFTER INSERT ON GoodsMatIn
BEGIN
    UPDATE GoodsMatIn SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBorrIn ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsBorrIn_DocKey_Insert AFTER INSERT ON GoodsBorrIn
BEGIN
    UPDATE GoodsBorrIn SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBorrOut ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsBorrOut_DocKey_Insert AFTER INSERT ON GoodsBorrOut
BEGIN
    UPDATE GoodsBorrOut SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsChgPrice ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsChgPrice_DocKey_Insert AFTER INSERT ON GoodsChgPrice
BEGIN
    UPDATE GoodsChgPrice SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsComb ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsComb_DocKey_Insert AFTER INSERT ON GoodsComb
BEGIN
    UPDATE GoodsComb SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsMix ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsMix_DocKey_Insert AFTER INSERT ON GoodsMix
BEGIN
    UPDATE GoodsMix SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsPay ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsPay_DocKey_Insert AFTER INSERT ON GoodsPay
BEGIN
    UPDATE GoodsPay SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsGet ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsGet_DocKey_Insert AFTER INSERT ON GoodsGet
BEGIN
    UPDATE GoodsGet SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsFare ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsFare_DocKey_Insert AFTER INSERT ON GoodsFare
BEGIN
    UPDATE GoodsFare SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsIncome ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsIncome_DocKey_Insert AFTER INSERT ON GoodsIncome
BEGIN
    UPDATE GoodsIncome SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsOutcome ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsOutcome_DocKey_Insert AFTER INSERT ON GoodsOutcome
BEGIN
    UPDATE GoodsOutcome SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;

ALTER TABLE GoodsBank ADD COLUMN DocKey INTEGER;
CREATE TRIGGER tr_GoodsBank_DocKey_Insert AFTER INSERT ON GoodsBank
BEGIN
    UPDATE GoodsBank SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid;
END;
