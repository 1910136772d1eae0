/*
 * Writes goods ledgers into the working table TempStockDlt and reads them back for a grid. build()
 * empties the table and lets buildOne() add the rows of one goods after another inside a single
 * transaction. buildOne() first fetches the balances and checks for movements, and only then
 * writes title, opening, movements and closing. No row carries a sequence number, so the order of
 * the inserts is the order of the ledger. read() belongs after build() or clear(), on the same
 * connection, since the table is visible to that one alone.
 */
#include "queries/stock/stock_ledger.h"

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "foundation/sqlite_statement.h"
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

// Shared by the opening and closing rows. The date, bill and movement columns are not named here
// and keep their defaults.
const QString kInsertBalance = QStringLiteral(
    "INSERT INTO TempStockDlt (GoodsId, OpType, StkQty, StkSum) VALUES (:g, :op, :q, :s)");

}  // namespace

QList<LedgerGoods> StockLedger::goodsFor(const QString& typed, const QString& held) {
    // One SELECT with OR returns a goods once even when the typed text and the held code are the
    // same.
    return toGoods(db_.rows(QStringLiteral("SELECT Id, Name, Model, Standard FROM Goods WHERE Id = :t OR Id = :h "
                                           "ORDER BY Id"),
                            {{QStringLiteral("t"), typed}, {QStringLiteral("h"), held}}));
}

QList<LedgerGoods> StockLedger::goodsOf(const QString& id) { return goodsFor(id, id); }

// A new row gets a rowid above those present, so this order is the order of insertion.
QString StockLedger::rowsStatement() { return QStringLiteral("SELECT * FROM TempStockDlt ORDER BY rowid"); }

// buildOne() copies these columns by position, so a change to their order or number must be made
// in its enum and its insert as well. Parameter 4 exists only with byStorage and may be bound only
// then.
QString StockLedger::movementsStatement(bool byStorage) {
    return QStringLiteral("SELECT OpType, Dates, BillNo, GoodsId, InQty, InCostSum, OutQty, OutCostSum, Inprice, "
                          "OutPrice, Brief FROM GsInOutDlt "
                          "WHERE GoodsId = ?1 AND Dates >= ?2 AND Dates < ?3%1 ORDER BY Dates, Id")
        .arg(byStorage ? QStringLiteral(" AND StorageNo = ?4") : QString());
}

void StockLedger::read(SqlDataSet& rows) { rows.open(db_, rowsStatement()); }

void StockLedger::clear() { db_.execute(QStringLiteral("DELETE FROM TempStockDlt")); }

void StockLedger::build(const QList<LedgerGoods>& goods, const LedgerScope& scope) {
    // The working table is the connection's own: one transaction keeps its
    // many small writes cheap.
    Transaction t(db_);
    // Emptying belongs to the same transaction as the inserts, so both take effect together at the
    // commit.
    clear();
    for (const LedgerGoods& g : goods) buildOne(g, scope);
    t.commit();
}

void StockLedger::buildOne(const LedgerGoods& g, const LedgerScope& scope) {
    // The saved query is given the last day itself, while the movement reads below take the day
    // after it as an open upper end.
    Params p{{QStringLiteral("StartDate"), dateText(scope.from)},
             {QStringLiteral("EndDate"), dateText(scope.to)},
             {QStringLiteral("GoodsPara"), g.id}};
    if (scope.byStorage) p.insert(QStringLiteral("StoragePara"), scope.storageNo);
    const QList<Row> balance =
        runSavedQuery(db_, scope.byStorage ? QStringLiteral("QueryStock1") : QStringLiteral("QueryStock2"), p);
    // value(0) gives an empty Row when the query returns nothing, so this case needs no branch of
    // its own.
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
    // The clause and its parameter are added together, so the statement and its bindings match in
    // both cases.
    QString filter;
    if (scope.byStorage) {
        filter = QStringLiteral(" AND StorageNo = :w");
        m.insert(QStringLiteral("w"), scope.storageNo);
    }
    // For a period ending on the 31st the upper bound is the 1st of the next month, so a movement
    // stored with a time on the 31st still counts. One row is enough to know.
    const bool moved = db_.exists(
        QStringLiteral("SELECT 1 FROM GsInOutDlt WHERE GoodsId = :g AND Dates >= :f AND Dates < :t%1 LIMIT 1").arg(filter),
        m);
    // Decided before the first insert, so a skipped goods leaves no title row behind. A goods that
    // came in and went out again within the period has 0 at both ends but has moved, and is kept.
    if (firstQty.isZero() && stkQty.isZero() && !moved) return;

    // The title goes into OpType, for example "Bolt /001 /M6 /steel".
    db_.execute(QStringLiteral("INSERT INTO TempStockDlt (OpType, GoodsId) VALUES (:op, :g)"),
                {{QStringLiteral("op"), g.name + QStringLiteral(" /") + g.id + QStringLiteral(" /") + g.model +
                                            QStringLiteral(" /") + g.standard},
                 {QStringLiteral("g"), g.id}});
    db_.execute(kInsertBalance, {{QStringLiteral("g"), g.id},
                                 {QStringLiteral("op"), QStringLiteral("期初结存")},
                                 {QStringLiteral("q"), firstQty.toDouble()},
                                 {QStringLiteral("s"), firstSum.toDouble()}});
    if (moved) {
        // One pass over the goods' rows: each is copied as it stands and
        // the running balance is carried in whole ten-thousandths beside it.
        SqliteStatement rows(db_, movementsStatement(scope.byStorage));
        rows.bind(1, g.id).bind(2, dateText(scope.from)).bind(3, dateText(scope.to.addDays(1)));
        if (scope.byStorage) rows.bind(4, scope.storageNo);
        SqliteStatement insert(
            db_, QStringLiteral("INSERT INTO TempStockDlt (OpType, Dates, BillNo, GoodsId, GoodsName, InQty, InSum, "
                                "OutQty, OutSum, InPrice, OutPrice, Brief, StkQty, StkSum) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
        // Every row carries the goods' name; `name` stays on its row while
        // the rows are copied, the insert reading it from there.
        SqliteStatement name(db_, QStringLiteral("SELECT Name FROM Goods WHERE Id = ?1"));
        // A goods missing from Goods gets a null name; its movements are still listed.
        if (name.bind(1, g.id).next())
            insert.bindColumn(5, name, 0);
        else
            insert.bindNull(5);
        // Zero-based positions in movementsStatement(): InQty is its fifth column, and Columns is
        // the number of columns it selects.
        enum { InQty = 4, InCostSum, OutQty, OutCostSum, Columns = 11 };
        Fixed4 qty = firstQty, sum = firstSum;
        try {
            while (rows.next()) {
                // Columns 0 to 3 go to parameters 1 to 4 and columns 4 to 10 to 6 to 12. Parameter
                // 5 is stepped over because it holds the goods' name, set once before the loop.
                for (int c = 0; c < Columns; ++c) insert.bindColumn(c < 4 ? c + 1 : c + 2, rows, c);
                // Each amount becomes fixed point before it is added, so no binary rounding builds
                // up over many rows. From an opening of 10, a receipt of 5 gives 15 and an issue
                // of 3 then gives 12.
                qty += Fixed4::fromDouble(rows.real(InQty)) - Fixed4::fromDouble(rows.real(OutQty));
                sum += Fixed4::fromDouble(rows.real(InCostSum)) - Fixed4::fromDouble(rows.real(OutCostSum));
                insert.bind(13, qty.toDouble()).bind(14, sum.toDouble()).run();
            }
        } catch (...) {
            // The unfinished read is ended before the error travels on to build(), which then does
            // not reach its commit.
            rows.reset();
            throw;
        }
    }
    // Written with or without movements, so a goods that merely lay in stock has three rows:
    // title, opening and closing.
    db_.execute(kInsertBalance, {{QStringLiteral("g"), g.id},
                                 {QStringLiteral("op"), QStringLiteral("期末结存")},
                                 {QStringLiteral("q"), stkQty.toDouble()},
                                 {QStringLiteral("s"), stkSum.toDouble()}});
}

}  // namespace qv
