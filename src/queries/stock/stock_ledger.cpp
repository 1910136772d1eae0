#include "queries/stock/stock_ledger.h"

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "queries/fixed4.h"

namespace qv {

namespace {

QList<LedgerGoods> toGoods(const QList<Row>& rows) {
    QList<LedgerGoods> out;
    for (const Row& r : rows)
        out.append({r.value(QStringLiteral("Id")).toString(), r.value(QStringLiteral("Name")).toString(),
                    r.value(QStringLiteral("Model")).toString(), r.value(QStringLiteral("Standard")).toString()});
    return out;
}

const QString kInsertBalance = QStringLiteral(
    "INSERT INTO TempStockDlt (GoodsId, OpType, StkQty, StkSum) VALUES (:g, :op, :q, :s)");

}  // namespace

QList<LedgerGoods> StockLedger::goodsFor(const QString& typed, const QString& held) {
    return toGoods(db_.rows(QStringLiteral("SELECT Id, Name, Model, Standard FROM Goods WHERE Id = :t OR Id = :h "
                                           "ORDER BY Id"),
                            {{QStringLiteral("t"), typed}, {QStringLiteral("h"), held}}));
}

QList<LedgerGoods> StockLedger::goodsOf(const QString& id) { return goodsFor(id, id); }

QString StockLedger::rowsStatement() { return QStringLiteral("SELECT * FROM TempStockDlt ORDER BY rowid"); }

void StockLedger::read(SqlDataSet& rows) { rows.open(db_, rowsStatement()); }

void StockLedger::clear() { db_.execute(QStringLiteral("DELETE FROM TempStockDlt")); }

void StockLedger::build(const QList<LedgerGoods>& goods, const LedgerScope& scope) {
    // The working table is the connection's own: one transaction keeps its
    // many small writes cheap.
    Transaction t(db_);
    clear();
    for (const LedgerGoods& g : goods) buildOne(g, scope);
    t.commit();
}

void StockLedger::buildOne(const LedgerGoods& g, const LedgerScope& scope) {
    Params p{{QStringLiteral("StartDate"), dateText(scope.from)},
             {QStringLiteral("EndDate"), dateText(scope.to)},
             {QStringLiteral("GoodsPara"), g.id}};
    if (scope.byStorage) p.insert(QStringLiteral("StoragePara"), scope.storageNo);
    const QList<Row> balance =
        runSavedQuery(db_, scope.byStorage ? QStringLiteral("QueryStock1") : QStringLiteral("QueryStock2"), p);
    const Row b = balance.value(0);
    const Fixed4 firstQty = Fixed4::fromVariant(b.value(QStringLiteral("FirstQty")));
    const Fixed4 firstSum = Fixed4::fromVariant(b.value(QStringLiteral("FirstSum")));
    const Fixed4 stkQty = Fixed4::fromVariant(b.value(QStringLiteral("StkQty")));
    const Fixed4 stkSum = Fixed4::fromVariant(b.value(QStringLiteral("StkSum")));

    // Movements in date order and, within a day, in the order they were
    // written; the day of a stored date and time counts.
    Params m{{QStringLiteral("g"), g.id},
             {QStringLiteral("f"), dateText(scope.from)},
             {QStringLiteral("t"), dateText(scope.to.addDays(1))}};
    QString filter;
    if (scope.byStorage) {
        filter = QStringLiteral(" AND StorageNo = :w");
        m.insert(QStringLiteral("w"), scope.storageNo);
    }
    const QList<Row> moves = db_.rows(
        QStringLiteral("SELECT OpType, Dates, BillNo, GoodsId, GoodsName, InQty, InCostSum, OutQty, OutCostSum, "
                       "InPrice, OutPrice, Brief FROM QueryInOutDlt WHERE GoodsId = :g AND Dates >= :f AND Dates < :t%1 "
                       "ORDER BY Dates, Id")
            .arg(filter),
        m);
    if (firstQty.isZero() && stkQty.isZero() && moves.isEmpty()) return;

    db_.execute(QStringLiteral("INSERT INTO TempStockDlt (OpType, GoodsId) VALUES (:op, :g)"),
                {{QStringLiteral("op"), g.name + QStringLiteral(" /") + g.id + QStringLiteral(" /") + g.model +
                                            QStringLiteral(" /") + g.standard},
                 {QStringLiteral("g"), g.id}});
    db_.execute(kInsertBalance, {{QStringLiteral("g"), g.id},
                                 {QStringLiteral("op"), QStringLiteral("期初结存")},
                                 {QStringLiteral("q"), firstQty.toDouble()},
                                 {QStringLiteral("s"), firstSum.toDouble()}});
    Fixed4 qty = firstQty;
    Fixed4 sum = firstSum;
    const QString insertMove = QStringLiteral(
        "INSERT INTO TempStockDlt (OpType, Dates, BillNo, GoodsId, GoodsName, InQty, InSum, OutQty, OutSum, InPrice, "
        "OutPrice, Brief, StkQty, StkSum) VALUES (:op, :d, :b, :g, :n, :iq, :is, :oq, :os, :ip, :opr, :br, :q, :s)");
    for (const Row& r : moves) {
        const QVariant inQty = r.value(QStringLiteral("InQty")), inSum = r.value(QStringLiteral("InCostSum"));
        const QVariant outQty = r.value(QStringLiteral("OutQty")), outSum = r.value(QStringLiteral("OutCostSum"));
        qty += Fixed4::fromVariant(inQty) - Fixed4::fromVariant(outQty);
        sum += Fixed4::fromVariant(inSum) - Fixed4::fromVariant(outSum);
        db_.execute(insertMove, {{QStringLiteral("op"), r.value(QStringLiteral("OpType"))},
                                 {QStringLiteral("d"), r.value(QStringLiteral("Dates"))},
                                 {QStringLiteral("b"), r.value(QStringLiteral("BillNo"))},
                                 {QStringLiteral("g"), r.value(QStringLiteral("GoodsId"))},
                                 {QStringLiteral("n"), r.value(QStringLiteral("GoodsName"))},
                                 {QStringLiteral("iq"), inQty},
                                 {QStringLiteral("is"), inSum},
                                 {QStringLiteral("oq"), outQty},
                                 {QStringLiteral("os"), outSum},
                                 {QStringLiteral("ip"), r.value(QStringLiteral("InPrice"))},
                                 {QStringLiteral("opr"), r.value(QStringLiteral("OutPrice"))},
                                 {QStringLiteral("br"), r.value(QStringLiteral("Brief"))},
                                 {QStringLiteral("q"), qty.toDouble()},
                                 {QStringLiteral("s"), sum.toDouble()}});
    }
    db_.execute(kInsertBalance, {{QStringLiteral("g"), g.id},
                                 {QStringLiteral("op"), QStringLiteral("期末结存")},
                                 {QStringLiteral("q"), stkQty.toDouble()},
                                 {QStringLiteral("s"), stkSum.toDouble()}});
}

}  // namespace qv
