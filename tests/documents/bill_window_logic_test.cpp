/*
 * Exercises BillWindowLogic without a window: loading the list, stepping, adding, copying,
 * editing, saving, deleting and the footer totals. Tests put documents in the database, build a
 * store and a logic object on it, and load a list before they step or start a new document. EditNo
 * tells what is in hand: empty for nothing, kNewBillNo for an unsaved document, otherwise the
 * stored number. Expected numbers count the receipts saved earlier in the same test, so one more
 * storeReceipt call shifts them. Refusals are checked through the return value and, where one is
 * shown, the last message.
 */
#include "bill_window_fixture.h"
#include "documents/bill_window_logic.h"

using qv::BillState;
using qv::BillWindowLogic;
using qv::Messages;
using qv::Row;
using qvtest::billLine;
using qvtest::TestReceipt;
using Move = BillWindowLogic::Move;

namespace {

class BillWindowLogicTest : public qvtest::BillWindowFixture {
protected:
    // The numbers in the list, in its order.
    static QStringList listed(BillWindowLogic& w) {
        QStringList out;
        // Reads by row index, so collecting the numbers needs no cursor move; the current record
        // matters to the steps that follow.
        for (int r = 0; r < w.master().recordCount(); ++r) out << w.master().valueAt(r, "BillNo").toString();
        return out;
    }

    // Appends a line and posts it. Price is left unset, so a cost can come from Sums and Quantity
    // alone.
    static void addLine(BillWindowLogic& w, const QString& goods, double qty, double sums) {
        w.lines().append();
        w.lines().setValue("GoodsId", goods);
        w.lines().setValue("StorageNo", "CK1");
        w.lines().setValue("Quantity", qty);
        w.lines().setValue("Sums", sums);
        w.lines().post();
    }
};

// The first and last receipts lie one day outside December, which checks both ends of the month.
// The 31st is saved before the 1st, so date order differs from saving order.
TEST_F(BillWindowLogicTest, TheListHoldsTheBusinessMonthAndASearchedRange) {
    const QString nov = storeReceipt({2026, 11, 30}, {billLine("G1", "CK1", 1, 2)});
    const QString dec1 = storeReceipt({2026, 12, 31}, {billLine("G1", "CK1", 1, 2)});
    const QString dec2 = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    storeReceipt({2027, 1, 1}, {billLine("G1", "CK1", 1, 2)});

    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    EXPECT_EQ(listed(w), (QStringList{dec2, dec1}));  // date order
    // The first record is current after loading, though no document is shown yet.
    EXPECT_EQ(w.master().recNo(), 1);

    // A document of another month is reached through a searched range, and
    // the list then stays on that range.
    w.openRange({2026, 11, 1}, {2026, 11, 30});
    // The number contains letters, so lower case shows that locate ignores case, while EditNo gets
    // the stored spelling.
    ASSERT_TRUE(w.locate(nov.toLower()));
    EXPECT_EQ(w.EditNo, nov);
    EXPECT_EQ(store.CurrentBillNo(), nov);
    EXPECT_EQ(w.lines().recordCount(), 1);
    EXPECT_EQ(w.lines().value("GoodsName").toString(), QStringLiteral("螺丝"));
    // Reloading must repeat the searched range and not fall back to the month; the December
    // receipt therefore stays out of reach.
    w.reloadList();
    EXPECT_EQ(listed(w), QStringList{nov});
    EXPECT_FALSE(w.locate(dec1));
}

// The two dates lie almost seven years apart, so a list limited to the business month would miss
// PF1. A plain BillStore is used because the tables are GoodsMix and DetailGsMix, not those of a
// receipt.
TEST_F(BillWindowLogicTest, TheRecipeBillListsEveryDocument) {
    db().execute("INSERT INTO GoodsMix (BillNo, Dates) VALUES ('PF1', '2020-01-05'), ('PF2', '2026-12-02')");
    qv::BillStore store(db(), {"GoodsMix", "DetailGsMix", "BillNo"}, "FrmBillMix");
    BillWindowLogic w(db(), store);
    w.openMonthList();
    EXPECT_EQ(listed(w), (QStringList{"PF1", "PF2"}));
}

// Receipts of two users alternate by date (a1, o1, a2, o2), so a step from o1 has to pass over a2
// to reach o2.
TEST_F(BillWindowLogicTest, OperatorsStepOnlyThroughTheirOwnDocuments) {
    qv::session().OwnBillsOnly = true;
    const QString a1 = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    loginAs("op1");
    const QString o1 = storeReceipt({2026, 12, 2}, {billLine("G1", "CK1", 1, 2)});
    loginAs("admin", QStringLiteral("超级用户"));
    const QString a2 = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 1, 2)});
    loginAs("op1");
    const QString o2 = storeReceipt({2026, 12, 4}, {billLine("G1", "CK1", 1, 2)});

    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    EXPECT_EQ(listed(w), (QStringList{o1, o2}));
    QStringList reached;
    // Seen from op1 the list is o1, o2. First gives o1 and Next gives o2; the second Next and Last
    // stay on o2; Prior returns to o1 and the last Prior stays there.
    for (Move m : {Move::First, Move::Next, Move::Next, Move::Last, Move::Prior, Move::Prior}) {
        w.step(m);
        reached << w.EditNo;
    }
    EXPECT_EQ(reached, (QStringList{o1, o2, o2, o2, o1, o1}));
    w.openRange({2026, 1, 1}, {2026, 12, 31});
    EXPECT_EQ(listed(w), (QStringList{o1, o2}));

    // Another duty sees every document; so does an operator when the account
    // set does not restrict them.
    loginAs("boss", QStringLiteral("超级用户"));
    w.openMonthList();
    EXPECT_EQ(listed(w), (QStringList{a1, o1, a2, o2}));
    loginAs("op1");
    // The setting is read when the list is loaded, so it takes effect with the next openMonthList.
    qv::session().OwnBillsOnly = false;
    w.openMonthList();
    EXPECT_EQ(listed(w).size(), 4);
}

TEST_F(BillWindowLogicTest, SteppingHitsTheEndsOnlyWhenItCannotMove) {
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    // With no rows a step returns shown = false and leaves EditNo empty, so a caller must test
    // shown before displaying anything.
    EXPECT_FALSE(w.step(Move::Next).shown);  // empty list: nothing shown
    EXPECT_TRUE(w.EditNo.isEmpty());

    const QString b1 = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    const QString b2 = storeReceipt({2026, 12, 2}, {billLine("G1", "CK1", 2, 4), billLine("G2", "CK1", 1, 3)});
    const QString b3 = storeReceipt({2026, 12, 3}, {billLine("G1", "CK1", 1, 2)});
    // The list was loaded while the table was empty, so it is loaded again to take in the three
    // receipts.
    w.openMonthList();

    // One step and its expected outcome. Each case starts where the one before it ended, so their
    // order matters.
    struct Case {
        Move move;
        QString shown;
        bool hitStart, hitEnd;
    };
    // Prior on the fresh list cannot move, so it shows b1 and reports the start. Next reaches b3
    // without reporting the end; the following Next, which cannot move, does. First and Last
    // report their end even when they moved, as First does from b2 to b1.
    const QList<Case> cases{{Move::Prior, b1, true, false}, {Move::Next, b2, false, false},
                            {Move::Next, b3, false, false}, {Move::Next, b3, false, true},
                            {Move::Prior, b2, false, false}, {Move::First, b1, true, false},
                            {Move::Last, b3, false, true}};
    for (const Case& c : cases) {
        const auto r = w.step(c.move);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(w.EditNo, c.shown);
        EXPECT_EQ(r.hitStart, c.hitStart) << c.shown.toStdString();
        EXPECT_EQ(r.hitEnd, c.hitEnd) << c.shown.toStdString();
    }
    // The cases end on b3, so this goes back to b2, the one receipt with two lines.
    w.step(Move::Prior);
    EXPECT_EQ(w.lines().recordCount(), 2);  // the lines follow the document shown
}

// Follows one document through add, save, copy and second save, checking the screen data and the
// stored rows after each save.
TEST_F(BillWindowLogicTest, ANewDocumentIsSavedAndCopiedIntoAnother) {
    const QString earlier = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.startNew();
    EXPECT_EQ(w.EditNo, qv::kNewBillNo);
    // The unsaved document already has its own row at the end of the list, under kNewBillNo.
    EXPECT_EQ(listed(w), (QStringList{earlier, qv::kNewBillNo}));
    EXPECT_TRUE(w.lines().isActive());
    EXPECT_EQ(w.lines().recordCount(), 0);
    EXPECT_EQ(w.quantityTotalText(), "0");

    w.master().edit();
    w.master().setValue("Dates", "2026-12-05");
    w.master().setValue("Supplier", "S02");
    w.master().post();
    addLine(w, "G1", 4, 10);
    addLine(w, "G2", 2, 7);
    ASSERT_TRUE(w.save(BillState::Add));
    const QString no = store.CurrentBillNo();
    // The earlier receipt took 00001. The digits 261214 are not the header date, which is
    // 2026-12-05, so a changed document date does not change the number.
    EXPECT_EQ(no, "JH26121400002");
    EXPECT_EQ(w.EditNo, no);
    // What the save stored stays on screen: the number and the hooks' values.
    EXPECT_EQ(w.master().value("BillNo").toString(), no);
    EXPECT_EQ(w.master().value("Operator").toString(), "admin");
    EXPECT_EQ(listed(w), (QStringList{earlier, no}));
    w.lines().first();
    EXPECT_EQ(w.lines().value("BillNo").toString(), no);
    // 10 / 4 = 2.5 for the G1 line. The goods' InPrice is 2, so the value comes from the line
    // itself.
    EXPECT_DOUBLE_EQ(w.lines().value("CostPrice").toDouble(), 2.5);

    // The copy keeps header and lines, shows "新单" and is saved as a new
    // document; the original stays as stored.
    ASSERT_TRUE(w.beginCopy(BillState::Browse));
    EXPECT_EQ(w.EditNo, qv::kNewBillNo);
    EXPECT_EQ(w.lines().recordCount(), 2);
    // Saved in Add state, so the copy gets a number of its own and the original is not
    // overwritten.
    ASSERT_TRUE(w.save(BillState::Add));
    const QString copy = w.EditNo;
    EXPECT_EQ(copy, "JH26121400003");
    EXPECT_EQ(store.StoredLines(copy).size(), 2);
    EXPECT_EQ(store.StoredLines(no).size(), 2);
    EXPECT_EQ(store.StoredMaster(copy).value("Supplier").toString(), "S02");
    // Three receipts add up: 1 from the earlier one, 4 from the saved one and 4 from its copy.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 9);
    EXPECT_TRUE(stockHolds());

    // Copying in add or edit state does nothing; without a number it is refused.
    EXPECT_FALSE(w.beginCopy(BillState::Add));
    // cancel empties EditNo, which brings about the refusal checked next.
    w.cancel();
    EXPECT_FALSE(w.beginCopy(BillState::Browse));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单号为空,无法复制!"));
}

TEST_F(BillWindowLogicTest, ACopyOfAnAuditedDocumentIsStoredUnaudited) {
    const QString audited = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    // Written before the list is loaded, so the master row being copied carries the audit mark and
    // the save has to drop it.
    db().execute("UPDATE GoodsIn SET CheckStr = '已审核' WHERE BillNo = :b", {{"b", audited}});
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.step(Move::First);
    ASSERT_TRUE(w.beginCopy(BillState::Browse));
    ASSERT_TRUE(w.save(BillState::Add));
    EXPECT_TRUE(store.StoredMaster(w.EditNo).value("CheckStr").toString().isEmpty());
    EXPECT_EQ(store.StoredMaster(audited).value("CheckStr").toString(), QStringLiteral("已审核"));
}

// Fails a save halfway and checks that neither the database nor the rows on screen keep a trace of
// it.
TEST_F(BillWindowLogicTest, AFailedSaveLeavesTheScreenAsItWas) {
    TestReceipt store(db());
    // Lines count from 0 here, so the failure comes at the G2 line, after the G1 line has been
    // through. -1 further down switches it off.
    store.failAtLine = 1;
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.startNew();
    addLine(w, "G1", 1, 2);
    addLine(w, "G2", 1, 3);
    EXPECT_FALSE(w.save(BillState::Add));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(w.EditNo, qv::kNewBillNo);
    EXPECT_EQ(w.master().value("BillNo").toString(), qv::kNewBillNo);
    w.lines().first();
    // Numbers must not reach the screen's lines before the save has succeeded, or the retry would
    // start from lines that already carry one.
    EXPECT_TRUE(w.lines().value("BillNo").toString().isEmpty());
    EXPECT_EQ(count("GoodsIn"), 0);

    // Corrected, the next attempt starts over and succeeds.
    store.failAtLine = -1;
    ASSERT_TRUE(w.save(BillState::Add));
    // The failed attempt used up no number: the first stored receipt still gets 00001.
    EXPECT_EQ(w.EditNo, "JH26121400001");
}

TEST_F(BillWindowLogicTest, EditIsGuardedByTheStoredRowAndCancelShowsNothing) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 1, 2)});
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.step(Move::First);
    ASSERT_TRUE(w.beginEdit());

    // Audited meanwhile by another workstation: the loaded copy is older.
    db().execute("UPDATE GoodsIn SET CheckStr = '已审核' WHERE BillNo = :b", {{"b", no}});
    // The row in memory still looks unaudited, so the refusal shows that beginEdit reads the
    // stored row at the moment of the call.
    EXPECT_FALSE(w.beginEdit());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据已经审核,不能修改!"));

    w.cancel();
    EXPECT_TRUE(w.EditNo.isEmpty());
    EXPECT_FALSE(w.lines().isActive());
    // The list stays loaded and returns to its first record; what ends is the shown document, with
    // EditNo empty and the lines closed.
    EXPECT_EQ(w.master().recNo(), 1);
    EXPECT_FALSE(w.beginEdit());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请先查找单据,再修改!"));
}

TEST_F(BillWindowLogicTest, EditingSavesTheDocumentUnderItsOwnNumber) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 3, 6)});
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.step(Move::First);
    ASSERT_TRUE(w.beginEdit());
    w.lines().first();
    // Left without a post on purpose, since save has to take in a change that is still open.
    w.lines().edit();
    w.lines().setValue("Quantity", 5);
    w.lines().setValue("Sums", 10);
    ASSERT_TRUE(w.save(BillState::Edit));  // the pending edit is posted first
    EXPECT_EQ(w.EditNo, no);
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_DOUBLE_EQ(store.StoredLines(no).value(0).value("Quantity").toDouble(), 5);
    // The receipt first brought in 3. The result is 5 and not 8, so saving an edit takes back the
    // old lines before it books the new ones.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    EXPECT_TRUE(stockHolds());
}

// Separates two results: deleteBill tells whether the document was deleted, deleteEnded whether
// the shown document is finished. They differ when the transaction starts but is rolled back.
TEST_F(BillWindowLogicTest, ADeleteThatReachesItsTransactionEndsTheShownDocument) {
    const QString no = storeReceipt({2026, 12, 1}, {billLine("G1", "CK1", 3, 6)});
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.step(Move::First);

    msgs().answer(Messages::Button::Cancel);
    EXPECT_FALSE(w.deleteBill());
    EXPECT_FALSE(w.deleteEnded());  // refused before: the document stays
    EXPECT_EQ(count("GoodsIn"), 1);

    // Makes the undo fail at the first line, after the question has been answered with OK.
    store.failUndoAtLine = 0;
    msgs().answer(Messages::Button::Ok);
    EXPECT_FALSE(w.deleteBill());
    EXPECT_TRUE(w.deleteEnded());  // rolled back: still ends what is shown
    EXPECT_EQ(count("GoodsIn"), 1);

    store.failUndoAtLine = -1;
    msgs().answer(Messages::Button::Ok);
    // Works without another step, so the rolled-back attempt left the logic object still holding
    // the document.
    EXPECT_TRUE(w.deleteBill());
    EXPECT_TRUE(w.deleteEnded());
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(store.StoredMaster(no).isEmpty());
}

TEST_F(BillWindowLogicTest, FooterTotalsRoundHalfAwayFromZero) {
    TestReceipt store(db());
    BillWindowLogic w(db(), store);
    w.openMonthList();
    w.startNew();
    addLine(w, "G1", 1.004, 0.125);
    addLine(w, "G2", 2.002, 10);
    // A line still being typed counts too.
    w.lines().append();
    w.lines().setValue("Quantity", 0.5);
    w.lines().setValue("Sums", -0.5);
    // 1.004 + 2.002 + 0.5 = 3.506, shown as 3.51. Rounding each line first would give 3.50, so the
    // sum comes before the rounding.
    EXPECT_DOUBLE_EQ(w.quantityTotal(), 3.51);
    EXPECT_EQ(w.quantityTotalText(), "3.51");
    // 0.125 + 10 - 0.5 = 9.625 exactly; half away from zero gives 9.63, where rounding half to
    // even would give 9.62.
    EXPECT_EQ(w.amountTotalText(), "9.63");
    // The number of decimals is read at each call, so the same lines now give 10 without a reload.
    qv::session().AmountDecimals = 0;
    EXPECT_EQ(w.amountTotalText(), "10");
}

}  // namespace
