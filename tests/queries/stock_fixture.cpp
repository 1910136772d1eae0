/*
 * Fills a test account set with goods, warehouses and stock movements. opening() and ledger() each
 * write a source row and then apply the same change to GoodsStock, which is what lets stockHolds()
 * compare the two sides afterwards. SetUp() has to come before either, since both look up the last
 * purchase price in Goods.
 */
#include "stock_fixture.h"

#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/stock_check.h"

using namespace qv;

namespace qvtest {

void StockFixture::SetUp() {
    AcctSetFixture::SetUp();
    db().execute("INSERT INTO Goods (Id, Name, Model, Standard, Unit, LastInPrice) VALUES "
                 "('G1', '螺丝', 'M6', '20mm', '个', 6), ('G2', '螺母', 'M8', '', '个', 2), "
                 "('G3', '垫片', '', '', '个', 1)");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('W1', '一号仓'), ('W2', '二号仓')");
}

void StockFixture::TearDown() {
    // The main window is closed while the account set it works on still exists.
    closeMain();
    AcctSetFixture::TearDown();
}

void StockFixture::opening(const QString& goods, const QString& storage, double qty, double sums) {
    // A zero quantity gets price 0 instead of a division by zero, and its amount is kept, as for
    // G3 with 0 for 5.
    const Params p{{"g", goods}, {"w", storage}, {"q", qty}, {"s", sums}, {"p", qty ? sums / qty : 0}};
    db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (:g, :w, :q, :p, :s)", p);
    // A second opening for the same goods and warehouse adds to quantity and amount, but CostPrice
    // and LastInPrice keep their first values.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, LastInPrice) "
                 "VALUES (:g, :w, :q, :p, :s, (SELECT LastInPrice FROM Goods WHERE Id = :g)) "
                 "ON CONFLICT (GoodsId, StorageNo) DO UPDATE SET Quantity = Quantity + :q, CostSum = CostSum + :s",
                 p);
}

qint64 StockFixture::ledger(const QString& date, const QString& billNo, int item, const QString& opType,
                            const QString& goods, const QString& storage, double inQty, double inCost, double outQty,
                            double outCost) {
    // One cost figure fills both the cost and the sum column of its side, and the operation type
    // doubles as Brief. Prices are derived, such as 30 / 5 = 6, or 0 on the side without quantity.
    db().execute("INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, Inprice, "
                 "InCostSum, InSum, OutQty, OutPrice, OutCostSum, OutSum, Brief) VALUES (:d, :b, :i, :o, :g, :w, :iq, "
                 ":ip, :ic, :ic, :oq, :op, :oc, :oc, :o)",
                 {{"d", date}, {"b", billNo}, {"i", item}, {"o", opType}, {"g", goods}, {"w", storage},
                  {"iq", inQty}, {"ic", inCost}, {"ip", inQty ? inCost / inQty : 0}, {"oq", outQty},
                  {"oc", outCost}, {"op", outQty ? outCost / outQty : 0}});
    // Reading the highest Id finds the new row only while Ids grow with each insert, and it must
    // happen before another ledger row is written.
    const qint64 id = db().scalar("SELECT MAX(Id) FROM GsInOutDlt").toLongLong();
    // An issue gives negative differences: 8 at cost 44 changes the stock row by -8 and -44.
    // CostPrice is not touched.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, LastInPrice) "
                 "VALUES (:g, :w, :dq, :ds, (SELECT LastInPrice FROM Goods WHERE Id = :g)) "
                 "ON CONFLICT (GoodsId, StorageNo) DO UPDATE SET Quantity = Quantity + :dq, CostSum = CostSum + :ds",
                 {{"g", goods}, {"w", storage}, {"dq", inQty - outQty}, {"ds", inCost - outCost}});
    return id;
}

void StockFixture::ledgerSample() {
    opening("G1", "W1", 10, 50);
    opening("G1", "W2", 4, 20);
    // Dated before March, this receipt brings G1 to 10 + 4 + 1 = 15 for 75 over both warehouses at
    // the start of the month.
    ledger("2024-02-20", "JH24022000001", 1, "进货入仓", "G1", "W2", 1, 5, 0, 0);
    ledger("2024-03-05", "JH24030500001", 1, "进货入仓", "G1", "W1", 5, 30, 0, 0);
    ledger("2024-03-05", "XS24030500001", 1, "销售出仓", "G1", "W1", 0, 0, 8, 44);
    ledger("2024-03-12", "DB24031200001", 1, "调拨出仓", "G1", "W2", 0, 0, 2, 10);
    ledger("2024-04-02", "JH24040200001", 1, "进货入仓", "G1", "W1", 1, 6, 0, 0);
    // Rounding each amount to four decimals first gives 2.0000 for the pair, while rounding their
    // sum 2.00008 gives 2.0001.
    ledger("2024-03-10", "JH24031000001", 1, "进货入仓", "G2", "W1", 1, 1.00004, 0, 0);
    ledger("2024-03-11", "JH24031100001", 1, "进货入仓", "G2", "W1", 1, 1.00004, 0, 0);
    opening("G3", "W1", 0, 5);
}

Row StockFixture::stock(const QString& goods, const QString& storage) {
    return db().row("SELECT * FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :w", {{"g", goods}, {"w", storage}});
}

::testing::AssertionResult StockFixture::stockHolds() {
    const QList<StockMismatch> bad = checkStock(db());
    if (bad.isEmpty()) return ::testing::AssertionSuccess();
    // Collects every mismatch, one per line, so a single failure shows them all.
    auto r = ::testing::AssertionFailure();
    for (const StockMismatch& m : bad) r << m.describe().toStdString() << "\n";
    return r;
}

}  // namespace qvtest
