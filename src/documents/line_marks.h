#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "documents/bill_store.h"
#include "foundation/return_marks.h"

namespace qv {

// Columns of a document's lines that other documents write: what was
// returned against a sales issue or purchase receipt line (BackQty, BackSum,
// BCostSum, by the returns) and what was delivered or received of an order
// line (BeQuantity, by the bills made from it). Saving the document again
// never takes them from the window, which may show them as they were when
// the document was loaded: they come from what is stored, inside the save.
// Each stands on the first line of its goods.

// Whether line `index` is the first of its goods among `lines` (codes
// compared without regard to case).
bool firstLineOfGoods(const QList<Row>& lines, int index);
// The sum of `column` over the lines of each goods, keyed by the goods code
// in upper case.
QHash<QString, double> goodsTotals(const QList<Row>& lines, const QString& column);

// What other documents took of one goods: its code as they spell it and the
// quantity.
struct TakenQuantity {
    QString goodsId;
    double quantity = 0;
};

// A save of a stored document that would leave a goods' quantity on it
// below what other documents took of it is refused: `refusal`(goods code,
// quantity taken) is shown and false returned. A goods the save does not
// lower (one already below what was taken, by older data) passes, so the
// rest of such a document can still be edited.
bool takenQuantitiesKept(const QList<Row>& lines, const QList<Row>& storedLines,
                         const QHash<QString, TakenQuantity>& taken,
                         const std::function<QString(const QString& goods, double quantity)>& refusal);

// Saving a sales issue or purchase receipt: the master columns that
// receipts and payments write into it (the discount they granted, DecSum;
// the payment that settled it, PaySum and FundBillNo) are taken from the
// stored master row into ctx.master; a new bill, a copy too, starts
// without them.
void keepFundColumns(BillContext& ctx);

// The side whose marks a document kind of the document query (its index)
// leaves as a return: the purchase and sales returns; null for the others.
const ReturnMarkSide* returnMarkSideOf(int documentQueryKind);
// The side whose returns name the bills of a document kind (its index):
// the purchase receipts and the sales issues; null for the others.
const ReturnMarkSide* returnedSideOf(int documentQueryKind);

// The returns' marks on the lines of a sales issue or purchase receipt
// being saved or deleted (see foundation/return_marks.h).
class ReturnedLines {
public:
    explicit ReturnedLines(const ReturnMarkSide& side) : side_(side) {}

    // Before saving a stored bill again: refused, naming the goods and the
    // quantity returned, when a goods would be left below what its returns
    // took back ("G1已退货2,不能少于已退数量!").
    bool kept(BillContext& ctx, const QList<Row>& storedLines);
    // Inside the save, before the lines: what the stored returns hold for
    // the bill's number.
    void load(BillContext& ctx);
    // Inside the save, on ctx.line(): the marks it is stored with.
    void mark(BillContext& ctx) const;
    // Before deleting: refused while a stored return names the bill (its
    // number would come back on the next bill), naming the return
    // ("此单已有退货单XT…,不能删除!").
    bool deletable(Database& db, const QString& billNo) const;
    // Inside the delete: the same test, throwing when a return was saved
    // meanwhile.
    void requireDeletable(Database& db, const QString& billNo) const;

    static QString refusalText(const QString& goods, double quantity);

private:
    const ReturnMarkSide& side_;
    QHash<QString, ReturnedFigures> returned_;
};

}  // namespace qv
