// The sales issue's posting, with figures worked by hand: prices and costs
// at 4 decimals, amounts at 2.
#include "documents/stock_posting.h"
#include "sales_issue_fixture.h"

using qv::Row;

namespace {

// The tests drive saves, edits and deletes through the fixture's helpers, which build a new
// SalesIssue for each call, so nothing carries over in a bill object from one step to the next.
// What they then compare is read back from the database: bill header, stored lines, stock row and
// stock ledger. `stockHolds()` closes most scenarios as a check across the whole stock, after the
// single figures have been checked.
class SalesPostingTest : public qvtest::SalesIssueFixture {
protected:
    // An empty or missing field reads as 0 here, because an invalid QVariant converts to 0. Where
    // null and zero must be told apart, test `isNull()` on the value itself, as the cleared
    // discount further down does.
    double num(const Row& r, const char* f) { return qv::rowValue(r, f).toDouble(); }
    Row master(const QString& no) { return db().row("SELECT * FROM GoodsOut WHERE BillNo = :b", {{"b", no}}); }
    int ledgerRows(const QString& no) { return count("GsInOutDlt", "BillNo = :b", {{"b", no}}); }
};

TEST_F(SalesPostingTest, ANewBillTakesItsLinesOutAtTheCurrentCost) {
    // The last argument is the worth of the whole quantity, not a unit price: 10 pieces worth 20
    // give a cost price of 2. The issue of 5 therefore costs 10 and leaves 5 worth 10. The sales
    // amount is separate from that: 5 x 3 = 15, with 17 % tax 17.55.
    opening("G1", "CK1", 10, 20);
    const QString no = addOut({outLine("G1", "CK1", 5, 3, 0.17)});
    ASSERT_TRUE(no.startsWith("XS")) << msgs().texts().join("|").toStdString();
    EXPECT_TRUE(msgs().texts().isEmpty());
    const Row line = storedOut(no).value(0);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 10);
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 2);
    EXPECT_DOUBLE_EQ(num(line, "Sums"), 17.55);
    EXPECT_EQ(line.value("ItemIndex").toInt(), 1);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 10);

    const Row l = ledger(no, 1);
    EXPECT_EQ(l.value("OpType").toString(), QStringLiteral("销售出仓"));
    EXPECT_DOUBLE_EQ(num(l, "OutQty"), 5);
    EXPECT_DOUBLE_EQ(num(l, "OutPrice"), 2);
    EXPECT_DOUBLE_EQ(num(l, "OutCostSum"), 10);
    EXPECT_DOUBLE_EQ(num(l, "OutSum"), 17.55);
    // The incoming side of an outgoing ledger row may be stored either as null or as 0; both are
    // accepted.
    EXPECT_TRUE(l.value("InQty").isNull() || num(l, "InQty") == 0);
    EXPECT_EQ(l.value("Brief").toString(), QStringLiteral("销货【商品G1】给【客户一】仓库:CK1:张三:备注"));
    EXPECT_EQ(l.value("Client").toString(), "C01");
    EXPECT_EQ(l.value("ClientName").toString(), QStringLiteral("客户一"));
    EXPECT_EQ(l.value("Dates").toString(), "2026-12-10");

    const Row m = master(no);
    EXPECT_DOUBLE_EQ(num(m, "TotalSum"), 17.55);
    EXPECT_EQ(m.value("Client").toString(), "C01");
    EXPECT_EQ(m.value("Operator").toString(), "admin");
    EXPECT_EQ(m.value("isRk").toInt(), 1);
    // The remembered sale price is the unit price as typed, 3, and not the 3.51 that includes tax.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT LastSalePrice FROM Goods WHERE Id = 'G1'").toDouble(), 3);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesPostingTest, AnEditGoesOutAtTheStoredCostAndACopyAtTheCurrentOne) {
    opening("G1", "CK1", 10, 20);
    const QString no = addOut({outLine("G1", "CK1", 5, 3)});
    // The cost moves: 5 more at 4 make 10 at 30, cost price 3.
    ASSERT_FALSE(addIn({inLine("G1", "CK1", 5, 4)}).isEmpty());
    EXPECT_DOUBLE_EQ(num(stock("G1", "CK1"), "CostPrice"), 3);

    // Edit to 6: the stored 5 come back at their 10 (15 at 40), then 6 go
    // out at the stored cost price 2: 12, leaving 9 at 28.
    QList<Row> lines = storedOut(no);
    // Only the quantity changes. The line read from storage still carries CostPrice 2, and that is
    // the price the edit goes out at, although the stock has meanwhile moved to 3. Its Sums still
    // holds the amount for 5 pieces, which no check below reads.
    lines[0]["Quantity"] = 6.0;
    ASSERT_TRUE(editOut(no, lines)) << msgs().texts().join("|").toStdString();
    Row line = storedOut(no).value(0);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 12);
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 2);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 9);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 28);
    // 28 / 9 = 3.11111, kept at 4 decimals. The copy saved next is costed from this rounded
    // figure: 6 x 3.1111 = 18.6666, so 18.67, which leaves 28 - 18.67 = 9.33 for the last 3
    // pieces.
    EXPECT_DOUBLE_EQ(num(stock("G1", "CK1"), "CostPrice"), 3.1111);
    // Saving again replaces the bill's ledger row; a second row would count the issue twice.
    EXPECT_EQ(ledgerRows(no), 1);
    EXPECT_DOUBLE_EQ(num(ledger(no, 1), "OutCostSum"), 12);
    EXPECT_TRUE(stockHolds());

    // A copy carries the cost price 2 but is new: 6 at 3.1111 = 18.67.
    const QString copy = addOut(storedOut(no));
    ASSERT_FALSE(copy.isEmpty()) << msgs().texts().join("|").toStdString();
    line = storedOut(copy).value(0);
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 18.67);
    EXPECT_DOUBLE_EQ(num(line, "CostPrice"), 3.1111);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 9.33);
    EXPECT_TRUE(stockHolds());

    // Deleting the copy brings its 6 back at 18.67.
    ASSERT_TRUE(deleteOut(copy));
    // The return uses the line's stored cost sum, so 9.33 + 18.67 gives exactly the 28 from before
    // the copy. A return at a recalculated price could leave a rounding difference behind.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 9);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 28);
    EXPECT_EQ(ledgerRows(copy), 0);
    EXPECT_EQ(count("GoodsOut", "BillNo = :b", {{"b", copy}}), 0);
    EXPECT_EQ(count("DetailGsO", "BillNo = :b", {{"b", copy}}), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesPostingTest, AServiceLineMovesNoStockButIsRemembered) {
    db().execute("INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES ('XD1', '2026-12-01', 'C01')");
    db().execute("INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, Quantity) VALUES ('XD1', 1, 'SV', 3)");
    // The line names no warehouse but does name an order. It must come back with the header's CK1,
    // and its 2 pieces must count as delivered on the order line for 3, even though no stock
    // moves.
    Row service = outLine("SV", "", 2, 50, 0, 0, "XD1");
    const QString no = addOut({service});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(prompted, 0) << "a service needs no cost price";
    const Row line = storedOut(no).value(0);
    EXPECT_EQ(line.value("StorageNo").toString(), "CK1") << "the header warehouse";
    EXPECT_DOUBLE_EQ(num(line, "CostSum"), 0);
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'SV'"), 0);
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Price FROM ClientPrice WHERE GoodsId = 'SV' AND Client = 'C01'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT LastSalePrice FROM Goods WHERE Id = 'SV'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = 'XD1'").toDouble(), 2);
}

TEST_F(SalesPostingTest, ThePriceMemoryIsInsertedThenUpdated) {
    opening("G1", "CK1", 10, 20);
    // The rebate is remembered beside the price and not worked into it: the row holds 3 and 0.9,
    // not 2.7. The second sale has no rebate, and its 0 must overwrite the 0.9 instead of leaving
    // the old discount in place.
    ASSERT_FALSE(addOut({outLine("G1", "CK1", 1, 3, 0, 0.9)}).isEmpty());
    Row memory = db().row("SELECT * FROM ClientPrice WHERE GoodsId = 'G1' AND Client = 'C01'");
    EXPECT_DOUBLE_EQ(num(memory, "Price"), 3);
    EXPECT_DOUBLE_EQ(num(memory, "Rebate"), 0.9);
    ASSERT_FALSE(addOut({outLine("G1", "CK1", 1, 3.5)}).isEmpty());
    memory = db().row("SELECT * FROM ClientPrice WHERE GoodsId = 'G1' AND Client = 'C01'");
    EXPECT_DOUBLE_EQ(num(memory, "Price"), 3.5);
    EXPECT_DOUBLE_EQ(num(memory, "Rebate"), 0);
    // The count has no filter, so it also shows that the second sale added no row for this client
    // and goods.
    EXPECT_EQ(count("ClientPrice"), 1);
}

TEST_F(SalesPostingTest, DeliveredQuantitiesFollowSavesResavesAndDeletes) {
    opening("G1", "CK1", 20, 40);
    db().execute("INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES ('XD1', '2026-12-01', 'C01')");
    db().execute("INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, Quantity) VALUES "
                 "('XD1', 1, 'G1', 10), ('XD1', 2, 'G1', 5), ('XD1', 3, 'G2', 5)");
    const auto delivered = [&](int item) {
        return db().scalar("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = 'XD1' AND ItemIndex = :i",
                           {{"i", item}})
            .toDouble();
    };
    // XD1 has two lines for G1, and the 4 pieces go to the first of them. The second sales line
    // names XD9, an order that does not exist here; the save must still succeed, and its 1 piece
    // must not end up on XD1.
    const QString no = addOut({outLine("G1", "CK1", 4, 3, 0, 0, "XD1"), outLine("G1", "CK1", 1, 3, 0, 0, "XD9")});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_DOUBLE_EQ(delivered(1), 4) << "the first line of the goods only";
    EXPECT_DOUBLE_EQ(delivered(2), 0);
    EXPECT_DOUBLE_EQ(delivered(3), 0);

    QList<Row> lines = storedOut(no);
    // The delivered figure goes 4 - 4 + 3 = 3. Adding the new quantity without first taking back
    // the stored one would give 7.
    lines[0]["Quantity"] = 3.0;
    ASSERT_TRUE(editOut(no, lines));
    EXPECT_DOUBLE_EQ(delivered(1), 3) << "a re-save takes the stored 4 back first";
    ASSERT_TRUE(deleteOut(no));
    EXPECT_DOUBLE_EQ(delivered(1), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesPostingTest, PostingAtAuditMovesNothingAndUndoFollowsThePostedFlag) {
    auto& s = qv::session();
    s.PostOnAudit = true;
    // G2 has no stock row at all, so a save that posted would have to ask for a cost price. That
    // makes the prompt count of 0 proof that posting was skipped.
    const QString no = addOut({outLine("G2", "CK2", 4, 5)});
    ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(prompted, 0) << "neither the cost price nor the stock is asked";
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_EQ(master(no).value("isRk").toInt(), 0);
    EXPECT_EQ(count("ClientPrice"), 1) << "the price memory is kept at save either way";

    // Posting at save again: the unposted version takes nothing back; the
    // new one goes out (negative stock allowed, at the cost price given).
    s.PostOnAudit = false;
    s.AllowNegativeStock = true;
    ASSERT_TRUE(editOut(no, storedOut(no))) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(prompted, 1);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), -4);
    // Without stock to take a cost from, the price answered at the prompt is used: 4 x 1.5 = 6,
    // booked as a negative cost beside the negative quantity.
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), -6);
    EXPECT_EQ(master(no).value("isRk").toInt(), 1);
    EXPECT_TRUE(stockHolds());

    // Posting at audit once more: deleting the posted bill still takes it back.
    s.PostOnAudit = true;
    // The delete goes by the bill's own isRk flag, which the last save set to 1, and not by the
    // current setting. If it followed the setting, the -4 pieces and the ledger row would stay
    // behind.
    ASSERT_TRUE(deleteOut(no));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 0);
    EXPECT_EQ(ledgerRows(no), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesPostingTest, AHeaderFieldClearedWhileEditingIsCleared) {
    opening("G1", "CK1", 10, 20);
    auto h = outHeader();
    h.remark = QStringLiteral("先付款");
    h.wholeBillDiscount = 95.0;
    h.deliveryAddress = QStringLiteral("仓库门口");
    h.invoiceType = QStringLiteral("收据");
    h.department = QStringLiteral("销售部");
    const QString no = addOut({outLine("G1", "CK1", 1, 3)}, h);
    ASSERT_FALSE(no.isEmpty());

    // Saved again unchanged: everything stays.
    const qv::SalesIssueHeader shown = qv::SalesIssue::headerOf(db(), master(no), storedOut(no));
    EXPECT_EQ(shown.remark, QStringLiteral("先付款"));
    EXPECT_DOUBLE_EQ(shown.wholeBillDiscount.toDouble(), 95);
    EXPECT_EQ(shown.deliveryAddress, QStringLiteral("仓库门口"));
    EXPECT_EQ(shown.storageCode, "CK1");
    auto again = shown;
    again.date = QDate(2026, 12, 10);
    ASSERT_TRUE(editOut(no, storedOut(no), again));
    Row m = master(no);
    EXPECT_EQ(m.value("Remark").toString(), QStringLiteral("先付款"));
    EXPECT_DOUBLE_EQ(num(m, "AZhe"), 95);
    EXPECT_EQ(m.value("FormType").toString(), QStringLiteral("收据"));
    EXPECT_EQ(m.value("Department").toString(), QStringLiteral("销售部"));

    // Remark and discount emptied: stored empty.
    again.remark.clear();
    // An invalid QVariant means no discount was entered and must be stored as null, which is why
    // the column is tested with `isNull()`: through `num` a stored 0 would look the same.
    again.wholeBillDiscount = QVariant();
    ASSERT_TRUE(editOut(no, storedOut(no), again));
    m = master(no);
    EXPECT_TRUE(m.value("Remark").toString().isEmpty());
    EXPECT_TRUE(m.value("AZhe").isNull());
    // Clearing two fields must leave the others alone, so the delivery address is still there.
    EXPECT_EQ(m.value("DeliAddr").toString(), QStringLiteral("仓库门口"));
}

}  // namespace
