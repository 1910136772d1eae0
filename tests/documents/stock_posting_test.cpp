/*
 * Checks the stock posting object against a real table: it moves goods in and out of a warehouse,
 * then reads back the stock, ledger and account rows that result. Each test seeds a stock row or
 * leaves it missing, calls one or two moves, and compares quantity, cost sum and cost price, since
 * the three are kept by different rules. One kind of move is given its cost and re-averages the
 * price; the other works out the cost from the stored price and returns it. That returned amount
 * can be fed to the first kind to undo the move. Ledger rows and account balances are written by
 * separate calls and do not follow from a stock move.
 */
#include <QDate>
#include <cmath>

#include "doc_fixture.h"
#include "documents/stock_posting.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"

using qv::TQVExportStock;

namespace {

// Binds one posting object to the test database and the GoodsStock table. GoogleTest builds a new
// fixture for each test, so G1 is there at every start and no binding carries over.
class StockPostingTest : public qvtest::DocFixture {
protected:
    // The base set-up runs first because db() and addGoods() belong to it. The connection and
    // table name must both be set before a test moves stock.
    void SetUp() override {
        DocFixture::SetUp();
        stock_.setConnection(db());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        addGoods(QStringLiteral("G1"));
    }
    TQVExportStock stock_;
};

// The caller's cost is added to the cost sum and the price is derived from the result: (25 + 11) /
// (10 + 4) = 2.5714, kept as 2.57.
TEST_F(StockPostingTest, MoveWithCostReaveragesTheCostPrice) {
    setStock("G1", "CK1", 10, 2.5, 25);
    stock_.MoveStockWithCost(TQVExportStock::In, "G1", "CK1", 4, 11);
    const qv::Row r = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(r.value("Quantity").toDouble(), 14);
    EXPECT_DOUBLE_EQ(r.value("CostSum").toDouble(), 36);
    EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), 2.57);

    // The opposite move with the same quantity and cost restores the row. The price comes from 25
    // / 10 again, not from the rounded 2.57, so no rounding error builds up.
    stock_.MoveStockWithCost(TQVExportStock::Out, "G1", "CK1", 4, 11);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 25);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2.5);
}

TEST_F(StockPostingTest, MoveAtCostToZeroGivesUpTheWholeCostSum) {
    setStock("G1", "CK1", 3, 3.33, 10);
    // A move that ends at quantity 0 returns the cost sum still on the row, so no cent stays
    // behind on an empty row. The 99 passed last has no effect here, as the row already has a
    // price of its own.
    const double amount = stock_.MoveStockAtCost(TQVExportStock::Out, "G1", "CK1", 3, 99);
    EXPECT_DOUBLE_EQ(amount, 10);  // not the rounded 3.33 x 3 = 9.99
    const qv::Row r = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(r.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(r.value("CostSum").toDouble(), 0);
    EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), 3.33);
}

TEST_F(StockPostingTest, MoveAtCostKeepsTheCostPriceAndRoundsTheAmount) {
    // The price has three decimals while amounts have two, so price times quantity has to be
    // rounded: 3.333 x 4 = 13.332.
    setStock("G1", "CK1", 10, 3.333, 33.33);
    const double out = stock_.MoveStockAtCost(TQVExportStock::Out, "G1", "CK1", 4, 0);
    EXPECT_DOUBLE_EQ(out, 13.33);  // 13.332 rounded to the amount decimals
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);
    // 33.33 - 13.33 is a difference of binary fractions, hence the tolerance instead of an exact
    // 20.
    EXPECT_NEAR(stockCost("G1", "CK1"), 20, 1e-9);
    // Passing through zero into negative stock keeps the price too.
    const double out2 = stock_.MoveStockAtCost(TQVExportStock::Out, "G1", "CK1", 8, 0);
    // 3.333 x 8 = 26.664, rounded to 26.66. The move goes from 6 to -2 without stopping at 0, so
    // the rule that gives up the whole cost sum does not apply.
    EXPECT_DOUBLE_EQ(out2, 26.66);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -2);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 3.333);
}

// Undoing works by passing the amount returned by the first move to MoveStockWithCost in the other
// direction: 0 - 4 = -4 and 0 - 10 = -10.
TEST_F(StockPostingTest, InMoveAtCostBringingNegativeStockToZeroIsUndoneExactly) {
    setStock("G1", "CK1", -4, 2.5, -10);
    const double amount = stock_.MoveStockAtCost(TQVExportStock::In, "G1", "CK1", 4, 0);
    EXPECT_DOUBLE_EQ(amount, 10);  // 0 - (-10)
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    stock_.MoveStockWithCost(TQVExportStock::Out, "G1", "CK1", 4, amount);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -4);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), -10);
}

// With no stock row there is no stored price, so one is taken from the goods record and the new
// row keeps it. Each case gives the goods' two prices, the move, and the row expected after it.
TEST_F(StockPostingTest, MissingRowIsCreatedAtTheGoodsReferencePrice) {
    struct Case {
        const char* goods;
        // Reference prices for addGoods: lastIn is used when above 0, otherwise inPrice.
        double lastIn, inPrice;
        int direction;
        // The amount returned is positive in both directions; the row's quantity and cost sum
        // carry the sign, as in 2.5 returned against -2.5 stored.
        double qty, expectedAmount, expectedQty, expectedCost, expectedPrice;
    };
    const Case cases[] = {
        // no last purchase price: the goods' purchase price
        {"A", 0, 1.25, TQVExportStock::Out, 2, 2.5, -2, -2.5, 1.25},
        // a negative last purchase price counts as none
        {"B", -1, 1.25, TQVExportStock::Out, 2, 2.5, -2, -2.5, 1.25},
        // a last purchase price above 0 wins
        {"C", 3, 1.25, TQVExportStock::In, 2, 6, 2, 6, 3},
        // an unknown goods costs nothing and is no error
        {"UNKNOWN", 0, 0, TQVExportStock::Out, 2, 0, -2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods);
        // UNKNOWN is left out of the goods table on purpose, so its move finds neither a stock row
        // nor a goods record.
        if (QString::fromLatin1(c.goods) != "UNKNOWN") addGoods(c.goods, c.lastIn, c.inPrice);
        const double amount = stock_.MoveStockAtCost(c.direction, c.goods, "CK1", c.qty, 0);
        EXPECT_DOUBLE_EQ(amount, c.expectedAmount);
        const qv::Row r = stock(c.goods, "CK1");
        // Stops here if no row was created, before its values are read.
        ASSERT_FALSE(r.isEmpty());
        EXPECT_DOUBLE_EQ(r.value("Quantity").toDouble(), c.expectedQty);
        EXPECT_DOUBLE_EQ(r.value("CostSum").toDouble(), c.expectedCost);
        EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), c.expectedPrice);
    }
}

TEST_F(StockPostingTest, MoveWithCostEdgeCases) {
    // To exactly 0: the old cost price stays and so does the residue.
    setStock("G1", "CK1", 5, 2, 10);
    // 10 - 9.5 leaves 0.5. Unlike MoveStockAtCost, this move takes the given cost literally and
    // does not clear the cost sum at quantity 0.
    stock_.MoveStockWithCost(TQVExportStock::Out, "G1", "CK1", 5, 9.5);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0.5);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2);

    // Quantity 0 on a row with stock re-averages from the changed cost sum.
    setStock("G1", "CK2", 4, 2, 8);
    // Only the cost changes: (8 + 2) / 4 = 2.5.
    stock_.MoveStockWithCost(TQVExportStock::In, "G1", "CK2", 0, 2);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 4);
    EXPECT_DOUBLE_EQ(stock("G1", "CK2").value("CostPrice").toDouble(), 2.5);

    // Missing rows: an out move is negative; quantity 0 gives price 0.
    addGoods("G2");
    stock_.MoveStockWithCost(TQVExportStock::Out, "G2", "CK1", 3, 7);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), -3);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), -7);
    // Both signs are negative, so the price is positive: -7 / -3 = 2.333, kept as 2.33.
    EXPECT_DOUBLE_EQ(stock("G2", "CK1").value("CostPrice").toDouble(), 2.33);
    // There is no quantity to divide by, so the price is 0 while the cost of 5 is still recorded.
    stock_.MoveStockWithCost(TQVExportStock::In, "G2", "CK2", 0, 5);
    EXPECT_DOUBLE_EQ(stock("G2", "CK2").value("CostPrice").toDouble(), 0);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), 5);
}

TEST_F(StockPostingTest, FloatNoiseCountsAsNoStock) {
    // 0.3 - 0.1 - 0.2 is not exactly 0 in binary floating point; it is no
    // stock either: the row is emptied, quantity and cost exactly 0.
    setStock("G1", "CK1", 0.3, 10, 3);
    // Takes 0.1 x 10 = 1 of the cost and leaves 2, which the next move must give up whole.
    stock_.MoveStockAtCost(TQVExportStock::Out, "G1", "CK1", 0.1, 0);
    const double last = stock_.MoveStockAtCost(TQVExportStock::Out, "G1", "CK1", 0.2, 0);
    EXPECT_EQ(stockQty("G1", "CK1"), 0.0);
    EXPECT_EQ(stockCost("G1", "CK1"), 0.0);
    EXPECT_DOUBLE_EQ(last, 2);  // the whole remaining cost
    // The same rule moving with cost: the cost price stays at nothing left.
    setStock("G2", "CK1", 0.3, 10, 3);
    stock_.MoveStockWithCost(TQVExportStock::Out, "G2", "CK1", 0.1, 1);
    stock_.MoveStockWithCost(TQVExportStock::Out, "G2", "CK1", 0.2, 2);
    EXPECT_EQ(stockQty("G2", "CK1"), 0.0);
    EXPECT_DOUBLE_EQ(stock("G2", "CK1").value("CostPrice").toDouble(), 10);
    // The bare subtraction gives about -2.8e-17, which counts as zero, while 0.0001 is still a
    // real quantity.
    EXPECT_TRUE(qv::isZeroQuantity(0.3 - 0.1 - 0.2));
    EXPECT_FALSE(qv::isZeroQuantity(0.0001));
}

// The price look-up prefers the stock row, even when its price is 0, and turns to the goods' own
// prices only when there is no row. A goods that does not exist gives price 0 and an empty kind.
TEST_F(StockPostingTest, StockCostPriceAndGoodsKind) {
    addGoods("S1", 0, 0, QStringLiteral("服务/劳务"));
    addGoods("P1", 4, 1.5);
    addGoods("P2", 0, 1.5);
    setStock("G1", "CK1", 5, 0, 0);
    EXPECT_DOUBLE_EQ(stock_.StockCostPrice("G1", "CK1"), 0);  // stored 0, no fall-back
    EXPECT_DOUBLE_EQ(stock_.StockCostPrice("P1", "CK1"), 4);
    EXPECT_DOUBLE_EQ(stock_.StockCostPrice("P2", "CK1"), 1.5);
    EXPECT_DOUBLE_EQ(stock_.StockCostPrice("NONE", "CK1"), 0);
    EXPECT_TRUE(stock("P1", "CK1").isEmpty());  // look-ups create nothing

    EXPECT_EQ(stock_.GoodsKind("S1"), QStringLiteral("服务/劳务"));
    EXPECT_TRUE(stock_.IsService("S1"));
    EXPECT_EQ(stock_.GoodsKind("G1"), QStringLiteral("库存商品"));
    EXPECT_FALSE(stock_.IsService("G1"));
    EXPECT_EQ(stock_.GoodsKind("NONE"), QString());
}

// The direction picks the In or the Out columns and the other side stays 0. Values are stored as
// passed, not recalculated: the Out row keeps cost 7.5 beside a sum of 12.
TEST_F(StockPostingTest, LedgerRowsFillOneSideWithValuesAsGiven) {
    const QDate d(2026, 12, 3);
    stock_.WriteStockLedger(TQVExportStock::In, d, "JH26121400001", QStringLiteral("进货入仓"), "G1", "CK1", 4, 2.5,
                            10, QStringLiteral("从【供】进货"), 1, 11, "S01", QStringLiteral("供应商'甲"));
    stock_.WriteStockLedger(TQVExportStock::In, d, "JT26121400001", QStringLiteral("进货退货"), "G1", "CK1", -2, 2.5,
                            -5, QString(), 1, -5.5, "S01", QString());
    stock_.WriteStockLedger(TQVExportStock::Out, d, "XS26121400001", QStringLiteral("销售出仓"), "G1", "CK1", 3, 4,
                            7.5, QString(), 2, 12, "C01", QString());
    const auto rows = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
    ASSERT_EQ(rows.size(), 3);
    const qv::Row& in = rows[0];
    EXPECT_EQ(in.value("Dates").toString(), "2026-12-03");
    EXPECT_EQ(in.value("OpType").toString(), QStringLiteral("进货入仓"));
    EXPECT_DOUBLE_EQ(in.value("InQty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(in.value("Inprice").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(in.value("InCostSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(in.value("InSum").toDouble(), 11);
    EXPECT_DOUBLE_EQ(in.value("OutQty").toDouble(), 0);
    EXPECT_DOUBLE_EQ(in.value("OutCostSum").toDouble(), 0);
    EXPECT_EQ(in.value("ItemIndex").toInt(), 1);
    // The quote in the name has to come back unchanged.
    EXPECT_EQ(in.value("ClientName").toString(), QStringLiteral("供应商'甲"));
    EXPECT_EQ(in.value("Brief").toString(), QStringLiteral("从【供】进货"));

    EXPECT_DOUBLE_EQ(rows[1].value("InQty").toDouble(), -2);  // a return, negated on the In side
    EXPECT_DOUBLE_EQ(rows[1].value("InCostSum").toDouble(), -5);
    EXPECT_DOUBLE_EQ(rows[1].value("InSum").toDouble(), -5.5);

    const qv::Row& out = rows[2];
    EXPECT_DOUBLE_EQ(out.value("OutQty").toDouble(), 3);
    EXPECT_DOUBLE_EQ(out.value("OutPrice").toDouble(), 4);
    EXPECT_DOUBLE_EQ(out.value("OutCostSum").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(out.value("OutSum").toDouble(), 12);
    EXPECT_DOUBLE_EQ(out.value("InQty").toDouble(), 0);
    EXPECT_DOUBLE_EQ(out.value("InSum").toDouble(), 0);
}

TEST_F(StockPostingTest, DeleteStockLedgerRemovesOneLineInOneWarehouse) {
    const QDate d(2026, 12, 3);
    // A transfer line: out of CK1, into CK2, same number and line.
    stock_.WriteStockLedger(TQVExportStock::Out, d, "DB1", QStringLiteral("调拨出仓"), "G1", "CK1", 2, 1, 2, {}, 1, 2,
                            {}, {});
    stock_.WriteStockLedger(TQVExportStock::In, d, "DB1", QStringLiteral("调拨入仓"), "G1", "CK2", 2, 1, 2, {}, 1, 2,
                            {}, {});
    stock_.WriteStockLedger(TQVExportStock::In, d, "DB1", QStringLiteral("其他入仓"), "G1", "CK1", 1, 1, 1, {}, 1, 1,
                            {}, {});
    stock_.WriteStockLedger(TQVExportStock::In, d, "DB1", QStringLiteral("调拨入仓"), "G1", "CK1", 1, 1, 1, {}, 2, 1,
                            {}, {});
    stock_.DeleteStockLedger("DB1", "G1", "CK1", 1);
    EXPECT_EQ(count("GsInOutDlt", "StorageNo = 'CK1' AND ItemIndex = 1"), 0);  // In and Out rows alike
    EXPECT_EQ(count("GsInOutDlt", "StorageNo = 'CK2'"), 1);
    EXPECT_EQ(count("GsInOutDlt", "ItemIndex = 2"), 1);
    stock_.DeleteStockLedger("NOPE", "G1", "CK1", 1);  // nothing there: no error
    EXPECT_EQ(count("GsInOutDlt"), 2);
}

// Fund ledger rows and account balances are independent: inserting or removing ledger rows leaves
// BalanceSum alone, and only AdjustAccountBalance changes it.
TEST_F(StockPostingTest, FundLedgerAndAccountBalances) {
    db().execute("INSERT INTO AccountSet (Id, BalanceSum) VALUES ('现金', 100)");
    const QDate d(2026, 12, 5);
    stock_.FundLedger(TQVExportStock::Insert, "FK261205001", d, QStringLiteral("付款"), QStringLiteral("现金"), "O-1",
                      QStringLiteral("供应商甲"), 0, 30, QStringLiteral("进货付款"));
    stock_.FundLedger(TQVExportStock::Insert, "FK261205001", d, {}, QStringLiteral("现金"), {}, {}, 5, 0,
                      QStringLiteral("余额调整"));
    stock_.FundLedger(TQVExportStock::Insert, "SK261205001", d, {}, QStringLiteral("现金"), {}, {}, 12, 0,
                      QStringLiteral("销售收款"));
    const qv::Row r = db().row("SELECT * FROM FundGetPayDlt WHERE Optype = '进货付款'");
    EXPECT_EQ(r.value("Dates").toString(), "2026-12-05");
    EXPECT_EQ(r.value("AccountNo").toString(), QStringLiteral("现金"));
    EXPECT_EQ(r.value("OriginalNo").toString(), "O-1");
    EXPECT_EQ(r.value("Name").toString(), QStringLiteral("供应商甲"));
    EXPECT_DOUBLE_EQ(r.value("GetSum").toDouble(), 0);
    EXPECT_DOUBLE_EQ(r.value("PaySum").toDouble(), 30);

    // Removal needs the bill number only, so both FK261205001 rows go and the SK261205001 row
    // stays.
    stock_.FundLedger(TQVExportStock::Remove, "FK261205001", d, {}, {}, {}, {}, 0, 0, {});
    EXPECT_EQ(count("FundGetPayDlt", "FundBillNo = 'FK261205001'"), 0);  // whatever the movement text
    EXPECT_EQ(count("FundGetPayDlt"), 1);

    stock_.AdjustAccountBalance(TQVExportStock::Subtract, QStringLiteral("现金"), 30);
    stock_.AdjustAccountBalance(TQVExportStock::Add, QStringLiteral("现金"), 12.5);
    stock_.AdjustAccountBalance(TQVExportStock::Add, QStringLiteral("不存在"), 12.5);
    // 100 - 30 + 12.5 = 82.5. The adjustment for an account that does not exist changes nothing
    // and adds no row.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = '现金'").toDouble(), 82.5);
    EXPECT_EQ(count("AccountSet"), 1);
}

TEST_F(StockPostingTest, CodesWithQuotesAndBadArguments) {
    addGoods("A'1", 2, 0);
    const double amount = stock_.MoveStockAtCost(TQVExportStock::In, "A'1", "CK'1", 1, 0);
    EXPECT_DOUBLE_EQ(amount, 2);
    EXPECT_DOUBLE_EQ(stockQty("A'1", "CK'1"), 1);
    EXPECT_EQ(count("GoodsStock"), 1);

    // Neither 3 nor 0 is a valid direction, and both are refused with an exception instead of
    // being treated as In or Out.
    EXPECT_THROW(stock_.MoveStockAtCost(3, "G1", "CK1", 1, 0), std::invalid_argument);
    EXPECT_THROW(stock_.WriteStockLedger(0, {}, {}, {}, {}, {}, 0, 0, 0, {}, 0, 0, {}, {}), std::invalid_argument);
    // A table name cannot be a bound SQL parameter as a code can, so the setter itself rejects
    // text that is not a plain name.
    EXPECT_THROW(stock_.setTableName("GoodsStock; DROP TABLE Goods"), std::invalid_argument);
    // Without setConnection even a look-up throws DbError, so a missing binding cannot pass for an
    // unknown goods, which returns an empty kind.
    TQVExportStock unbound;
    EXPECT_THROW(unbound.GoodsKind("G1"), qv::DbError);
}

}  // namespace
