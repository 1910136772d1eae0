// Cost price adjustments: revaluing stock, the ledger's value change and
// the delete that takes it back.
#include "documents/bill_checks.h"
#include "documents/cost_adjustment.h"
#include "foundation/common.h"
#include "stock_documents_fixture.h"

namespace {

using qv::Row;

// Each helper builds its own bill object over the one test database, so a save and its later
// delete share nothing but what was stored. The stock must be opened before a line is built,
// because the fill reads the stock row.
class CostAdjustmentTest : public qvtest::StockDocFixture {
protected:
    qv::CostAdjustmentHeader header() {
        qv::CostAdjustmentHeader h;
        h.date = QDate(2026, 12, 10);
        h.storageCode = h.storageName = "CK1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        return h;
    }
    // A line filled from the stock row, then given a price (and a quantity
    // when not the whole stock).
    Row line(const QString& goods, double price, std::optional<double> qty = {}) {
        // This bill is never saved. It serves only to fill the line, and it needs the header first
        // because the row itself names the goods but no warehouse.
        qv::CostAdjustment bill(db());
        bill.header = header();
        Row l{{"GoodsId", goods}, {"GoodsName", QStringLiteral("商品") + goods}};
        bill.FillLinePrice(l);
        // The test is whether a quantity was given, not what it is: an explicit 0 is still typed
        // in, while an absent one leaves the whole stock on the line. Fifteen significant digits
        // pass 2.125 or 2.4 on as written, where the default of six could round a longer number.
        if (qty) EXPECT_TRUE(qv::CostAdjustment::QuantitySetText(l, "Quantity", QString::number(*qty, 'g', 15)));
        EXPECT_TRUE(qv::CostAdjustment::QuantitySetText(l, "Price", QString::number(price, 'g', 15)));
        return l;
    }
    // Gives back the number the save assigned, or an empty string when the save was refused, so
    // callers check for emptiness before they use it.
    QString add(QList<Row> lines) {
        qv::CostAdjustment bill(db());
        bill.header = header();
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    // Reads the master back from the database first, so the delete sees the document as it is
    // stored now, including any change a test made to it by SQL.
    bool remove(const QString& no) {
        qv::CostAdjustment bill(db());
        return bill.DeleteBill(no, bill.StoredMaster(no));
    }
};

TEST_F(CostAdjustmentTest, PartOrAllOfTheStockIsRevaluedAndTheDeleteTakesItBack) {
    struct Case {
        const char* what;
        double qty, sum;              // the stock row
        double price;                 // the new unit cost
        std::optional<double> lineQty;
        // In order: the stock row's cost price and cost sum after the save, the value change
        // written to the detail and the ledger, and the old price shown on the line.
        double costPrice, costSum, change, price1;
        const char* brief;
    };
    // First case: 4 x (6 - 5) = 4, so 50 becomes 54 and 54 / 10 = 5.4. Second: 8 x 2.4 = 19.2, a
    // change of 2.2 from the real 17; starting from the shown price, 8 x 2.13 = 17.04, it would be
    // 2.16. Third: no quantity means no change of value, yet the price becomes 7. The brief
    // differs only where the whole stock is revalued.
    const QList<Case> cases{
        {"4 of 10 at 5 revalued at 6", 10, 50, 6, 4, 5.4, 54, 4, 5, "成本调价【"},
        {"all 8 at 2.125 revalued at 2.40", 8, 17, 2.4, {}, 2.4, 19.2, 2.2, 2.13, "调整【"},
        {"a line of nothing sets the price alone", 10, 50, 7, 0, 7, 50, 0, 5, "成本调价【"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens G1 in CK1 again, so the stock and opening rows of the case before must
        // go first.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        opening("G1", "CK1", c.qty, c.sum);
        const Row l = line("G1", c.price, c.lineQty);
        EXPECT_DOUBLE_EQ(qv::rowNumber(l, "Price1"), c.price1);
        // Read before the save, which changes the row's price; the stored detail has to keep this
        // earlier one.
        const double before = costPrice("G1", "CK1");
        const QString no = add({l});
        ASSERT_TRUE(no.startsWith("TJ")) << msgs().lastText().toStdString();
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.qty);
        EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), c.costPrice);
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.costSum);
        const Row stored = db().row("SELECT * FROM DetailChgPrice WHERE BillNo = :b", {{"b", no}});
        EXPECT_DOUBLE_EQ(stored.value("CostSum").toDouble(), c.change);
        EXPECT_DOUBLE_EQ(stored.value("CostPrice").toDouble(), before);
        EXPECT_EQ(stored.value("StorageNo").toString(), "CK1");
        const Row ledger = ledgerRow(no, "成本调价");
        // A revaluation moves no goods: the ledger row carries a quantity of zero and only the
        // change in value, which may itself be zero.
        EXPECT_DOUBLE_EQ(ledger.value("InQty").toDouble(), 0);
        EXPECT_DOUBLE_EQ(ledger.value("InCostSum").toDouble(), c.change);
        EXPECT_EQ(ledger.value("Brief").toString(), QString::fromUtf8(c.brief) + QStringLiteral("商品G1】 仓库:CK1"));
        EXPECT_TRUE(stockHolds());

        ASSERT_TRUE(remove(no)) << msgs().lastText().toStdString();
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.sum);
        EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
        EXPECT_TRUE(stockHolds());
    }
}

// 17 / 8 = 2.125 is shown as 2.13, and 8 x 2.13 = 17.04 is not 17. Sum and price are therefore
// checked separately: neither may be worked out from the other's rounded value.
TEST_F(CostAdjustmentTest, TheDeleteOfAWholeRevaluationRestoresTheShownPrice) {
    opening("G1", "CK1", 8, 17);
    const QString no = add({line("G1", 2.4)});
    ASSERT_FALSE(no.isEmpty());
    ASSERT_TRUE(remove(no));
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 17);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 2.13);
}

TEST_F(CostAdjustmentTest, ValidationRefusesInOrder) {
    opening("G1", "CK1", 10, 50);
    // Stock below zero, needed for the last check of this test.
    opening("G2", "CK1", -2, -4);
    qv::CostAdjustmentHeader noStorage = header();
    noStorage.storageName.clear();
    struct Case {
        const char* what;
        QList<Row> lines;
        QString message;
    };
    // The lines are filled here, once, from the openings above. P9 is written by hand since there
    // is no stock row to fill it from, and it follows a good line to show that one bad line
    // refuses the whole document.
    const QList<Case> cases{
        {"no lines", {}, QStringLiteral("输入数据不完整,不能保存!")},
        {"a goods the warehouse does not hold", {line("G1", 6), Row{{"GoodsId", "P9"}, {"Quantity", 1}, {"Price", 1}}},
         QStringLiteral("本仓库无商品P9,不能调整,请删除!")},
        {"more than the stock", {line("G1", 6, 12)}, QStringLiteral("G1 库存数量不足!\n库存为:10")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        EXPECT_TRUE(add(c.lines).isEmpty());
        EXPECT_EQ(msgs().lastText(), c.message);
    }
    // Without a warehouse nothing is complete either.
    qv::CostAdjustment bill(db());
    // add() would put the full header in, so this save is spelled out to keep the warehouse name
    // empty.
    bill.header = noStorage;
    Row master{{"BillNo", qv::kNewBillNo}};
    QList<Row> lines{line("G1", 6)};
    msgs().clear();
    EXPECT_FALSE(bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("输入数据不完整,不能保存!"));
    // No quantity test on stock of nothing or below.
    EXPECT_FALSE(add({line("G2", 3, 5)}).isEmpty()) << msgs().lastText().toStdString();
    // Only the G2 document, 5 against a stock of -2, was stored; the refused saves before it left
    // no master row behind.
    EXPECT_EQ(count("GoodsChgPrice"), 1);
}

// A new cost price below zero would value the stock below nothing: refused
// as it is typed and again by the save; nothing and a cent are prices.
TEST_F(CostAdjustmentTest, ANewCostPriceBelowZeroIsRefusedAtTheLineAndAtTheSave) {
    struct Case {
        const char* price;
        bool accepted;
        double costSum;  // of the 8 in stock, when saved
    };
    // For the accepted prices the sum is 8 x 0 = 0 and 8 x 0.01 = 0.08. The refused ones never
    // read theirs.
    const Case cases[] = {{"-5", false, 0}, {"-0.01", false, 0}, {"0", true, 0}, {"0.01", true, 0.08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        db().execute("DELETE FROM GsInOutDlt");
        opening("G1", "CK1", 8, 17);
        // Counted after the opening, so that a refused save can be shown to add nothing to it.
        const int ledgerRows = count("GsInOutDlt");
        // Starts from a valid 2.4, which gives a refused text an earlier price to leave in place.
        Row l = line("G1", 2.4);
        // At the line: refused with its text, the line as it was.
        const Row before = l;
        EXPECT_EQ(qv::CostAdjustment::QuantitySetText(l, "Price", c.price), c.accepted);
        EXPECT_EQ(qv::CostAdjustment::LineRefusal("Price", c.price),
                  c.accepted ? QString() : QStringLiteral("新成本价不能小于零!"));
        if (!c.accepted) EXPECT_EQ(l, before);
        // At the save, however the line came by its price.
        qv::setRowValue(l, "Price", QString::fromUtf8(c.price).toDouble());
        // Both values are set directly, past the line's own check, to reach the check in the save.
        // The amount is kept in step with the price, for instance 8 x -5 = -40, so that the price
        // is the only thing wrong.
        qv::setRowValue(l, "Sums", qv::money(8 * QString::fromUtf8(c.price).toDouble()));
        msgs().clear();
        const QString no = add({l});
        EXPECT_EQ(!no.isEmpty(), c.accepted) << msgs().lastText().toStdString();
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), c.costSum);
            EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), QString::fromUtf8(c.price).toDouble());
            ASSERT_TRUE(remove(no));
        } else {
            // The whole list is compared: exactly one message, naming the line, and none after it.
            EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("第1行商品【G1 商品G1】的新成本价小于零,不能存盘!")});
            EXPECT_EQ(count("GoodsChgPrice"), 0);
            EXPECT_EQ(count("DetailChgPrice"), 0);
            EXPECT_EQ(count("GsInOutDlt"), ledgerRows);
        }
        // Holds on both paths: an accepted price was taken back by the delete, a refused one was
        // never posted.
        EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 17);
        EXPECT_TRUE(stockHolds());
    }
    // The quantity is no price: a line of part of the stock is not refused
    // for it.
    EXPECT_TRUE(qv::CostAdjustment::LineRefusal("Quantity", "-5").isEmpty());
}

TEST_F(CostAdjustmentTest, ItPostsAtSaveWhateverThePostingMomentAndSurvivesADeleteAtNoStock) {
    qv::session().PostOnAudit = true;
    opening("G1", "CK1", 10, 50);
    const QString no = add({line("G1", 6, 4)});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 54);
    const Row master = db().row("SELECT * FROM GoodsChgPrice WHERE BillNo = :b", {{"b", no}});
    // The master totals the lines at their new price, 4 x 6 = 24, not the change in value, which
    // is 4.
    EXPECT_DOUBLE_EQ(master.value("TotalSum").toDouble(), 24);
    EXPECT_EQ(master.value("isRk").toInt(), 0);

    // All stock leaves meanwhile; the delete keeps the row's price and takes
    // the value change back.
    db().execute("UPDATE GoodsStock SET Quantity = 0, CostSum = 4 WHERE GoodsId = 'G1'");
    // The 4 left in the row is the value change, 54 - 50, so the delete brings the sum to exactly
    // 0. With no quantity there is nothing to divide a sum by, which is why the price must stay as
    // read here.
    const double price = costPrice("G1", "CK1");
    ASSERT_TRUE(remove(no)) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), price);
}

TEST_F(CostAdjustmentTest, AStockRowGoneAfterTheCheckFailsTheWholeSave) {
    opening("G1", "CK1", 10, 50);
    opening("G2", "CK1", 4, 12);
    // Filled before the trigger exists, while both stock rows are there, so the lines are valid
    // when the save checks them.
    const QList<Row> lines{line("G1", 6, 4), line("G2", 4)};
    // Another workstation takes G2's stock row away while G1 is posted.
    db().execute("CREATE TEMP TRIGGER g2_goes AFTER INSERT ON DetailChgPrice WHEN NEW.GoodsId = 'G1' "
                 "BEGIN DELETE FROM GoodsStock WHERE GoodsId = 'G2'; END");
    msgs().clear();
    EXPECT_TRUE(add(lines).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("存盘失败！")});
    // Nothing posted, none appended: G1 as it was, G2's row back.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 50);
    // The trigger removed this row within the save itself, so its return shows that the whole save
    // was rolled back and not merely stopped at G2.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_EQ(count("GoodsChgPrice"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(CostAdjustmentTest, QuantityInTheAuxiliaryUnitAndARedReversal) {
    opening("G1", "CK1", 40, 80);
    db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'G1'");
    Row l = line("G1", 3);
    // The setter gets nothing but the line, so the rate has to be on it: 3 x 12 = 36 pieces,
    // within the 40 in stock, and 36 x 3 = 108.
    l.insert("QtyRate", 12);
    ASSERT_TRUE(qv::CostAdjustment::QtyUnitSetText(l, "3"));
    EXPECT_DOUBLE_EQ(qv::rowNumber(l, "Quantity"), 36);
    EXPECT_DOUBLE_EQ(qv::rowNumber(l, "Sums"), 108);
    const QString no = add({l});
    ASSERT_FALSE(no.isEmpty());
    // Marked only after an ordinary save. remove() reads the master afresh and so meets the mark.
    db().execute("UPDATE GoodsChgPrice SET isRed = 1");
    EXPECT_FALSE(remove(no));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单是红冲单,不能删除!"));
}

}  // namespace
