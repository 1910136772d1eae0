// The goods stock ledger: title, opening, movements with running balances
// and closing, per goods, in fixed point.
#include <gtest/gtest.h>

#include "foundation/sqlite_statement.h"
#include "golden_csv.h"
#include "queries/fixed4.h"
#include "queries/stock/stock_ledger.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

class StockLedgerTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        ledgerSample();
    }

    QList<Row> build(const QList<LedgerGoods>& goods, bool byStorage = false, const QString& storage = {}) {
        StockLedger l(db());
        l.build(goods, {QDate(2024, 3, 1), QDate(2024, 3, 31), byStorage, storage});
        return db().rows(StockLedger::rowsStatement());
    }
};

TEST(Fixed4, RoundsToFourDecimalsTiesToEven) {
    EXPECT_EQ(Fixed4::fromDouble(1.23456).units(), 12346);
    EXPECT_EQ(Fixed4::fromDouble(-1.23456).units(), -12346);
    EXPECT_EQ(Fixed4::fromDouble(0.00125).units(), 12);  // 12.5 -> 12
    EXPECT_EQ(Fixed4::fromDouble(0.00375).units(), 38);  // 37.5 -> 38
    EXPECT_EQ(Fixed4::fromVariant(QVariant()).units(), 0);
    EXPECT_EQ((Fixed4::fromDouble(0.1) + Fixed4::fromDouble(0.2)).toDouble(), 0.3);
}

// Statements that sum in fixed point must round as Fixed4 does, ties and
// signs included.
TEST_F(StockLedgerTest, StatementRoundsAsFixed4) {
    for (const QVariant& v : {QVariant(1.23456), QVariant(-1.23456), QVariant(0.00125), QVariant(0.00375),
                              QVariant(-0.00125), QVariant(-0.00375), QVariant(2.00005), QVariant(1.00004),
                              QVariant(0.0), QVariant(123456789.12345), QVariant(-0.00004), QVariant()}) {
        const qint64 sql = db().scalar(QStringLiteral("SELECT %1 FROM (SELECT :v AS x)").arg(Fixed4::unitsSql("x")),
                                       {{"v", v}})
                               .toLongLong();
        EXPECT_EQ(sql, Fixed4::fromVariant(v).units()) << v.toString().toStdString();
    }
}

TEST_F(StockLedgerTest, OneGoodsInOneWarehouse) {
    const QList<Row> rows = build(StockLedger(db()).goodsOf("G1"), true, "W1");
    EXPECT_TRUE(qvtest::rowsMatchCsv(rows, "ledger_g1_w1.csv"));
}

TEST_F(StockLedgerTest, AllWarehousesAndTwoGoodsEachFromItsOwnOpening) {
    // The typed code and the code the picker left: both goods, in code order.
    const QList<LedgerGoods> goods = StockLedger(db()).goodsFor("g2", "G1");
    ASSERT_EQ(goods.size(), 2);
    EXPECT_EQ(goods[0].id, "G1");
    const QList<Row> rows = build(goods);
    // G2's balance after its second receipt is 2.0000 (each 1.00004 counts
    // as 1.0000); its closing row keeps the saved query's 2.0001.
    EXPECT_TRUE(qvtest::rowsMatchCsv(rows, "ledger_g1_g2_all.csv"));
}

TEST_F(StockLedgerTest, GoodsWithNothingToShowGetNoRows) {
    EXPECT_TRUE(build(StockLedger(db()).goodsOf("G3")).isEmpty());
    // A warehouse filter without a code matches no warehouse.
    EXPECT_TRUE(build(StockLedger(db()).goodsOf("G1"), true, "").isEmpty());
    // A text and a code that name no goods empty the ledger.
    build(StockLedger(db()).goodsOf("G1"));
    EXPECT_TRUE(build(StockLedger(db()).goodsFor("螺丝", "")).isEmpty());
}

TEST_F(StockLedgerTest, OneGoodsIsSearchedByIndex) {
    for (bool byStorage : {false, true}) {
        QStringList plan;
        SqliteStatement explain(db(), "EXPLAIN QUERY PLAN " + StockLedger::movementsStatement(byStorage));
        while (explain.next()) plan << explain.text(3);
        EXPECT_TRUE(plan.join('\n').contains("SEARCH GsInOutDlt USING INDEX ix_GsInOutDlt_Goods"))
            << plan.join('\n').toStdString();
    }
}

}  // namespace
