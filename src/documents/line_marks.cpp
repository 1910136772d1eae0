/*
 * Keeps the figures that other documents wrote onto a bill intact when the bill is saved again,
 * and refuses saves or deletions that would contradict stored returns. For a stored bill,
 * ReturnedLines first compares quantities per goods, then loads the returns' figures inside the
 * save and puts them on the lines one at a time. Goods are matched throughout by upper-cased code,
 * so the maps passed around must be keyed that way.
 */
#include "documents/line_marks.h"

#include "documents/bill_checks.h"
#include "documents/document_query_kinds.h"
#include "foundation/common.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kQuantity = QStringLiteral("Quantity");

QString goodsKey(const Row& line) { return rowText(line, kGoodsId).toUpper(); }

}  // namespace

bool firstLineOfGoods(const QList<Row>& lines, int index) {
    const QString key = goodsKey(lines[index]);
    // Looks only at earlier lines, so index 0 is a first line without any comparison; a new goods
    // code further down cannot change the answer.
    for (int i = 0; i < index; ++i)
        if (goodsKey(lines[i]) == key) return false;
    return true;
}

QHash<QString, double> goodsTotals(const QList<Row>& lines, const QString& column) {
    QHash<QString, double> totals;
    // A goods seen for the first time starts at 0 through operator[], so lines g1 with 2 and G1
    // with 3 give one entry, G1 = 5.
    for (const Row& line : lines) totals[goodsKey(line)] += rowNumber(line, column);
    return totals;
}

bool takenQuantitiesKept(const QList<Row>& lines, const QList<Row>& storedLines,
                         const QHash<QString, TakenQuantity>& taken,
                         const std::function<QString(const QString& goods, double quantity)>& refusal) {
    const QHash<QString, double> now = goodsTotals(lines, kQuantity);
    const QHash<QString, double> before = goodsTotals(storedLines, kQuantity);
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        // Compared by the quantity rule, as stock is.
        const double took = it.value().quantity;
        if (!(stockQty(took) > 0)) continue;
        // A goods removed from the document altogether has no entry and counts as 0 left, so
        // deleting its lines is tested like lowering them.
        const double left = now.value(it.key());
        // Both tests must hold. With 5 taken, going from 10 to 3 is refused; a goods already
        // stored at 3 and still at 3 passes, because it is not short of what it was before.
        if (quantityShort(left, took) && quantityShort(left, before.value(it.key()))) {
            ShowInfoMsg(refusal(it.value().goodsId, took));
            return false;
        }
    }
    return true;
}

void keepFundColumns(BillContext& ctx) {
    // A new bill (a copy among them) has no stored row: nothing has been
    // paid or granted on it yet, whatever the bill it was copied from holds.
    for (const QString& c : {QStringLiteral("DecSum"), QStringLiteral("PaySum"), QStringLiteral("FundBillNo")})
        setRowValue(ctx.master, c, rowValue(ctx.storedMaster, c));
}

// --- returns ---------------------------------------------------------------------
const ReturnMarkSide* returnMarkSideOf(int documentQueryKind) {
    if (documentQueryKind == DocumentQueryKind::PurchaseReturn) return &purchaseReturnMarks();
    if (documentQueryKind == DocumentQueryKind::SalesReturn) return &salesReturnMarks();
    return nullptr;
}

const ReturnMarkSide* returnedSideOf(int documentQueryKind) {
    if (documentQueryKind == DocumentQueryKind::PurchaseReceipt) return &purchaseReturnMarks();
    if (documentQueryKind == DocumentQueryKind::SalesIssue) return &salesReturnMarks();
    return nullptr;
}

QString ReturnedLines::refusalText(const QString& goods, double quantity) {
    return goods + QStringLiteral("已退货") + quantityText(quantity) + QStringLiteral(",不能少于已退数量!");
}

bool ReturnedLines::kept(BillContext& ctx, const QList<Row>& storedLines) {
    // Only a stored bill being edited can have returns to protect; in other states the returns are
    // not even queried.
    if (ctx.state != BillState::Edit) return true;
    QHash<QString, TakenQuantity> taken;
    // Queried here rather than read from returned_, which load() fills later, inside the save.
    const QHash<QString, ReturnedFigures> returned = returnedByGoods(ctx.db, side_, ctx.billNo);
    for (auto it = returned.cbegin(); it != returned.cend(); ++it)
        taken.insert(it.key(), {it.value().goodsId, it.value().quantity});
    return takenQuantitiesKept(ctx.lines, storedLines, taken, &ReturnedLines::refusalText);
}

void ReturnedLines::load(BillContext& ctx) { returned_ = returnedByGoods(ctx.db, side_, ctx.billNo); }

void ReturnedLines::mark(BillContext& ctx) const {
    Row& line = ctx.line();
    ReturnedFigures figures;
    // Needs load() to have run. With 2 returned of G1 and two lines of G1, the first line gets
    // BackQty 2 and the second 0, so adding up the column does not count the return twice. Goods
    // without returns get zeros too, which overwrites whatever the window held.
    if (firstLineOfGoods(ctx.lines, ctx.lineIndex)) figures = returned_.value(goodsKey(line));
    setRowValue(line, QStringLiteral("BackQty"), figures.quantity);
    setRowValue(line, QStringLiteral("BackSum"), figures.sum);
    setRowValue(line, QStringLiteral("BCostSum"), figures.cost);
}

bool ReturnedLines::deletable(Database& db, const QString& billNo) const {
    const QString back = firstReturnNaming(db, side_, billNo);
    if (back.isEmpty()) return true;
    ShowInfoMsg(QStringLiteral("此单已有退货单") + back + QStringLiteral(",不能删除!"));
    return false;
}

void ReturnedLines::requireDeletable(Database& db, const QString& billNo) const {
    // Throws instead of showing a message, so the caller's delete is interrupted at this point.
    if (!firstReturnNaming(db, side_, billNo).isEmpty()) throw DbError(QStringLiteral("单据已有退货单"));
}

}  // namespace qv
