#include "documents/purchase_receipt.h"

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "shell/startup.h"
#include "foundation/session.h"

namespace qv {

using namespace line_fields;

namespace {

// The purchase orders' lines, which count what their receipts brought in.
const QString kOrderLines = QStringLiteral("DetailInOrder");

}  // namespace

PurchaseReceipt::PurchaseReceipt(Database& db)
    : ReceiptStore(db, {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn"), QStringLiteral("BillNo")},
                QStringLiteral("FrmBillIn")) {}

// --- validation ----------------------------------------------------------
bool PurchaseReceipt::ValidateBill(BillContext& ctx) {
    if (!headerAccepted(ctx, header.date, !header.supplierName.isEmpty() && !header.supplierCode.isEmpty(),
                        QStringLiteral("请输入供应商,否则不能保存!")))
        return false;
    if (ctx.state == BillState::Edit && !returned_.kept(ctx, StoredLines(ctx.billNo))) return false;
    BillLineRules rules;
    rules.skipServices = true;
    return linesAccepted(ctx, rules, true);
}

// --- posting -------------------------------------------------------------
void PurchaseReceipt::shiftPriceMemory(const QString& goods, double price, double rebate) {
    const Row m = sql_.row(QStringLiteral("SELECT * FROM SupplierPrice WHERE GoodsId = ? AND Supplier = ?"),
                           {goods, header.supplierCode});
    const QString date = dateText(header.date);
    if (m.isEmpty()) {
        sql_.execute(QStringLiteral("INSERT INTO SupplierPrice (GoodsId, Supplier, InDate, Price, Rebate) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {goods, header.supplierCode, date, price, rebate});
        return;
    }
    // One place older, oldest first; a slot moves only when it holds a date.
    QString dates[5];
    double prices[5];
    for (int i = 0; i < 5; ++i) {
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        dates[i] = m.value(QStringLiteral("InDate") + suffix).toString();
        prices[i] = m.value(QStringLiteral("Price") + suffix).toDouble();
    }
    for (int i = 3; i >= 0; --i) {
        if (!dates[i].isEmpty()) {
            dates[i + 1] = dates[i];
            prices[i + 1] = prices[i];
        }
    }
    dates[0] = date;
    prices[0] = price;
    // Empty slots count as 0; the mean is a price like the five, kept at the
    // price decimals.
    const double mean =
        RoundTo(session().PriceDecimals, (prices[0] + prices[1] + prices[2] + prices[3] + prices[4]) / 5);
    QVariantList values;
    for (int i = 0; i < 5; ++i) values << (dates[i].isEmpty() ? QVariant() : QVariant(dates[i])) << prices[i];
    values << rebate << mean << goods << header.supplierCode;
    sql_.execute(QStringLiteral("UPDATE SupplierPrice SET InDate = ?, Price = ?, InDate2 = ?, Price2 = ?, "
                                "InDate3 = ?, Price3 = ?, InDate4 = ?, Price4 = ?, InDate5 = ?, Price5 = ?, "
                                "Rebate = ?, avrgprice = ? WHERE GoodsId = ? AND Supplier = ?"),
                 values);
}

void PurchaseReceipt::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    const double price = rowNumber(line, kPrice);

    shiftPriceMemory(goods, price, rowNumber(line, QStringLiteral("Rebate")));

    // The line's cost: on a VAT invoice the tax is reclaimed, so it is not
    // part of what the goods cost; freight is, either way.
    const PostedCost cost = purchasedLineCost(line, header.invoiceType);
    placeLine(ctx, header.storageCode);
    returned_.mark(ctx);
    const QString storage = rowText(line, kStorageNo);

    // The last purchase prices. A stock row the line is about to move gets
    // its price with the move; one that does not exist yet stays without.
    sql_.execute(QStringLiteral("UPDATE Goods SET LastInPrice = ? WHERE Id = ?"), {price, goods});
    const bool moves = !session().PostOnAudit && !sql_.isService(ctx.stock, goods);
    if (!moves)
        sql_.execute(QStringLiteral("UPDATE GoodsStock SET LastInPrice = ? WHERE GoodsId = ? AND StorageNo = ?"),
                     {price, goods, storage});

    addToOrderLine(kOrderLines, line, +1);

    if (!moves) return;

    const QString brief = QStringLiteral("从【") + header.supplierName + QStringLiteral("】进货【") +
                          lineGoodsName(line) + QStringLiteral("】仓库:") + header.storageName + QLatin1Char(':') +
                          header.clerkName + QLatin1Char(':') + header.remark;
    ctx.stock.ReceiveLine(linePosting(ctx, header.date, kOpType, brief, header.supplierCode, header.supplierName),
                          cost.sum, cost.price, price);
}

void PurchaseReceipt::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    writeHeaderColumns(m, header, QStringLiteral("Operationer"));
    setRowValue(m, QStringLiteral("Supplier"), header.supplierCode);
    setRowValue(m, QStringLiteral("FormType"), header.invoiceType);
    setRowValue(m, QStringLiteral("AZhe"), header.wholeBillDiscount);
    setRowValue(m, QStringLiteral("TotalSum"), TotalSum());
    keepFundColumns(ctx);
}

// --- undo ----------------------------------------------------------------
void PurchaseReceipt::UndoStoredBill(BillContext& ctx) {
    ReceiptStore::UndoStoredBill(ctx);
    returned_.load(ctx);
}

bool PurchaseReceipt::CheckDelete(BillContext& ctx) {
    return returned_.deletable(database(), ctx.billNo) && ReceiptStore::CheckDelete(ctx);
}

void PurchaseReceipt::DeleteBillLinks(BillContext& ctx) { returned_.requireDeletable(database(), ctx.billNo); }

void PurchaseReceipt::undoStoredLine(BillContext& ctx, const Row& line) {
    addToOrderLine(kOrderLines, line, -1);
    // A delete that empties the stock row leaves the mean of its cost price
    // and the line's price; a re-save keeps the cost price.
    TQVExportStock::EmptiedRowPrice atZero;
    if (ctx.state == BillState::Browse) atZero.in = rowNumber(line, kPrice);
    undoPostedLine(ctx, line, atZero);
}

// --- display -------------------------------------------------------------
PurchaseReceiptHeader PurchaseReceipt::headerOf(Database& db, const Row& master, const QList<Row>& lines) {
    PurchaseReceiptHeader h;
    const Row first = lines.value(0);
    readHeaderColumns(db, master, QStringLiteral("Operationer"), h, &first);
    h.invoiceType = rowText(master, QStringLiteral("FormType"));
    h.wholeBillDiscount = discountOf(master);
    h.supplierCode = rowText(master, QStringLiteral("Supplier"));
    h.supplierName = nameOf(db, QStringLiteral("Client"), h.supplierCode);
    return h;
}

}  // namespace qv
