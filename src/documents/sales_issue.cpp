/*
 * Checks a sales issue, posts its lines and takes a stored one back, through the hooks of
 * StockBillStore. PostLine writes the client's price, the last sales price and the delivered
 * quantity of the order line, then issues the stock and puts the resulting cost back into the row.
 * undoStoredLine is the counterpart for a stored line. returned_ carries state between the two
 * phases: UndoStoredBill loads it and PostLine marks each line with it, so on an edit the undo has
 * to come before the posting.
 */
#include "documents/sales_issue.h"

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

using namespace line_fields;

namespace {

// The sales orders' lines, which count what their issues delivered.
const QString kOrderLines = QStringLiteral("DetailOutOrder");

}  // namespace

SalesIssue::SalesIssue(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsOut"), QStringLiteral("DetailGsO"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillOut")) {}

// --- validation ----------------------------------------------------------
bool SalesIssue::ValidateBill(BillContext& ctx) {
    // Both the client's text and its code are required: a typed name that was never resolved to a
    // code is refused here, before the lines are looked at.
    if (!headerAccepted(ctx, header.date, !header.clientName.isEmpty() && !header.clientCode.isEmpty(),
                        QStringLiteral("请输入客户编码,否则不能保存!")))
        return false;
    // Compares with the lines still in the database, so it has to run before the stored bill is
    // undone. A new bill has no stored lines and skips it.
    if (ctx.state == BillState::Edit && !returned_.kept(ctx, StoredLines(ctx.billNo))) return false;
    BillLineRules rules;
    rules.direction = TQVExportStock::Out;
    rules.beforeStock = [this](const Row& line) { return costPriceAccepted(line); };
    return linesAccepted(ctx, rules, true);
}

// --- posting -------------------------------------------------------------
void SalesIssue::rememberClientPrice(const QString& goods, double price, double rebate) {
    // Updates first and inserts when no row was changed: the first sale of a goods to a client
    // changes 0 rows and adds one, the next sale overwrites it. With the same goods on two lines
    // of a bill, the line posted last sets the price.
    const int changed = sql_.execute(QStringLiteral("UPDATE ClientPrice SET Price = ?, Rebate = ? "
                                                    "WHERE GoodsId = ? AND Client = ?"),
                                     {price, rebate, goods, header.clientCode});
    if (changed == 0)
        sql_.execute(QStringLiteral("INSERT INTO ClientPrice (GoodsId, Client, Price, Rebate) VALUES (?, ?, ?, ?)"),
                     {goods, header.clientCode, price, rebate});
}

void SalesIssue::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    const double price = rowNumber(line, QStringLiteral("Price"));

    rememberClientPrice(goods, price, rowNumber(line, QStringLiteral("Rebate")));
    placeLine(ctx, header.storageCode);
    returned_.mark(ctx);
    sql_.execute(QStringLiteral("UPDATE Goods SET LastSalePrice = ? WHERE Id = ?"), {price, goods});
    addToOrderLine(kOrderLines, line, +1);

    // The price memory and the order quantity above are written even when no stock moves. The cost
    // columns of the row then stay as they were.
    if (session().PostOnAudit || sql_.isService(ctx.stock, goods)) return;

    const QString brief = QStringLiteral("销货【") + lineGoodsName(line) + QStringLiteral("】给【") + header.clientName +
                          QStringLiteral("】仓库:") + header.storageName + QLatin1Char(':') + header.clerkName +
                          QLatin1Char(':') + header.remark;
    // A new line goes out at the warehouse's moving-average cost as it
    // stands now; an edited line at the cost it was posted with.
    const PostedCost cost =
        ctx.stock.IssueLine(linePosting(ctx, header.date, kOpType, brief, header.clientCode, header.clientName),
                            ctx.state == BillState::Add ? 0 : rowNumber(line, kCostPrice));
    // Stored with the line so that a later edit can issue at the same cost: a line posted at 8
    // hands 8 to IssueLine when the bill is edited, while a new bill hands 0.
    setRowValue(line, kCostSum, cost.sum);
    setRowValue(line, kCostPrice, cost.price);
}

void SalesIssue::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    writeHeaderColumns(m, header, QStringLiteral("Operationer"));
    setRowValue(m, QStringLiteral("Client"), header.clientCode);
    setRowValue(m, QStringLiteral("FormType"), header.invoiceType);
    setRowValue(m, QStringLiteral("DeliAddr"), header.deliveryAddress);
    setRowValue(m, QStringLiteral("AZhe"), header.wholeBillDiscount);
    setRowValue(m, QStringLiteral("TotalSum"), TotalSum());
    keepFundColumns(ctx);
}

// --- undo ----------------------------------------------------------------
void SalesIssue::UndoStoredBill(BillContext& ctx) {
    StockBillStore::UndoStoredBill(ctx);
    returned_.load(ctx);
}

bool SalesIssue::CheckDelete(BillContext& ctx) {
    // The returns are checked first; when they refuse, the base check is not run.
    return returned_.deletable(database(), ctx.billNo) && StockBillStore::CheckDelete(ctx);
}

void SalesIssue::DeleteBillLinks(BillContext& ctx) { returned_.requireDeletable(database(), ctx.billNo); }

void SalesIssue::undoStoredLine(BillContext& ctx, const Row& line) {
    // Mirrors the +1 of PostLine on the stored row, so a line changed from 10 to 7 first takes
    // back 10 and then counts 7.
    addToOrderLine(kOrderLines, line, -1);
    undoPostedLine(ctx, line);
}

// --- display -------------------------------------------------------------
SalesIssueHeader SalesIssue::headerOf(Database& db, const Row& master, const QList<Row>& lines) {
    SalesIssueHeader h;
    // value(0) yields an empty row for a bill without lines, where indexing would be out of range.
    const Row first = lines.value(0);
    readHeaderColumns(db, master, QStringLiteral("Operationer"), h, &first);
    h.wholeBillDiscount = discountOf(master);
    h.deliveryAddress = rowText(master, QStringLiteral("DeliAddr"));
    h.invoiceType = rowText(master, QStringLiteral("FormType"));
    h.clientCode = rowText(master, QStringLiteral("Client"));
    h.clientName = nameOf(db, QStringLiteral("Client"), h.clientCode);
    return h;
}

QString SalesIssue::clientAddress(Database& db, const QString& clientCode, const QString& editText) {
    // Either match will do; when the code and the text name two different clients, the one with
    // the lower AutoId gives the address.
    return db.scalar(QStringLiteral("SELECT Addr FROM Client WHERE Id = :c OR Id = :t ORDER BY AutoId LIMIT 1"),
                     {{QStringLiteral("c"), clientCode}, {QStringLiteral("t"), editText}})
        .toString();
}

}  // namespace qv
