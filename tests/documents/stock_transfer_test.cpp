// Transfers between two warehouses: validation, posting and its reversal.
#include "stock_documents_fixture.h"

namespace {

using qv::Messages;

// Saves, edits and deletes transfers through the fixture's helpers, then checks the stock rows,
// the ledger rows, the stored document and the messages. A typical test lays down opening stock,
// calls addMove, which returns the new number or an empty string when the document is refused, and
// then passes that number to editMove or deleteMove. The out side is valued at the warehouse's own
// cost and the in side at the line's price, so the two sides of one transfer can differ in value.
// Session settings and queued answers must be in place before the call they are meant for.
class StockTransferTest : public qvtest::StockDocFixture {};

TEST_F(StockTransferTest, TheWorkedExampleMovesCostOutAndPriceInAndADeleteTakesItBack) {
    opening("G1", "CK1", 10, 50);
    opening("G1", "CK2", 2, 8);
    const QString no = addMove({moveLine("G1", 4, 6)});
    ASSERT_TRUE(no.startsWith("DB")) << msgs().lastText().toStdString();

    // CK1 gives up 4 of its 10 pieces at its own cost of 5, so its 50 falls by 20 to 30; the
    // line's price of 6 plays no part here.
    const qv::Row out = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(out.value("Quantity").toDouble(), 6);
    EXPECT_DOUBLE_EQ(out.value("CostPrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(out.value("CostSum").toDouble(), 30);
    // CK2 gains 4 pieces at the price 6: 8 + 24 = 32 for 6 pieces. The price is 32 / 6 rounded to
    // 5.33, while the sum stays at 32 and is not recomputed as 6 x 5.33 = 31.98.
    const qv::Row in = stock("G1", "CK2");
    EXPECT_DOUBLE_EQ(in.value("Quantity").toDouble(), 6);
    EXPECT_DOUBLE_EQ(in.value("CostPrice").toDouble(), 5.33);
    EXPECT_DOUBLE_EQ(in.value("CostSum").toDouble(), 32);

    // The stored line keeps both values: CostSum is 4 x 5 at the cost of the out-warehouse, Sums
    // is 4 x 6 at the line's price.
    const qv::Row line = db().row("SELECT * FROM DetailGsM WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(line.value("StorageNo1").toString(), "CK1");
    EXPECT_EQ(line.value("StorageNo2").toString(), "CK2");
    EXPECT_EQ(line.value("ItemIndex").toInt(), 1);
    EXPECT_DOUBLE_EQ(line.value("CostPrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), 20);
    EXPECT_DOUBLE_EQ(line.value("Sums").toDouble(), 24);

    const qv::Row outRow = ledgerRow(no, "调拨出仓", "CK1");
    EXPECT_DOUBLE_EQ(outRow.value("OutQty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(outRow.value("OutPrice").toDouble(), 5);
    EXPECT_DOUBLE_EQ(outRow.value("OutCostSum").toDouble(), 20);
    EXPECT_DOUBLE_EQ(outRow.value("OutSum").toDouble(), 24);
    EXPECT_EQ(outRow.value("Brief").toString(), QStringLiteral("出库【商品G1】 仓库:CK1:张三"));
    // On the in side the line's price is the cost, so InCostSum equals InSum, where the out row
    // has 20 against 24.
    const qv::Row inRow = ledgerRow(no, "调拨入仓", "CK2");
    EXPECT_DOUBLE_EQ(inRow.value("InQty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(inRow.value("Inprice").toDouble(), 6);
    EXPECT_DOUBLE_EQ(inRow.value("InCostSum").toDouble(), 24);
    EXPECT_DOUBLE_EQ(inRow.value("InSum").toDouble(), 24);
    EXPECT_EQ(inRow.value("Brief").toString(), QStringLiteral("入库【商品G1】 仓库:CK2:张三"));

    const qv::Row master = db().row("SELECT * FROM GoodsMove WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(master.value("TotalSum").toDouble(), 24);
    // 1 marks a transfer whose stock has moved; one saved while posting waits for the audit stores
    // 0.
    EXPECT_EQ(master.value("isRk").toInt(), 1);
    EXPECT_EQ(master.value("Department").toString(), QStringLiteral("仓储部"));
    EXPECT_TRUE(stockHolds());

    // The undo has to take the line's 24 out of CK2, not 4 x the rounded 5.33 = 21.32, or 32 would
    // not come back to 8 and the price to 4. CK1 gets back the 20 it gave up at cost, not the 24
    // of the price.
    ASSERT_TRUE(deleteMove(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 50);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 2);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK2"), 4);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK2"), 8);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
    EXPECT_EQ(count("DetailGsM"), 0);
    EXPECT_TRUE(stockHolds());
}

// At quantity zero the cost price can't be had by dividing sum by quantity, so the mean of the old
// price and the line's price is expected. In the first case -4 + 4 = 0 pieces, the price is (3 +
// 6) / 2 = 4.5 and a sum of -12 + 24 = 12 remains.
TEST_F(StockTransferTest, AnInWarehouseComingToZeroTakesTheUnroundedHalfSum) {
    qv::session().AllowNegativeStock = true;
    struct Case {
        double inQty, inPrice, inSum, linePrice, expectedPrice;
    };
    // The Part's example, and one whose half-sum has more decimals than the
    // account set's prices.
    for (const Case& c : {Case{-4, 3, -12, 6, 4.5}, Case{-4, 3.33, -13.32, 6.01, 4.67}}) {
        SCOPED_TRACE(c.linePrice);
        // Both cases use the same goods and warehouses, so stock, opening rows and ledger are
        // emptied before each; otherwise the second would start from what the first left.
        db().execute("DELETE FROM GoodsStock");
        db().execute("DELETE FROM FirstStock");
        db().execute("DELETE FROM GsInOutDlt");
        opening("G1", "CK1", 10, 50);
        opening("G1", "CK2", c.inQty, c.inSum);
        // Sets the old price itself, so that the half-sum starts from exactly the case's value.
        db().execute("UPDATE GoodsStock SET CostPrice = :p WHERE StorageNo = 'CK2'", {{"p", c.inPrice}});
        ASSERT_FALSE(addMove({moveLine("G1", 4, c.linePrice)}).isEmpty());
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
        EXPECT_DOUBLE_EQ(costPrice("G1", "CK2"), (c.inPrice + c.linePrice) / 2);
        // A sum stays on the row although no pieces are left. The tolerance is for decimals such
        // as -13.32 + 24.04, which binary doubles don't hold exactly.
        EXPECT_NEAR(stockCost("G1", "CK2"), c.inSum + 4 * c.linePrice, 1e-9);
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(StockTransferTest, MissingRowsAreCreatedAndLinesOfOneGoodsAccumulate) {
    qv::session().AllowNegativeStock = true;
    opening("G2", "CK1", 5, 15);
    // G1 lies nowhere: out of CK1 at the line's price, into CK2 as the line.
    // G2 leaves CK1 twice; the second line meets the first one's stock.
    msgs().answerYes();  // G1 has no cost in CK1: take its reference price
    const QString no = addMove({moveLine("G1", 3, 2.5), moveLine("G2", 2, 3), moveLine("G2", 2, 4)});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    // With no row to take a cost from, the line's price 2.5 serves for the out side too: -3
    // pieces, -7.5. Quantity and sum are both negative, so the price stays positive.
    const qv::Row g1Out = stock("G1", "CK1");
    EXPECT_DOUBLE_EQ(g1Out.value("Quantity").toDouble(), -3);
    EXPECT_DOUBLE_EQ(g1Out.value("CostPrice").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(g1Out.value("CostSum").toDouble(), -7.5);
    const qv::Row g1In = stock("G1", "CK2");
    EXPECT_DOUBLE_EQ(g1In.value("Quantity").toDouble(), 3);
    EXPECT_DOUBLE_EQ(g1In.value("CostPrice").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(g1In.value("CostSum").toDouble(), 7.5);
    // Both G2 lines leave at the cost 3, whatever their own prices: 5 - 2 - 2 = 1 piece and 15 - 6
    // - 6 = 3.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 1);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 3);
    // In: 6 then 8 at the line prices: 4 pieces, 14, 3.5 each.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 4);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), 14);
    EXPECT_DOUBLE_EQ(costPrice("G2", "CK2"), 3.5);
    // ItemIndex numbers the lines over the whole document and doesn't start again for another
    // goods.
    EXPECT_EQ(db().scalar("SELECT group_concat(ItemIndex) FROM GsInOutDlt WHERE BillNo = :b AND OpType = '调拨入仓'",
                          {{"b", no}})
                  .toString(),
              "1,2,3");
    EXPECT_TRUE(stockHolds());
    ASSERT_TRUE(deleteMove(no));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 15);
    // The delete brings the created row back to a quantity of 0.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

// Out and in meet in one stock row, so the in side has to build on what the out side has just left
// there. The quantity comes out even, but the cost rises by the gap between price and cost: 4 x (6
// - 5) = 4.
TEST_F(StockTransferTest, TheSameWarehouseOnBothSidesKeepsTheQuantity) {
    opening("G1", "CK1", 10, 50);
    const QString no = addMove({moveLine("G1", 4, 6)}, moveHeader("CK1", "CK1"));
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    // 30 left at cost 5, then 24 in at the price 6.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 54);
    EXPECT_DOUBLE_EQ(costPrice("G1", "CK1"), 5.4);
    // One out row and one in row are written even though they name the same warehouse.
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 2);
    EXPECT_TRUE(stockHolds());
    ASSERT_TRUE(deleteMove(no));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    // The undo reverses both sides at their own values: 54 - 24 + 20 = 50.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 50);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockTransferTest, ServicesAreStockCheckedButMoveNothing) {
    // With negative stock forbidden a service without a stock row is asked
    // about and then refused, like any goods.
    msgs().answerYes();
    // The queued Yes settles the question about the cost, yet the stock check that follows still
    // refuses the document.
    EXPECT_TRUE(addMove({moveLine("SV", 1, 10)}).isEmpty());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("SV没有库存成本价,是否将\"进货参考价\"做成本价(否则先商品入库)?"),
                                           QStringLiteral("SV 没有库存数量!")}));
    // With negative stock allowed the question is still asked, hence the second queued answer, but
    // the quantity check no longer refuses.
    qv::session().AllowNegativeStock = true;
    msgs().answerYes();
    const QString no = addMove({moveLine("SV", 1, 10)});
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    // The document line is stored in full, with both warehouses and its index, though neither
    // stock nor ledger gets a row.
    const qv::Row line = db().row("SELECT * FROM DetailGsM WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(line.value("StorageNo1").toString(), "CK1");
    EXPECT_EQ(line.value("StorageNo2").toString(), "CK2");
    EXPECT_EQ(line.value("ItemIndex").toInt(), 1);
    ASSERT_TRUE(deleteMove(no));
    EXPECT_EQ(count("GoodsStock"), 0);
}

TEST_F(StockTransferTest, AtAuditNothingMovesAndTheStoredFlagDecidesTheUndo) {
    opening("G1", "CK1", 10, 50);
    qv::session().PostOnAudit = true;
    const QString unposted = addMove({moveLine("G1", 4, 6)});
    ASSERT_FALSE(unposted.isEmpty());
    // The transfer is stored, but the flag 0 says that its stock has not moved. Editing and
    // deleting it must therefore leave CK1 at its 10.
    EXPECT_EQ(db().scalar("SELECT isRk FROM GoodsMove WHERE BillNo = :b", {{"b", unposted}}).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    ASSERT_TRUE(editMove(unposted));
    ASSERT_TRUE(deleteMove(unposted));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);

    // A transfer posted at save is taken back when deleted after the
    // posting moment changed; one saved at audit time never is.
    qv::session().PostOnAudit = false;
    const QString posted = addMove({moveLine("G1", 4, 6)});
    qv::session().PostOnAudit = true;
    const QString waiting = addMove({moveLine("G1", 1, 6)});
    // Both deletes run under the same setting, so the setting can't be what tells them apart.
    // Undoing the waiting transfer as well would leave CK1 at 11 and CK2 at -1 instead of 10 and
    // 0.
    ASSERT_TRUE(deleteMove(waiting));
    ASSERT_TRUE(deleteMove(posted));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockTransferTest, AnEditSavedUnchangedKeepsTheQuantities) {
    opening("G1", "CK1", 10, 50);
    opening("G1", "CK2", 2, 8);
    const QString no = addMove({moveLine("G1", 4, 6), moveLine("G1", 3, 5)});
    ASSERT_FALSE(no.isEmpty());
    ASSERT_TRUE(editMove(no)) << msgs().lastText().toStdString();
    // The old version is taken back before the new one counts: 10 - 4 - 3 = 3 and 2 + 4 + 3 = 9.
    // Posting on top of the old version would give -4 and 16.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 9);
    // Two lines with an out row and an in row each; the rows of the first save are replaced, not
    // added to.
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 4);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockTransferTest, AnInRowRemovedBeforeTheDeleteIsRecreated) {
    // Needed for the delete below, which takes 4 pieces out of a warehouse that no longer holds
    // them.
    qv::session().AllowNegativeStock = true;
    opening("G1", "CK1", 10, 50);
    const QString no = addMove({moveLine("G1", 4, 6)});
    ASSERT_FALSE(no.isEmpty());
    // Sold out of CK2 meanwhile, and the empty stock row removed.
    qv::TQVExportStock(db()).WriteStockLedger(qv::TQVExportStock::Out, QDate(2026, 12, 11), "XS00000000001", "销售出仓",
                                              "G1", "CK2", 4, 6, 24, {}, 1, 30, {}, {});
    db().execute("DELETE FROM GoodsStock WHERE StorageNo = 'CK2'");
    ASSERT_TRUE(deleteMove(no));
    // Taking back 4 pieces worth 24 from nothing gives -4 and -24, at a price of 6. With the
    // transfer's ledger rows gone, the sale of 4 is what stands behind the -4.
    const qv::Row in = stock("G1", "CK2");
    EXPECT_DOUBLE_EQ(in.value("Quantity").toDouble(), -4);
    EXPECT_DOUBLE_EQ(in.value("CostSum").toDouble(), -24);
    EXPECT_DOUBLE_EQ(in.value("CostPrice").toDouble(), 6);
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockTransferTest, ValidationRefusesInItsOrder) {
    opening("G1", "CK1", 3, 15);
    opening("G2", "CK2", 3, 9);
    struct Case {
        const char* what;
        // Runs after the settings are reset and before the save, for a case that needs another
        // setting.
        std::function<void()> prepare;
        QList<qv::Row> lines;
        QStringList answers;  // "Y"/"N" for the questions
        // All messages expected, in order; a further message from a later check fails the case
        // too.
        QStringList texts;
    };
    // Every case is refused, so all of them meet the same opening stock. Quantities of one goods
    // are added up before the check: 2 + 2 = 4 against 3 is 1 short. A negative line takes from
    // the in-warehouse, yet G2 is refused for its missing row in CK1 even though CK2 holds 3.
    const QList<Case> cases{
        {"a zero quantity, even at audit", [] { qv::session().PostOnAudit = true; }, {moveLine("G1", 0, 5)}, {},
         {QStringLiteral("G1数量为零,不能存盘!")}},
        {"no cost row, and No", [] {}, {moveLine("G2", 1, 5)}, {"N"},
         {QStringLiteral("G2没有库存成本价,是否将\"进货参考价\"做成本价(否则先商品入库)?")}},
        {"no cost row, Yes, then no stock", [] {}, {moveLine("G2", 1, 5)}, {"Y"},
         {QStringLiteral("G2没有库存成本价,是否将\"进货参考价\"做成本价(否则先商品入库)?"), QStringLiteral("G2 没有库存数量!")}},
        {"two lines together beyond the stock", [] {}, {moveLine("G1", 2, 5), moveLine("G1", 2, 5)}, {},
         {QStringLiteral("G1 库存数量不足!\n库存为:3,少了1")}},
        {"a negative line against the in-warehouse", [] {}, {moveLine("G1", -5, 5)}, {},
         {QStringLiteral("G1 没有库存数量!")}},
        // CK1 holds no G2: a line of any sign takes nothing out of it.
        {"a negative line out of a warehouse without the goods", [] {}, {moveLine("G2", -2, 5)}, {"Y"},
         {QStringLiteral("G2没有库存成本价,是否将\"进货参考价\"做成本价(否则先商品入库)?"), QStringLiteral("G2 没有库存数量!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        qv::session().PostOnAudit = false;
        c.prepare();
        for (const QString& a : c.answers) msgs().answer(a == "Y" ? Messages::Button::Yes : Messages::Button::No);
        EXPECT_TRUE(addMove(c.lines).isEmpty());
        EXPECT_EQ(msgs().texts(), c.texts);
    }
    qv::session().PostOnAudit = false;
    // Into CK1, which holds 3 of G1: a line of -5 leaves it 2 short.
    msgs().clear();
    // Gives the out-warehouse a G1 row with no pieces, so that the refusal comes from CK1's
    // quantity and not from a missing row.
    setStock("G1", "CK2", 0, 5, 0);
    EXPECT_TRUE(addMove({moveLine("G1", -5, 5)}, moveHeader("CK2", "CK1")).isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 库存数量不足!\n库存为:3,少了2"));

    msgs().clear();
    qv::StockTransferHeader noIn = moveHeader();
    noIn.inName.clear();
    EXPECT_TRUE(addMove({moveLine("G1", 1, 5)}, noIn).isEmpty());
    EXPECT_TRUE(addMove({}).isEmpty());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("请输入调出仓和调入仓,否则不能保存!"),
                                           QStringLiteral("请输入业务明细数据,否则不能保存!")}));
    // No refused attempt above may leave a document or a ledger row behind.
    EXPECT_EQ(count("GoodsMove"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

TEST_F(StockTransferTest, AnEditCountsWhatTheStoredLinesTookOut) {
    opening("G1", "CK1", 10, 50);
    const QString no = addMove({moveLine("G1", 10, 5)});
    ASSERT_FALSE(no.isEmpty());
    ASSERT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    // The stored 10 counts back in: the same line saves again.
    EXPECT_TRUE(editMove(no)) << msgs().lastText().toStdString();
    // One more piece than the stored version took does not.
    msgs().clear();
    // 11 wanted less 10 counted back is 1 short. The message still names the stock as it stands,
    // 0, and not the 10 that are available to this edit.
    EXPECT_FALSE(editMove(no, QList<qv::Row>{moveLine("G1", 11, 5)}));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足!\n库存为:0,少了1")});
    EXPECT_TRUE(stockHolds());
}

TEST_F(StockTransferTest, AServiceLineCountsItsStoredQuantityBack) {
    // Saved while negative stock was allowed; the service moved nothing.
    qv::session().AllowNegativeStock = true;
    msgs().answerYes();
    const QString no = addMove({moveLine("SV", 5, 10)});
    ASSERT_FALSE(no.isEmpty()) << msgs().lastText().toStdString();
    qv::session().AllowNegativeStock = false;
    // Unchanged, it saves again: its stored 5 count back as any goods' do.
    msgs().clear();
    // The service still has no stock row to take a cost from, so the question comes again at each
    // save and needs its own answer.
    msgs().answerYes();
    EXPECT_TRUE(editMove(no)) << msgs().texts().join("|").toStdString();
    // One more than the stored version does not.
    msgs().clear();
    msgs().answerYes();
    // 6 less the stored 5 is 1 short. With a stored quantity to count back, the missing stock row
    // reads as a stock of 0, where a new document is told that there is no stock at all.
    EXPECT_FALSE(editMove(no, QList<qv::Row>{moveLine("SV", 6, 10)}));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("SV 库存数量不足!\n库存为:0,少了1"));
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

TEST_F(StockTransferTest, ADeleteThatWouldTakeTooMuchOutOfTheInWarehouseIsRefused) {
    opening("G1", "CK1", 10, 50);
    const QString no = addMove({moveLine("G1", 4, 5)});
    ASSERT_FALSE(no.isEmpty());
    // Three of the four pieces left CK2 meanwhile.
    qv::TQVExportStock(db()).MoveStockAtCost(qv::TQVExportStock::Out, "G1", "CK2", 3, 0);
    // The delete has to take all 4 pieces back out of CK2, which has 1 left: 3 short. The refusal
    // leaves the document in place.
    EXPECT_FALSE(deleteMove(no));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 库存数量不足,不能删除!\n仓库:CK2,库存为:1,少了3"));
    EXPECT_EQ(count("GoodsMove"), 1);
    // Without any row in CK2 the delete is refused with a different message, which names no
    // quantities.
    db().execute("DELETE FROM GoodsStock WHERE StorageNo = 'CK2'");
    EXPECT_FALSE(deleteMove(no));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 没有库存数量,不能删除!!"));
}

}  // namespace
