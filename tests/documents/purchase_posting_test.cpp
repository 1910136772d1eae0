/*
 * Saves, edits and deletes purchase receipts and checks what each step leaves in the stock rows,
 * the GsInOutDlt ledger, the ordered goods and the supplier's price memory. A typical test sets an
 * opening stock, posts through addIn, reads the tables back, and then goes through editIn or
 * deleteIn to see the posting undone. The session's PostOnAudit, AllowNegativeStock and
 * PriceDecimals steer the outcome, so they are set just before the call they should affect. Where
 * message texts are compared, earlier messages are cleared first.
 */
#include "documents/line_stock_checks.h"
#include "purchase_receipt_fixture.h"
#include "foundation/common.h"
#include "test_bills.h"

using qv::Row;
using qv::rowValue;

namespace {

class PurchasePostingTest : public qvtest::ReceiptFixture {
protected:
    // Reads the received quantity from the order's lowest-numbered line only, and a NULL there
    // reads as 0. Tests that care about a later line must query it themselves.
    double order(const QString& no = "DD1") {
        return db().scalar("SELECT BeQuantity FROM DetailInOrder WHERE BillNo = :b ORDER BY ItemIndex LIMIT 1",
                           {{"b", no}})
            .toDouble();
    }
    // The price memory is one row per goods and supplier, with the newest price in Price and older
    // ones in Price2 to Price5. Only supplier S01 is looked up.
    Row memory(const QString& goods = "G1") {
        return db().row("SELECT * FROM SupplierPrice WHERE GoodsId = :g AND Supplier = 'S01'", {{"g", goods}});
    }
};

// A row of 10 units at cost 25 receives 4 units for 11.70 of which 1.70 is tax.
TEST_F(PurchasePostingTest, VatInvoiceLeavesTheTaxOutOfTheCost) {
    opening("G1", "CK1", 10, 25);
    const QString no = addIn({inLine("G1", "CK1", 4, 2.5, 0.17)}, inHeader(QDate(2026, 12, 10), "增值税发票"));
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    const Row s = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 14);
    // 4 x 2.5 = 10 joins the opening 25, and 35 over 14 units leaves the cost price at 2.5. Had
    // the tax been counted, the sum would be 36.7.
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 35);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.5);
    const Row line = db().row("SELECT * FROM DetailGsIn WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(line.value("Sums").toDouble(), 11.7);
    EXPECT_DOUBLE_EQ(line.value("TaxSums").toDouble(), 1.7);
    EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(line.value("CostPrice").toDouble(), 2.5);
    EXPECT_EQ(line.value("ItemIndex").toInt(), 1);

    const Row l = ledger(no, 1);
    EXPECT_EQ(l.value("OpType").toString(), "进货入仓");
    EXPECT_EQ(l.value("Dates").toString(), "2026-12-10");
    EXPECT_DOUBLE_EQ(l.value("InQty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(l.value("Inprice").toDouble(), 2.5);
    // The ledger keeps both figures: InCostSum is the cost without tax, InSum the amount invoiced
    // with it.
    EXPECT_DOUBLE_EQ(l.value("InCostSum").toDouble(), 10);
    EXPECT_DOUBLE_EQ(l.value("InSum").toDouble(), 11.7);
    EXPECT_EQ(l.value("Brief").toString(), "从【供应商一】进货【商品G1】仓库:CK1:张三:备注");
    EXPECT_EQ(l.value("Client").toString(), "S01");
    EXPECT_EQ(l.value("ClientName").toString(), "供应商一");

    const Row m = db().row("SELECT * FROM GoodsIn WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(m.value("Supplier").toString(), "S01");
    EXPECT_EQ(m.value("Operationer").toString(), "E01");
    EXPECT_EQ(m.value("FormType").toString(), "增值税发票");
    EXPECT_EQ(m.value("Operator").toString(), "admin");
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 11.7);
    // isRk marks the receipt as posted to stock. It is 0 when posting waits for the audit, and a
    // later undo goes by it.
    EXPECT_EQ(m.value("isRk").toInt(), 1);
    EXPECT_TRUE(stockHolds());

    // Deleting it lowers the cost sum by exactly the line's cost.
    ASSERT_TRUE(deleteIn(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 25);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, PlainInvoiceCostsTheWholeAmountFreightIncluded) {
    opening("G1", "CK1", 10, 25);
    const QString no = addIn({inLine("G1", "CK1", 4, 2.5, 0.17)});
    ASSERT_FALSE(no.isEmpty());
    const Row s = stock("G1", "CK1");
    // On a plain invoice the tax is part of the cost: 25 + 11.7 = 36.7, and 36.7 / 14 = 2.6214 at
    // four decimals. The ledger's unit price is 11.7 / 4 = 2.925.
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 36.7);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.6214);
    EXPECT_DOUBLE_EQ(ledger(no, 1).value("Inprice").toDouble(), 2.925);

    Row freight = inLine("G2", "CK1", 2, 3, 0.17);
    // inLine has already worked out the amounts without freight, so the fare needs a recompute to
    // reach Sums. That gives 8.02, of which 1.02 is tax, leaving a cost of 7.
    qv::setRowValue(freight, "ysFare", 1.0);
    qv::LinePricing(db(), qv::LinePricingProfile::purchaseReceipt()).recompute(freight, "ysFare");  // 2 x 3 x 1.17 + 1
    ASSERT_FALSE(addIn({freight}, inHeader(QDate(2026, 12, 10), "增值税发票")).isEmpty());
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 7) << "the freight is cost on a VAT invoice too";
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, NewStockRowAndStockThatComesBackToZero) {
    // No stock row yet: created with the line's figures and no last price.
    const QString first = addIn({inLine("G1", "CK2", 3, 2)});
    Row s = stock("G1", "CK2");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 6);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2);
    EXPECT_DOUBLE_EQ(s.value("LastInPrice").toDouble(), 0);
    // The goods record takes the last price from the first receipt on, while the stock row only
    // gets one from the second receipt.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT LastInPrice FROM Goods WHERE Id = 'G1'").toDouble(), 2);
    addIn({inLine("G1", "CK2", 1, 2.2)});
    EXPECT_DOUBLE_EQ(stock("G1", "CK2").value("LastInPrice").toDouble(), 2.2);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT LastInPrice FROM Goods WHERE Id = 'G1'").toDouble(), 2.2);

    // A row at -4 receiving 4 takes the line's cost price.
    qv::session().AllowNegativeStock = true;
    opening("G2", "CK1", -4, -10);
    addIn({inLine("G2", "CK1", 4, 3)});
    s = stock("G2", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 3);
    // The sum is -10 + 12 = 2 although no units are left. A price can't be had by dividing by
    // zero, which is why the line's price of 3 stands in, and the leftover 2 stays on the row.
    EXPECT_DOUBLE_EQ(s.value("CostSum").toDouble(), 2);
    EXPECT_TRUE(stockHolds());
    EXPECT_FALSE(first.isEmpty());
}

// Six receipts on successive days go through a memory of five, so the first price, 10, has dropped
// out at the end. Only the sixth carries a rebate, which must then show on the row.
TEST_F(PurchasePostingTest, PriceMemoryKeepsFivePricesNewestFirst) {
    const double prices[] = {10, 12, 13, 14, 15, 16};
    for (int i = 0; i < 6; ++i) {
        ASSERT_FALSE(addIn({inLine("G1", "CK1", 1, prices[i], 0, i == 5 ? 0.9 : 0)}, inHeader(QDate(2026, 12, i + 1)))
                         .isEmpty());
        const Row m = memory();
        if (i == 0) {
            EXPECT_DOUBLE_EQ(m.value("Price").toDouble(), 10);
            EXPECT_EQ(m.value("InDate").toString(), "2026-12-01");
            EXPECT_TRUE(m.value("InDate2").toString().isEmpty());
        }
        if (i == 1) {
            EXPECT_DOUBLE_EQ(m.value("Price2").toDouble(), 10);
            EXPECT_EQ(m.value("InDate2").toString(), "2026-12-01");
            // The divisor is five even while fewer prices are stored, so the mean starts low and
            // reaches a true average only with the fifth receipt: (10 + 12 + 13 + 14 + 15) / 5 =
            // 12.8.
            EXPECT_DOUBLE_EQ(m.value("avrgprice").toDouble(), 4.4);  // (12 + 10) / 5
        }
        if (i == 4) {
            EXPECT_DOUBLE_EQ(m.value("Price5").toDouble(), 10);
            EXPECT_DOUBLE_EQ(m.value("avrgprice").toDouble(), 12.8);
        }
    }
    const Row m = memory();
    const double expected[] = {16, 15, 14, 13, 12};
    const char* dates[] = {"2026-12-06", "2026-12-05", "2026-12-04", "2026-12-03", "2026-12-02"};
    for (int i = 0; i < 5; ++i) {
        // The newest price has no number in its column name, and the older ones are numbered from
        // 2.
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        EXPECT_DOUBLE_EQ(m.value("Price" + suffix).toDouble(), expected[i]) << i;
        EXPECT_EQ(m.value("InDate" + suffix).toString(), dates[i]) << i;
    }
    EXPECT_DOUBLE_EQ(m.value("avrgprice").toDouble(), 14);
    EXPECT_DOUBLE_EQ(m.value("Rebate").toDouble(), 0.9);
    // Later receipts shift the prices within the same row instead of adding rows.
    EXPECT_EQ(count("SupplierPrice"), 1);
}

// The mean of the five prices is a price: kept at the price decimals, never
// with the residue of binary fractions (28.902000000000005 for 28.902).
TEST_F(PurchasePostingTest, ThePriceMemorysMeanIsKeptAtThePriceDecimals) {
    struct Case {
        int decimals;
        QList<double> prices;  // oldest first
        double mean;
    } cases[] = {
        {2, {12.35, 11.2, 10.05}, 6.72},      // 6.720000000000001 worked out
        {2, {10.04, 10.02, 10.01}, 6.01},     // 6.014
        {3, {28.91, 28.9, 28.9, 28.9, 28.9}, 28.902},
        {4, {0.2, 0.1}, 0.06},                // 0.06000000000000001
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        // Without this the prices of the previous case would shift into the older columns and
        // enter the next mean.
        db().execute("DELETE FROM SupplierPrice");
        // The mean is rounded when a receipt is saved, so the decimals must be set before addIn.
        // With two decimals, 30.07 / 5 = 6.014 is stored as 6.01.
        qv::session().PriceDecimals = c.decimals;
        for (int i = 0; i < c.prices.size(); ++i)
            ASSERT_FALSE(addIn({inLine("G1", "CK1", 1, c.prices[i])}, inHeader(QDate(2026, 12, i + 1))).isEmpty());
        // Exactly, not within a few units of the last place.
        EXPECT_EQ(memory().value("avrgprice").toDouble(), c.mean);
    }
}

// An edit counts as a new purchase for the price memory. The 10 from the first save is not taken
// back but moves to Price2, although the stored receipt now says 11.
TEST_F(PurchasePostingTest, SavingAgainShiftsThePriceMemoryAgain) {
    const QString no = addIn({inLine("G1", "CK1", 1, 10)});
    ASSERT_TRUE(editIn(no, {inLine("G1", "CK1", 1, 11)}));
    const Row m = memory();
    EXPECT_DOUBLE_EQ(m.value("Price").toDouble(), 11);
    EXPECT_DOUBLE_EQ(m.value("Price2").toDouble(), 10);
}

TEST_F(PurchasePostingTest, OrderReceivedQuantityFollowsSavesEditsAndDeletes) {
    db().execute("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, Quantity) VALUES ('DD1', 1, 'G1', 100)");
    // A second order line for the same goods shows that receipts are counted on the first match
    // only and not spread over both.
    db().execute("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, Quantity) VALUES ('DD1', 2, 'G1', 5)");
    const QString a = addIn({inLine("G1", "CK1", 30, 2, 0, 0, "DD1")});
    const QString b = addIn({inLine("G1", "CK1", 20, 2, 0, 0, "DD1"), inLine("G2", "CK1", 1, 2, 0, 0, "DD1")});
    EXPECT_DOUBLE_EQ(order(), 50) << "the first matching order line counts; a goods not ordered changes nothing";
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BeQuantity FROM DetailInOrder WHERE ItemIndex = 2").toDouble(), 0);

    // Saving again takes the stored quantity back before counting the new one.
    ASSERT_TRUE(editIn(b, {inLine("G1", "CK1", 25, 2, 0, 0, "DD1")}));
    EXPECT_DOUBLE_EQ(order(), 55);
    ASSERT_TRUE(editIn(b, {inLine("G1", "CK1", 25, 2, 0, 0, "DD1")}));
    EXPECT_DOUBLE_EQ(order(), 55);
    // A line taken off the order.
    ASSERT_TRUE(editIn(b, {inLine("G1", "CK1", 25, 2)}));
    EXPECT_DOUBLE_EQ(order(), 30);
    ASSERT_TRUE(deleteIn(a));
    EXPECT_DOUBLE_EQ(order(), 0);

    // Stock moving at audit: the order is counted all the same.
    qv::session().PostOnAudit = true;
    const QString c = addIn({inLine("G1", "CK1", 7, 2, 0, 0, "DD1")});
    EXPECT_DOUBLE_EQ(order(), 7);
    ASSERT_TRUE(deleteIn(c));
    EXPECT_DOUBLE_EQ(order(), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, ServiceLineKeepsPricesAndOrderButMovesNoStock) {
    db().execute("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, Quantity) VALUES ('DD2', 1, 'SV', 3)");
    // SV is a service, so its line may come without a warehouse. It still updates the supplier's
    // price, the goods' last price and the order, but leaves no stock row and no ledger row.
    Row sv = inLine("SV", "", 2, 50, 0, 0, "DD2");
    const QString no = addIn({sv, inLine("G1", "CK1", 1, 2)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(memory("SV").value("Price").toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT LastInPrice FROM Goods WHERE Id = 'SV'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(order("DD2"), 2);
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
    EXPECT_EQ(count("GsInOutDlt", "GoodsId = 'SV'"), 0);
    // The line without a warehouse took the header's.
    EXPECT_EQ(db().scalar("SELECT StorageNo FROM DetailGsIn WHERE GoodsId = 'SV'").toString(), "CK1");
    ASSERT_TRUE(deleteIn(no));
    EXPECT_TRUE(stockHolds());
}

// An edit first undoes the stored lines where they were posted, then posts the new ones. CK1
// therefore drops to zero and its ledger row disappears, with no counter-entry written, while CK2
// receives the 6 units.
TEST_F(PurchasePostingTest, EditingMovesTheStockBetweenWarehouses) {
    const QString no = addIn({inLine("G1", "CK1", 5, 2)});
    ASSERT_TRUE(editIn(no, {inLine("G1", "CK2", 6, 2)}));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2) << "the save's undo keeps the cost price";
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 6);
    EXPECT_EQ(count("GsInOutDlt", "StorageNo = 'CK1'"), 0);
    EXPECT_EQ(count("GsInOutDlt", "StorageNo = 'CK2'"), 1);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, EditingUnchangedKeepsQuantityAndCostSum) {
    // The opening 3 units at 7 plus 4 x 2.5 make 7 units at 17. Undoing and posting the same line
    // again must come back to both figures without drift.
    opening("G1", "CK1", 3, 7);
    const QString no = addIn({inLine("G1", "CK1", 4, 2.5), inLine("G2", "CK1", 1, 3)});
    const Row before = stock("G1", "CK1");
    ASSERT_TRUE(editIn(no, {inLine("G1", "CK1", 4, 2.5), inLine("G2", "CK1", 1, 3)}));
    const Row after = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(after.value("Quantity").toDouble(), before.value("Quantity").toDouble());
    EXPECT_DOUBLE_EQ(after.value("CostSum").toDouble(), before.value("CostSum").toDouble());
    // One ledger row per line: the edit replaces the two rows, and opening() adds none of its own.
    EXPECT_EQ(count("GsInOutDlt"), 2);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, DeleteTakingARowToZeroAveragesItsCostPriceWithTheLinePrice) {
    const QString no = addIn({inLine("G1", "CK1", 4, 3)});
    // The stock's cost price is moved away from the line's 3 so that the average can be told from
    // either price: (2 + 3) / 2 = 2.5. At zero units there is no quantity to divide the sum by.
    db().execute("UPDATE GoodsStock SET CostPrice = 2 WHERE GoodsId = 'G1'");
    ASSERT_TRUE(deleteIn(no));
    const Row s = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), 0);
    EXPECT_DOUBLE_EQ(s.value("CostPrice").toDouble(), 2.5);
    EXPECT_TRUE(stockHolds());
}

// The setting in force when a receipt is saved decides whether stock moves, and isRk records the
// outcome. Undo reads that record, not the current setting, so receipts saved under either setting
// can be edited or deleted after a switch.
TEST_F(PurchasePostingTest, PostingAtAuditMovesNothingAndUndoFollowsThePostedFlag) {
    auto& s = qv::session();
    s.PostOnAudit = true;
    const QString later = addIn({inLine("G1", "CK1", 5, 2)});
    ASSERT_FALSE(later.isEmpty());
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsIn WHERE BillNo = :b", {{"b", later}}).toInt(), 0);
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    const Row line = db().row("SELECT * FROM DetailGsIn WHERE BillNo = :b", {{"b", later}});
    EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), 10) << "the line carries its cost all the same";
    ASSERT_TRUE(editIn(later, {inLine("G1", "CK1", 6, 2)}));
    EXPECT_EQ(count("GoodsStock"), 0);

    // A receipt posted before the switch is taken back on delete: its stock is
    // posted, whatever the moment is now.
    s.PostOnAudit = false;
    const QString posted = addIn({inLine("G1", "CK1", 4, 2)});
    s.PostOnAudit = true;
    ASSERT_TRUE(deleteIn(posted));
    // The 4 posted units are gone again, and the other receipt has not added its 6 yet.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());

    // And the unposted one, saved again after the switch back, takes back
    // nothing it never posted.
    s.PostOnAudit = false;
    ASSERT_TRUE(editIn(later, {inLine("G1", "CK1", 6, 2)}));
    // Had the edit taken back the 6 units that were never posted, the result would be 0 instead of
    // 6.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsIn WHERE BillNo = :b", {{"b", later}}).toInt(), 1);
    EXPECT_TRUE(stockHolds());
}

// Undoing a receipt must work even when its stock row no longer exists: the row is created again
// with the receipt's figures negated, -5 units and -5 x 2 = -10.
TEST_F(PurchasePostingTest, UndoRecreatesAStockRowRemovedAtZero) {
    const QString no = addIn({inLine("G1", "CK1", 5, 2)});
    // The goods went out again and the empty row was removed.
    qvtest::TestIssue issue(db());
    QList<Row> out{qvtest::billLine("G1", "CK1", 5, 0)};
    Row om = qvtest::billMaster(QDate(2026, 12, 11), "Client", "C01");
    ASSERT_TRUE(issue.Save(qv::BillState::Add, qv::kNewBillNo, om, out));
    db().execute("DELETE FROM GoodsStock WHERE GoodsId = 'G1' AND Quantity = 0");
    // Needed because the delete takes the stock below zero, which is otherwise refused.
    qv::session().AllowNegativeStock = true;
    ASSERT_TRUE(deleteIn(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), -5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), -10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(PurchasePostingTest, RedReversalReceiptIsNotDeleted) {
    const QString no = addIn({inLine("G1", "CK1", 5, 2)});
    // The flag is set directly in the table, so the refusal has to come from the stored master
    // that the delete loads.
    db().execute("UPDATE GoodsIn SET isRed = 1 WHERE BillNo = :b", {{"b", no}});
    msgs().clear();
    EXPECT_FALSE(deleteIn(no));
    EXPECT_EQ(msgs().texts(), QStringList{"此单是红冲单,不能删除!"});
    // The refusal comes before stock is touched, so the 5 units are still there.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
}

// Covers the two refusals, too little stock and no stock row, and then the setting that lifts
// them. After issuing 8 of 10 units, 2 remain. Taking back 10 is short by 8, and the message
// reports both numbers.
TEST_F(PurchasePostingTest, DeleteThatWouldLeaveTooLittleStockIsRefused) {
    const QString no = addIn({inLine("G1", "CK1", 10, 2)});
    qvtest::TestIssue issue(db());
    QList<Row> out{qvtest::billLine("G1", "CK1", 8, 0)};
    Row om = qvtest::billMaster(QDate(2026, 12, 11), "Client", "C01");
    ASSERT_TRUE(issue.Save(qv::BillState::Add, qv::kNewBillNo, om, out));
    msgs().clear();
    EXPECT_FALSE(deleteIn(no));
    EXPECT_EQ(msgs().texts(), QStringList{"G1 库存数量不足,不能删除!\n仓库:CK1,库存为:2,少了8"});
    EXPECT_EQ(count("GoodsIn"), 1);

    // With the stock row gone the shortage can't be given as a number, so another message is
    // expected.
    db().execute("DELETE FROM GoodsStock");
    db().execute("DELETE FROM GsInOutDlt");
    msgs().clear();
    EXPECT_FALSE(deleteIn(no));
    EXPECT_EQ(msgs().texts(), QStringList{"G1 没有库存数量,不能删除!!"});

    qv::session().AllowNegativeStock = true;
    // With negative stock allowed, the same delete goes through even though there is no stock row
    // to take from.
    EXPECT_TRUE(deleteIn(no));
}

}  // namespace

namespace {

// Checks the way back from the tables to the window: headerOf rebuilds the header from the stored
// master and lines, including the names of the supplier and the clerk. The header's warehouse
// comes from the first line, so the order of the two lines passed to addIn matters.
TEST_F(PurchasePostingTest, LoadedReceiptShowsItsHeaderAndStock) {
    auto h = inHeader(QDate(2026, 12, 9), "收据");
    h.wholeBillDiscount = 95.0;
    h.department = QStringLiteral("采购部");
    h.originalNo = "FP-7";
    const QString no = addIn({inLine("G1", "CK2", 3, 2), inLine("G2", "CK1", 1, 2)}, h);
    qv::PurchaseReceipt bill(db());
    const auto shown = qv::PurchaseReceipt::headerOf(db(), bill.StoredMaster(no), bill.StoredLines(no));
    EXPECT_EQ(shown.date, QDate(2026, 12, 9));
    EXPECT_EQ(shown.supplierCode, "S01");
    EXPECT_EQ(shown.supplierName, "供应商一");
    EXPECT_EQ(shown.clerkName, "张三");
    EXPECT_EQ(shown.storageCode, "CK2") << "the first line's warehouse";
    EXPECT_EQ(shown.invoiceType, "收据");
    EXPECT_DOUBLE_EQ(shown.wholeBillDiscount.toDouble(), 95);
    EXPECT_EQ(shown.department, "采购部");
    EXPECT_EQ(shown.originalNo, "FP-7");

    // The stock popup shows the header warehouse's stock, whatever the line's.
    const auto caption = [&](const Row& line, const QString& text = "CK1") {
        return qv::billStockCaption(db(), bill.ExportStock(), line, "CK1", text).value_or("-");
    };
    // G1 has 3 units in CK2, the line's warehouse, but none in the header's CK1, so 0 is shown.
    EXPECT_EQ(caption(Row{{"GoodsId", "G1"}, {"StorageNo", "CK2"}}), "库存数量:0");
    EXPECT_EQ(caption(Row{{"GoodsId", "G2"}}), "库存数量:1");
    EXPECT_EQ(caption(Row{{"GoodsId", "SV"}}), "-") << "a service keeps the caption";
    EXPECT_EQ(caption(Row{{"GoodsId", "G2"}}, ""), "-") << "so does a header warehouse edit without text";
    EXPECT_EQ(caption(Row{}), "-");
}

}  // namespace
