// Stock counts: line arithmetic, validation, posting of the differences and
// their reversal.
#include "stock_documents_fixture.h"

namespace {

// Runs stock counts through the bill object and checks what they leave in the database. A line is
// filled from the warehouse's book quantity and cost and then given its counted quantity; saving
// posts only the difference, at cost, to the stock and the ledger, and deleting takes that posting
// back. Stock has to be opened before a line is built, because the line keeps the book quantity it
// saw then. Refused saves are checked by their message and by the tables staying empty.
class StockCountTest : public qvtest::StockDocFixture {};

TEST_F(StockCountTest, ACountedQuantityGivesTheDifferenceAndItsAmount) {
    struct Case {
        const char* typed;
        bool accepted;
        double counted, difference, amount;
    };
    // The amount follows the rounded difference: 10.004 against 8 is 2.004, which becomes 2, so
    // the amount is 2 x 2.5 = 5 while the counted figure keeps its decimals. A refused text leaves
    // the line as it was, counted 8 with no difference.
    const QList<Case> cases{
        {"5", true, 5, -3, -7.5},     // the book 8 at 2.5
        {"", true, 0, -8, -20},       // emptied: nothing counted
        {"10.004", true, 10.004, 2, 5},
        {"abc", false, 8, 0, 0},
        {"1e14", false, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        qv::Row l{{"Quantity1", 8.0}, {"Quantity2", 8.0}, {"Quantity", 0.0}, {"Price", 2.5}, {"Sums", 0.0}};
        EXPECT_EQ(qv::StockCount::Quantity2SetText(l, QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_DOUBLE_EQ(l.value("Quantity2").toDouble(), c.counted);
        EXPECT_DOUBLE_EQ(l.value("Quantity").toDouble(), c.difference);
        EXPECT_DOUBLE_EQ(l.value("Sums").toDouble(), c.amount);
    }
}

TEST_F(StockCountTest, GainsAndLossesMoveAtCostWithSignedLedgerRows) {
    opening("G1", "CK1", 8, 20);   // 2.5 each
    opening("G2", "CK1", 4, 12);   // 3 each
    // G1 loses 3 at 2.5, which is -7.5 and leaves 12.5 of its 20; G2 gains 2 at 3, which puts 6 on
    // top of 12. The bill's total is the signed sum, -1.5.
    const QString no = addCount({countLine("G1", 5), countLine("G2", 6)});
    ASSERT_TRUE(no.startsWith("PD")) << msgs().lastText().toStdString();

    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 12.5);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 6);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 18);
    const QList<qv::Row> rows =
        db().rows("SELECT * FROM GsInOutDlt WHERE BillNo = :b ORDER BY ItemIndex", {{"b", no}});
    ASSERT_EQ(rows.size(), 2);
    // A loss is written in the same In columns as a gain, with quantity and sums negative and the
    // price positive.
    EXPECT_DOUBLE_EQ(rows[0].value("InQty").toDouble(), -3);
    EXPECT_DOUBLE_EQ(rows[0].value("Inprice").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rows[0].value("InCostSum").toDouble(), -7.5);
    EXPECT_DOUBLE_EQ(rows[0].value("InSum").toDouble(), -7.5);
    EXPECT_EQ(rows[0].value("Brief").toString(), QStringLiteral("调整【商品G1】 仓库:CK1:张三"));
    EXPECT_DOUBLE_EQ(rows[1].value("InQty").toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows[1].value("InCostSum").toDouble(), 6);
    const qv::Row master = db().row("SELECT * FROM GoodsCheck WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(master.value("TotalSum").toDouble(), -1.5);
    EXPECT_EQ(master.value("isRk").toInt(), 1);
    EXPECT_EQ(master.value("Clerk").toString(), "E01");
    EXPECT_EQ(count("DetailGsC", "BillNo = :b AND StorageNo = 'CK1'", {{"b", no}}), 2);
    EXPECT_TRUE(stockHolds());

    ASSERT_TRUE(deleteCount(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 12);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockCountTest, AnAllEqualCountIsStoredAndPostsNothing) {
    opening("G1", "CK1", 8, 20);
    opening("G2", "CK1", 4, 12);
    const QString no = addCount({countLine("G1", 8), countLine("G2", 4)});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(count("DetailGsC", "BillNo = :b", {{"b", no}}), 2);
    // Both lines are stored but neither has a difference, so the delete below has nothing to take
    // back and must leave the cost at 20 / 8 = 2.5.
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT TotalSum FROM GoodsCheck").toDouble(), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    ASSERT_TRUE(deleteCount(no));
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 2.5);
}

TEST_F(StockCountTest, AGoodsTheWarehouseDoesNotHoldIsRefusedEvenWithoutDifference) {
    opening("G1", "CK1", 8, 20);
    opening("G2", "CK2", 4, 12);
    qv::StockCount bill(db());
    bill.header = countHeader();
    // G2 lies in CK2 only, so its line for CK1 has a book of 0 and a count of 0: no difference,
    // yet the save refuses it.
    QList<qv::Row> lines{countLine("G1", 8), countLine("G2", 0)};
    qv::Row master{{"BillNo", qv::kNewBillNo}};
    EXPECT_FALSE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("本仓库无商品G2,不能盘点,请删除!"));
    EXPECT_EQ(bill.RefusedLine(), 1);
    EXPECT_EQ(count("GoodsCheck"), 0);

    msgs().clear();
    // Only the name is cleared and the code stays CK1, so an empty name is enough for the refusal.
    bill.header.storageName.clear();
    EXPECT_FALSE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请输入盘点仓,否则不能保存!"));
}

TEST_F(StockCountTest, ACountedQuantityBelowZeroIsRefusedWithItsLineAndNothingIsWritten) {
    struct Case {
        const char* what;
        double book, counted;
    };
    // In the last case the count equals the book and the difference is 0, so the check has to look
    // at the counted quantity itself.
    const QList<Case> cases{
        {"-5 against a book of 200", 200, -5},
        {"a hundredth below nothing", 0, -0.01},
        {"a book below zero left as counted", -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the stock and opening rows of the case before have to
        // go first.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        opening("G2", "CK1", 8, 20);
        opening("G1", "CK1", c.book, c.book * 2);
        msgs().clear();
        qv::StockCount bill(db());
        bill.header = countHeader();
        // The valid G2 line, a loss of 2, comes first: its stock still being 8 afterwards shows
        // that the refusal of the second line stopped the whole bill.
        QList<qv::Row> lines{countLine("G2", 6), countLine("G1", c.counted)};
        qv::Row master{{"BillNo", qv::kNewBillNo}};
        EXPECT_FALSE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
        // The message counts lines from 1 and RefusedLine from 0, so both name the same line.
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("第2行商品【G1 商品G1】的盘点数量小于零,不能存盘!")});
        EXPECT_EQ(bill.RefusedLine(), 1);
        EXPECT_EQ(count("GoodsCheck") + count("DetailGsC") + count("GsInOutDlt"), 0);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.book);
        EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 8);
    }
    // Counting none at all is a count like any other.
    const QString none = addCount({countLine("G1", 0)});
    ASSERT_FALSE(none.isEmpty()) << msgs().lastText().toStdString();
    // The last case left G1 at a book of -2, so counting 0 posts a gain of 2.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
}

TEST_F(StockCountTest, ACostChangedAfterEntryMovesAtTheCostOfTheSave) {
    opening("G1", "CK1", 4, 20);  // 5 each when the count is entered
    qv::Row line = countLine("G1", 6);
    ASSERT_DOUBLE_EQ(line.value("Sums").toDouble(), 10);
    // A receipt re-averages the cost before the count is saved: 8 at 6.
    qv::TQVExportStock(db()).MoveStockWithCost(qv::TQVExportStock::In, "G1", "CK1", 4, 28);
    // The stock move is paired with its ledger row by hand, since stockHolds sets the stock
    // against the ledger.
    qv::TQVExportStock(db()).WriteStockLedger(qv::TQVExportStock::In, QDate(2026, 12, 9), "JH00000000001", "进货入仓",
                                              "G1", "CK1", 4, 7, 28, {}, 1, 28, {}, {});
    ASSERT_DOUBLE_EQ(costPrice("G1", "CK1"), 6);
    const QString no = addCount({line});
    ASSERT_FALSE(no.isEmpty());
    const qv::Row stored = db().row("SELECT * FROM DetailGsC WHERE BillNo = :b", {{"b", no}});
    // The difference stays 6 - 4 = 2 from entry but is valued at the cost of the save, 48 / 8 = 6,
    // which gives 12 in place of 10.
    EXPECT_DOUBLE_EQ(stored.value("Sums").toDouble(), 12);
    EXPECT_DOUBLE_EQ(stored.value("Price").toDouble(), 6);
    EXPECT_DOUBLE_EQ(ledgerRow(no, "调整库存").value("InCostSum").toDouble(), 12);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT TotalSum FROM GoodsCheck").toDouble(), 12);
    EXPECT_TRUE(stockHolds());
    ASSERT_TRUE(deleteCount(no));
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 48);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockCountTest, ALossThatEmptiesTheRowTakesItsWholeCost) {
    opening("G1", "CK1", 3, 10);  // 3.33 each, 10 in all
    const QString no = addCount({countLine("G1", 0)});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    // Three times the rounded 3.33 is 9.99 and would leave 0.01 on an empty row, so the loss takes
    // all 10.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Sums FROM DetailGsC").toDouble(), -10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockCountTest, ADeleteTakesBackOnlyWhatWasPosted) {
    opening("G1", "CK1", 8, 20);
    opening("SV", "CK1", 0, 0);
    const QString posted = addCount({countLine("G1", 10), countLine("SV", 3), countLine("G1", 10)});
    ASSERT_FALSE(posted.isEmpty());
    // Both G1 lines were counted against the book quantity 8: each moves 2.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 12);
    EXPECT_DOUBLE_EQ(stockQty("SV", "CK1"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 2);
    qv::session().PostOnAudit = true;
    const QString waiting = addCount({countLine("G1", 1)});
    ASSERT_FALSE(waiting.isEmpty());
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsCheck WHERE BillNo = :b", {{"b", waiting}}).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 12);
    ASSERT_TRUE(deleteCount(waiting));
    // Posting at audit is still switched on, yet this count was posted when it was saved and both
    // gains of 2 must come back: the stored state decides, not the current setting.
    ASSERT_TRUE(deleteCount(posted));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockCountTest, ADeleteThatWouldLeaveTooLittleStockIsRefused) {
    opening("G1", "CK1", 8, 20);
    const QString no = addCount({countLine("G1", 10)});
    ASSERT_FALSE(no.isEmpty());
    // The count raised 8 to 10 and 9 go out, leaving 1. The delete has to take back 2, so it is 1
    // short.
    qv::TQVExportStock(db()).MoveStockAtCost(qv::TQVExportStock::Out, "G1", "CK1", 9, 0);
    EXPECT_FALSE(deleteCount(no));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 库存数量不足,不能删除!\n仓库:CK1,库存为:1,少了1"));
    qv::session().AllowNegativeStock = true;
    EXPECT_TRUE(deleteCount(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -1);
}

}  // namespace
