#include "documents/return_bill.h"

#include <algorithm>

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

using namespace line_fields;

// --- shared --------------------------------------------------------------
bool ReturnBill::ValidateBill(BillContext& ctx) {
    if (!headerAccepted(ctx, header.date, !header.partnerName.isEmpty() && !header.partnerCode.isEmpty(),
                        missingPartnerText()))
        return false;
    if (!withinSourceBill(ctx, ctx.state == BillState::Edit ? StoredLines(ctx.billNo) : QList<Row>())) return false;
    BillLineRules rules;
    rules.direction = direction();
    rules.beforeStock = [this](const Row& line) { return costPriceAccepted(line); };
    return linesAccepted(ctx, rules, true);
}

void ReturnBill::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    writeHeaderColumns(m, header, QStringLiteral("Operationer"));
    setRowValue(m, partnerField(), header.partnerCode);
    setRowValue(m, sourceField(), sourceNumber(header.sourceBillNo));
    setRowValue(m, QStringLiteral("FormType"), header.invoiceType);
    setRowValue(m, QStringLiteral("TotalSum"), TotalSum());
}

void ReturnBill::prepareLine(BillContext& ctx) {
    placeLine(ctx, header.storageCode);
    setRowValue(ctx.line(), QStringLiteral("OldBillNo"), sourceNumber(header.sourceBillNo));
}

void ReturnBill::undoStoredLine(BillContext& ctx, const Row& line) { undoPostedLine(ctx, line); }

QStringList ReturnBill::namedBills(BillContext& ctx, const QList<Row>& storedLines, const QString& also) {
    QStringList bills{also, sourceNumber(rowText(ctx.storedMaster, sourceField()))};
    for (const Row& line : storedLines) bills << rowText(line, QStringLiteral("OldBillNo"));
    bills.removeAll(QString());
    bills.removeDuplicates();
    return bills;
}

void ReturnBill::PostExtraLines(BillContext& ctx) {
    if (!withinSourceBill(ctx, ctx.storedLines)) throw BillRefused(QStringLiteral("超过可退数量"));
    for (const QString& bill : namedBills(ctx, ctx.storedLines, sourceNumber(header.sourceBillNo)))
        recomputeReturnMarks(database(), markSide(), bill);
}

bool ReturnBill::withinSourceBill(BillContext& ctx, const QList<Row>& storedLines) {
    const QString bill = sourceNumber(header.sourceBillNo);
    const QHash<QString, double> sold = billQuantities(database(), markSide(), bill);
    if (sold.isEmpty()) return true;
    // Other returns: every stored one naming the bill but this one, whose
    // stored lines are replaced by the lines being saved.
    const QHash<QString, ReturnedFigures> others = returnedByGoods(database(), markSide(), bill, ctx.billNo);
    QHash<QString, double> before;
    for (const Row& line : storedLines)
        if (sourceNumber(rowText(line, QStringLiteral("OldBillNo"))) == bill)
            before[rowText(line, kGoodsId).toUpper()] += rowNumber(line, kQuantity);
    QHash<QString, double> now;
    for (const Row& line : ctx.lines) now[rowText(line, kGoodsId).toUpper()] += rowNumber(line, kQuantity);

    // Lines of one goods count together, in grid order: the line named is
    // the first after which the goods goes beyond what may be taken back.
    QHash<QString, double> taken;
    for (int i = 0; i < ctx.lines.size(); ++i) {
        const Row& line = ctx.lines[i];
        const QString key = rowText(line, kGoodsId).toUpper();
        if (!sold.contains(key)) continue;
        const double returnable = sold.value(key) - others.value(key).quantity;
        const double earlier = taken.value(key);
        taken[key] = earlier + rowNumber(line, kQuantity);
        const double total = now.value(key);
        if (!quantityShort(returnable, total) || !quantityShort(before.value(key), total) ||
            !quantityShort(returnable, taken.value(key)))
            continue;
        messages().error(rowText(line, kGoodsId) + QStringLiteral(" 退货数量超过可退数量!") + QLatin1Char('\n') +
                         QStringLiteral("第%1行,可退数量为:").arg(i + 1) +
                         quantityText(std::max(0.0, returnable - earlier)));
        return false;
    }
    return true;
}

void ReturnBill::DeleteBillLinks(BillContext& ctx) {
    for (const QString& bill : namedBills(ctx, StoredLines(ctx.billNo)))
        recomputeReturnMarks(database(), markSide(), bill, ctx.billNo);
}

ReturnBillHeader ReturnBill::headerOf(const Row& master, const QList<Row>& lines) {
    ReturnBillHeader h;
    const Row first = lines.value(0);
    readHeaderColumns(database(), master, QStringLiteral("Operationer"), h, &first);
    h.sourceBillNo = rowText(master, sourceField());
    h.invoiceType = rowText(master, QStringLiteral("FormType"));
    h.partnerCode = rowText(master, partnerField());
    h.partnerName = nameOf(database(), QStringLiteral("Client"), h.partnerCode);
    return h;
}

// --- purchase return ---------------------------------------------------------
PurchaseReturn::PurchaseReturn(Database& db)
    : ReturnBill(db, {QStringLiteral("GoodsInT"), QStringLiteral("DetailGsInT"), QStringLiteral("BillNo")},
                 QStringLiteral("FrmBillInT")) {}

void PurchaseReturn::PostLine(BillContext& ctx) {
    prepareLine(ctx);
    Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    const double qty = rowNumber(line, kQuantity);

    // The goods leave at what the line is worth; on a VAT invoice the tax is
    // reclaimed and not part of it.
    const PostedCost lineCost = purchasedLineCost(line, header.invoiceType);
    const double cost = lineCost.sum;

    if (!session().PostOnAudit && !sql_.isService(ctx.stock, goods)) {
        // A negative receipt: the stock row gives up the quantity and the
        // cost (re-averaged; at nothing left it takes the line's cost price,
        // a missing row is created with negative figures), and the ledger's
        // In columns show quantity, cost and amount negated.
        const QString brief = QStringLiteral("进货退货【") + lineGoodsName(line) + QStringLiteral("】给【") +
                              header.partnerName + QStringLiteral("】仓库:") + header.storageName + QLatin1Char(':') +
                              header.clerkName + QLatin1Char(':') + header.remark;
        StockLinePosting posting =
            linePosting(ctx, header.date, kOpType, brief, header.partnerCode, header.partnerName);
        posting.quantity = -qty;
        posting.amount = -cost;
        ctx.stock.ReceiveLine(posting, -cost, lineCost.price);
    }
}

// --- sales return ------------------------------------------------------------
SalesReturn::SalesReturn(Database& db)
    : ReturnBill(db, {QStringLiteral("GoodsOutT"), QStringLiteral("DetailGsOutT"), QStringLiteral("BillNo")},
                 QStringLiteral("FrmBillOutT")) {}

void SalesReturn::PostLine(BillContext& ctx) {
    prepareLine(ctx);
    Row& line = ctx.line();
    const Session& s = session();
    const QString goods = rowText(line, kGoodsId);
    const QString storage = rowText(line, kStorageNo);
    const double qty = rowNumber(line, kQuantity);
    const double sums = rowNumber(line, kSums);

    if (!s.PostOnAudit && !sql_.isService(ctx.stock, goods)) {
        const QString brief = QStringLiteral("退货【") + lineGoodsName(line) + QStringLiteral("】从【") +
                              header.partnerName + QStringLiteral("】仓库:") + header.storageName + QLatin1Char(':') +
                              header.clerkName + QLatin1Char(':') + header.remark;
        const StockLinePosting posting =
            linePosting(ctx, header.date, kOpType, brief, header.partnerCode, header.partnerName);
        // A new line comes back at the warehouse's moving-average cost as it
        // stands now, a line of an edited return at the cost it was saved
        // with.
        const double postedCostPrice = ctx.state == BillState::Add ? 0 : rowNumber(line, kCostPrice);
        const double cost = ctx.stock.MoveLineAtCost(TQVExportStock::In, posting, postedCostPrice).sum;
        // Back at cost, the line keeps the unit cost it came back at, not
        // the stock row's re-averaged price.
        const double unitCost = RoundTo(s.PriceDecimals, cost / qty);
        setRowValue(line, kCostSum, cost);
        setRowValue(line, kCostPrice, postedCostPrice == 0 ? unitCost : postedCostPrice);
        ctx.stock.WriteStockLedger(TQVExportStock::Out, header.date, ctx.billNo, kOpType, goods, storage, -qty,
                                   unitCost, -cost, brief, ctx.lineIndex + 1, -sums, header.partnerCode,
                                   header.partnerName);
    }
}

}  // namespace qv
