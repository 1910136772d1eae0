// The moving-average cost repair of one goods in one warehouse: the walk,
// its gates, its transaction, and a stock that agrees with the ledger after.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QRandomGenerator>
#include <functional>
#include <vector>

#include "foundation/common.h"

#include "foundation/session.h"
#include "foundation/sqlite_statement.h"
#include "queries/stock/cost_repair.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

class CostRepairTest : public qvtest::StockFixture {
protected:
    // A document line a current-cost ledger row was written from.
    void line(const char* table, const QString& billNo, double qty, double cost) {
        db().execute(QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, CostPrice, "
                                    "CostSum) VALUES (:b, 1, 'G1', 'W1', :q, :p, :c)")
                         .arg(QString::fromLatin1(table)),
                     {{"b", billNo}, {"q", qty}, {"p", qty ? cost / qty : 0}, {"c", cost}});
    }
    Row lineOf(const char* table, const QString& billNo) {
        return db().row(QStringLiteral("SELECT CostSum, CostPrice FROM %1 WHERE BillNo = :b").arg(QString::fromLatin1(table)),
                        {{"b", billNo}});
    }
    Row ledgerRow(qint64 id) { return db().row("SELECT * FROM GsInOutDlt WHERE Id = :i", {{"i", id}}); }

    // 3 received for 10.00 (price 3.33), 1 issued, 2 received at the
    // current cost, then `lastIssue` issued; every cost stale.
    void example(double lastIssue) {
        ledger("2024-03-01", "JH1", 1, "进货入仓", "G1", "W1", 3, 10, 0, 0);
        ledger("2024-03-02", "XS1", 1, "销售出仓", "G1", "W1", 0, 0, 1, 3);
        line("DetailGsO", "XS1", 1, 3);
        ledger("2024-03-03", "QJ1", 1, "其他入仓", "G1", "W1", 2, 5, 0, 0);
        line("DetailOtherIn", "QJ1", 2, 5);
        ledger("2024-03-04", "XS2", 1, "销售出仓", "G1", "W1", 0, 0, lastIssue, 12);
        line("DetailGsO", "XS2", lastIssue, 12);
    }

    CostRepair::Result repair(const QString& goods = "螺丝", const QString& goodsCode = "G1",
                              const QString& storage = "一号仓", const QString& storageCode = "W1") {
        return CostRepair(db()).run({goods, goodsCode, storage, storageCode});
    }
};

TEST_F(CostRepairTest, IssueOfTheWholeStockTakesTheRemainingAmount) {
    example(4);
    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_DOUBLE_EQ(lineOf("DetailGsO", "XS1").value("CostSum").toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(lineOf("DetailGsO", "XS1").value("CostPrice").toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(lineOf("DetailOtherIn", "QJ1").value("CostSum").toDouble(), 6.66);
    EXPECT_DOUBLE_EQ(lineOf("DetailGsO", "XS2").value("CostSum").toDouble(), 13.33);
    const Row s = stock("G1", "W1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 6);  // the last purchase price
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(CostRepairTest, PartialIssueTakesQuantityTimesPrice) {
    example(3);
    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_DOUBLE_EQ(lineOf("DetailGsO", "XS2").value("CostSum").toDouble(), 9.99);
    const Row s = stock("G1", "W1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 1);
    EXPECT_NEAR(s.value("CostPrice").toDouble(), 3.34, 1e-9);
    EXPECT_NEAR(s.value("CostSum").toDouble(), 3.34, 1e-9);
    EXPECT_TRUE(stockHolds());
}

TEST_F(CostRepairTest, GatesRefuseInOrderAndWriteNothing) {
    example(3);
    const QList<Row> before = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        CostRepairInput input;
        QString message;
    };
    const CostRepairInput good{"螺丝", "G1", "一号仓", "W1"};
    const QList<Case> cases{
        {"closed month", [&] { db().execute("INSERT INTO Monstat (years, months) VALUES (2024, 1)"); },
         [&] { db().execute("DELETE FROM Monstat"); }, good, "已经月结了,请先全部反月结,否则不能进行!"},
        {"no add right on the cost adjustment", [&] { refuseRight("FrmBillChgPrice", "RAdd"); },
         [&] { db().execute("DELETE FROM UserModule WHERE ModuleId = 'FrmBillChgPrice'"); }, good,
         "对不起,你没有新增权限!"},
        {"no goods", [] {}, [] {}, {"", "G1", "一号仓", "W1"}, "请先选择商品,否则不能进行!"},
        {"no warehouse", [] {}, [] {}, {"螺丝", "G1", "", "W1"}, "请先选择仓库,否则不能进行!"},
        {"goods code typed over a pick", [] {}, [] {}, {"螺母", "G1", "一号仓", "W1"},
         "请重新选择商品和仓库,请选择一个商品,否则不能进行!"},
        {"warehouse without a stock row", [] {}, [] {}, {"螺丝", "G1", "W2", "W2"},
         "请重新选择商品和仓库,请选择一个商品,否则不能进行!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        msgs().clear();
        EXPECT_EQ(CostRepair(db()).run(c.input), CostRepair::Result::Refused);
        EXPECT_EQ(msgs().texts(), QStringList{c.message});
        c.mendIt();
    }
    EXPECT_EQ(db().rows("SELECT * FROM GsInOutDlt ORDER BY Id"), before);
    // The code typed into the goods edit names it as well as its name does.
    EXPECT_EQ(repair("g1"), CostRepair::Result::Repaired);
}

TEST_F(CostRepairTest, AFailureRollsEverythingBack) {
    example(3);
    const QList<Row> ledgerBefore = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
    const QList<Row> linesBefore = db().rows("SELECT * FROM DetailGsO ORDER BY Id");
    db().execute("CREATE TEMP TRIGGER refuse_stock BEFORE UPDATE ON GoodsStock BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_EQ(repair(), CostRepair::Result::Failed);
    EXPECT_EQ(msgs().texts(), QStringList{"修复失败!"});
    EXPECT_EQ(db().rows("SELECT * FROM GsInOutDlt ORDER BY Id"), ledgerBefore);
    EXPECT_EQ(db().rows("SELECT * FROM DetailGsO ORDER BY Id"), linesBefore);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CostRepairTest, AssemblyAndReversedReturnsKeepTheStockInAgreement) {
    opening("G1", "W1", 10, 50);
    ledger("2024-03-01", "ZC1", 1, "组拆入仓", "G1", "W1", 2, 12, 0, 0);      // at document cost
    ledger("2024-03-02", "ZC2", 1, "组拆出仓", "G1", "W1", 0, 0, 3, 1);       // component, stale cost
    line("DetailComb1", "ZC2", 3, 1);
    const qint64 ret = ledger("2024-03-03", "XT1", 1, "销售退货", "G1", "W1", 0, 0, -1, -2);  // a return
    line("DetailGsOutT", "XT1", 1, 2);
    ledger("2024-03-04", "XT2", 1, "销售退货", "G1", "W1", -1, -2, 0, 0);     // its red reversal
    line("DetailGsOutT", "XT2", -1, -2);
    ledger("2024-03-05", "LR1", 1, "退料入仓", "G1", "W1", 2, 3, 0, 0);       // posted at audit
    line("DetailMatIn", "LR1", 2, 3);
    ASSERT_TRUE(stockHolds());

    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_TRUE(stockHolds());
    // 12 for 62.00: price 5.17; the component takes 3 x 5.17.
    EXPECT_DOUBLE_EQ(lineOf("DetailComb1", "ZC2").value("CostSum").toDouble(), 15.51);
    // The return comes back at the price, negated on its ledger row and
    // positive on its line; the reversal takes it out again.
    EXPECT_DOUBLE_EQ(ledgerRow(ret).value("OutCostSum").toDouble(), -5.17);
    EXPECT_DOUBLE_EQ(lineOf("DetailGsOutT", "XT1").value("CostSum").toDouble(), 5.17);
    EXPECT_DOUBLE_EQ(lineOf("DetailGsOutT", "XT2").value("CostSum").toDouble(), -5.17);
    EXPECT_DOUBLE_EQ(lineOf("DetailMatIn", "LR1").value("CostSum").toDouble(), 10.34);
    EXPECT_NEAR(stock("G1", "W1").value("Quantity").toDouble(), 11, 1e-9);
}

// The running cost sum keeps 4 decimals after every move, as the posting
// keeps a stock row's cost sum: 10.05 - 2.01 left as the double arithmetic
// leaves it (8.040000000000001) would make 24.19 / 8 = 3.02375 come out
// 3.0237, and the stock row's cost sum 15.119999999999997.
TEST_F(CostRepairTest, TheRunningCostSumKeepsFourDecimals) {
    session().PriceDecimals = 4;
    opening("G1", "W1", 5, 10.05);  // price 2.01
    ledger("2024-03-01", "QC1", 1, "其他出仓", "G1", "W1", 0, 0, 1, 0);
    line("DetailOtherOut", "QC1", 1, 0);
    ledger("2024-03-02", "JH1", 1, "进货入仓", "G1", "W1", 4, 16.15, 0, 0);
    ledger("2024-03-03", "QC2", 1, "其他出仓", "G1", "W1", 0, 0, 3, 0);
    line("DetailOtherOut", "QC2", 3, 0);

    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_DOUBLE_EQ(lineOf("DetailOtherOut", "QC1").value("CostSum").toDouble(), 2.01);
    EXPECT_DOUBLE_EQ(lineOf("DetailOtherOut", "QC2").value("CostPrice").toDouble(), 3.0238);
    EXPECT_DOUBLE_EQ(lineOf("DetailOtherOut", "QC2").value("CostSum").toDouble(), 9.07);
    const Row s = stock("G1", "W1");
    const double costSum = s.value("CostSum").toDouble();
    EXPECT_EQ(costSum, RoundTo(4, costSum));
    EXPECT_EQ(costSum, 15.12);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 3.024);
    EXPECT_TRUE(stockHolds());
}

// The walk keeps its quantity by the quantity rule, as a stock row keeps
// it: moves of binary fractions leave the stock row without residue (the
// ledger's own sum, which the fixture keeps in the stock row, holds it),
// and selling the 0.3 left takes the whole remaining cost.
TEST_F(CostRepairTest, TheWalkKeepsItsQuantityByTheQuantityRule) {
    struct Move {
        const char* opType;
        double inQty, inCost, outQty, outCost;
    };
    const struct {
        const char* what;
        double openingQty, openingSum;
        QList<Move> moves;
        double left, leftSum;
    } cases[] = {
        {"5.2 t less a sale of 4.9", 5.2, 10.4, {{"销售出仓", 0, 0, 4.9, 0}}, 0.3, 0.6},
        {"and then a sale of the 0.3 left", 5.2, 10.4, {{"销售出仓", 0, 0, 4.9, 0}, {"销售出仓", 0, 0, 0.3, 0}}, 0, 0},
        {"400 less a receipt returned in part", 400, 800, {{"进货退货", -399.7, -799.4, 0, 0}}, 0.3, 0.6},
        {"37.48 less a transfer of 1.1, a material issue of 2.2 and a lending of 0.001", 37.48, 74.96,
         {{"调拨出仓", 0, 0, 1.1, 0}, {"领料出仓", 0, 0, 2.2, 0}, {"借货出仓", 0, 0, 0.001, 0}}, 34.179, 68.36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"GoodsStock", "FirstStock", "GsInOutDlt"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        opening("G1", "W1", c.openingQty, c.openingSum);
        int day = 0;
        for (const Move& m : c.moves)
            ledger(QStringLiteral("2024-03-%1").arg(++day, 2, 10, QLatin1Char('0')), QStringLiteral("B%1").arg(day), 1,
                   QString::fromUtf8(m.opType), "G1", "W1", m.inQty, m.inCost, m.outQty, m.outCost);
        ASSERT_EQ(repair(), CostRepair::Result::Repaired);
        const Row s = stock("G1", "W1");
        EXPECT_EQ(s.value("Quantity").toDouble(), c.left);
        EXPECT_EQ(s.value("CostSum").toDouble(), c.leftSum);
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(CostRepairTest, NothingChangesForALedgerAlreadyRight) {
    ledger("2024-03-01", "JH1", 1, "进货入仓", "G1", "W1", 4, 10, 0, 0);
    ledger("2024-03-02", "XS1", 1, "销售出仓", "G1", "W1", 0, 0, 2, 5);
    line("DetailGsO", "XS1", 2, 5);
    db().execute("CREATE TEMP TABLE writes (t TEXT)");
    db().execute("CREATE TEMP TRIGGER w1 AFTER UPDATE ON GsInOutDlt BEGIN INSERT INTO writes VALUES ('ledger'); END");
    db().execute("CREATE TEMP TRIGGER w2 AFTER UPDATE ON DetailGsO BEGIN INSERT INTO writes VALUES ('line'); END");
    db().execute("CREATE TEMP TRIGGER w3 AFTER UPDATE ON GoodsStock BEGIN INSERT INTO writes VALUES ('stock'); END");
    db().execute("UPDATE GoodsStock SET CostPrice = 2.5 WHERE GoodsId = 'G1'");
    db().execute("DELETE FROM writes");
    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM writes").toInt(), 0);
}

// The stock row's cost price is S / Q as the walk leaves them, unrounded,
// whatever its posting rounded it to: 2.01 / 6 is 0.33499999999999996 where
// the posting kept 0.335 (0.33500000000000002), one binary digit apart, and
// a later cost at a half rounds by that digit (3 x 0.335 = 1.01, 3 x
// 0.33499999999999996 = 1.00). A row holding exactly S / Q is not written.
TEST_F(CostRepairTest, TheStockRowTakesTheWalksCostPriceUnroundedWhateverItsPostingRounded) {
    session().PriceDecimals = 4;
    const struct {
        const char* what;
        double qty, cost;
        bool written;
    } cases[] = {
        {"a half of the fourth decimal one digit above", 6, 2.01, true},
        {"one digit below", 6, 2.49, true},
        {"a price of three decimals", 6, 0.27, true},
        {"a price rounded by far", 3, 10, true},
        {"a price the posting kept whole", 4, 10, false},
        {"a price of two decimals", 8, 16.4, false},
    };
    db().execute("CREATE TEMP TABLE writes (t TEXT)");
    db().execute("CREATE TEMP TRIGGER w3 AFTER UPDATE ON GoodsStock BEGIN INSERT INTO writes VALUES ('stock'); END");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"GoodsStock", "FirstStock", "GsInOutDlt"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        ledger("2024-03-01", "JH1", 1, "进货入仓", "G1", "W1", c.qty, c.cost, 0, 0);
        // The price as the receipt's posting leaves it.
        db().execute("UPDATE GoodsStock SET CostPrice = :p", {{"p", RoundTo(4, c.cost / c.qty)}});
        db().execute("DELETE FROM writes");
        ASSERT_EQ(repair(), CostRepair::Result::Repaired);
        EXPECT_EQ(stock("G1", "W1").value("CostPrice").toDouble(), c.cost / c.qty);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM writes").toInt(), c.written ? 1 : 0);
    }
}

// Prices at 4 decimals, amounts at 2: a line's price can be stale while its
// ledger row already holds the right amount and price. 200 movements of
// receipts, sales, sales returns naming the first sale and other receipts,
// some ledger rows stale, some lines 0.0001 off under a right row: after the
// repair every line holds the price and amount of a walk worked out here,
// and the sale the returns name shows what they took back at that cost, so
// gross profit agrees with the ledger.
TEST_F(CostRepairTest, EveryLineTakesTheWalksPriceAndTheReturnedCostFollows) {
    session().PriceDecimals = 4;
    session().AmountDecimals = 2;
    opening("G1", "W1", 8, 20);
    struct Move {
        const char* opType;
        const char* table;  // the document line; null for a receipt
        double qty;         // as the line holds it
        double cost = 0, price = 0;  // the walk's
        qint64 id = 0;
        QString bill;
    };
    QList<Move> moves;
    QRandomGenerator rng(68);
    double q = 8, p = 2.5, sum = 20;
    for (int i = 0; i < 200; ++i) {
        const int kind = i == 0 ? 1 : int(rng.bounded(4));
        Move m{};
        if (kind == 1 && q >= 1) {
            m = {"销售出仓", "DetailGsO", double(1 + rng.bounded(int(std::min(q, 5.0))))};
            m.cost = m.qty == q ? sum : RoundTo(2, m.qty * p);
            q -= m.qty;
            sum = q == 0 ? 0 : sum - m.cost;
        } else if (kind == 2) {
            m = {"销售退货", "DetailGsOutT", double(1 + rng.bounded(2))};
            m.cost = RoundTo(2, -m.qty * p);  // as its ledger row holds it
            q += m.qty;
            sum -= m.cost;
        } else if (kind == 3) {
            m = {"其他入仓", "DetailOtherIn", double(1 + rng.bounded(3))};
            m.cost = RoundTo(2, m.qty * p);
            q += m.qty;
            sum += m.cost;
        } else {
            m = {"进货入仓", nullptr, double(1 + rng.bounded(9))};
            m.cost = RoundTo(2, m.qty * (3 + rng.bounded(2000) / 1000.0));
            q += m.qty;
            sum += m.cost;
            p = RoundTo(4, sum / q);
        }
        m.price = p;
        m.bill = QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
        moves << m;
    }

    // Written as postings and edits may have left them: every other
    // current-cost row stale, every third line 0.0001 off its price.
    const QString sold = moves[0].bill;
    int n = 0;
    for (Move& m : moves) {
        const QString date = QDate(2024, 1, 1).addDays(n / 2).toString(Qt::ISODate);
        const bool receipt = !m.table;
        const bool stale = !receipt && n % 2 == 1;
        const double rowCost = m.cost + (stale ? 0.01 : 0);
        const bool in = receipt || QByteArray(m.opType) == "其他入仓";
        const double rowQty = QByteArray(m.opType) == "销售退货" ? -m.qty : m.qty;
        m.id = ledger(date, m.bill, 1, QString::fromUtf8(m.opType), "G1", "W1", in ? rowQty : 0, in ? rowCost : 0,
                      in ? 0 : rowQty, in ? 0 : rowCost);
        if (!receipt) {
            db().execute(QStringLiteral("UPDATE GsInOutDlt SET %1 = :p WHERE Id = :i").arg(in ? "Inprice" : "OutPrice"),
                         {{"p", m.price + (stale ? 0.0002 : 0)}, {"i", m.id}});
            const double lineCost = QByteArray(m.opType) == "销售退货" ? -rowCost : rowCost;
            db().execute(QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, CostPrice, "
                                        "CostSum) VALUES (:b, 1, 'G1', 'W1', :q, :p, :c)")
                             .arg(QLatin1String(m.table)),
                         {{"b", m.bill}, {"q", m.qty}, {"p", m.price + (n % 3 == 0 ? 0.0001 : 0)}, {"c", lineCost}});
            if (QByteArray(m.table) == "DetailGsO")
                db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES (:b, :d, 'C1')", {{"b", m.bill}, {"d", date}});
            if (QByteArray(m.table) == "DetailGsOutT")
                db().execute("UPDATE DetailGsOutT SET OldBillNo = :s WHERE BillNo = :b", {{"s", sold}, {"b", m.bill}});
        }
        ++n;
    }
    // The sale the returns name shows them as their stale lines had it.
    db().execute("UPDATE DetailGsO SET BackQty = (SELECT SUM(Quantity) FROM DetailGsOutT), BCostSum = (SELECT "
                 "SUM(CostSum) FROM DetailGsOutT) WHERE BillNo = :b",
                 {{"b", sold}});
    ASSERT_TRUE(stockHolds());

    ASSERT_EQ(repair(), CostRepair::Result::Repaired);
    EXPECT_TRUE(stockHolds());
    int off = 0;
    double returnedQty = 0, returnedCost = 0;
    for (const Move& m : moves) {
        if (!m.table) continue;
        const Row line = lineOf(m.table, m.bill);
        const bool back = QByteArray(m.opType) == "销售退货";
        if (std::abs(line.value("CostPrice").toDouble() - m.price) > 1e-9) ++off;
        EXPECT_NEAR(line.value("CostSum").toDouble(), back ? -m.cost : m.cost, 1e-9) << m.bill.toStdString();
        const Row row = ledgerRow(m.id);
        EXPECT_NEAR(row.value(QByteArray(m.opType) == "其他入仓" ? "Inprice" : "OutPrice").toDouble(), m.price, 1e-9);
        if (back) {
            returnedQty += m.qty;
            returnedCost -= m.cost;
        }
    }
    EXPECT_EQ(off, 0) << "lines whose price differs from the walk";
    const Row marks = db().row("SELECT BackQty, BCostSum FROM DetailGsO WHERE BillNo = :b", {{"b", sold}});
    EXPECT_DOUBLE_EQ(marks.value("BackQty").toDouble(), returnedQty);
    EXPECT_NEAR(marks.value("BCostSum").toDouble(), returnedCost, 1e-9);
    const double gainCost = db().scalar("SELECT SUM(CostSum - BCostSum) FROM QueryOutGain WHERE GoodsId = 'G1'").toDouble();
    const double ledgerCost =
        db().scalar("SELECT SUM(OutCostSum) FROM GsInOutDlt WHERE OpType IN ('销售出仓', '销售退货')").toDouble();
    EXPECT_NEAR(gainCost, ledgerCost, 1e-6);
}

// Counts how often the cost repair's reads of the ledger start on a
// connection: the reads of the whole file, and the walks of one goods.
class LedgerReads {
public:
    explicit LedgerReads(Database& db) : db_(sqliteConnectionOf(db)) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &LedgerReads::traced, this);
    }
    ~LedgerReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    int wholeFile = 0, byGoods = 0;

private:
    static int traced(unsigned, void* self, void*, void* sql) {
        auto& reads = *static_cast<LedgerReads*>(self);
        const QString text = QString::fromUtf8(static_cast<const char*>(sql));
        if (text == CostRepair::ledgerStatement()) ++reads.wholeFile;
        if (text == CostRepair::walkStatement()) ++reads.byGoods;
        return 0;
    }
    sqlite3* db_;
};

// Many goods and warehouses repaired in one go write what repairing them one
// by one writes, whether their writes are kept to the end or written every
// few rows, and whether the rows read before their turn all wait in one
// read of the file or outgrow a small budget and the pairs are carried on
// in further reads: random movements of every kind over three goods in two
// warehouses, stale costs, sales returns naming sales of other goods'
// bills, on a ledger written as `shape` says.
class CostRepairManyPairsTest : public CostRepairTest {
protected:
    enum class Shape {
        DateOrder,   // in date order but for one receipt dated before everything
        BackDated,   // a fifth of the documents dated up to three weeks back
        LateAtEnd,   // a fifth of the documents after all others, at their own
                     // dates: most rows of every pair are read before their turn
    };
    void expectManyPairsWritePairByPair(Shape shape, quint32 seed) {
        session().PriceDecimals = 4;
        struct Op {
            const char* type;
            const char* table;  // null: at document cost
            bool in;
        } ops[] = {{"进货入仓", nullptr, true},         {"销售出仓", "DetailGsO", false},
                   {"销售退货", "DetailGsOutT", false}, {"其他入仓", "DetailOtherIn", true},
                   {"调拨出仓", "DetailGsM", false},    {"调整库存", "DetailGsC", true},
                   {"其他出仓", "DetailOtherOut", false}};
        const QStringList goods{"G1", "G2", "G3"}, storages{"W1", "W2"};
        for (const QString& g : goods)
            for (const QString& w : storages) opening(g, w, 5, 12.5);
        QRandomGenerator rng(seed);
        QString date;
        bool late = false;
        std::vector<std::function<void()>> atTheEnd;
        for (int i = 0; i < 240; ++i) {
            const Op& op = ops[rng.bounded(int(std::size(ops)))];
            // Bills of several lines over goods and warehouses, as documents are.
            const QString bill = QStringLiteral("B%1").arg(i / 3, 3, 10, QChar('0'));
            const int item = i % 3 + 1;
            if (item == 1) {
                late = shape != Shape::DateOrder && rng.bounded(5) == 0;
                const int back = late && shape == Shape::BackDated ? 1 + int(rng.bounded(21)) : 0;
                date = QDate(2024, 1, 1).addDays(i / 4 - back).toString(Qt::ISODate);
            }
            QString g = goods[rng.bounded(3)];
            const QString w = storages[rng.bounded(2)];
            // The codes compare without regard to case, as their columns do.
            if (shape != Shape::DateOrder && g == "G2" && rng.bounded(4) == 0) g = "g2";
            const double qty = 1 + rng.bounded(4), cost = qty * (2 + rng.bounded(300) / 100.0);
            const auto post = [=, this] {
                const double sign = QByteArray(op.type) == "销售退货" ? -1 : 1;
                ledger(date, bill, item, QString::fromUtf8(op.type), g, w, op.in ? qty : 0, op.in ? cost : 0,
                       op.in ? 0 : sign * qty, op.in ? 0 : sign * cost);
                if (!op.table) return;
                const QString storageColumn = QByteArray(op.table) == "DetailGsM" ? "StorageNo1" : "StorageNo";
                db().execute(QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, %2, Quantity) "
                                            "VALUES (:b, :i, :g, :w, :q)")
                                 .arg(QLatin1String(op.table), storageColumn),
                             {{"b", bill}, {"i", item}, {"g", g}, {"w", w}, {"q", qty}});
                if (QByteArray(op.table) == "DetailGsO")
                    db().execute("INSERT OR IGNORE INTO GoodsOut (BillNo, Dates, Client) VALUES (:b, :d, 'C1')",
                                 {{"b", bill}, {"d", date}});
                if (QByteArray(op.table) == "DetailGsOutT")
                    db().execute("UPDATE DetailGsOutT SET OldBillNo = (SELECT MIN(BillNo) FROM DetailGsO) "
                                 "WHERE BillNo = :b",
                                 {{"b", bill}});
            };
            if (late && shape == Shape::LateAtEnd)
                atTheEnd.push_back(post);
            else
                post();
        }
        for (const auto& post : atTheEnd) post();
        // A receipt entered later but dated before everything else: that
        // pair's first row in the order they happened is the last in the file.
        ledger("2023-12-31", "JHB", 1, "进货入仓", "G2", "W1", 4, 30, 0, 0);
        // A second ledger row of a sales line already named (its cost is
        // written twice, the later row's last).
        const Row named = db().row("SELECT BillNo, ItemIndex, GoodsId, StorageNo FROM DetailGsO ORDER BY Id LIMIT 1");
        ASSERT_FALSE(named.isEmpty());
        ledger("2024-12-30", named.value("BillNo").toString(), named.value("ItemIndex").toInt(), "销售出仓",
               named.value("GoodsId").toString(), named.value("StorageNo").toString(), 0, 0, 1, 2);
        const auto result = [&] {
            QList<QList<Row>> out;
            out << db().rows("SELECT * FROM GsInOutDlt ORDER BY Id")
                << db().rows("SELECT * FROM GoodsStock ORDER BY Id");
            for (const char* t :
                 {"DetailGsO", "DetailGsOutT", "DetailOtherIn", "DetailGsM", "DetailGsC", "DetailOtherOut"})
                out << db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(QLatin1String(t)));
            return out;
        };
        const auto before = result();
        QList<CostRepair::StockPair> pairs;
        for (const QString& g : goods)
            for (const QString& w : storages) pairs.append({g, w});

        // One pair after the other, each in its own transaction.
        QList<QList<Row>> pairByPair;
        {
            Transaction outer(db());
            CostRepair repair(db());
            for (const auto& pair : pairs) {
                Transaction t(db());
                repair.repair(pair.goodsId, pair.storageNo);
                t.commit();
            }
            pairByPair = result();
        }
        ASSERT_EQ(result(), before);
        ASSERT_NE(pairByPair, before);
        // All at once: writes kept to the end or written every few rows,
        // a few rows to a statement or one; the rows read early all
        // waiting in one read of the file, or outgrowing a budget of a few
        // rows (or of none), the pairs then carried on in further reads,
        // never walked goods by goods.
        const qsizetype fewRows = 4 * CostRepair::waitingRowBytes();
        const struct {
            qsizetype pending, waitingBytes;
            int writtenAtOnce;
        } runs[] = {{CostRepair::kPendingWrites, CostRepair::kWaitingBytes, CostRepair::kWrittenAtOnce},
                    {CostRepair::kPendingWrites, CostRepair::kWaitingBytes, 3},
                    {7, CostRepair::kWaitingBytes, 2},
                    {CostRepair::kPendingWrites, fewRows, 5},
                    {7, 0, 1}};
        for (const auto& run : runs) {
            Transaction t(db());
            LedgerReads reads(db());
            CostRepair(db(), run.writtenAtOnce).repair(pairs, run.pending, run.waitingBytes);
            EXPECT_EQ(reads.byGoods, 0);
            if (run.waitingBytes == CostRepair::kWaitingBytes)
                EXPECT_EQ(reads.wholeFile, 1);
            else
                EXPECT_GT(reads.wholeFile, 1) << "the rows waiting stayed within " << run.waitingBytes << " bytes";
            const auto all = result();
            ASSERT_EQ(all.size(), pairByPair.size());
            // Row by row, so that a difference names the row.
            for (qsizetype table = 0; table < all.size(); ++table) {
                ASSERT_EQ(all[table].size(), pairByPair[table].size());
                for (qsizetype r = 0; r < all[table].size(); ++r)
                    EXPECT_EQ(all[table][r], pairByPair[table][r])
                        << "table " << table << " row " << r << " pending " << run.pending << " waiting "
                        << run.waitingBytes << " at once " << run.writtenAtOnce;
            }
        }
        EXPECT_EQ(result(), before);
    }
};

TEST_F(CostRepairManyPairsTest, RepairingManyPairsAtOnceWritesWhatPairByPairWrites) {
    expectManyPairsWritePairByPair(Shape::DateOrder, 71);
}

// As shops write their ledgers: late documents dated weeks before documents
// written before them, in every goods.
TEST_F(CostRepairManyPairsTest, RepairingABackDatedLedgerAtOnceWritesWhatPairByPairWrites) {
    expectManyPairsWritePairByPair(Shape::BackDated, 82);
}

// Every pair's late documents at the end of the file: beyond a small budget
// the rows that wait for them are read again in further reads of the file.
TEST_F(CostRepairManyPairsTest, RepairingALedgerWithLateDocumentsAtTheEndWritesWhatPairByPairWrites) {
    expectManyPairsWritePairByPair(Shape::LateAtEnd, 90);
}

TEST_F(CostRepairTest, TheWalksReadTheLedgerByIndexWithoutASort) {
    const auto planOf = [&](const QString& sql) {
        QStringList plan;
        SqliteStatement explain(db(), "EXPLAIN QUERY PLAN " + sql);
        while (explain.next()) plan << explain.text(3);
        return plan.join('\n');
    };
    const QString one = planOf(CostRepair::walkStatement());
    EXPECT_TRUE(one.contains("SEARCH GsInOutDlt USING INDEX ix_GsInOutDlt_Goods")) << one.toStdString();
    // Many pairs: the ledger in the order of the file from a row on, and
    // the order of each pair's rows from the goods index alone.
    const QString all = planOf(CostRepair::ledgerStatement());
    EXPECT_TRUE(all.contains("SEARCH GsInOutDlt USING INTEGER PRIMARY KEY (rowid>?)")) << all.toStdString();
    EXPECT_FALSE(all.contains("USING INDEX ix_GsInOutDlt")) << all.toStdString();
    const QString order = planOf(CostRepair::rowOrderStatement());
    EXPECT_TRUE(order.contains("SEARCH GsInOutDlt USING COVERING INDEX ix_GsInOutDlt_Goods")) << order.toStdString();
    EXPECT_FALSE(order.contains("TEMP B-TREE")) << order.toStdString();
    for (const QString& text : {one, all}) {
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
        // Each document line is found by its bill, not among every line of
        // its goods (a search that grows with the goods' history).
        EXPECT_TRUE(text.contains("SEARCH l USING INDEX ix_DetailGsO_BillNo")) << text.toStdString();
        EXPECT_FALSE(text.contains("_GoodsId")) << text.toStdString();
    }
    for (const char* opType : {"销售出仓", "销售退货", "调拨出仓", "领料出仓", "退料入仓", "其他出仓", "借货出仓", "组拆出仓",
                               "其他入仓", "借货入仓", "调整库存"}) {
        const QString update = planOf(CostRepair::lineUpdateStatement(QString::fromUtf8(opType)));
        EXPECT_TRUE(update.contains("USING INTEGER PRIMARY KEY (rowid=?)")) << opType << update.toStdString();
        // Many at once: each line of the list found by its id.
        const QString updates = planOf(CostRepair::lineUpdatesStatement(QString::fromUtf8(opType), 8));
        EXPECT_TRUE(updates.contains("USING INTEGER PRIMARY KEY (rowid=?)")) << opType << updates.toStdString();
        EXPECT_FALSE(updates.contains("SCAN Detail")) << updates.toStdString();
    }
    for (const bool out : {true, false}) {
        const QString updates = planOf(CostRepair::ledgerUpdatesStatement(out, 8));
        EXPECT_TRUE(updates.contains("SEARCH GsInOutDlt USING INTEGER PRIMARY KEY (rowid=?)")) << updates.toStdString();
    }
}

}  // namespace
