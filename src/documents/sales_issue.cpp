#include "documents/sales_issue.h"

#include "documents/bill_checks.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kStorageNo = QStringLiteral("StorageNo");
const QString kQuantity = QStringLiteral("Quantity");
const QString kCostPrice = QStringLiteral("CostPrice");
const QString kCostSum = QStringLiteral("CostSum");

}  // namespace

SalesIssue::SalesIssue(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsOut"), QStringLiteral("DetailGsO"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillOut")) {}

// --- validation ----------------------------------------------------------
bool SalesIssue::ValidateBill(BillContext& ctx) {
    if (!billDateAccepted(database(), header.date)) return false;
    if (header.clientName.isEmpty() || header.clientCode.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入客户编码,否则不能保存!"));
        return false;
    }
    if (ctx.lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    Row storedMaster;
    QList<Row> storedLines;
    if (ctx.state == BillState::Edit) {
        storedMaster = StoredMaster(ctx.billNo);
        storedLines = StoredLines(ctx.billNo);
    }
    BillLineRules rules;
    rules.direction = TQVExportStock::Out;
    rules.beforeStock = [this](const Row& line) { return costPriceAccepted(line); };
    return billLinesAccepted(sql_, ExportStock(), rules, ctx.state, storedMaster, storedLines, ctx.lines,
                             &totalSum_);
}

bool SalesIssue::CheckDelete(BillContext& ctx) {
    if (isTrue(rowValue(ctx.master, QStringLiteral("isRed")))) {
        showPlainMessage(QStringLiteral("此单是红冲单,不能删除!"));
        return false;
    }
    return true;
}

// --- posting -------------------------------------------------------------
void SalesIssue::rememberClientPrice(const QString& goods, double price, double rebate) {
    const int changed = sql_.execute(QStringLiteral("UPDATE ClientPrice SET Price = ?, Rebate = ? "
                                                    "WHERE GoodsId = ? AND Client = ?"),
                                     {price, rebate, goods, header.clientCode});
    if (changed == 0)
        sql_.execute(QStringLiteral("INSERT INTO ClientPrice (GoodsId, Client, Price, Rebate) VALUES (?, ?, ?, ?)"),
                     {goods, header.clientCode, price, rebate});
}

void SalesIssue::addOrderDelivered(const Row& line, double sign) {
    const QString order = rowText(line, QStringLiteral("OrderNo"));
    if (order.isEmpty()) return;
    const QVariant id = sql_.scalar(QStringLiteral("SELECT Id FROM DetailOutOrder WHERE BillNo = ? AND GoodsId = ? "
                                                   "ORDER BY ItemIndex, Id LIMIT 1"),
                                    {order, rowText(line, kGoodsId)});
    if (!id.isValid()) return;
    sql_.execute(QStringLiteral("UPDATE DetailOutOrder SET BeQuantity = IFNULL(BeQuantity, 0) + ? WHERE Id = ?"),
                 {sign * rowNumber(line, kQuantity), id});
}

void SalesIssue::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    const double price = rowNumber(line, QStringLiteral("Price"));

    rememberClientPrice(goods, price, rowNumber(line, QStringLiteral("Rebate")));
    placeLine(ctx, header.storageCode);
    sql_.execute(QStringLiteral("UPDATE Goods SET LastSalePrice = ? WHERE Id = ?"), {price, goods});
    addOrderDelivered(line, +1);

    if (session().PostOnAudit || sql_.isService(ctx.stock, goods)) return;

    const QString brief = QStringLiteral("销货【") + lineGoodsName(line) + QStringLiteral("】给【") + header.clientName +
                          QStringLiteral("】仓库:") + header.storageName + QLatin1Char(':') + header.clerkName +
                          QLatin1Char(':') + header.remark;
    // A new line goes out at the warehouse's moving-average cost as it
    // stands now; an edited line at the cost it was posted with.
    const PostedCost cost =
        ctx.stock.IssueLine(linePosting(ctx, header.date, kOpType, brief, header.clientCode, header.clientName),
                            ctx.state == BillState::Add ? 0 : rowNumber(line, kCostPrice));
    setRowValue(line, kCostSum, cost.sum);
    setRowValue(line, kCostPrice, cost.price);
}

void SalesIssue::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    setRowValue(m, QStringLiteral("Client"), header.clientCode);
    setRowValue(m, QStringLiteral("Dates"), dateText(header.date));
    setRowValue(m, QStringLiteral("OriginalNo"), header.originalNo);
    setRowValue(m, QStringLiteral("Operator"), session().CurrentUserName);
    setRowValue(m, QStringLiteral("Operationer"), header.clerkCode);
    setRowValue(m, QStringLiteral("FormType"), header.invoiceType);
    setRowValue(m, QStringLiteral("DeliAddr"), header.deliveryAddress);
    setRowValue(m, QStringLiteral("TotalSum"), totalSum_);
    setRowValue(m, QStringLiteral("Department"), header.department);
    setRowValue(m, QStringLiteral("AZhe"), header.wholeBillDiscount);
    setRowValue(m, QStringLiteral("Remark"), header.remark);
    setRowValue(m, QStringLiteral("isRk"), !session().PostOnAudit);
}

// --- undo ----------------------------------------------------------------
void SalesIssue::UndoStoredBill(BillContext& ctx) {
    if (ctx.state != BillState::Edit) return;
    for (const Row& line : ctx.storedLines) {
        addOrderDelivered(line, -1);
        undoPostedLine(ctx, line, TQVExportStock::Out);
    }
}

void SalesIssue::UndoLine(BillContext& ctx) {
    addOrderDelivered(ctx.line(), -1);
    undoPostedLine(ctx, ctx.line(), TQVExportStock::Out);
}

// --- display -------------------------------------------------------------
SalesIssueHeader SalesIssue::headerOf(Database& db, const Row& master, const QList<Row>& lines) {
    SalesIssueHeader h;
    h.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    h.clientCode = rowText(master, QStringLiteral("Client"));
    h.clerkCode = rowText(master, QStringLiteral("Operationer"));
    h.originalNo = rowText(master, QStringLiteral("OriginalNo"));
    h.invoiceType = rowText(master, QStringLiteral("FormType"));
    h.deliveryAddress = rowText(master, QStringLiteral("DeliAddr"));
    const QVariant zhe = rowValue(master, QStringLiteral("AZhe"));
    if (!zhe.isNull() && zhe.isValid()) h.wholeBillDiscount = zhe;
    h.department = rowText(master, QStringLiteral("Department"));
    h.remark = rowText(master, QStringLiteral("Remark"));
    if (!lines.isEmpty()) h.storageCode = rowText(lines.first(), kStorageNo);
    auto name = [&db](const QString& table, const QString& id) {
        return db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(table), {{QStringLiteral("id"), id}})
            .toString();
    };
    h.clientName = name(QStringLiteral("Client"), h.clientCode);
    h.clerkName = name(QStringLiteral("Operationer"), h.clerkCode);
    h.storageName = name(QStringLiteral("Storage"), h.storageCode);
    return h;
}

QString SalesIssue::clientAddress(Database& db, const QString& clientCode, const QString& editText) {
    return db.scalar(QStringLiteral("SELECT Addr FROM Client WHERE Id = :c OR Id = :t ORDER BY AutoId LIMIT 1"),
                     {{QStringLiteral("c"), clientCode}, {QStringLiteral("t"), editText}})
        .toString();
}

}  // namespace qv
