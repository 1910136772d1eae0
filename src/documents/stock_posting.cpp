/*
 * Moves goods in and out of stock rows at moving-average cost, records the moves in a stock
 * ledger, and keeps fund-ledger rows and account and partner balances. A stock move reads the row
 * by goods and warehouse, works out the new figures in memory and writes them back by rowid, or
 * inserts a row when none is found. ReceiveLine and IssueLine pair such a move with its ledger
 * row, and TakeBackLineLedger later reverses the move from the figures in that ledger row. Goods,
 * stock and stock-ledger statements pass through read, readAll and write, which choose between an
 * open batch and the connection; fund and balance statements use the connection directly. A
 * connection and a table name must be set before the connection is used.
 */
#include "documents/stock_posting.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "documents/purchase_receipt_sql.h"
#include "foundation/common.h"
#include "foundation/database.h"
#include "foundation/goods_kinds.h"
#include "foundation/session.h"

namespace qv {

namespace {

// Guards the direction and mode arguments before a statement runs, because the code after it tests
// for one of the two values and treats anything else as the other.
void checkOneOrTwo(int value, const char* what) {
    if (value != 1 && value != 2) throw std::invalid_argument(what);
}

}  // namespace

// Comparing a double with exactly 0 works here because stockQty rounds first, so a tiny residue
// has already become 0.
bool isZeroQuantity(double quantity) { return stockQty(quantity) == 0; }

TQVExportStock::TQVExportStock(Database& connection, const QString& tableName) : connection_(&connection) {
    setTableName(tableName);
}

void TQVExportStock::setTableName(const QString& name) {
    // The name goes into statements as an identifier: accept only a plain
    // table name, never anything that could carry more SQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Throws before the assignment, so a refused name leaves the earlier one in place. An empty
    // name is refused too, since the pattern needs at least one character.
    if (!plain.match(name).hasMatch()) throw std::invalid_argument("stock table name");
    tableName_ = name;
}

// An object built with the default constructor has neither connection nor table, so both are
// checked at each use. The table name is required even for the fund and balance statements, which
// do not use it.
Database& TQVExportStock::conn() {
    if (!connection_) throw DbError(QStringLiteral("库存组件没有连接"));
    if (tableName_.isEmpty()) throw DbError(QStringLiteral("库存组件没有库存表"));
    return *connection_;
}

namespace {

// Drops the names and keeps only the order, so a bind list must follow the order in which the
// placeholders first appear in the SQL. Swapping two entries would put values into the wrong
// columns on the batch path only.
QVariantList valuesOf(std::initializer_list<std::pair<QLatin1String, QVariant>> binds) {
    QVariantList values;
    values.reserve(qsizetype(binds.size()));
    for (const auto& b : binds) values << b.second;
    return values;
}

// Binds by name, so the order of the list does not matter on this path; a mistake in the order
// shows up only with a batch open.
Params paramsOf(std::initializer_list<std::pair<QLatin1String, QVariant>> binds) {
    Params params;
    for (const auto& b : binds) params.insert(QString(b.first), b.second);
    return params;
}

}  // namespace

// Both conditions are needed: a ReceiptSql may be attached while it has no batch open, and
// statements then go through the connection.
bool TQVExportStock::batched() const { return statements_ && statements_->batched(); }

int TQVExportStock::write(const QString& sql, Binds binds) {
    return batched() ? statements_->execute(sql, valuesOf(binds)) : conn().execute(sql, paramsOf(binds));
}

QVariantMap TQVExportStock::read(const QString& sql, Binds binds) {
    return batched() ? statements_->row(sql, valuesOf(binds)) : conn().row(sql, paramsOf(binds));
}

QList<QVariantMap> TQVExportStock::readAll(const QString& sql, Binds binds) {
    return batched() ? statements_->rows(sql, valuesOf(binds)) : conn().rows(sql, paramsOf(binds));
}

// A missing or NULL LastInPrice reads as 0 and so falls through to InPrice. With LastInPrice 0 and
// InPrice 8 the result is 8.
double TQVExportStock::referencePrice(const QString& goodsId) {
    const Row g = read(QStringLiteral("SELECT LastInPrice, InPrice FROM Goods WHERE Id = :g LIMIT 1"),
                             {{QLatin1String("g"), goodsId}});
    if (g.isEmpty()) return 0;
    const double last = g.value(QStringLiteral("LastInPrice")).toDouble();
    return last > 0 ? last : g.value(QStringLiteral("InPrice")).toDouble();
}

// Should a goods have several rows in one warehouse, the one with the lowest rowid is taken, so
// repeated moves work on the same row. The rowid comes back as qv_rowid so that the update hits
// exactly the row that was read.
QVariantMap TQVExportStock::stockRow(const QString& goodsId, const QString& storageNo) {
    return read(QStringLiteral("SELECT rowid AS qv_rowid, Quantity, CostPrice, CostSum FROM \"%1\" "
                                     "WHERE GoodsId = :g AND StorageNo = :s ORDER BY rowid LIMIT 1")
                          .arg(tableName_),
                      {{QLatin1String("g"), goodsId}, {QLatin1String("s"), storageNo}});
}

double TQVExportStock::MoveStockAtCost(int direction, const QString& goodsId, const QString& storageNo,
                                       double quantity, double /*price*/) {
    checkOneOrTwo(direction, "direction");
    const int amountDecimals = session().AmountDecimals;
    const Row r = stockRow(goodsId, storageNo);
    if (!r.isEmpty()) {
        const double qty = r.value(QStringLiteral("Quantity")).toDouble();
        const double costPrice = r.value(QStringLiteral("CostPrice")).toDouble();
        const double costSum = r.value(QStringLiteral("CostSum")).toDouble();
        // Rounded before it is applied, so the amount returned to the caller is the one taken from
        // or added to the cost sum, and MoveStockWithCost can reverse it.
        double amount = RoundTo(amountDecimals, costPrice * quantity);
        const double newQty = stockQty(direction == In ? qty + quantity : qty - quantity);
        double newSum;
        // With 2 amount decimals, 3 units costing 10 at price 3.33 give up 3.33 for the first
        // unit, and moving the last 2 out returns the remaining 6.67, not 6.66. An in move gets
        // here from a negative row: -4 units with a sum of -10 plus 4 units returns 10, hence the
        // changed sign.
        if (newQty == 0) {
            // The row gives up its whole cost, so no rounding residue stays
            // behind on an empty row.
            amount = money(direction == Out ? costSum : 0 - costSum);
            newSum = 0;
        } else {
            newSum = money(direction == In ? costSum + amount : costSum - amount);
        }
        write(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostSum = :s WHERE rowid = :id").arg(tableName_),
                  {{QLatin1String("q"), newQty},
                   {QLatin1String("s"), newSum},
                   {QLatin1String("id"), r.value(QStringLiteral("qv_rowid"))}});
        return amount;
    }
    // Without a row there is no average cost, so the reference price stands in and becomes the new
    // row's cost price. The returned amount is unsigned by direction even when an out move stores
    // negative figures.
    const double p = referencePrice(goodsId);
    const double amount = RoundTo(amountDecimals, quantity * p);
    insertStockRow(direction, goodsId, storageNo, quantity, amount, p);
    return amount;
}

// Takes the cost from the caller instead of deriving it from the row, which lets it reverse an
// earlier move or post a line at a fixed cost.
void TQVExportStock::MoveStockWithCost(int direction, const QString& goodsId, const QString& storageNo,
                                       double quantity, double amount) {
    checkOneOrTwo(direction, "direction");
    const int priceDecimals = session().PriceDecimals;
    const Row r = stockRow(goodsId, storageNo);
    if (!r.isEmpty()) {
        const double qty = r.value(QStringLiteral("Quantity")).toDouble();
        const double costSum = r.value(QStringLiteral("CostSum")).toDouble();
        const double q = stockQty(direction == In ? qty + quantity : qty - quantity);
        const double s = money(direction == In ? costSum + amount : costSum - amount);
        // Divides the sum as already rounded, so price and stored sum agree. For 10 units with a
        // sum of 25, taking in 5 for 20 gives 15 units, a sum of 45 and a price of 3. At quantity
        // 0 there is nothing to divide by, so the old price stays.
        const double price = q != 0 ? RoundTo(priceDecimals, s / q) : r.value(QStringLiteral("CostPrice")).toDouble();
        write(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostSum = :s, CostPrice = :p WHERE rowid = :id")
                  .arg(tableName_),
              {{QLatin1String("q"), q},
               {QLatin1String("s"), s},
               {QLatin1String("p"), price},
               {QLatin1String("id"), r.value(QStringLiteral("qv_rowid"))}});
        return;
    }
    // A cost moved with no quantity has no unit price, so the new row starts at 0 instead of
    // dividing by zero.
    const double price = !isZeroQuantity(quantity) ? RoundTo(priceDecimals, amount / quantity) : 0.0;
    insertStockRow(direction, goodsId, storageNo, quantity, amount, price);
}

// The sign goes on quantity and sum but not on price: an out move of 3 units costing 6 at price 2
// stores -3, -6 and 2. Writing 0 - x rather than -x keeps a zero from becoming negative zero.
void TQVExportStock::insertStockRow(int direction, const QString& goodsId, const QString& storageNo,
                                    double quantity, double amount, double price) {
    write(QStringLiteral("INSERT INTO \"%1\" (GoodsId, StorageNo, Quantity, CostSum, CostPrice) "
                                  "VALUES (:g, :s, :q, :c, :p)")
                       .arg(tableName_),
                   {{QLatin1String("g"), goodsId},
                    {QLatin1String("s"), storageNo},
                    {QLatin1String("q"), stockQty(direction == In ? quantity : 0 - quantity)},
                    {QLatin1String("c"), money(direction == In ? amount : 0 - amount)},
                    {QLatin1String("p"), price}});
}

// Updates or creates the stock row first, then writes the ledger row with the line's own figures,
// not the row's new average.
void TQVExportStock::ReceiveLine(const StockLinePosting& line, double cost, double costPrice,
                                 const QVariant& lastInPrice, std::optional<double> averageAtZero) {
    const int priceDecimals = session().PriceDecimals;
    const Row r = stockRow(line.goodsId, line.storageNo);
    if (!r.isEmpty()) {
        const double qty = r.value(QStringLiteral("Quantity")).toDouble();
        const double rowPrice = r.value(QStringLiteral("CostPrice")).toDouble();
        const double rowSum = r.value(QStringLiteral("CostSum")).toDouble();
        const double q = stockQty(qty + line.quantity);
        const bool nothing = q == 0;
        const double sum = money(rowSum + cost);
        // At quantity 0 the sum cannot give a price. Take a row of -5 units with a sum of -20 and
        // price 4 that receives 5 units costing 30 at price 6: the quantity is 0 and a sum of 10
        // stays. The row then takes price 6, or with averageAtZero 6 the mean (6 + 4) / 2 = 5,
        // which is not rounded.
        const double price = !nothing      ? RoundTo(priceDecimals, sum / q)
                             : averageAtZero ? (*averageAtZero + rowPrice) / 2
                                             : costPrice;
        const QVariant newQty = q;
        const QVariant newSum = sum;
        const QVariant id = r.value(QStringLiteral("qv_rowid"));
        // An invalid QVariant means the caller has no purchase price to record, so the column is
        // left out of the statement and keeps its value.
        if (lastInPrice.isValid()) {
            write(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostPrice = :p, CostSum = :s, LastInPrice = :l "
                                 "WHERE rowid = :id")
                      .arg(tableName_),
                  {{QLatin1String("q"), newQty},
                   {QLatin1String("p"), price},
                   {QLatin1String("s"), newSum},
                   {QLatin1String("l"), lastInPrice},
                   {QLatin1String("id"), id}});
        } else {
            write(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostPrice = :p, CostSum = :s WHERE rowid = :id")
                      .arg(tableName_),
                  {{QLatin1String("q"), newQty},
                   {QLatin1String("p"), price},
                   {QLatin1String("s"), newSum},
                   {QLatin1String("id"), id}});
        }
    } else {
        insertStockRow(In, line.goodsId, line.storageNo, line.quantity, cost, costPrice);
    }
    // The cost is rounded as money because the ledger figure is what TakeBackLedgerRow later moves
    // out of the stock row.
    writeLineLedger(In, line, costPrice, money(cost));
}

// A postedCostPrice of 0 stands for "not posted before", so a line whose earlier cost price really
// was 0 is costed afresh from the stock row.
PostedCost TQVExportStock::MoveLineAtCost(int direction, const StockLinePosting& line, double postedCostPrice) {
    PostedCost posted;
    if (postedCostPrice == 0) {
        posted.sum = MoveStockAtCost(direction, line.goodsId, line.storageNo, line.quantity, 0);
        // Read after the move, when a row exists in either case: an existing row still has its old
        // price and a new one has the reference price.
        posted.price = StockCostPrice(line.goodsId, line.storageNo);
    } else {
        // Price times quantity is rounded to the amount decimals, and that same sum goes to both
        // the stock row and the caller. This move re-averages the row's price, while the line
        // keeps the price it was given.
        posted.sum = RoundTo(session().AmountDecimals, postedCostPrice * line.quantity);
        posted.price = postedCostPrice;
        MoveStockWithCost(direction, line.goodsId, line.storageNo, line.quantity, posted.sum);
    }
    return posted;
}

PostedCost TQVExportStock::IssueLine(const StockLinePosting& line, double postedCostPrice) {
    const PostedCost posted = MoveLineAtCost(Out, line, postedCostPrice);
    // The ledger price comes from the sum actually moved, so it can differ from the returned
    // posted.price. Emptying a row of 3 units with a sum of 10 and price 3.33 to 4 price decimals
    // records 3.3333. The quantity must not be 0, as it is the divisor.
    writeLineLedger(Out, line, RoundTo(session().PriceDecimals, posted.sum / line.quantity), posted.sum);
    return posted;
}

void TQVExportStock::writeLineLedger(int direction, const StockLinePosting& line, double price, double cost) {
    WriteStockLedger(direction, line.date, line.billNo, line.opType, line.goodsId, line.storageNo, line.quantity,
                     price, cost, line.brief, line.itemIndex, line.amount, line.partnerCode, line.partnerName);
}

// Picks the row by the same lowest-rowid rule as stockRow, so the price belongs to the row that a
// move would change. The reference price is used only when no row exists, not when the stored
// price is 0.
double TQVExportStock::StockCostPrice(const QString& goodsId, const QString& storageNo) {
    const Row r = read(
        QStringLiteral("SELECT CostPrice FROM \"%1\" WHERE GoodsId = :g AND StorageNo = :s ORDER BY rowid LIMIT 1")
            .arg(tableName_),
        {{QLatin1String("g"), goodsId}, {QLatin1String("s"), storageNo}});
    if (!r.isEmpty()) return r.value(QStringLiteral("CostPrice")).toDouble();
    return referencePrice(goodsId);
}

QString TQVExportStock::GoodsKind(const QString& goodsId) {
    const Row g = read(QStringLiteral("SELECT GsProp FROM Goods WHERE Id = :g LIMIT 1"),
                             {{QLatin1String("g"), goodsId}});
    return g.value(QStringLiteral("GsProp")).toString();
}

bool TQVExportStock::IsService(const QString& goodsId) { return GoodsKind(goodsId) == kGoodsKindService; }

// The two statements differ only in their In or Out columns and share placeholders in the same
// order, so one bind list serves both, by name or by position. Price, cost sum and amount are
// stored unrounded, so callers round them first where needed.
void TQVExportStock::WriteStockLedger(int direction, const QDate& date, const QString& billNo,
                                      const QString& opType, const QString& goodsId, const QString& storageNo,
                                      double quantity, double price, double costSum, const QString& brief,
                                      int itemIndex, double amount, const QString& clientCode,
                                      const QString& clientName) {
    checkOneOrTwo(direction, "direction");
    const QString sql =
        direction == In
            ? QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, Inprice, "
                             "InCostSum, Brief, ItemIndex, InSum, Client, ClientName) "
                             "VALUES (:d, :b, :o, :g, :s, :q, :p, :c, :r, :i, :a, :cc, :cn)")
            : QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, OutQty, OutPrice, "
                             "OutCostSum, Brief, ItemIndex, OutSum, Client, ClientName) "
                             "VALUES (:d, :b, :o, :g, :s, :q, :p, :c, :r, :i, :a, :cc, :cn)");
    write(sql, {{QLatin1String("d"), dateText(date)},
                         {QLatin1String("b"), billNo},
                         {QLatin1String("o"), opType},
                         {QLatin1String("g"), goodsId},
                         {QLatin1String("s"), storageNo},
                         {QLatin1String("q"), stockQty(quantity)},
                         {QLatin1String("p"), price},
                         {QLatin1String("c"), costSum},
                         {QLatin1String("r"), brief},
                         {QLatin1String("i"), itemIndex},
                         {QLatin1String("a"), amount},
                         {QLatin1String("cc"), clientCode},
                         {QLatin1String("cn"), clientName}});
}

// Deletes ledger rows without moving stock. To undo a line, its figures must be taken back before
// this runs, as TakeBackLineLedger does.
void TQVExportStock::DeleteStockLedger(const QString& billNo, const QString& goodsId, const QString& storageNo,
                                       int itemIndex) {
    write(QStringLiteral("DELETE FROM GsInOutDlt WHERE BillNo = :b AND GoodsId = :g AND StorageNo = :s "
                                  "AND ItemIndex = :i"),
                   {{QLatin1String("b"), billNo},
                    {QLatin1String("g"), goodsId},
                    {QLatin1String("s"), storageNo},
                    {QLatin1String("i"), itemIndex}});
}

QString TQVExportStock::LineLedgerStatement() {
    return QStringLiteral("SELECT GoodsId, StorageNo, InQty, InCostSum, OutQty, OutCostSum FROM GsInOutDlt "
                          "WHERE BillNo = :b AND GoodsId = :g AND StorageNo = :s AND ItemIndex = :i ORDER BY Id");
}

// A side is skipped only when both its quantity and cost are 0, so a row that recorded cost alone
// is still reversed. Negative figures need no special case, because moving -2 out adds 2.
void TQVExportStock::TakeBackLedgerRow(const LedgerFigures& r, const EmptiedRowPrice& atZero) {
    if (r.inQty != 0 || r.inCost != 0) MoveStockWithCost(Out, r.goodsId, r.storageNo, r.inQty, r.inCost);
    if (r.outQty != 0 || r.outCost != 0) MoveStockWithCost(In, r.goodsId, r.storageNo, r.outQty, r.outCost);
    // Chooses by recorded quantity, with the In side first. A row that moved cost but no quantity
    // selects no price, and the stock row keeps what MoveStockWithCost left.
    const std::optional<double>* price = r.inQty != 0 ? &atZero.in : r.outQty != 0 ? &atZero.out : nullptr;
    if (!price || !price->has_value()) return;
    // The row is read again because the moves above may have changed or created it. Its quantity
    // was stored through stockQty, so an exact test against 0 is enough.
    const Row after = stockRow(r.goodsId, r.storageNo);
    if (after.isEmpty() || after.value(QStringLiteral("Quantity")).toDouble() != 0) return;
    // With a given price of 6 and a row price of 4, the emptied row ends at 5.
    write(QStringLiteral("UPDATE \"%1\" SET CostPrice = :p WHERE rowid = :id").arg(tableName_),
          {{QLatin1String("p"), (**price + after.value(QStringLiteral("CostPrice")).toDouble()) / 2},
           {QLatin1String("id"), after.value(QStringLiteral("qv_rowid"))}});
}

void TQVExportStock::TakeBackLineLedger(const QString& billNo, const QString& goodsId, const QString& storageNo,
                                        int itemIndex, const EmptiedRowPrice& atZero) {
    // The whole list is loaded before stock is touched, and the ledger rows are deleted only after
    // each has been reversed, since they hold the only figures used for the reversal. A second
    // call for the same line finds no rows and returns early, so stock is not moved back twice.
    const QList<QVariantMap> rows = readAll(LineLedgerStatement(), {{QLatin1String("b"), billNo},
                                                                    {QLatin1String("g"), goodsId},
                                                                    {QLatin1String("s"), storageNo},
                                                                    {QLatin1String("i"), itemIndex}});
    if (rows.isEmpty()) return;
    for (const QVariantMap& r : rows)
        TakeBackLedgerRow({r.value(QStringLiteral("GoodsId")).toString(), r.value(QStringLiteral("StorageNo")).toString(),
                           r.value(QStringLiteral("InQty")).toDouble(), r.value(QStringLiteral("InCostSum")).toDouble(),
                           r.value(QStringLiteral("OutQty")).toDouble(),
                           r.value(QStringLiteral("OutCostSum")).toDouble()},
                          atZero);
    DeleteStockLedger(billNo, goodsId, storageNo, itemIndex);
}

// Removal matches on fundBillNo alone, so it takes out the rows of both receipts and payments
// under that number.
void TQVExportStock::FundLedger(int mode, const QString& fundBillNo, const QDate& date, const QString& brief,
                                const QString& accountNo, const QString& originalNo, const QString& name,
                                double getSum, double paySum, const QString& opType) {
    checkOneOrTwo(mode, "mode");
    if (mode == Remove) {
        conn().execute(QStringLiteral("DELETE FROM FundGetPayDlt WHERE FundBillNo = :f"),
                       {{QStringLiteral("f"), fundBillNo}});
        return;
    }
    conn().execute(QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, OriginalNo, FundBillNo, Name, "
                                  "GetSum, PaySum, Optype) VALUES (:d, :a, :b, :o, :f, :n, :g, :p, :t)"),
                   {{QStringLiteral("d"), dateText(date)},
                    {QStringLiteral("a"), accountNo},
                    {QStringLiteral("b"), brief},
                    {QStringLiteral("o"), originalNo},
                    {QStringLiteral("f"), fundBillNo},
                    {QStringLiteral("n"), name},
                    {QStringLiteral("g"), money(getSum)},
                    {QStringLiteral("p"), money(paySum)},
                    {QStringLiteral("t"), opType}});
}

// COALESCE makes a NULL balance count as 0: subtracting 50 from it leaves -50. The money call
// inside the SQL runs in the database, so the connection must provide that function.
void TQVExportStock::AdjustAccountBalance(int mode, const QString& accountNo, double amount) {
    checkOneOrTwo(mode, "mode");
    // Still one relative update, so another workstation's posting between
    // two documents is never lost; the balance it leaves is money, whatever
    // residue adding binary fractions would leave.
    const QString sql = mode == Add ? QStringLiteral("UPDATE AccountSet SET BalanceSum = money(COALESCE(BalanceSum, 0) "
                                                     "+ :a) WHERE Id = :id")
                                    : QStringLiteral("UPDATE AccountSet SET BalanceSum = money(COALESCE(BalanceSum, 0) "
                                                     "- :a) WHERE Id = :id");
    conn().execute(sql, {{QStringLiteral("a"), money(amount)}, {QStringLiteral("id"), accountNo}});
}

// A negative amount lowers the balance, so there is no mode argument. The table name becomes part
// of the statement text because an identifier cannot be bound as a value; it must therefore be one
// of the program's own table names.
int TQVExportStock::MovePartnerBalance(const QString& partnerTable, const QString& partner, double amount) {
    return conn().execute(
        QStringLiteral("UPDATE %1 SET Balance = money(IFNULL(Balance, 0) + :a) WHERE Id = :p").arg(partnerTable),
        {{QStringLiteral("a"), money(amount)}, {QStringLiteral("p"), partner}});
}

}  // namespace qv
