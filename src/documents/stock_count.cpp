/*
 * Turns a physical count of one warehouse into stock corrections. FillLine starts a line from the
 * stock row, Quantity2SetText turns the typed count into a difference and an amount, ValidateBill
 * checks the lines, and PostLine moves the difference and writes it to the ledger. These steps
 * take the warehouse from `header`, so it must be set before lines are filled. Only the difference
 * is posted, never the counted quantity itself.
 */
#include "documents/stock_count.h"

#include <QSet>
#include <QSqlQuery>

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

using namespace line_fields;

// Quantity1 is the stock quantity read when the goods were entered and Quantity2 the counted one;
// Quantity holds Quantity2 less Quantity1.
const QString kQuantity1 = QStringLiteral("Quantity1");
const QString kQuantity2 = QStringLiteral("Quantity2");

// Above this many lines the warehouse's goods are read once instead of one
// stock row per line.
constexpr int kLinesReadOneByOne = 200;

}  // namespace

StockCount::StockCount(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsCheck"), QStringLiteral("DetailGsC"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillCheck")) {}

// --- line entry ----------------------------------------------------------
void StockCount::FillLine(Row& line, const Row& goods) {
    const auto text = [&goods](const char* name) { return goods.value(QString::fromLatin1(name)).toString(); };
    setRowValue(line, kGoodsId, text("Id"));
    setRowValue(line, QStringLiteral("GoodsName"), text("Name"));
    for (const char* f : {"Unit", "Model", "Standard", "Factory", "Brand"})
        setRowValue(line, QString::fromLatin1(f), text(f));
    const StockRow row = readStockRow(sql_, text("Id"), header.storageCode);
    setRowValue(line, kQuantity1, row.quantity);
    // The count starts equal to the stock quantity, so a line whose count is left alone has
    // difference 0 and PostLine moves nothing for it.
    setRowValue(line, kQuantity2, row.quantity);
    setRowValue(line, kQuantity, 0.0);
    setRowValue(line, kSums, 0.0);
    setRowValue(line, QStringLiteral("ReMarks"), QVariant());
    // Comes after GoodsId is set, because the price is looked up by the goods in the line.
    FillLinePrice(line);
}

// This price serves the amount shown during entry; when PostLine moves stock, it replaces it with
// the price of that move.
void StockCount::FillLinePrice(Row& line) {
    const StockRow row = readStockRow(sql_, rowText(line, kGoodsId), header.storageCode);
    setRowValue(line, kPrice, row.costPrice);
}

// With Quantity1 10, price 2.5 and a typed 8, the difference is -2 and the amount -5. Text that
// typedNumber rejects returns false; a result holding an invalid variant counts as 0.
bool StockCount::Quantity2SetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    const Session& s = session();
    const double counted = v->isValid() ? v->toDouble() : 0.0;
    const double difference = RoundTo(s.QuantityDecimals, counted - rowNumber(line, kQuantity1));
    const double amount = RoundTo(s.AmountDecimals, difference * rowNumber(line, kPrice));
    // Tested before the first write, so a refused entry leaves the whole line as it was.
    if (!FigureFits(amount)) return false;
    setRowValue(line, kQuantity2, v->isValid() ? *v : QVariant(0.0));
    setRowValue(line, kQuantity, difference);
    setRowValue(line, kSums, amount);
    return true;
}

// --- validation ----------------------------------------------------------
bool StockCount::ValidateBill(BillContext& ctx) {
    // Cleared first, so that a refusal by the header checks does not leave the line of an earlier
    // attempt marked.
    refusedLine_ = -1;
    if (!headerAccepted(ctx, header.date, !header.storageName.isEmpty(), QStringLiteral("请输入盘点仓,否则不能保存!")))
        return false;
    // Only goods the warehouse holds can be counted there.
    QSet<QString> held;
    // 200 lines are still looked up one by one; from 201 on, a single query fills the set.
    const bool readOnce = ctx.lines.size() > kLinesReadOneByOne;
    if (readOnce) {
        QSqlQuery rows = database().exec(QStringLiteral("SELECT GoodsId FROM GoodsStock WHERE StorageNo = :s"),
                                         {{QStringLiteral("s"), header.storageCode}});
        while (rows.next()) held.insert(rows.value(0).toString().toCaseFolded());
    }
    for (int i = 0; i < ctx.lines.size(); ++i) {
        const Row& line = ctx.lines[i];
        const QString goods = rowText(line, kGoodsId);
        // Case is folded both here and when the set is filled. Folding on one side only would
        // refuse goods the warehouse holds.
        const bool found = readOnce ? held.contains(goods.toCaseFolded())
                                    : readStockRow(sql_, goods, header.storageCode).exists;
        // A stock row is enough, whatever its quantity: goods with 0 in stock can be counted.
        if (!found) {
            refusedLine_ = i;
            ShowInfoMsg(QStringLiteral("本仓库无商品") + goods + QStringLiteral(",不能盘点,请删除!"));
            return false;
        }
        // No count finds fewer than no goods: a counted quantity below zero
        // would post a loss beyond everything the warehouse holds.
        if (stockQty(rowNumber(line, kQuantity2)) < 0) {
            // refusedLine_ counts from 0, while the message shows the line number from 1.
            refusedLine_ = i;
            const QString name = lineGoodsName(line);
            ShowInfoMsg(QStringLiteral("第%1行商品【%2】的盘点数量小于零,不能存盘!")
                            .arg(i + 1)
                            .arg(name.isEmpty() ? goods : goods + QLatin1Char(' ') + name));
            return false;
        }
    }
    return true;
}

// --- posting -------------------------------------------------------------
void StockCount::PostLine(BillContext& ctx) {
    const Session& s = session();
    Row& line = ctx.line();
    // Runs before the early return, so lines that post nothing also get their number and
    // warehouse. `true` overwrites a warehouse already in the line, because a count covers the
    // header's warehouse alone.
    const int item = placeLine(ctx, header.storageCode, true);
    const QString goods = rowText(line, kGoodsId);
    const double qty = rowNumber(line, kQuantity);
    // The test for 0 also protects the division by qty further down. Lines that return here keep
    // the price and amount from entry.
    if (qty == 0 || s.PostOnAudit || sql_.isService(ctx.stock, goods)) return;

    const QString storage = header.storageCode;
    const QString brief = QStringLiteral("调整【") + lineGoodsName(line) + QStringLiteral("】 仓库:") +
                          header.storageName + QLatin1Char(':') + header.clerkName;
    // The difference moves at the stock row's cost price as it stands now;
    // what the row really moved becomes the line's amount.
    const PostedCost moved =
        ctx.stock.MoveLineAtCost(TQVExportStock::In, linePosting(ctx, header.date, kOpType, brief), 0);
    const double amount = moved.sum;
    // Replaces the amount worked out at entry, since the cost price may have changed between entry
    // and posting.
    setRowValue(line, kSums, amount);
    setRowValue(line, kPrice, moved.price);
    // The direction is In for a shortage too, and the sign of qty tells the two apart. A moved
    // amount of -5 for a qty of -2 gives a ledger price of 2.5, as the signs cancel.
    ctx.stock.WriteStockLedger(TQVExportStock::In, header.date, ctx.billNo, kOpType, goods, storage, qty,
                               RoundTo(s.PriceDecimals, amount / qty), amount, brief, item, amount, {}, {});
}

void StockCount::WriteMaster(BillContext& ctx) {
    // A count keeps no ticket number and no department.
    writeHeaderColumns(ctx.master, header, QStringLiteral("Clerk"), PostedColumn);
    // The total is a net figure: a surplus of 30 and a shortage of 20 give 10.
    setRowValue(ctx.master, QStringLiteral("TotalSum"), linesTotal(ctx.lines));
}

// --- undo ----------------------------------------------------------------
void StockCount::undoStoredLine(BillContext& ctx, const Row& line) {
    // The base's undoStoredLine does nothing, so without this override an edited count would be
    // posted on top of its old version.
    undoPostedLine(ctx, line);
}

// --- display -------------------------------------------------------------
StockCountHeader StockCount::headerOf(Database& db, const Row& master, const Row& line) {
    StockCountHeader h;
    // The warehouse comes from a line, not from the master row. PostLine gives each line the
    // header's warehouse, so one line is enough.
    readHeaderColumns(db, master, QStringLiteral("Clerk"), h, &line);
    return h;
}

}  // namespace qv
