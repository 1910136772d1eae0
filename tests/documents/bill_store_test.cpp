/*
 * Drives document saving, deleting, editing and copying through two test documents, a receipt that
 * adds stock and an issue that removes it, and compares the database with what each step should
 * leave. A save numbers the document, takes back the stored version if that one was posted, writes
 * master and lines, and posts the new stock and ledger rows. A failure on the way must undo the
 * whole step, which the tests prove by comparing text snapshots. Number format, business date and
 * posting mode live in the shared session, so tests set them before saving. A delete asks first,
 * so its answer must be queued beforehand.
 */
#include <QDate>

#include "doc_fixture.h"
#include "documents/bill_number.h"
#include "documents/bill_store.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "test_bills.h"

using qv::BillState;
using qv::Messages;
using qv::Row;
using qvtest::billLine;
using qvtest::billMaster;
using qvtest::TestIssue;
using qvtest::TestReceipt;

namespace {

const QString kSaveFailed = QStringLiteral("存盘失败！");

class BillStoreTest : public qvtest::DocFixture {
protected:
    // The base set-up has to run first because addGoods needs its database. SV carries the service
    // type, which keeps its lines out of stock.
    void SetUp() override {
        DocFixture::SetUp();
        addGoods("G1", 0, 2);
        addGoods("G2", 0, 3);
        addGoods("SV", 0, 0, QStringLiteral("服务/劳务"));
    }

    // Saves a new receipt and returns its number ("" when the save failed).
    QString addReceipt(TestReceipt& bill, QList<Row> lines, const QDate& date = QDate(2026, 12, 14)) {
        // Save writes the number and costs back into the rows it is given. Here that happens to
        // local copies, so a test that wants to inspect them must call Save itself.
        Row master = billMaster(date);
        if (!bill.Save(BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }

    // Everything a save or delete may touch, as text, to compare before/after.
    // The version stamp is left out: a change a test makes and takes back by
    // a statement of its own leaves the row with a new one.
    QString snapshot() {
        // Rows are read in rowid order, so unchanged tables give identical text, and a line that
        // was deleted and written again shows up through its new Id. A null and an empty text look
        // the same here, so tests about that difference read the field directly.
        QString out;
        for (const QString& t : {"GoodsIn", "DetailGsIn", "GoodsOut", "DetailGsO", "GoodsStock", "GsInOutDlt"}) {
            out += t + ":\n";
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t))) {
                QStringList cells;
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    if (it.key() != "VerStamp") cells << it.key() + "=" + it.value().toString();
                out += cells.join(",") + "\n";
            }
        }
        return out;
    }

    // A row in Monstat is what marks a month as closed for the save, edit and delete checks.
    // Snapshots do not cover this table, so a test that goes on afterwards removes the row itself.
    void closeMonth(int year, int month) {
        db().execute("INSERT INTO Monstat (Years, Months) VALUES (:y, :m)", {{"y", year}, {"m", month}});
    }
};

// --- saving ------------------------------------------------------------------

TEST_F(BillStoreTest, SaveStoresMasterLinesStockAndLedger) {
    TestReceipt bill(db());
    // Two stocked goods in different warehouses and one service, so that the expected stock rows
    // and ledger entries are fewer than the lines.
    QList<Row> lines{billLine("G1", "CK1", 4, 10), billLine("G2", "CK2", 2, 7), billLine("SV", "CK1", 1, 50)};
    Row master = billMaster(QDate(2026, 12, 3));
    ASSERT_TRUE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_TRUE(msgs().texts().isEmpty());  // a successful save shows nothing
    const QString no = bill.CurrentBillNo();
    // The number carries the business date, 14 December, although the document is dated the 3rd:
    // prefix JH, then 261214, then the counter 00001.
    EXPECT_EQ(no, "JH26121400001");
    // The rows on screen keep what was stored.
    EXPECT_EQ(qv::rowValue(master, "BillNo").toString(), no);
    EXPECT_EQ(qv::rowValue(lines[1], "BillNo").toString(), no);
    // The unit cost is worked out from the line, 10 / 4 = 2.5, and written back into the caller's
    // row.
    EXPECT_DOUBLE_EQ(qv::rowValue(lines[0], "CostPrice").toDouble(), 2.5);

    const Row m = bill.StoredMaster(no);
    EXPECT_EQ(m.value("Dates").toString(), "2026-12-03");
    EXPECT_EQ(m.value("Supplier").toString(), "S01");
    EXPECT_EQ(m.value("Operator").toString(), "admin");
    // isRk records that this version was posted. A later edit or delete relies on it to decide
    // whether there is stock to take back.
    EXPECT_EQ(m.value("isRk").toInt(), 1);
    const QList<Row> stored = bill.StoredLines(no);
    ASSERT_EQ(stored.size(), 3);
    // Lines are numbered from 1 in the order of the list, and the service line takes a number as
    // well.
    EXPECT_EQ(stored[0].value("ItemIndex").toInt(), 1);
    EXPECT_EQ(stored[2].value("ItemIndex").toInt(), 3);
    EXPECT_DOUBLE_EQ(stored[1].value("CostSum").toDouble(), 7);

    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 4);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), 7);
    EXPECT_TRUE(stock("SV", "CK1").isEmpty());  // services never move stock
    // Two entries for three lines, because the service line leaves no ledger row.
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b AND OpType = '进货入仓' AND InQty > 0 AND OutQty = 0",
                    {{"b", no}}),
              2);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, WhatTheSaveCopiesIntoTheStoredRows) {
    // Columns shown from the goods are never stored, even where the line
    // table has them; neither is the line's own Id.
    db().execute("ALTER TABLE DetailGsIn ADD COLUMN GoodsName TEXT");
    // With both columns present in the table, a null further down proves that the save skipped the
    // value, and not that there was nowhere to put it.
    db().execute("ALTER TABLE DetailGsIn ADD COLUMN Model TEXT");
    TestReceipt bill(db());
    Row line = billLine("G1", "CK1", 1, 2);
    // An Id on the incoming line must not reach the table. Otherwise a copied document would try
    // to store its lines under the Ids of the original.
    line.insert("Id", 999);
    line.insert("Model", "M-1");
    line.insert("Remarks1", "r1");
    line.insert("ReMarks", "");
    QList<Row> lines{line};
    Row master = billMaster(QDate(2026, 12, 14));
    master.insert("OriginalNo", "ORIG");
    ASSERT_TRUE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    const QString no = bill.CurrentBillNo();
    Row stored = bill.StoredLines(no).value(0);
    EXPECT_NE(stored.value("Id").toInt(), 999);
    EXPECT_TRUE(stored.value("GoodsName").isNull());
    EXPECT_TRUE(stored.value("Model").isNull());
    EXPECT_EQ(stored.value("Remarks1").toString(), "r1");
    // An empty text on a line is stored as null, not as an empty string.
    EXPECT_TRUE(stored.value("ReMarks").isNull());
    const int firstId = stored.value("Id").toInt();

    // Editing: an emptied header field keeps its stored value; an emptied
    // line field is stored empty (the lines are written afresh, new Ids).
    master = bill.StoredMaster(no);
    // The header row is updated in place and empty values are passed over, so ORIG survives. The
    // remark next to it is not empty and does replace the stored one.
    master["OriginalNo"] = "";
    master["Remark"] = QStringLiteral("新备注");
    lines = bill.StoredLines(no);
    lines[0]["Remarks1"] = "";
    ASSERT_TRUE(bill.Save(BillState::Edit, no, master, lines));
    const Row m = bill.StoredMaster(no);
    EXPECT_EQ(m.value("OriginalNo").toString(), "ORIG");
    EXPECT_EQ(m.value("Remark").toString(), QStringLiteral("新备注"));
    stored = bill.StoredLines(no).value(0);
    EXPECT_TRUE(stored.value("Remarks1").isNull());
    // A new Id shows that the line was deleted and inserted again. Nothing may therefore hold on
    // to a line's Id across an edit.
    EXPECT_NE(stored.value("Id").toInt(), firstId);
    EXPECT_EQ(count("GoodsIn"), 1);
    EXPECT_EQ(count("DetailGsIn"), 1);
}

TEST_F(BillStoreTest, LinesWithDifferentColumnsEachStoreTheirOwn) {
    // Lines of one document carry values in different columns: each stores
    // its own, and nothing of the line before.
    TestReceipt bill(db());
    // The goods repeat, so the quantities 1 to 4 tell the lines apart in the result.
    QList<Row> lines{billLine("G1", "CK1", 1, 2), billLine("G2", "CK1", 2, 3), billLine("G1", "CK1", 3, 2),
                     billLine("G2", "CK1", 4, 3)};
    lines[0].insert("Remarks1", "r1");
    lines[0].insert("Remarks2", "s1");
    lines[1].insert("Remarks2", "s2");
    lines[2].insert("Remarks1", "r3");
    lines[2].insert("Remarks2", "s3");
    // This key differs in case from the column name and its value is empty. The line must end up
    // with null, and must not inherit r3 from the line before it.
    lines[3].insert("remarks1", "");
    const QString no = addReceipt(bill, lines);
    ASSERT_FALSE(no.isEmpty());
    QStringList got;
    for (const Row& r : bill.StoredLines(no))
        got << r.value("GoodsId").toString() + ":" + r.value("Quantity").toString() + ":" +
                   (r.value("Remarks1").isNull() ? "-" : r.value("Remarks1").toString()) + ":" +
                   (r.value("Remarks2").isNull() ? "-" : r.value("Remarks2").toString());
    EXPECT_EQ(got, QStringList({"G1:1:r1:s1", "G2:2:-:s2", "G1:3:r3:s3", "G2:4:-:-"}));
}

TEST_F(BillStoreTest, EditTakesBackTheStoredVersionAndPostsTheNewOne) {
    TestReceipt bill(db());
    // This second receipt shares G2 in CK1 with the edited one, which makes it visible if an edit
    // takes back more than its own stock.
    const QString other = addReceipt(bill, {billLine("G2", "CK1", 1, 3)});
    // A document dated outside the business month is edited by its own number.
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 5, 10), billLine("G2", "CK1", 2, 6)},
                                  QDate(2026, 11, 20));
    ASSERT_FALSE(no.isEmpty());
    // One from the other receipt plus two from this one.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 3);
    const QList<Row> otherLines = bill.StoredLines(other);

    Row master = bill.StoredMaster(no);
    master["Remark"] = QStringLiteral("改");
    // The line moves from CK1 to CK2 with a new quantity; the second goes.
    QList<Row> lines{billLine("G1", "CK2", 3, 9)};
    ASSERT_TRUE(bill.Save(BillState::Edit, no, master, lines));
    EXPECT_EQ(bill.CurrentBillNo(), no);
    // The stored 5 are taken back using the stored line's warehouse, not the new line's. Going by
    // the new line would leave 5 in CK1 and make CK2 wrong.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 3);
    // 3 minus the 2 of the dropped line. A line missing from the new list still has its stock
    // taken back.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 1);  // only the other receipt's
    // The two old ledger rows are gone and one new row stands for the remaining line.
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 1);
    EXPECT_EQ(count("DetailGsIn", "BillNo = :b", {{"b", no}}), 1);
    EXPECT_EQ(bill.StoredMaster(no).value("Remark").toString(), QStringLiteral("改"));
    EXPECT_EQ(bill.StoredMaster(other).value("Remark").toString(), QStringLiteral("备注"));
    // Whole rows are compared, Ids included, so the other document's lines may not even be
    // rewritten.
    EXPECT_EQ(bill.StoredLines(other), otherLines);
    EXPECT_EQ(count("GoodsIn"), 2);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, FailingHookInTheMiddleLeavesNoTrace) {
    TestReceipt bill(db());
    const QString first = addReceipt(bill, {billLine("G1", "CK1", 5, 10)});
    const QString before = snapshot();

    bill.failAtLine = 1;
    QList<Row> lines{billLine("G1", "CK1", 1, 2), billLine("G2", "CK1", 1, 3), billLine("G1", "CK2", 1, 2)};
    Row master = billMaster(QDate(2026, 12, 14));
    EXPECT_FALSE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(msgs().texts(), QStringList{kSaveFailed});
    EXPECT_EQ(snapshot(), before);
    // The attempt's number stays on the rows; the next attempt numbers again.
    EXPECT_EQ(bill.CurrentBillNo(), "JH26121400002");
    EXPECT_EQ(qv::rowValue(lines[0], "BillNo").toString(), "JH26121400002");
    bill.failAtLine = -1;
    ASSERT_TRUE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    // The failed attempt used up no number: nothing is stored under 00002, so counting from the
    // stored documents arrives at it again.
    EXPECT_EQ(bill.CurrentBillNo(), "JH26121400002");

    // A failing edit leaves the stored version and its stock as they were.
    const QString beforeEdit = snapshot();
    msgs().clear();
    bill.failAtLine = 0;
    master = bill.StoredMaster(first);
    // The stored version has quantity 5 and cost 10. Had the edit left anything behind, stock or
    // ledger would differ from the snapshot.
    lines = {billLine("G1", "CK1", 9, 90)};
    EXPECT_FALSE(bill.Save(BillState::Edit, first, master, lines));
    EXPECT_EQ(msgs().texts(), QStringList{kSaveFailed});
    EXPECT_EQ(snapshot(), beforeEdit);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, ValidateRefusalWritesNothingAndShowsNothing) {
    TestReceipt bill(db());
    bill.validate = false;
    QList<Row> lines{billLine("G1", "CK1", 1, 2)};
    Row master = billMaster(QDate(2026, 12, 14));
    EXPECT_FALSE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("GoodsStock"), 0);
    // Validation comes before numbering, so the row still carries the new-document mark. This
    // differs from a failure in the middle of a save, after which the attempt's number stays on
    // the rows.
    EXPECT_EQ(qv::rowValue(master, "BillNo").toString(), qv::kNewBillNo);
}

TEST_F(BillStoreTest, SaveRefusedWhenTheDocumentCannotChangeAnyMore) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 5, 10)});
    const QString before = snapshot();
    struct Case {
        const char* name;
        // apply makes the change that blocks the save and undo takes it back. The cases share one
        // stored document, so undo must restore it exactly or the following cases start from a
        // wrong state.
        std::function<void()> apply, undo;
        bool loadedBefore;  // the window loaded the document before the change
        QString expected;
    };
    // Deletion is imitated by renaming the number: the document can no longer be found under its
    // own number, yet the row remains for undo to rename back. The receipt is dated 14 December,
    // so closing December is what blocks it.
    const Case cases[] = {
        // Audited, whenever: told as audited, as 修改 tells it.
        {"audited meanwhile", [&] { db().execute("UPDATE GoodsIn SET CheckStr = '已审核'"); },
         [&] { db().execute("UPDATE GoodsIn SET CheckStr = NULL"); }, true, QStringLiteral("单据已经审核,不能修改!")},
        {"audited before it was loaded", [&] { db().execute("UPDATE GoodsIn SET CheckStr = '已审核'"); },
         [&] { db().execute("UPDATE GoodsIn SET CheckStr = NULL"); }, false, QStringLiteral("单据已经审核,不能修改!")},
        {"month closed meanwhile", [&] { closeMonth(2026, 12); }, [&] { db().execute("DELETE FROM Monstat"); }, true,
         QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"deleted meanwhile", [&] { db().execute("UPDATE GoodsIn SET BillNo = 'JH99999999999'"); },
         [&] { db().execute("UPDATE GoodsIn SET BillNo = :b", {{"b", no}}); }, true,
         QStringLiteral("单据已被其他用户删除!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row master = bill.StoredMaster(no);
        c.apply();
        // Loading again after the change gives the save a current copy. The refusal then has to
        // come from the document's state and not from an outdated screen.
        if (!c.loadedBefore) master = bill.StoredMaster(no);
        msgs().clear();
        // Quantity 1 differs from the stored 5, so a save that slipped through would show in the
        // snapshot.
        QList<Row> lines{billLine("G1", "CK1", 1, 1)};
        EXPECT_FALSE(bill.Save(BillState::Edit, no, master, lines));
        EXPECT_EQ(msgs().texts(), QStringList{c.expected});
        c.undo();
        EXPECT_EQ(snapshot(), before);
    }
    // A new document dated in a closed month is not stored either, and
    // told why.
    closeMonth(2026, 11);
    msgs().clear();
    // The document's own date decides here: the business date is in December, which is open, but
    // 30 November falls in the closed month.
    EXPECT_TRUE(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}, QDate(2026, 11, 30)).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此月数据已经月结,请将录单日期修改正确!")});
    EXPECT_EQ(snapshot(), before);
}

// --- numbering -----------------------------------------------------------------

TEST_F(BillStoreTest, BillNumbersInTheFourFormats) {
    struct Case {
        // The format sets how much of the date goes into the 11 digits after the prefix, and the
        // counter fills the rest: 0 has year, month and day with 5 counter digits, 1 has year and
        // month with 7, 2 has the year with 9, and 3 has no date and 11. The counter restarts at 1
        // when the date part changes.
        int format;
        QString first, second, nextDay, nextMonth;
    };
    // Business dates: 2026-12-14, then 2026-12-15, then 2027-01-04.
    const Case cases[] = {
        {0, "JH26121400001", "JH26121400002", "JH26121500001", "JH27010400001"},
        {1, "JH26120000001", "JH26120000002", "JH26120000003", "JH27010000001"},
        {2, "JH26000000001", "JH26000000002", "JH26000000003", "JH27000000001"},
        {3, "JH00000000001", "JH00000000002", "JH00000000003", "JH00000000004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Counting starts from the numbers found in GoodsIn, so emptying that table alone is
        // enough to begin at 1 again. Lines and stock from the previous format may stay, as they
        // play no part in numbering.
        db().execute("DELETE FROM GoodsIn");
        auto& s = qv::session();
        s.BillNoFormat = c.format;
        s.WorkDate = QDateTime(QDate(2026, 12, 14), QTime());
        TestReceipt bill(db());
        // The number follows the business date, not the document's own date.
        EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}, QDate(2026, 12, 1)), c.first);
        EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), c.second);
        s.WorkDate = QDateTime(QDate(2026, 12, 15), QTime());
        // Format 0 starts again on the new day. Formats 1 to 3 go on to 3, because month and year
        // are unchanged.
        EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}, QDate(2026, 12, 15)), c.nextDay);
        s.WorkDate = QDateTime(QDate(2027, 1, 4), QTime());
        // January 2027 changes both month and year, so formats 0, 1 and 2 restart at 1, and format
        // 3 reaches 4.
        EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}, QDate(2027, 1, 4)), c.nextMonth);
    }
    EXPECT_TRUE(msgs().texts().isEmpty());
}

TEST_F(BillStoreTest, NumbersContinueAfterAFormatChange) {
    auto& s = qv::session();
    TestReceipt bill(db());
    s.BillNoFormat = 3;
    EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), "JH00000000001");
    s.BillNoFormat = 0;  // the old numbers do not share today's date part
    EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), "JH26121400001");
    EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), "JH26121400002");
    s.BillNoFormat = 3;  // continues from the largest, read as one 11-digit number
    // The largest stored number is 26121400002, and adding 1 gives 26121400003. It looks like a
    // daily number although this format has no date part.
    EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), "JH26121400003");
    s.BillNoFormat = 1;  // the month's group holds the daily numbers
    // Within the group JH2612 the remaining seven digits are the counter. The largest is 1400003,
    // so the next is 1400004, and the month's numbering does not fall back to 1.
    EXPECT_EQ(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}), "JH26121400004");
    // Other kinds count on their own.
    TestIssue issue(db());
    s.BillNoFormat = 0;
    // The cost is given as 0 because an issue takes its cost from the stock row and not from the
    // line.
    QList<Row> lines{billLine("G1", "CK1", 1, 0)};
    Row master = billMaster(QDate(2026, 12, 14), "Client", "C01");
    ASSERT_TRUE(issue.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_EQ(issue.CurrentBillNo(), "XS26121400001");
}

TEST_F(BillStoreTest, PrefixComesFromTheExactlyNamedKind) {
    // Longer codes listed first must not lend their prefix to a shorter name.
    db().execute("DELETE FROM BillType");
    db().execute("INSERT INTO BillType (BillCode, BillType) VALUES ('GoodsOutT', 'XT'), ('GoodsOutOrder', 'XD'), "
                 "('GoodsOut', 'XS'), ('GoodsInOrder', 'JD')");
    const QDate d(2026, 12, 14);
    EXPECT_EQ(qv::NextBillNo(db(), "GoodsOut", 0, d), "XS26121400001");
    EXPECT_EQ(qv::NextBillNo(db(), "GoodsOutT", 0, d), "XT26121400001");
    EXPECT_EQ(qv::NextBillNo(db(), "GoodsInOrder", 0, d), "JD26121400001");
    // The one similar code is GoodsInOrder. Throwing here keeps receipts from being numbered with
    // the prefix JD.
    EXPECT_THROW(qv::NextBillNo(db(), "GoodsIn", 0, d), qv::BillNoError);  // no row of its own
    EXPECT_THROW(qv::NextBillNo(db(), "GoodsOut", 4, d), qv::BillNoError);

    // No BillType row: the save fails and nothing is written.
    TestReceipt bill(db());
    // The numbering error does not reach the caller as an exception: the save reports it with its
    // usual message and returns false.
    EXPECT_TRUE(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{kSaveFailed});
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("GoodsStock"), 0);
}

TEST_F(BillStoreTest, ACounterThatWouldOverflowRefusesTheSave) {
    struct Case {
        int format;
        const char* stored;
    };
    // The carry must not run into the date part. For format 1, 26129999999 + 1 would be
    // 26130000000, a thirteenth month; for format 2, 26999999999 + 1 would be 27000000000, the
    // first digits of the next year's numbers. Refusing the save keeps each group's numbers apart.
    const Case cases[] = {
        {0, "JH26121499999"},  // would carry into the next day's numbers
        {1, "JH26129999999"},
        {2, "JH26999999999"},
        {3, "JH99999999999"},  // would grow to 12 digits
        {0, "JH2612140000X"},  // not a number at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        db().execute("DELETE FROM GoodsIn");
        db().execute("INSERT INTO GoodsIn (BillNo, Dates) VALUES (:b, '2026-12-14')", {{"b", c.stored}});
        qv::session().BillNoFormat = c.format;
        msgs().clear();
        TestReceipt bill(db());
        EXPECT_TRUE(addReceipt(bill, {billLine("G1", "CK1", 1, 1)}).isEmpty());
        EXPECT_EQ(msgs().texts(), QStringList{kSaveFailed});
        // The one row left is the seeded document, not the refused one.
        EXPECT_EQ(count("GoodsIn"), 1);
        EXPECT_EQ(count("DetailGsIn"), 0);
        EXPECT_EQ(count("GoodsStock"), 0);
    }
}

TEST_F(BillStoreTest, ANumberStoredMeanwhileFailsOnTheUniqueKeyAndRollsBack) {
    TestReceipt bill(db());
    // Between the number being computed and the master being written, the
    // same number is stored (as a second workstation would).
    bill.afterUndoStored = [](qv::BillContext& ctx) {
        // The row goes in through the save's own connection and so belongs to its transaction.
        // That is why the count below is 0 and not 1: the rollback removes the competing row too.
        ctx.db.execute("INSERT INTO GoodsIn (BillNo) VALUES (:b)", {{"b", ctx.billNo}});
    };
    EXPECT_TRUE(addReceipt(bill, {billLine("G1", "CK1", 4, 10)}).isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{kSaveFailed});
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("DetailGsIn"), 0);
    EXPECT_EQ(count("GoodsStock"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

// --- posted flag and missing stock rows ------------------------------------------

TEST_F(BillStoreTest, UndoFollowsTheStoredPostedFlagNotTheCurrentSetting) {
    auto& s = qv::session();
    TestReceipt bill(db());
    // Posted at save, then the account set switches to posting at audit.
    const QString posted = addReceipt(bill, {billLine("G1", "CK1", 5, 10)});
    // The setting decides how the next save posts. What happens to the stored version still
    // depends on its own isRk.
    s.PostOnAudit = true;
    Row master = bill.StoredMaster(posted);
    QList<Row> lines{billLine("G1", "CK1", 3, 6)};
    ASSERT_TRUE(bill.Save(BillState::Edit, posted, master, lines));
    // The 5 are taken back and the new 3 are not posted, which leaves 0. Going by the current
    // setting would have left the old 5 in stock.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);  // the posted version was taken back
    EXPECT_EQ(bill.StoredMaster(posted).value("isRk").toInt(), 0);
    EXPECT_TRUE(stockHolds());

    // Saved unposted, then the account set switches back to posting at save.
    const QString unposted = addReceipt(bill, {billLine("G2", "CK1", 2, 6)});
    EXPECT_TRUE(stock("G2", "CK1").isEmpty());
    s.PostOnAudit = false;
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(bill.Delete(unposted, bill.StoredMaster(unposted)));
    // Not even an empty stock row may appear. Taking back the unposted 2 would have created one
    // with -2.
    EXPECT_TRUE(stock("G2", "CK1").isEmpty());  // nothing taken back that was never posted
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(bill.Delete(posted, bill.StoredMaster(posted)));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());

    // An unposted stored version is not taken back when it is saved posted.
    s.PostOnAudit = true;
    const QString later = addReceipt(bill, {billLine("G1", "CK2", 2, 4)});
    s.PostOnAudit = false;
    master = bill.StoredMaster(later);
    lines = {billLine("G1", "CK2", 7, 14)};
    ASSERT_TRUE(bill.Save(BillState::Edit, later, master, lines));
    // 7, not 5: subtracting the unposted 2 first would have given 7 - 2.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 7);
    EXPECT_EQ(bill.StoredMaster(later).value("isRk").toInt(), 1);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, UndoRecreatesAStockRowThatWentMissing) {
    TestReceipt receipt(db());
    TestIssue issue(db());
    const QString in = addReceipt(receipt, {billLine("G1", "CK1", 4, 10)});
    // Issues the whole receipt, so the stock row drops to quantity 0 and cost 0.
    QList<Row> lines{billLine("G1", "CK1", 4, 0)};
    Row master = billMaster(QDate(2026, 12, 14), "Client", "C01");
    ASSERT_TRUE(issue.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    // An empty row may be removed by other parts of the program.
    db().execute("DELETE FROM GoodsStock");

    // Editing the receipt takes the stored 4 (cost 10) back from a row that
    // has to be recreated, then posts the new 6 (cost 15).
    master = receipt.StoredMaster(in);
    lines = {billLine("G1", "CK1", 6, 15)};
    ASSERT_TRUE(receipt.Save(BillState::Edit, in, master, lines));
    // 0 - 4 + 6 = 2 for the quantity and 0 - 10 + 15 = 5 for the cost. Without the recreated row
    // the take-back would be lost and the result would be 6 and 15.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 2);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 5);
    EXPECT_TRUE(stockHolds());

    // Issue the rest, remove the emptied row again, then delete the receipt.
    lines = {billLine("G1", "CK1", 2, 0)};
    master = billMaster(QDate(2026, 12, 14), "Client", "C01");
    ASSERT_TRUE(issue.Save(BillState::Add, qv::kNewBillNo, master, lines));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    db().execute("DELETE FROM GoodsStock");
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(receipt.Delete(in, receipt.StoredMaster(in)));
    const Row r = stock("G1", "CK1");
    ASSERT_FALSE(r.isEmpty());
    // The issues have already used the 6 pieces, so taking the receipt back from an absent row
    // ends below zero. Delete lets this happen, and the row must exist to carry the shortage. The
    // price stays positive: -15 / -6 = 2.5.
    EXPECT_DOUBLE_EQ(r.value("Quantity").toDouble(), -6);
    EXPECT_DOUBLE_EQ(r.value("CostSum").toDouble(), -15);
    EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), 2.5);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, StockCheckHoldsThroughSavesEditsAndDeletesOfBothDirections) {
    TestReceipt receipt(db());
    TestIssue issue(db());
    const QString a = addReceipt(receipt, {billLine("G1", "CK1", 10, 25), billLine("G2", "CK1", 3, 10)});
    const QString b = addReceipt(receipt, {billLine("G1", "CK1", 4, 11)});
    // Both receipts together hold 14 pieces at a cost of 36. 36 / 14 is 2.5714..., kept to two
    // decimals.
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2.57);
    // The second line empties its stock row and the third issues from a warehouse that never
    // received G2, so the check also covers a full issue and a shortage.
    QList<Row> lines{billLine("G1", "CK1", 5, 0), billLine("G2", "CK1", 3, 0), billLine("G2", "CK2", 1, 0)};
    Row master = billMaster(QDate(2026, 12, 14), "Client", "C01");
    ASSERT_TRUE(issue.Save(BillState::Add, qv::kNewBillNo, master, lines));
    const QString x = issue.CurrentBillNo();
    // Issuing all 3 pieces takes the row's full cost. Multiplying the rounded price, 3 x 3.33 =
    // 9.99, would leave 0.01 of cost on a row without quantity.
    EXPECT_DOUBLE_EQ(qv::rowValue(lines[1], "CostSum").toDouble(), 10);  // the whole row
    EXPECT_TRUE(stockHolds());

    master = issue.StoredMaster(x);
    lines = {billLine("G1", "CK2", 2, 0)};
    ASSERT_TRUE(issue.Save(BillState::Edit, x, master, lines));
    EXPECT_TRUE(stockHolds());
    // Back to 10 + 4, since the edited issue now draws G1 from CK2. Both G2 lines are dropped, so
    // CK1 returns to 3 and CK2 to 0.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 14);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 3);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 0);

    master = receipt.StoredMaster(a);
    lines = {billLine("G1", "CK1", 7, 21)};
    ASSERT_TRUE(receipt.Save(BillState::Edit, a, master, lines));
    EXPECT_TRUE(stockHolds());

    // The receipts go before the issue, while the issue's 2 pieces from CK2 are still booked. The
    // stock check has to hold in between as well, not just once everything is gone.
    for (const QString& no : {b, a}) {
        msgs().answer(Messages::Button::Ok);
        ASSERT_TRUE(receipt.Delete(no, receipt.StoredMaster(no)));
        EXPECT_TRUE(stockHolds());
    }
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(issue.Delete(x, issue.StoredMaster(x)));
    EXPECT_TRUE(stockHolds());
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_EQ(count("DetailGsIn") + count("DetailGsO") + count("GoodsIn") + count("GoodsOut"), 0);
}

// --- deleting --------------------------------------------------------------------

TEST_F(BillStoreTest, DeleteAsksAndRemovesTheDocumentWithItsStock) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 4, 10), billLine("G2", "CK1", 1, 3)});
    // Cancel, the default answer, keeps everything.
    EXPECT_FALSE(bill.Delete(no, bill.StoredMaster(no)));
    // No answer was queued for the first call, so the box returned its default and the delete
    // stopped there.
    ASSERT_EQ(msgs().shown().size(), 1);
    const auto& q = msgs().shown().first();
    EXPECT_EQ(q.text, QStringLiteral("是否确定删除此单据？"));
    EXPECT_EQ(q.caption, QStringLiteral("提示！"));
    EXPECT_EQ(q.buttons, (QList<Messages::Button>{Messages::Button::Ok, Messages::Button::Cancel}));
    EXPECT_EQ(q.defaultButton, Messages::Button::Cancel);
    EXPECT_EQ(count("GoodsIn"), 1);

    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    EXPECT_TRUE(bill.Delete(no, bill.StoredMaster(no)));
    // A successful delete adds no message of its own after the question.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("是否确定删除此单据？")});
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("DetailGsIn"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, DeleteFromAnOlderScreenIsRefusedAndTheStoredVersionIsDeletedOnceReopened) {
    TestReceipt window(db());
    const QString no = addReceipt(window, {billLine("G1", "CK1", 4, 10)});
    // These copies stand for what the first window still displays. They are taken before the other
    // save, which makes them outdated once it has stored its version.
    const Row screenMaster = window.StoredMaster(no);
    const QList<Row> screenLines = window.StoredLines(no);
    // Another workstation saves a new version while this one shows the old.
    TestReceipt elsewhere(db());
    Row master = screenMaster;
    QList<Row> lines{billLine("G1", "CK2", 6, 12)};
    ASSERT_TRUE(elsewhere.Save(BillState::Edit, no, master, lines));

    const QString before = snapshot();
    msgs().clear();
    EXPECT_FALSE(window.Delete(no, screenMaster, screenLines));
    // The question is missing from the texts: an outdated screen is refused before the user is
    // asked anything.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已被其他用户修改,请重新打开后再修改")});
    EXPECT_EQ(snapshot(), before);

    // Reopened: the stored version goes, its stock taken back as stored.
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(window.Delete(no, window.StoredMaster(no), window.StoredLines(no)));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 0);
    // The stored version had put 6 into CK2, and those are taken back. Using the old screen's line
    // would have subtracted 4 from CK1 instead.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillStoreTest, DeleteRefusals) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 4, 10)});
    const QString before = snapshot();
    struct Case {
        const char* name;
        QString editNo;
        std::function<void()> apply, undo;
        QStringList expected;  // texts shown, the question included where asked
        // The window loaded the document before the change (else after it).
        bool loadedBefore = false;
    };
    const QString ask = QStringLiteral("是否确定删除此单据？");
    // The expected texts show the order of the checks. A missing number, a missing right, or a
    // document that changed after it was loaded is refused at once. When the loaded copy is
    // current, the question comes first and the closed or audited state is reported after the user
    // has agreed.
    const Case cases[] = {
        {"new document", qv::kNewBillNo, [] {}, [] {}, {QStringLiteral("单据不存在!")}},
        {"nothing on screen", QString(), [] {}, [] {}, {QStringLiteral("单据不存在!")}},
        {"month-closed mark", no, [&] { db().execute("UPDATE GoodsIn SET Confirms = 1"); },
         [&] { db().execute("UPDATE GoodsIn SET Confirms = 0"); }, {ask, QStringLiteral("单据已经月结,不能删除!")}},
        {"month closed", no, [&] { closeMonth(2026, 12); }, [&] { db().execute("DELETE FROM Monstat"); },
         {ask, QStringLiteral("单据已经月结,不能删除!")}},
        {"audited", no, [&] { db().execute("UPDATE GoodsIn SET CheckStr = '已审核'"); },
         [&] { db().execute("UPDATE GoodsIn SET CheckStr = NULL"); }, {ask, QStringLiteral("单据已经审核,不能删除!")}},
        {"deleted elsewhere", no, [&] { db().execute("UPDATE GoodsIn SET BillNo = 'JH00000000009'"); },
         [&] { db().execute("UPDATE GoodsIn SET BillNo = :b", {{"b", no}}); },
         {QStringLiteral("单据已被其他用户删除!")}, true},
        {"month-closed mark elsewhere", no, [&] { db().execute("UPDATE GoodsIn SET Confirms = 1"); },
         [&] { db().execute("UPDATE GoodsIn SET Confirms = 0"); }, {QStringLiteral("单据已经月结,不能删除!")}, true},
        {"audited elsewhere", no, [&] { db().execute("UPDATE GoodsIn SET CheckStr = '已审核'"); },
         [&] { db().execute("UPDATE GoodsIn SET CheckStr = NULL"); },
         {QStringLiteral("单据已经审核,不能删除!")}, true},
        {"no delete right", no, [&] { refuseRight("FrmBillIn", "RDelete"); },
         [&] { db().execute("DELETE FROM UserModule WHERE UseCode = 'admin'"); },
         {QStringLiteral("对不起,你没有删除权限!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row loaded = bill.StoredMaster(no);
        c.apply();
        if (!c.loadedBefore) loaded = bill.StoredMaster(no);
        msgs().clear();
        // Ok is queued for each case, so a refusal comes from the document's state and cannot be
        // mistaken for a cancelled question.
        msgs().answer(Messages::Button::Ok);
        EXPECT_FALSE(bill.Delete(c.editNo, loaded));
        EXPECT_EQ(msgs().texts(), c.expected);
        c.undo();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BillStoreTest, AFailedDeleteRollsBackAndSaysSo) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 4, 10), billLine("G2", "CK1", 1, 3)});
    const QString before = snapshot();
    bill.failUndoAtLine = 1;  // after the first line's stock was taken back
    msgs().answer(Messages::Button::Ok);
    EXPECT_FALSE(bill.Delete(no, bill.StoredMaster(no)));
    // The user had agreed to the delete, so the failure needs its own message after the question.
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("是否确定删除此单据？"), QStringLiteral("删除出错！")}));
    EXPECT_EQ(snapshot(), before);
}

// --- editing, adding, copying -------------------------------------------------------

TEST_F(BillStoreTest, EditGuards) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 4, 10)});
    // This copy is taken once and passed to all the cases, so it knows nothing of the changes they
    // make.
    const Row loaded = bill.StoredMaster(no);
    EXPECT_TRUE(bill.BeginEdit(no, loaded));
    EXPECT_TRUE(msgs().texts().isEmpty());

    struct Case {
        const char* name;
        QString editNo;
        std::function<void()> apply, undo;
        QString expected;
    };
    // Unlike a delete, beginning an edit asks no question, so each case expects exactly one text.
    // An empty number and the new-document mark are treated alike.
    const Case cases[] = {
        {"new document", qv::kNewBillNo, [] {}, [] {}, QStringLiteral("请先查找单据,再修改!")},
        {"nothing on screen", QString(), [] {}, [] {}, QStringLiteral("请先查找单据,再修改!")},
        {"month-closed mark", no, [&] { db().execute("UPDATE GoodsIn SET Confirms = 1"); },
         [&] { db().execute("UPDATE GoodsIn SET Confirms = 0"); }, QStringLiteral("单据已经月结,不能修改!")},
        {"month closed", no, [&] { closeMonth(2026, 12); }, [&] { db().execute("DELETE FROM Monstat"); },
         QStringLiteral("单据已经月结,不能修改!")},
        // The stored row counts, even when the copy on screen is older.
        {"audited", no, [&] { db().execute("UPDATE GoodsIn SET CheckStr = '已审核'"); },
         [&] { db().execute("UPDATE GoodsIn SET CheckStr = NULL"); }, QStringLiteral("单据已经审核,不能修改!")},
        {"no edit right", no, [&] { refuseRight("FrmBillIn", "REdit"); },
         [&] { db().execute("DELETE FROM UserModule WHERE UseCode = 'admin'"); },
         QStringLiteral("对不起,你没有修改权限!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        msgs().clear();
        EXPECT_FALSE(bill.BeginEdit(c.editNo, loaded));
        EXPECT_EQ(msgs().texts(), QStringList{c.expected});
        c.undo();
    }

    // A red reversal on screen: the plain box, with the program's title.
    msgs().clear();
    Row red = loaded;
    // The flag is set on the copy alone and never stored, so this refusal depends on the row
    // handed in, unlike the audited case, where the stored row decides.
    red["isRed"] = 1;
    EXPECT_FALSE(bill.BeginEdit(no, red));
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("此单是红冲单,不能修改!"));
    EXPECT_EQ(msgs().shown()[0].caption, QString::fromUtf8(qv::kAppTitle));
    EXPECT_EQ(msgs().shown()[0].icon, Messages::Icon::None);
}

TEST_F(BillStoreTest, CopyMakesAFreshDocument) {
    TestReceipt bill(db());
    const QString no = addReceipt(bill, {billLine("G1", "CK1", 4, 10)});
    // The original is marked as audited so that it becomes visible whether the copy inherits the
    // mark.
    db().execute("UPDATE GoodsIn SET CheckStr = '已审核'");
    Row master = bill.StoredMaster(no);
    QList<Row> lines = bill.StoredLines(no);

    EXPECT_FALSE(bill.BeginCopy(BillState::Add, no, master));  // add or edit: nothing happens
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_FALSE(bill.BeginCopy(BillState::Browse, QString(), master));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单号为空,无法复制!"));
    EXPECT_EQ(msgs().shown().last().caption, QString::fromUtf8(qv::kAppTitle));

    // BeginCopy clears the audit mark in the caller's row and stores nothing. The document comes
    // into being with the save that follows, which must use Add and the new-document mark to get a
    // number of its own.
    ASSERT_TRUE(bill.BeginCopy(BillState::Browse, no, master));
    EXPECT_TRUE(qv::rowValue(master, "CheckStr").isNull());
    ASSERT_TRUE(bill.Save(BillState::Add, qv::kNewBillNo, master, lines));
    const QString copy = bill.CurrentBillNo();
    EXPECT_EQ(copy, "JH26121400002");
    EXPECT_TRUE(bill.StoredMaster(copy).value("CheckStr").isNull());
    EXPECT_EQ(bill.StoredMaster(no).value("CheckStr").toString(), QStringLiteral("已审核"));
    // The lines passed in still carried the original's number and Ids. One line on each side shows
    // that they were neither moved away nor added to the original.
    EXPECT_EQ(bill.StoredLines(no).size(), 1);
    EXPECT_EQ(bill.StoredLines(copy).size(), 1);
    // The copy posts its own 4 on top of the original's 4.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_TRUE(stockHolds());

    msgs().clear();
    refuseRight("FrmBillIn", "RAdd");
    EXPECT_FALSE(bill.BeginCopy(BillState::Browse, no, master));
    // Copying and adding check the same right, so the message appears twice.
    EXPECT_FALSE(bill.BeginAdd());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("对不起,你没有新增权限!"),
                                           QStringLiteral("对不起,你没有新增权限!")}));
}

TEST_F(BillStoreTest, TablesFromTheWindowMetadata) {
    db().execute("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES ('FrmBillIn', 'GoodsIn', 1), "
                 "('FrmBillIn', 'DetailGsIn', 0)");
    // The key is picked by its IsKey mark and not by position, which is why Dates is listed first
    // without it.
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, IsKey) VALUES ('GoodsIn', 'Dates', 0), "
                 "('GoodsIn', 'BillNo', 1)");
    const qv::BillTables t = qv::BillTables::fromModule(db(), "FrmBillIn");
    EXPECT_EQ(t.masterTable, "GoodsIn");
    EXPECT_EQ(t.detailTable, "DetailGsIn");
    EXPECT_EQ(t.keyField, "BillNo");
    // An unknown window gives empty table names and no exception, so the caller has to check for
    // them.
    const qv::BillTables none = qv::BillTables::fromModule(db(), "FrmNothing");
    EXPECT_TRUE(none.masterTable.isEmpty());
    EXPECT_TRUE(none.detailTable.isEmpty());
    // Table names become part of the statement text and cannot be bound as parameters, so the
    // constructor rejects a name that is not plain before any statement is built from it.
    EXPECT_THROW(qv::BillStore(db(), {"GoodsIn; --", "DetailGsIn"}, "X"), std::invalid_argument);
}

}  // namespace
