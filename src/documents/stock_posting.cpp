#include "documents/stock_posting.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "foundation/common.h"
#include "foundation/database.h"
#include "foundation/goods_kinds.h"
#include "foundation/session.h"

namespace qv {

namespace {

void checkOneOrTwo(int value, const char* what) {
    if (value != 1 && value != 2) throw std::invalid_argument(what);
}

}  // namespace

bool isZeroQuantity(double quantity) { return std::fabs(quantity) < 1e-9; }

StockFigures stockAfterMoveWithCost(int direction, const StockFigures& row, double quantity, double amount) {
    double q = direction == TQVExportStock::In ? row.quantity + quantity : row.quantity - quantity;
    const double s = direction == TQVExportStock::In ? row.costSum + amount : row.costSum - amount;
    if (isZeroQuantity(q)) q = 0;
    // An empty row keeps its cost price: there is no average to take.
    const double price = q != 0 ? RoundTo(session().PriceDecimals, s / q) : row.costPrice;
    return {q, s, price};
}

TQVExportStock::TQVExportStock(Database& connection, const QString& tableName) : connection_(&connection) {
    setTableName(tableName);
}

void TQVExportStock::setTableName(const QString& name) {
    // The name goes into statements as an identifier: accept only a plain
    // table name, never anything that could carry more SQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch()) throw std::invalid_argument("stock table name");
    tableName_ = name;
}

Database& TQVExportStock::conn() {
    if (!connection_) throw DbError(QStringLiteral("库存组件没有连接"));
    if (tableName_.isEmpty()) throw DbError(QStringLiteral("库存组件没有库存表"));
    return *connection_;
}

double TQVExportStock::referencePrice(const QString& goodsId) {
    const Row g = conn().row(QStringLiteral("SELECT LastInPrice, InPrice FROM Goods WHERE Id = :g LIMIT 1"),
                             {{QStringLiteral("g"), goodsId}});
    if (g.isEmpty()) return 0;
    const double last = g.value(QStringLiteral("LastInPrice")).toDouble();
    return last > 0 ? last : g.value(QStringLiteral("InPrice")).toDouble();
}

QVariantMap TQVExportStock::stockRow(const QString& goodsId, const QString& storageNo) {
    return conn().row(QStringLiteral("SELECT rowid AS qv_rowid, Quantity, CostPrice, CostSum FROM \"%1\" "
                                     "WHERE GoodsId = :g AND StorageNo = :s ORDER BY rowid LIMIT 1")
                          .arg(tableName_),
                      {{QStringLiteral("g"), goodsId}, {QStringLiteral("s"), storageNo}});
}

double TQVExportStock::MoveStockAtCost(int direction, const QString& goodsId, const QString& storageNo,
                                       double quantity, double /*price*/) {
    checkOneOrTwo(direction, "direction");
    Database& d = conn();
    const int amountDecimals = session().AmountDecimals;
    const Row r = stockRow(goodsId, storageNo);
    if (!r.isEmpty()) {
        const double qty = r.value(QStringLiteral("Quantity")).toDouble();
        const double costPrice = r.value(QStringLiteral("CostPrice")).toDouble();
        const double costSum = r.value(QStringLiteral("CostSum")).toDouble();
        double amount = RoundTo(amountDecimals, costPrice * quantity);
        double newQty = direction == In ? qty + quantity : qty - quantity;
        double newSum;
        if (isZeroQuantity(newQty)) {
            newQty = 0;
            // The row gives up its whole cost, so no rounding residue stays
            // behind on an empty row.
            amount = direction == Out ? costSum : 0 - costSum;
            newSum = 0;
        } else {
            newSum = direction == In ? costSum + amount : costSum - amount;
        }
        d.execute(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostSum = :s WHERE rowid = :id").arg(tableName_),
                  {{QStringLiteral("q"), newQty},
                   {QStringLiteral("s"), newSum},
                   {QStringLiteral("id"), r.value(QStringLiteral("qv_rowid"))}});
        return amount;
    }
    const double p = referencePrice(goodsId);
    const double amount = RoundTo(amountDecimals, quantity * p);
    insertStockRow(direction, goodsId, storageNo, quantity, amount, p);
    return amount;
}

void TQVExportStock::MoveStockWithCost(int direction, const QString& goodsId, const QString& storageNo,
                                       double quantity, double amount) {
    checkOneOrTwo(direction, "direction");
    Database& d = conn();
    const int priceDecimals = session().PriceDecimals;
    const Row r = stockRow(goodsId, storageNo);
    if (!r.isEmpty()) {
        const StockFigures after = stockAfterMoveWithCost(direction,
                                                          {r.value(QStringLiteral("Quantity")).toDouble(),
                                                           r.value(QStringLiteral("CostSum")).toDouble(),
                                                           r.value(QStringLiteral("CostPrice")).toDouble()},
                                                          quantity, amount);
        d.execute(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostSum = :s, CostPrice = :p WHERE rowid = :id")
                      .arg(tableName_),
                  {{QStringLiteral("q"), after.quantity},
                   {QStringLiteral("s"), after.costSum},
                   {QStringLiteral("p"), after.costPrice},
                   {QStringLiteral("id"), r.value(QStringLiteral("qv_rowid"))}});
        return;
    }
    const double price = !isZeroQuantity(quantity) ? RoundTo(priceDecimals, amount / quantity) : 0.0;
    insertStockRow(direction, goodsId, storageNo, quantity, amount, price);
}

void TQVExportStock::insertStockRow(int direction, const QString& goodsId, const QString& storageNo,
                                    double quantity, double amount, double price) {
    conn().execute(QStringLiteral("INSERT INTO \"%1\" (GoodsId, StorageNo, Quantity, CostSum, CostPrice) "
                                  "VALUES (:g, :s, :q, :c, :p)")
                       .arg(tableName_),
                   {{QStringLiteral("g"), goodsId},
                    {QStringLiteral("s"), storageNo},
                    {QStringLiteral("q"), direction == In ? quantity : 0 - quantity},
                    {QStringLiteral("c"), direction == In ? amount : 0 - amount},
                    {QStringLiteral("p"), price}});
}

void TQVExportStock::ReceiveLine(const StockLinePosting& line, double cost, double costPrice,
                                 const QVariant& lastInPrice, std::optional<double> averageAtZero) {
    Database& d = conn();
    const int priceDecimals = session().PriceDecimals;
    const Row r = stockRow(line.goodsId, line.storageNo);
    if (!r.isEmpty()) {
        const double qty = r.value(QStringLiteral("Quantity")).toDouble();
        const double rowPrice = r.value(QStringLiteral("CostPrice")).toDouble();
        const double rowSum = r.value(QStringLiteral("CostSum")).toDouble();
        const double q = qty + line.quantity;
        const bool nothing = isZeroQuantity(q);
        const double price = !nothing      ? RoundTo(priceDecimals, (rowSum + cost) / q)
                             : averageAtZero ? (*averageAtZero + rowPrice) / 2
                                             : costPrice;
        Params values{{QStringLiteral("q"), nothing ? 0.0 : q},
                      {QStringLiteral("p"), price},
                      {QStringLiteral("s"), RoundTo(4, rowSum + cost)},
                      {QStringLiteral("id"), r.value(QStringLiteral("qv_rowid"))}};
        if (lastInPrice.isValid()) {
            values.insert(QStringLiteral("l"), lastInPrice);
            d.execute(QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostPrice = :p, CostSum = :s, LastInPrice = :l "
                                     "WHERE rowid = :id")
                          .arg(tableName_),
                      values);
        } else {
            d.execute(
                QStringLiteral("UPDATE \"%1\" SET Quantity = :q, CostPrice = :p, CostSum = :s WHERE rowid = :id")
                    .arg(tableName_),
                values);
        }
    } else {
        insertStockRow(In, line.goodsId, line.storageNo, line.quantity, cost, costPrice);
    }
    writeLineLedger(In, line, costPrice, cost);
}

PostedCost TQVExportStock::MoveLineAtCost(int direction, const StockLinePosting& line, double postedCostPrice) {
    PostedCost posted;
    if (postedCostPrice == 0) {
        posted.sum = MoveStockAtCost(direction, line.goodsId, line.storageNo, line.quantity, 0);
        posted.price = StockCostPrice(line.goodsId, line.storageNo);
    } else {
        posted.sum = RoundTo(session().AmountDecimals, postedCostPrice * line.quantity);
        posted.price = postedCostPrice;
        MoveStockWithCost(direction, line.goodsId, line.storageNo, line.quantity, posted.sum);
    }
    return posted;
}

PostedCost TQVExportStock::IssueLine(const StockLinePosting& line, double postedCostPrice) {
    const PostedCost posted = MoveLineAtCost(Out, line, postedCostPrice);
    writeLineLedger(Out, line, RoundTo(session().PriceDecimals, posted.sum / line.quantity), posted.sum);
    return posted;
}

void TQVExportStock::writeLineLedger(int direction, const StockLinePosting& line, double price, double cost) {
    WriteStockLedger(direction, line.date, line.billNo, line.opType, line.goodsId, line.storageNo, line.quantity,
                     price, cost, line.brief, line.itemIndex, line.amount, line.partnerCode, line.partnerName);
}

double TQVExportStock::StockCostPrice(const QString& goodsId, const QString& storageNo) {
    const Row r = conn().row(
        QStringLiteral("SELECT CostPrice FROM \"%1\" WHERE GoodsId = :g AND StorageNo = :s ORDER BY rowid LIMIT 1")
            .arg(tableName_),
        {{QStringLiteral("g"), goodsId}, {QStringLiteral("s"), storageNo}});
    if (!r.isEmpty()) return r.value(QStringLiteral("CostPrice")).toDouble();
    return referencePrice(goodsId);
}

QString TQVExportStock::GoodsKind(const QString& goodsId) {
    const Row g = conn().row(QStringLiteral("SELECT GsProp FROM Goods WHERE Id = :g LIMIT 1"),
                             {{QStringLiteral("g"), goodsId}});
    return g.value(QStringLiteral("GsProp")).toString();
}

bool TQVExportStock::IsService(const QString& goodsId) { return GoodsKind(goodsId) == kGoodsKindService; }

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
    conn().execute(sql, {{QStringLiteral("d"), dateText(date)},
                         {QStringLiteral("b"), billNo},
                         {QStringLiteral("o"), opType},
                         {QStringLiteral("g"), goodsId},
                         {QStringLiteral("s"), storageNo},
                         {QStringLiteral("q"), quantity},
                         {QStringLiteral("p"), price},
                         {QStringLiteral("c"), costSum},
                         {QStringLiteral("r"), brief},
                         {QStringLiteral("i"), itemIndex},
                         {QStringLiteral("a"), amount},
                         {QStringLiteral("cc"), clientCode},
                         {QStringLiteral("cn"), clientName}});
}

void TQVExportStock::DeleteStockLedger(const QString& billNo, const QString& goodsId, const QString& storageNo,
                                       int itemIndex) {
    conn().execute(QStringLiteral("DELETE FROM GsInOutDlt WHERE BillNo = :b AND GoodsId = :g AND StorageNo = :s "
                                  "AND ItemIndex = :i"),
                   {{QStringLiteral("b"), billNo},
                    {QStringLiteral("g"), goodsId},
                    {QStringLiteral("s"), storageNo},
                    {QStringLiteral("i"), itemIndex}});
}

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
                    {QStringLiteral("g"), getSum},
                    {QStringLiteral("p"), paySum},
                    {QStringLiteral("t"), opType}});
}

void TQVExportStock::AdjustAccountBalance(int mode, const QString& accountNo, double amount) {
    checkOneOrTwo(mode, "mode");
    const QString sql = mode == Add
                            ? QStringLiteral("UPDATE AccountSet SET BalanceSum = COALESCE(BalanceSum, 0) + :a WHERE Id = :id")
                            : QStringLiteral("UPDATE AccountSet SET BalanceSum = COALESCE(BalanceSum, 0) - :a WHERE Id = :id");
    conn().execute(sql, {{QStringLiteral("a"), amount}, {QStringLiteral("id"), accountNo}});
}

}  // namespace qv
