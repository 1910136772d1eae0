/*
 * Saves, edits and deletes vouchers of the three kinds (fare, other income, other expense) through
 * VoucherStore and checks what that does to the account's balance, the FundGetPayDlt ledger and
 * the voucher's own tables. The tests fill a store's header and lines as a window would, call Save
 * or Delete, then read the database back. Income adds its total to the account and the two expense
 * kinds take theirs off, each line with its own ledger row. An edit has to take back the old
 * posting before the new one counts, and a refused save must leave nothing behind.
 */
#include "foundation/common.h"
#include "foundation/session.h"
#include "fund_fixture.h"
#include "funds/voucher.h"

using qv::FundState;
using qv::VoucherKind;
using qv::VoucherStore;

namespace {

// One detail line as a test states it; fill() turns it into the FareId, ItemSum and Brief that the
// store works with.
struct Line {
    QString item;
    double amount;
    QString brief;
};

// The balances below are counted from the fixture's 1000 on account A and 500 on account B.
class VoucherTest : public qvtest::FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        // Fare vouchers take their items from Fare, the other two kinds from OtherType, where R01
        // is income and P01 expense.
        db().execute("INSERT INTO Fare (Id) VALUES ('F01'), ('F02')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入'), ('P01', '支出')");
    }
    // Replaces the shown header fields and the lines but leaves the store's current number alone,
    // so a test can fill the same store again and save an edit or delete the stored voucher.
    void fill(VoucherStore& v, const QString& total, const QString& account, const QList<Line>& lines) {
        v.header.date = QDate(2026, 12, 10);
        v.header.totalText = total;
        v.header.accountNo = account;
        v.header.clerkCode = "E01";
        v.header.clerkName = QStringLiteral("张三");
        v.header.originalNo = "T-9";
        v.header.department = "D1";
        v.lines.clear();
        for (const Line& l : lines) v.lines << qv::Row{{"FareId", l.item}, {"ItemSum", l.amount}, {"Brief", l.brief}};
    }
    // Sorted by Id so that rows[0] and rows[1] match the voucher's first and second line.
    QList<qv::Row> ledger(const QString& no) {
        return db().rows("SELECT * FROM FundGetPayDlt WHERE FundBillNo = :n ORDER BY Id", {{"n", no}});
    }
    // The answer is queued first because Delete asks for confirmation. False means any result
    // other than Deleted.
    bool remove(VoucherStore& v, const QString& no) {
        msgs().answer(qv::Messages::Button::Ok);
        return v.Delete(no) == VoucherStore::DeleteResult::Deleted;
    }
};

// Takes each kind through its whole life on one database: saved on A, moved to B, saved again as a
// document without a key, deleted. The next kind starts from the same balances, so the last step
// must leave nothing.
TEST_F(VoucherTest, PostingEditingAndDeletingMoveTheAccountAndTheLedger) {
    struct Case {
        const VoucherKind* kind;
        QString item;
        const char* prefix;
    };
    // The digits in the prefix are the business date, 2026-12-14, and not the 2026-12-10 that
    // fill() puts in the header.
    for (const Case c : {Case{&VoucherKind::fare(), "F01", "FY261214"}, Case{&VoucherKind::otherIncome(), "R01", "QS261214"},
                         Case{&VoucherKind::otherExpense(), "P01", "QZ261214"}}) {
        SCOPED_TRACE(c.kind->caption.toStdString());
        // Saving 100 leaves A at 1100 for income and at 900 for the expense kinds.
        const double sign = c.kind->income ? 1 : -1;
        VoucherStore v(db(), *c.kind, {});
        fill(v, "100", "A", {{c.item, 60, QStringLiteral("房租")}, {c.item, 40, QString()}});
        ASSERT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
        const QString no = v.CurFundBillNo;
        EXPECT_TRUE(no.startsWith(c.prefix)) << no.toStdString();
        EXPECT_DOUBLE_EQ(accountBalance("A"), 1000 + sign * 100);
        QList<qv::Row> rows = ledger(no);
        // Fatal, because the rows are indexed right after.
        ASSERT_EQ(rows.size(), 2);
        // Income is written to GetSum and expense to PaySum, with 0 in the other column.
        EXPECT_DOUBLE_EQ(rows[0].value(c.kind->income ? "GetSum" : "PaySum").toDouble(), 60);
        EXPECT_DOUBLE_EQ(rows[1].value(c.kind->income ? "GetSum" : "PaySum").toDouble(), 40);
        EXPECT_DOUBLE_EQ(rows[0].value(c.kind->income ? "PaySum" : "GetSum").toDouble(), 0);
        EXPECT_EQ(rows[0].value("Optype").toString(), c.kind->ledgerType);
        // The ledger's summary is put together from the item, the line's own summary and the
        // clerk, with colons between them.
        EXPECT_EQ(rows[0].value("Brief").toString(), c.item + QStringLiteral(":房租:经办人【张三】"));
        // An empty summary leaves the two colons together.
        EXPECT_EQ(rows[1].value("Brief").toString(), c.item + QStringLiteral("::经办人【张三】"));
        EXPECT_EQ(rows[0].value("Name").toString(), QStringLiteral("张三"));
        EXPECT_EQ(rows[0].value("OriginalNo").toString(), "T-9");
        const qv::Row header = v.StoredMaster(no);
        EXPECT_DOUBLE_EQ(header.value("FareSum").toDouble(), 100);
        // The operator is the user logged in, not the clerk named in the header.
        EXPECT_EQ(header.value("Operator").toString(), "admin");
        EXPECT_EQ(header.value("Department").toString(), "D1");
        EXPECT_EQ(count(c.kind->detailTable, "FundBillNo = :n", {{"n", no}}), 2);
        EXPECT_TRUE(moneyHolds());

        // To account B, 120 = 70 + 50, under the same number: written anew,
        // still the same document (its key).
        const QVariant key = db().scalar(QStringLiteral("SELECT DocKey FROM %1 WHERE FundBillNo = :n").arg(c.kind->masterTable),
                                         {{"n", no}});
        // Without this, two missing keys would compare equal below and prove nothing.
        ASSERT_FALSE(key.isNull());
        fill(v, "120", "B", {{c.item, 70, QString()}, {c.item, 50, QString()}});
        ASSERT_TRUE(v.Save(FundState::Edit, no)) << msgs().lastText().toStdString();
        EXPECT_EQ(v.CurFundBillNo, no);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT DocKey FROM %1 WHERE FundBillNo = :n").arg(c.kind->masterTable),
                              {{"n", no}}),
                  key);
        // One stored before documents had keys is known by its row's number,
        // which its rewrite may change: that number becomes its key (not
        // the new key the insert gives).
        const auto keyOf = [&] {
            // The document's identity: its key, or its row number where it has none.
            return db().scalar(QStringLiteral("SELECT IFNULL(DocKey, rowid) FROM %1 WHERE FundBillNo = :n").arg(c.kind->masterTable),
                               {{"n", no}});
        };
        // (Its version as the window loaded it: a stored document has no
        // key to empty.)
        const QVariant stamp = db().scalar(QStringLiteral("SELECT VerStamp FROM %1 WHERE FundBillNo = :n").arg(c.kind->masterTable),
                                           {{"n", no}});
        // The stamp was read before the key is emptied and is put back afterwards, so the save
        // below still finds the version it expects.
        db().execute(QStringLiteral("UPDATE %1 SET DocKey = NULL WHERE FundBillNo = :n").arg(c.kind->masterTable), {{"n", no}});
        db().execute(QStringLiteral("UPDATE %1 SET VerStamp = :s WHERE FundBillNo = :n").arg(c.kind->masterTable),
                     {{"n", no}, {"s", stamp}});
        // Read while DocKey is NULL, so this is the row number. After the save the same value must
        // come back, even if the row itself has a new number.
        const QVariant unkeyed = keyOf();
        ASSERT_TRUE(v.Save(FundState::Edit, no)) << msgs().lastText().toStdString();
        EXPECT_EQ(keyOf(), unkeyed);
        // This is the second save of the same contents, so B shows 120 once: 620 for income, 380
        // for expense. A posting that wasn't taken back first would give 740 or 260.
        EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
        EXPECT_DOUBLE_EQ(accountBalance("B"), 500 + sign * 120);
        rows = ledger(no);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value("AccountNo").toString(), "B");
        // One of the two columns is 0, so their sum is the line's amount for either direction.
        EXPECT_DOUBLE_EQ(rows[0].value("GetSum").toDouble() + rows[0].value("PaySum").toDouble(), 70);
        EXPECT_EQ(count(c.kind->detailTable, "FundBillNo = :n", {{"n", no}}), 2);
        // The edits rewrote the voucher; they didn't add another.
        EXPECT_EQ(count(c.kind->masterTable), 1);
        EXPECT_TRUE(moneyHolds());

        ASSERT_TRUE(remove(v, no));
        EXPECT_DOUBLE_EQ(accountBalance("B"), 500);
        EXPECT_EQ(count("FundGetPayDlt"), 0);
        EXPECT_EQ(count(c.kind->masterTable), 0);
        EXPECT_EQ(count(c.kind->detailTable), 0);
        EXPECT_TRUE(moneyHolds());
    }
}

// An account is optional: the voucher is stored without touching any balance or the ledger. The
// edit that names account A then posts the full 100, with nothing earlier to take back.
TEST_F(VoucherTest, AVoucherWithoutAccountPostsNothingUntilOneIsAdded) {
    VoucherStore v(db(), VoucherKind::fare(), {});
    fill(v, "100", "", {{"F01", 100, QString()}});
    ASSERT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo));
    const QString no = v.CurFundBillNo;
    EXPECT_EQ(count("FundGetPayDlt"), 0);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    fill(v, "100", "A", {{"F01", 100, QString()}});
    ASSERT_TRUE(v.Save(FundState::Edit, no));
    EXPECT_DOUBLE_EQ(accountBalance("A"), 900);
    EXPECT_EQ(ledger(no).size(), 1);
    EXPECT_TRUE(moneyHolds());
}

// 100 was taken from A, so 100 must go back to A. Going by the shown values would leave A at 900
// and put 999 on B, making it 1499.
TEST_F(VoucherTest, DeleteTakesBackWhatIsStoredNotWhatIsShown) {
    VoucherStore v(db(), VoucherKind::fare(), {});
    fill(v, "100", "A", {{"F01", 100, QString()}});
    ASSERT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo));
    // The window shows other values than the ones stored.
    fill(v, "999", "B", {{"F01", 999, QString()}});
    ASSERT_TRUE(remove(v, v.CurFundBillNo));
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_DOUBLE_EQ(accountBalance("B"), 500);
    EXPECT_TRUE(moneyHolds());
}

// Several cases break more than one rule, and the single message expected shows which check comes
// first. With no lines, for example, the sum of 0 also differs from the total of 100, yet only the
// missing lines are reported.
TEST_F(VoucherTest, ChecksRunInOrder) {
    // Closes November 2026, and the books start on 2026-01-01, so the first case is one day too
    // early.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    struct Case {
        const char* name;
        const VoucherKind* kind;
        QDate date;
        QString total;
        QList<Line> lines;
        const char* message;  // empty: saved
    };
    // Adds up to the total of 100, so the two date cases have nothing wrong but their date.
    const QList<Line> one{{"F01", 100, QString()}};
    // The sum is compared as money: 99.99 against 100 is refused, while 0.1 + 0.2 against 0.3 is
    // saved. A total of zero is refused, but a negative one is allowed.
    const Case cases[] = {
        {"before the books start", &VoucherKind::fare(), {2025, 12, 31}, "100", one, "录单日期小于建帐日期,请重新输入!"},
        {"closed month", &VoucherKind::fare(), {2026, 11, 2}, "100", one, "此月数据已经月结,请将录单日期修改正确!"},
        {"empty total", &VoucherKind::fare(), {2026, 12, 10}, "", one, "请输入费用总额,否则不能保存!"},
        {"zero total, other expense", &VoucherKind::otherExpense(), {2026, 12, 10}, "0", one,
         "请输入收入总额,否则不能保存!"},
        {"total no number", &VoucherKind::fare(), {2026, 12, 10}, "1OO", one, "'1OO'不是有效的数值"},
        {"no lines", &VoucherKind::fare(), {2026, 12, 10}, "100", {}, "请输入业务明细数据,否则不能保存!"},
        {"a cent missing", &VoucherKind::fare(), {2026, 12, 10}, "100", {{"F01", 99.99, QString()}}, "总金额和累计金额不等!"},
        {"0.1 + 0.2 against 0.3", &VoucherKind::fare(), {2026, 12, 10}, "0.3",
         {{"F01", 0.1, QString()}, {"F02", 0.2, QString()}}, ""},
        {"negative total", &VoucherKind::fare(), {2026, 12, 10}, "-5", {{"F01", -5, QString()}}, ""},
    };
    for (const Case& c : cases) {
        VoucherStore v(db(), *c.kind, {});
        fill(v, c.total, "A", c.lines);
        // Has to follow fill(), which sets its own date.
        v.header.date = c.date;
        msgs().clear();
        const bool saved = v.Save(FundState::Add, qv::kNewFundBillNo);
        EXPECT_EQ(saved, QString::fromUtf8(c.message).isEmpty()) << c.name;
        // Compares the whole list, so a second message after the first refusal fails the test, as
        // does any message on a save that succeeds.
        EXPECT_EQ(msgs().texts(), saved ? QStringList{} : QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
    EXPECT_TRUE(moneyHolds());
}

// A line must name its item: 100 = F01 60 + (no item) 40 would take 100
// off the account while the items show 60. Refused before anything is
// written, with the line's number and the kind's word for the item.
TEST_F(VoucherTest, ALineWithoutItemIsRefusedAndNothingIsWritten) {
    struct Case {
        const VoucherKind* kind;
        QString item;
        const char* message;
    };
    // The faulty line is the second, so the number in the message is the line's place counted from
    // 1.
    for (const Case c : {Case{&VoucherKind::fare(), "F01", "第2行费用项目不能为空!"},
                         Case{&VoucherKind::otherIncome(), "R01", "第2行收入项目不能为空!"},
                         Case{&VoucherKind::otherExpense(), "P01", "第2行支出项目不能为空!"}}) {
        SCOPED_TRACE(c.kind->caption.toStdString());
        VoucherStore v(db(), *c.kind, {});
        // An item of blanks counts as none. The lines still add up to 100, so the refusal can't
        // come from the comparison of sums.
        fill(v, "100", "A", {{c.item, 60, QString()}, {QStringLiteral("  "), 40, QStringLiteral("杂费")}});
        msgs().clear();
        EXPECT_FALSE(v.Save(FundState::Add, qv::kNewFundBillNo));
        EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(count(c.kind->masterTable), 0);
        EXPECT_EQ(count(c.kind->detailTable), 0);
        EXPECT_EQ(count("FundGetPayDlt"), 0);
        EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);

        // Stored with its item, a second save without it is refused too and
        // the stored voucher stays as it was.
        fill(v, "100", "A", {{c.item, 60, QString()}, {c.item, 40, QString()}});
        ASSERT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
        const QString no = v.CurFundBillNo;
        fill(v, "100", "A", {{QString(), 100, QString()}});
        msgs().clear();
        EXPECT_FALSE(v.Save(FundState::Edit, no));
        EXPECT_EQ(msgs().lastText(), QStringLiteral("第1行%1项目不能为空!").arg(c.kind->itemWord));
        // Both old lines are still there with their item, so the refusal came before the edit
        // removed anything.
        EXPECT_EQ(count(c.kind->detailTable, "FundBillNo = :n AND FareId = :f", {{"n", no}, {"f", c.item}}), 2);
        EXPECT_TRUE(moneyHolds());
        // Brings A back to 1000 and empties the tables for the next kind, whose checks count whole
        // tables.
        ASSERT_TRUE(remove(v, no));
    }
}

// Reads through a second store, so the values can only come from the database and not from what
// fill() left in the first.
TEST_F(VoucherTest, AStoredVoucherReadsBack) {
    VoucherStore v(db(), VoucherKind::otherIncome(), {});
    fill(v, "12.5", "A", {{"R01", 10, QStringLiteral("利息")}, {"R01", 2.5, QString()}});
    ASSERT_TRUE(v.Save(FundState::Add, qv::kNewFundBillNo));
    VoucherStore shown(db(), VoucherKind::otherIncome(), {});
    ASSERT_TRUE(shown.show(v.CurFundBillNo));
    EXPECT_EQ(shown.header.totalText, "12.5");
    EXPECT_EQ(shown.header.clerkName, QStringLiteral("张三"));
    EXPECT_EQ(shown.header.accountNo, "A");
    ASSERT_EQ(shown.lines.size(), 2);
    // The voucher keeps the summary as typed; only the ledger adds item and clerk to it.
    EXPECT_EQ(shown.lines[0].value("Brief").toString(), QStringLiteral("利息"));
    EXPECT_TRUE(shown.itemExists("R01"));
    // P01 is an expense item, but the lookup of an income store finds it too: it goes by the table
    // OtherType, not by the item's type. F01 is in Fare and isn't found.
    EXPECT_TRUE(shown.itemExists("P01"));
    EXPECT_FALSE(shown.itemExists("F01"));
    // A number that isn't stored gives false.
    EXPECT_FALSE(shown.show("QS000000000"));
}

}  // namespace
