/*
 * Saves, edits and deletes production receipts directly through their store, without a window, and
 * checks what that leaves in the test database. A receipt line is built by the same setters that
 * line entry uses, then handed to SaveBill, which writes the document and, unless posting waits
 * for the audit, the stock and its ledger. The tests compare those tables with sums worked out by
 * hand and finish many cases with stockHolds. The posting and negative stock settings live in the
 * shared session, so a test sets them before the save they should affect. Refusals are read from
 * the recorded messages, which are cleared before each step under test.
 */
#include "purchase_receipt_fixture.h"
#include "test_bills.h"

using qv::Messages;
using qv::Row;
using qv::rowValue;

namespace {

class ProductionReceiptTest : public qvtest::ReceiptFixture {
protected:
    void SetUp() override {
        ReceiptFixture::SetUp();
        // Cost prices are rounded to two places, which is why the tests expect 2.64 or 2.33 while
        // the cost sums stay exact.
        qv::session().PriceDecimals = 2;
    }

    // The default date lies before the business date of 2026-12-14, so saving raises no question
    // about the date.
    qv::ProductionReceiptHeader header(const QDate& date = QDate(2026, 12, 10)) {
        qv::ProductionReceiptHeader h;
        h.date = date;
        h.storageCode = "CK1";
        h.storageName = QStringLiteral("一号库");
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        h.department = QStringLiteral("车间");
        h.originalNo = "T-1";
        h.remark = QStringLiteral("备注");
        return h;
    }

    // The price is in the row before the quantity is set, because the setter works out Sums from
    // both: 3 pieces at 2 give 6. The setter's result is not checked, so pass numbers it accepts.
    Row prodLine(const QString& goods, const QString& storage, double qty, double price) {
        Row l{{"GoodsId", goods}, {"GoodsName", QStringLiteral("商品") + goods}, {"StorageNo", storage},
              {"Price", price}};
        qv::ProductionReceipt(db()).QuantitySetText(l, "Quantity", QString::number(qty));
        return l;
    }

    // Returns an empty string when the save is refused. A new receipt goes in under the
    // placeholder number, and the real one is read back from the store after the save.
    QString add(QList<Row> lines, const qv::ProductionReceiptHeader& h) {
        qv::ProductionReceipt bill(db());
        bill.header = h;
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    QString add(QList<Row> lines) { return add(std::move(lines), header()); }

    // The stored master is read before the save, while the given lines replace the stored ones
    // entirely. The header is always the default one, whatever the receipt was added with.
    bool edit(const QString& no, QList<Row> lines) {
        qv::ProductionReceipt bill(db());
        bill.header = header();
        Row master = bill.StoredMaster(no);
        return bill.SaveBill(qv::BillState::Edit, no, master, lines);
    }

    bool remove(const QString& no) {
        qv::ProductionReceipt bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }
};

TEST_F(ProductionReceiptTest, PostsAtTheStatedCostAndUndoesIt) {
    opening("G1", "CK1", 10, 25);
    const QString no = add({prodLine("G1", "CK1", 4, 3)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_TRUE(no.startsWith("CR"));
    Row s = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 14);
    // 10 pieces worth 25 plus 4 at 3 make 14 worth 37, and 37 / 14 rounds to 2.64.
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.64);
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 37);

    const Row l = ledger(no, 1);
    EXPECT_EQ(l.value("OpType").toString(), "产品入仓");
    EXPECT_DOUBLE_EQ(l.value("InQty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(l.value("Inprice").toDouble(), 3);
    EXPECT_DOUBLE_EQ(l.value("InCostSum").toDouble(), 12);
    EXPECT_DOUBLE_EQ(l.value("InSum").toDouble(), 12);
    // The text is put together from the line's goods name, the header's warehouse name and the
    // clerk's name, so changing the helpers' names changes it.
    EXPECT_EQ(l.value("Brief").toString(), "产品【商品G1】入仓,仓库:一号库:张三");
    EXPECT_TRUE(l.value("Client").toString().isEmpty());

    const Row m = db().row("SELECT * FROM GoodsProdIn WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(m.value("Clerk").toString(), "E01");
    EXPECT_EQ(m.value("Department").toString(), "车间");
    EXPECT_EQ(m.value("OriginalNo").toString(), "T-1");
    EXPECT_EQ(m.value("Operator").toString(), "admin");
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 12);
    // isRk is 1 once the receipt has moved stock, and stays 0 when posting is left to the audit.
    EXPECT_EQ(m.value("isRk").toInt(), 1);
    const Row line = db().row("SELECT * FROM DetailProdIn WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(line.value("CostPrice").toDouble(), 3);
    EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), 12);
    EXPECT_TRUE(stockHolds());

    ASSERT_TRUE(remove(no));
    s = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 10);
    // The undo has to subtract the cost sum, 37 - 12 = 25. Working from the rounded price would
    // give 10 x 2.64 = 26.40 instead.
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 25);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.5);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

// From -4 worth -10, adding 4 worth 12 leaves no pieces but a sum of 2, so no price can be had by
// dividing. The price becomes the mean of the old 2.5 and the incoming 3, and the remaining 2
// stays in the cost sum.
TEST_F(ProductionReceiptTest, NegativeStockBroughtToZeroAveragesTheCostPrice) {
    qv::session().AllowNegativeStock = true;
    opening("G1", "CK1", -4, -10);
    add({prodLine("G1", "CK1", 4, 3)});
    const Row s = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 2);
    EXPECT_TRUE(stockHolds());
}

TEST_F(ProductionReceiptTest, TypedAmountIsTheCost) {
    qv::ProductionReceipt bill(db());
    Row l = prodLine("G1", "CK2", 3, 2);
    EXPECT_DOUBLE_EQ(rowValue(l, "Sums").toDouble(), 6);
    ASSERT_TRUE(bill.SumsSetText(l, "7"));
    EXPECT_DOUBLE_EQ(rowValue(l, "Price").toDouble(), 2) << "the price is not worked back";
    const QString no = add({l});
    const Row s = stock("G1", "CK2");
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 7);
    // 7 / 3 rounds to 2.33. The sum is kept as typed, since 3 x 2.33 would give only 6.99.
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.33);
    EXPECT_DOUBLE_EQ(ledger(no, 1).value("InCostSum").toDouble(), 7);
    EXPECT_DOUBLE_EQ(ledger(no, 1).value("Inprice").toDouble(), 2.33);
}

TEST_F(ProductionReceiptTest, LineEntry) {
    qv::ProductionReceipt bill(db());
    bill.header = header();
    db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'G1'");
    opening("G1", "CK1", 4, 10.2);  // cost price 2.55

    Row l{{"GoodsId", "G1"}, {"QtyRate", 12.0}};
    bill.FillLinePrice(l);
    // 10.2 / 4 = 2.55, taken from the stock row of the warehouse in the header, which the line
    // also adopts.
    EXPECT_DOUBLE_EQ(rowValue(l, "Price").toDouble(), 2.55) << "the header warehouse's cost price";
    EXPECT_EQ(rowValue(l, "StorageNo").toString(), "CK1");
    EXPECT_EQ(rowValue(l, "StorageName").toString(), "一号库");
    ASSERT_TRUE(bill.QtyUnitSetText(l, "2.5"));
    // 2.5 units of 12 make 30 pieces, and 30 x 2.55 is 76.5. The other way round, 25 pieces show
    // as 2.08 units while the quantity stays exactly 25.
    EXPECT_DOUBLE_EQ(rowValue(l, "Quantity").toDouble(), 30);
    EXPECT_DOUBLE_EQ(rowValue(l, "Sums").toDouble(), 76.5);
    ASSERT_TRUE(bill.QuantitySetText(l, "Quantity", "25"));
    EXPECT_DOUBLE_EQ(rowValue(l, "QtyUnit").toDouble(), 2.08);
    // An empty price counts as zero, whereas text that is not a number is refused.
    ASSERT_TRUE(bill.QuantitySetText(l, "Price", ""));
    EXPECT_DOUBLE_EQ(rowValue(l, "Sums").toDouble(), 0);
    EXPECT_FALSE(bill.QuantitySetText(l, "Price", "两元"));

    Row g2{{"GoodsId", "G2"}};
    bill.FillLinePrice(g2);
    EXPECT_DOUBLE_EQ(rowValue(g2, "Price").toDouble(), 3) << "no stock row: the goods' purchase reference price";
    EXPECT_EQ(bill.stockCaption(l), "库存数量:4");
    EXPECT_EQ(bill.stockCaption(g2), "库存数量:0");
}

TEST_F(ProductionReceiptTest, PostingAtAuditStoresTheCostButMovesNothing) {
    qv::session().PostOnAudit = true;
    const QString no = add({prodLine("G1", "CK1", 4, 3), prodLine("G2", "CK1", 1, 5)});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsProdIn").toInt(), 0);
    // Not even an empty stock row is created, and the edit and delete below must likewise succeed
    // without one.
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    const QList<Row> lines = db().rows("SELECT * FROM DetailProdIn ORDER BY ItemIndex");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value("ItemIndex").toInt(), 2);
    EXPECT_DOUBLE_EQ(lines[1].value("CostSum").toDouble(), 5);
    ASSERT_TRUE(edit(no, {prodLine("G1", "CK1", 5, 3)}));
    ASSERT_TRUE(remove(no));
    EXPECT_EQ(count("GoodsStock"), 0);

    // Posted before the switch: taken back on edit and delete all the same.
    qv::session().PostOnAudit = false;
    const QString posted = add({prodLine("G1", "CK1", 4, 3)});
    qv::session().PostOnAudit = true;
    ASSERT_TRUE(edit(posted, {prodLine("G1", "CK1", 5, 3)}));
    // The edit takes back the 4 posted earlier, then stores the new 5 without posting them, so the
    // stock ends at zero and isRk at 0.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsProdIn").toInt(), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(ProductionReceiptTest, EditingUnchangedKeepsQuantityAndCostSum) {
    opening("G1", "CK1", 3, 7);
    const QString no = add({prodLine("G1", "CK1", 4, 3)});
    const Row before = stock("G1", "CK1");
    // Taking back and posting again goes from 7 pieces worth 19 to 3 worth 7 and back. The cost
    // price is not compared.
    ASSERT_TRUE(edit(no, {prodLine("G1", "CK1", 4, 3)}));
    const Row after = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(after.value("Quantity").toDouble(), before.value("Quantity").toDouble());
    EXPECT_DOUBLE_EQ(after.value("CostSum").toDouble(), before.value("CostSum").toDouble());
    EXPECT_TRUE(stockHolds());
}

TEST_F(ProductionReceiptTest, Validation) {
    opening("G1", "CK1", 3, 6);
    struct Case {
        QList<Row> lines;
        QString message;
    } cases[] = {
        {{}, "请输入业务明细数据,否则不能保存!"},
        {{prodLine("G1", "CK1", 0, 1)}, "G1数量为零,不能存盘!"},
        {{prodLine("SV", "", 1, 1)}, "SV仓库编码为空,不能存盘!"},
        {{prodLine("G1", "CK1", -5, 1)}, "G1 库存数量不足!\n库存为:3,少了2"},
        // Services pass through the stock check here.
        {{prodLine("SV", "CK1", -1, 1)}, "SV 没有库存数量!"},
    };
    for (const auto& c : cases) {
        msgs().clear();
        EXPECT_TRUE(add(c.lines).isEmpty());
        // The whole list is compared, so a refused save must stop at its first problem and show
        // one message. The -5 case falls short by 2 because only 3 are in stock.
        EXPECT_EQ(msgs().texts(), QStringList{c.message});
    }
    msgs().clear();
    EXPECT_TRUE(add({prodLine("G1", "CK1", 1, 1)}, header(QDate(2026, 12, 15))).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{"录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？"});

    qv::session().AllowNegativeStock = true;
    const QString sv = add({prodLine("SV", "CK1", -1, 1)});
    EXPECT_FALSE(sv.isEmpty());
    EXPECT_EQ(count("GsInOutDlt"), 0) << "a service moves no stock";
    // The earlier attempts were all refused, so this is the only stored line and the query needs
    // no condition.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CostSum FROM DetailProdIn").toDouble(), -1);
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
}

TEST_F(ProductionReceiptTest, RedReversalAndShortDeletesAreRefused) {
    const QString no = add({prodLine("G1", "CK1", 5, 2)});
    qvtest::TestIssue issue(db());
    QList<Row> out{qvtest::billLine("G1", "CK1", 4, 0)};
    Row om = qvtest::billMaster(QDate(2026, 12, 11), "Client", "C01");
    ASSERT_TRUE(issue.Save(qv::BillState::Add, qv::kNewBillNo, om, out));
    msgs().clear();
    EXPECT_FALSE(remove(no));
    // 5 received less 4 issued leaves 1, and taking back 5 would be short by 4.
    EXPECT_EQ(msgs().texts(), QStringList{"G1 库存数量不足,不能删除!\n仓库:CK1,库存为:1,少了4"});

    db().execute("UPDATE GoodsProdIn SET isRed = 1");
    msgs().clear();
    EXPECT_FALSE(remove(no));
    // The stock is still short here, yet this is the only message: the red mark is checked before
    // the stock.
    EXPECT_EQ(msgs().texts(), QStringList{"此单是红冲单,不能删除!"});
    EXPECT_TRUE(stockHolds());
}

TEST_F(ProductionReceiptTest, TheTotalIsTheFootersAtAmountDecimals) {
    Row l = prodLine("G1", "CK1", 1, 3);
    ASSERT_TRUE(qv::ProductionReceipt(db()).SumsSetText(l, "12.345"));
    const QString no = add({l});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    // The comparison is exact, so the stored total must itself be rounded, from 12.345 to 12.35.
    EXPECT_EQ(db().scalar("SELECT TotalSum FROM GoodsProdIn WHERE BillNo = :b", {{"b", no}}).toDouble(), 12.35);
}

}  // namespace
