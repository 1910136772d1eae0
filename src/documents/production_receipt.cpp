/*
 * Stores the receipt that brings finished products into a warehouse at the amount on each line.
 * The entry methods fill and change a line, ValidateBill checks header and lines, and PostLine
 * sets the cost columns and moves the stock. The warehouse is taken from the header, so the lines
 * of one receipt share it.
 */
#include "documents/production_receipt.h"

#include "documents/cost_line.h"
#include "documents/line_pricing.h"
#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "shell/startup.h"
#include "foundation/session.h"

namespace qv {

using namespace line_fields;

ProductionReceipt::ProductionReceipt(Database& db)
    : ReceiptStore(db, {QStringLiteral("GoodsProdIn"), QStringLiteral("DetailProdIn"), QStringLiteral("BillNo")},
                QStringLiteral("FrmBillProdIn")) {}

// --- line entry ----------------------------------------------------------
void ProductionReceipt::FillLinePrice(Row& line) {
    // The cost price depends on the warehouse, so the header's storage code is used both for the
    // lookup and for the line itself.
    fillCostPrice(line, header.storageCode);
    setRowValue(line, kStorageNo, header.storageCode);
    setRowValue(line, QStringLiteral("StorageName"), header.storageName);
}

bool ProductionReceipt::QuantitySetText(Row& line, const QString& field, const QString& typed) {
    return costLineSetText(line, field, typed);
}

bool ProductionReceipt::QtyUnitSetText(Row& line, const QString& typed) {
    return costLineQtyUnitSetText(line, typed, false);
}

// Only the amount changes here; quantity and price stay, so the amount may differ from their
// product. Text that is not a number returns false and leaves the line untouched.
bool ProductionReceipt::SumsSetText(Row& line, const QString& typed) {
    const auto v = typedNumber(typed);
    if (!v) return false;
    setRowValue(line, kSums, *v);
    return true;
}

// --- validation ----------------------------------------------------------
bool ProductionReceipt::ValidateBill(BillContext& ctx) {
    if (!headerAccepted(ctx, header.date)) return false;
    BillLineRules rules;
    rules.skipServices = false;
    return linesAccepted(ctx, rules);
}

// --- posting -------------------------------------------------------------
void ProductionReceipt::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    placeLine(ctx, header.storageCode);
    const QString goods = rowText(line, kGoodsId);
    const double price = rowNumber(line, kPrice);
    const double sums = rowNumber(line, kSums);
    // The cost columns are set before the early return below, so the line has them even when no
    // stock is moved.
    setRowValue(line, QStringLiteral("CostPrice"), price);
    setRowValue(line, kCostSum, sums);

    // No stock moves here when posting waits for the audit, or when the goods is a service.
    if (session().PostOnAudit || sql_.isService(ctx.stock, goods)) return;

    // The line comes in at its amount; when the stock comes to nothing, the
    // cost price is the mean of the row's and the line's price.
    const QString brief = QStringLiteral("产品【") + lineGoodsName(line) + QStringLiteral("】入仓,仓库:") +
                          header.storageName + QLatin1Char(':') + header.clerkName;
    // Amount and unit price are passed separately. For 3 pieces at price 10 with the amount typed
    // as 33, the stock receives 33 at 33 / 3 = 11 each, and the line's own 10 goes along as the
    // last argument.
    ctx.stock.ReceiveLine(linePosting(ctx, header.date, kOpType, brief), sums,
                          pricePlaces(sums / rowNumber(line, kQuantity)), QVariant(), price);
}

void ProductionReceipt::WriteMaster(BillContext& ctx) {
    // headerOf reads the clerk back from this same column name, so the two must change together.
    writeHeaderColumns(ctx.master, header, QStringLiteral("Clerk"));
    // The footer's amount total, as the user saw it.
    setRowValue(ctx.master, QStringLiteral("TotalSum"), linesTotal(ctx.lines));
}

// --- undo ----------------------------------------------------------------
void ProductionReceipt::undoStoredLine(BillContext& ctx, const Row& line) {
    // At nothing left the row keeps its cost price.
    undoPostedLine(ctx, line);
}

// --- display -------------------------------------------------------------
ProductionReceiptHeader ProductionReceipt::headerOf(Database& db, const Row& master, const QList<Row>& lines) {
    ProductionReceiptHeader h;
    // value(0) gives an empty row when there are no lines, where at(0) would fail.
    const Row first = lines.value(0);
    readHeaderColumns(db, master, QStringLiteral("Clerk"), h, &first);
    return h;
}

QString ProductionReceipt::stockCaption(const Row& line) {
    const QString goods = rowText(line, kGoodsId);
    const QString storage = rowText(line, kStorageNo);
    // Without both goods and warehouse there is no stock row to look up, so the caption stays
    // empty.
    if (goods.isEmpty() || storage.isEmpty()) return {};
    const StockRow row = readStockRow(sql_, goods, storage);
    return QStringLiteral("库存数量:") + quantityText(row.quantity);
}

}  // namespace qv
