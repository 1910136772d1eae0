/*
 * Gives goods in one warehouse a new unit cost without moving any stock. A line is filled from the
 * stock row, checked against it before the save, and posted by reading the row once more and
 * writing its new cost with a ledger row. Posting leaves the old cost price and the change of
 * value in the line, and the undo works from those stored figures. The store's header must hold
 * the warehouse before a line is filled, checked or posted.
 */
#include "documents/cost_adjustment.h"

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "documents/cost_line.h"
#include "foundation/common.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

using namespace line_fields;

// The cost price found when the line was filled. UndoLine puts it back, so it must not follow
// later changes to Price.
const QString kPrice1 = QStringLiteral("Price1");

}  // namespace

CostAdjustment::CostAdjustment(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsChgPrice"), QStringLiteral("DetailChgPrice"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillChgPrice")) {}

// --- line entry ----------------------------------------------------------
void CostAdjustment::FillLinePrice(Row& line) {
    const StockRow row = readStockRow(sql_, rowText(line, kGoodsId), header.storageCode);
    // Price1 and Price start equal, so a line left alone proposes the present cost price. Without
    // a stock row both prices and the quantity are 0.
    const double price = row.exists ? pricePlaces(row.costPrice) : 0.0;
    setRowValue(line, kPrice1, price);
    setRowValue(line, kPrice, price);
    setRowValue(line, kQuantity, row.exists ? row.quantity : 0.0);
    // Stays 0 until PostLine stores the cost price it replaces.
    setRowValue(line, kCostPrice, 0.0);
    setRowValue(line, kStorageNo, header.storageCode);
}

bool CostAdjustment::QuantitySetText(Row& line, const QString& field, const QString& text) {
    // Tested before any arithmetic, so a refused price leaves the line as it was.
    if (!LineRefusal(field, text).isEmpty()) return false;
    return costLineSetText(line, field, text);
}

QString CostAdjustment::LineRefusal(const QString& field, const QString& text) {
    // Only the new cost price has a rule of its own here; text in other fields is left to the
    // number check of costLineSetText.
    if (field.compare(kPrice, Qt::CaseInsensitive) != 0) return {};
    return costPriceRefusal(text, QStringLiteral("新成本价"));
}

// The false means a line without goods is worked out too, not just given its typed figure.
bool CostAdjustment::QtyUnitSetText(Row& line, const QString& text) { return costLineQtyUnitSetText(line, text, false); }

// --- validation ----------------------------------------------------------
bool CostAdjustment::ValidateBill(BillContext& ctx) {
    if (!billDateAccepted(database(), header.date)) return false;
    if (ctx.lines.isEmpty() || header.storageName.isEmpty()) {
        ShowInfoMsg(QStringLiteral("输入数据不完整,不能保存!"));
        return false;
    }
    // Stops at the first line that fails, so one message is shown at a time; the price message
    // counts lines from 1.
    for (int i = 0; i < ctx.lines.size(); ++i) {
        const Row& line = ctx.lines[i];
        const QString goods = rowText(line, kGoodsId);
        // Stock valued below nothing: every issue would then book a cost
        // that raises the profit.
        if (rowNumber(line, kPrice) < 0) {
            const QString name = lineGoodsName(line);
            ShowInfoMsg(QStringLiteral("第%1行商品【%2】的新成本价小于零,不能存盘!")
                            .arg(i + 1)
                            .arg(name.isEmpty() ? goods : goods + QLatin1Char(' ') + name));
            return false;
        }
        const StockRow row = readStockRow(sql_, goods, header.storageCode);
        // What counts is that the row exists: goods whose row stands at quantity 0 can still be
        // adjusted.
        if (!row.exists) {
            ShowInfoMsg(QStringLiteral("本仓库无商品") + goods + QStringLiteral(",不能调整,请删除!"));
            return false;
        }
        // The quantity is compared only while there is stock: with 10 in stock a line of 12 is
        // refused, but at zero or below any line quantity passes and PostLine deals with it.
        if (stockQty(row.quantity) > 0 && quantityShort(row.quantity, rowNumber(line, kQuantity))) {
            messages().error(goods + QStringLiteral(" 库存数量不足!") + QLatin1Char('\n') + QStringLiteral("库存为:") +
                             quantityText(row.quantity));
            return false;
        }
    }
    return true;
}

// --- posting -------------------------------------------------------------
void CostAdjustment::PostLine(BillContext& ctx) {
    const Session& s = session();
    Row& line = ctx.line();
    // Comes before the service test, so a service line is placed as well, though it changes no
    // stock and writes no ledger row.
    const int item = placeLine(ctx, header.storageCode, true);
    const QString goods = rowText(line, kGoodsId);
    if (sql_.isService(ctx.stock, goods)) return;

    StockRow row = readStockRow(sql_, goods, header.storageCode);
    // The row went after the check: the save fails rather than invent one.
    if (!row.exists) throw DbError(QStringLiteral("本仓库无商品") + goods, {}, QStringLiteral("GoodsStock"));
    const double oldPrice = row.costPrice;
    const double q = rowNumber(line, kQuantity);
    const double p = rowNumber(line, kPrice);
    const double amount = rowNumber(line, kSums);
    double change = 0;
    QString brief;
    // The line covers the whole stock, so its price and amount replace those of the row. Stock of
    // 10 with cost sum 50 and a line of 10 at 6: amount 60, change 10, cost price 6.
    if (isZeroQuantity(q - row.quantity)) {
        change = money(amount - row.costSum);
        brief = QStringLiteral("调整【");
        row.costPrice = p;
        row.costSum = amount;
    } else {
        // Only part of the stock is revalued. Stock of 10 at 5 with cost sum 50 and a line of 4 at
        // 6: old value 20, amount 24, change 4, new cost sum 54 and cost price 54 / 10 = 5.4.
        const double oldValue = RoundTo(s.AmountDecimals, q * oldPrice);
        change = money(amount - oldValue);
        brief = QStringLiteral("成本调价【");
        // With a zero line quantity or no stock there is nothing to average over, so the new price
        // is taken as it is; this also keeps the division away from zero.
        row.costPrice = isZeroQuantity(q) || isZeroQuantity(row.quantity)
                            ? p
                            : pricePlaces((row.costSum - q * oldPrice + amount) / row.quantity);
        row.costSum = money(row.costSum - oldValue + amount);
    }
    writeStockRow(sql_, row, goods, header.storageCode);
    // CostSum holds the signed change, not a cost total: UndoLine subtracts it from whatever the
    // row's cost sum is by then, so both must keep the same sign.
    setRowValue(line, kCostSum, change);
    setRowValue(line, kCostPrice, oldPrice);

    ctx.stock.WriteStockLedger(TQVExportStock::In, header.date, ctx.billNo, kOpType, goods, header.storageCode, 0, 0,
                               change, brief + lineGoodsName(line) + QStringLiteral("】 仓库:") + header.storageName, item,
                               amount, {}, {});
}

void CostAdjustment::WriteMaster(BillContext& ctx) {
    // It takes effect at save whatever the posting moment: no posting mark.
    writeHeaderColumns(ctx.master, header, QStringLiteral("Clerk"), DepartmentColumn);
    setRowValue(ctx.master, QStringLiteral("TotalSum"), linesTotal(ctx.lines));
}

// --- undo ----------------------------------------------------------------
void CostAdjustment::UndoLine(BillContext& ctx) {
    const Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    // A service line posted nothing.
    if (sql_.isService(ctx.stock, goods)) return;
    // Taken from the stored line rather than the header, so the undo reaches the warehouse that
    // was posted.
    const QString storage = rowText(line, kStorageNo);
    // Deleted before the stock row is looked at, so the ledger entry goes even when that row no
    // longer exists.
    ctx.stock.DeleteStockLedger(rowText(line, QStringLiteral("BillNo")), goods, storage,
                                rowValue(line, QStringLiteral("ItemIndex")).toInt());
    StockRow row = readStockRow(sql_, goods, storage);
    if (!row.exists) return;  // nothing left to revalue
    // In the example of 4 out of 10, 54 - 4 gives 50 again. The stock of 10 differs from the
    // line's 4, so the cost price becomes 50 / 10 = 5. Had the line covered all 10, Price1 would
    // be restored instead of a rounded quotient.
    row.costSum = money(row.costSum - rowNumber(line, kCostSum));
    if (isZeroQuantity(row.quantity - rowNumber(line, kQuantity)))
        row.costPrice = rowNumber(line, kPrice1);
    else if (!isZeroQuantity(row.quantity))
        row.costPrice = pricePlaces(row.costSum / row.quantity);
    // With no stock left the cost price stays: there is nothing to spread
    // the value over.
    writeStockRow(sql_, row, goods, storage);
}

// --- display -------------------------------------------------------------
CostAdjustmentHeader CostAdjustment::headerOf(Database& db, const Row& master, const Row& line) {
    CostAdjustmentHeader h;
    h.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    h.clerkCode = rowText(master, QStringLiteral("Clerk"));
    h.department = rowText(master, QStringLiteral("Department"));
    h.remark = rowText(master, QStringLiteral("Remark"));
    h.storageCode = rowText(line, kStorageNo);
    // A table name cannot be bound as a parameter, so it is put into the text; only the two
    // literals below are passed in. The id is bound, and an empty one gives an empty name without
    // a query.
    const auto name = [&db](const QString& table, const QString& id) {
        if (id.isEmpty()) return QString();
        return db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(table), {{QStringLiteral("id"), id}})
            .toString();
    };
    h.storageName = name(QStringLiteral("Storage"), h.storageCode);
    h.clerkName = name(QStringLiteral("Operationer"), h.clerkCode);
    return h;
}

}  // namespace qv
