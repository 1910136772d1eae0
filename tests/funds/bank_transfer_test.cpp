/*
 * Checks transfers between two accounts from save to delete. A saved transfer is one row in
 * GoodsBank, two rows in the ledger FundGetPayDlt and a change to both balances in AccountSet;
 * deleting it takes all of that back. The refusal and failure tests take a snapshot of these
 * tables first and compare it afterwards, so a partial write is noticed. Questions and messages go
 * through msgs(), where an answer is queued before the call that asks.
 */
#include "foundation/common.h"
#include "foundation/session.h"
#include "fund_fixture.h"
#include "funds/bank_transfer.h"

using qv::BankTransfer;
using qv::BankTransferStore;

namespace {

class BankTransferTest : public qvtest::FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        // The operator column and the log carry the user's code, not the name.
        qv::session().CurrentUserName = QStringLiteral("王五");
    }
    // A complete transfer that saves without a question: its date, the 10th, is before the
    // business date of the 14th. The clerk's code and name differ so that the tests can tell which
    // of them each column holds.
    static BankTransfer transfer(const QString& amount, const QString& from, const QString& to) {
        BankTransfer t;
        t.date = QDate(2026, 12, 10);
        t.amountText = amount;
        t.fromAccount = from;
        t.toAccount = to;
        t.clerkCode = "E01";
        t.clerkName = QStringLiteral("张三");
        t.originalNo = "P-7";
        t.remarks = QStringLiteral("存现");
        return t;
    }
    QString save(BankTransferStore& s, const BankTransfer& t) {
        QString no;
        // Not an ASSERT, because a fatal assertion cannot return from a function that gives back a
        // value.
        EXPECT_EQ(s.Save(t, &no), BankTransferStore::SaveResult::Saved) << msgs().lastText().toStdString();
        return no;
    }
    BankTransferStore::DeleteResult remove(BankTransferStore& s, const QString& no) {
        // Delete asks for confirmation, so the Ok has to be waiting before the call.
        msgs().answer(qv::Messages::Button::Ok);
        return s.Delete(no);
    }
    // Ordered by Id, the order of writing: the paying account's row comes first and the receiving
    // one's second, and the checks rely on that.
    QList<qv::Row> ledger(const QString& no) {
        return db().rows("SELECT AccountNo, GetSum, PaySum, Brief, Name, OriginalNo, Optype, Dates FROM FundGetPayDlt "
                         "WHERE FundBillNo = :n ORDER BY Id",
                         {{"n", no}});
    }
    // Balances, transfers and ledger rows, to show that nothing changed.
    QString snapshot() {
        // One "Id=balance" pair per account, then the row counts of GoodsBank and the ledger. The
        // counts show rows added or removed, not a row that was altered.
        QStringList out;
        for (const auto& r : db().rows("SELECT Id, BalanceSum FROM AccountSet ORDER BY Id"))
            out << r.value("Id").toString() + "=" + qv::formatNumber(r.value("BalanceSum").toDouble());
        out << QString::number(count("GoodsBank")) << QString::number(count("FundGetPayDlt"));
        return out.join(' ');
    }
};

TEST_F(BankTransferTest, SavingAndDeletingMoveBothAccountsAndTheLedger) {
    struct Case {
        const char* from;
        const char* to;
        double amount;
        double balanceA, balanceB;  // after the save
    };
    BankTransferStore s(db());
    // A to B moves 200.5. A to itself nets to nothing but still writes both ledger rows. A
    // transfer of -30 from B to A works backwards: B rises to 530 and A falls to 970. The
    // lower-case "b" must find account B and be stored in capitals. Each round starts from 1000
    // and 500, because the one before deletes its transfer.
    for (const Case c : {Case{"A", "B", 200.5, 799.5, 700.5}, Case{"A", "A", 50, 1000, 500}, Case{"b", "A", -30, 970, 530}}) {
        SCOPED_TRACE(std::string(c.from) + "->" + c.to);
        const QString no = save(s, transfer(qv::formatNumber(c.amount), c.from, c.to));
        // YH, the business date 2026-12-14 and a counter; the transfer's own date, the 10th, is
        // not in it. The same number comes up in each round because the deleted transfer no longer
        // holds it.
        EXPECT_EQ(no, "YH261214001");
        EXPECT_DOUBLE_EQ(accountBalance("A"), c.balanceA);
        EXPECT_DOUBLE_EQ(accountBalance("B"), c.balanceB);
        const qv::Row row = db().row("SELECT * FROM GoodsBank WHERE FundBillNo = :n", {{"n", no}});
        EXPECT_EQ(row.value("Dates").toString(), "2026-12-10");
        EXPECT_DOUBLE_EQ(row.value("Sums").toDouble(), c.amount);
        EXPECT_EQ(row.value("AccountNo1").toString(), QString(c.from).toUpper());
        // GoodsBank keeps the clerk's code, whereas the ledger rows below carry the name.
        EXPECT_EQ(row.value("Clerk").toString(), "E01");
        EXPECT_EQ(row.value("Operator").toString(), "admin");
        const auto rows = ledger(no);
        ASSERT_EQ(rows.size(), 2);
        const QString from = QString(c.from).toUpper(), to = QString(c.to).toUpper();
        EXPECT_EQ(rows[0].value("AccountNo").toString(), from);
        EXPECT_DOUBLE_EQ(rows[0].value("PaySum").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(rows[0].value("GetSum").toDouble(), 0);
        // Each side's brief names the other account, followed by the remarks and the clerk's name.
        EXPECT_EQ(rows[0].value("Brief").toString(), QStringLiteral("转入") + to + QStringLiteral(":存现:张三"));
        EXPECT_EQ(rows[1].value("AccountNo").toString(), to);
        EXPECT_DOUBLE_EQ(rows[1].value("GetSum").toDouble(), c.amount);
        EXPECT_EQ(rows[1].value("Brief").toString(), QStringLiteral("从") + from + QStringLiteral("转出:存现:张三"));
        for (const auto& r : rows) {
            EXPECT_EQ(r.value("Optype").toString(), QStringLiteral("银行存取款"));
            EXPECT_EQ(r.value("Name").toString(), QStringLiteral("张三"));
            EXPECT_EQ(r.value("OriginalNo").toString(), "P-7");
            EXPECT_EQ(r.value("Dates").toString(), "2026-12-10");
        }
        EXPECT_TRUE(moneyHolds());

        ASSERT_EQ(remove(s, no), BankTransferStore::DeleteResult::Deleted);
        EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
        EXPECT_DOUBLE_EQ(accountBalance("B"), 500);
        EXPECT_EQ(count("GoodsBank"), 0);
        EXPECT_EQ(count("FundGetPayDlt"), 0);
        EXPECT_TRUE(moneyHolds());
    }
}

TEST_F(BankTransferTest, NumbersCarryTheBusinessDateAndCountOnThroughTheDay) {
    // The business date is in April and the transfer in March, so the number and the stored date
    // must come from different places.
    qv::session().WorkDate = QDateTime(QDate(2026, 4, 2), QTime(0, 0));
    BankTransferStore s(db());
    BankTransfer t = transfer("10", "A", "B");
    t.date = QDate(2026, 3, 31);
    EXPECT_EQ(save(s, t), "YH260402001");
    EXPECT_EQ(save(s, t), "YH260402002");
    EXPECT_EQ(db().scalar("SELECT Dates FROM GoodsBank WHERE FundBillNo = 'YH260402002'").toString(), "2026-03-31");
}

TEST_F(BankTransferTest, RefusalsWriteNothing) {
    // Sets up the two date limits: the books start on 2026-01-01, and November 2026 is closed by
    // its row in Monstat.
    qv::session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    struct Case {
        const char* what;
        BankTransfer input;
        BankTransferStore::SaveResult result;
        QString message;  // empty: none shown
    };
    const QString missing = QStringLiteral("请输入转入、转出帐号及金额，否则不能保存!");
    auto dated = [&](const QDate& d) {
        BankTransfer t = transfer("10", "A", "B");
        t.date = d;
        return t;
    };
    // The dates sit right at the limits: the day before the books start, the last day of the
    // closed month, and the day after the business date. Date checks end in Declined, faulty input
    // in Refused. An account that is not stored gets the same message as one left empty. "1e300"
    // is written as a valid number but is refused like letters are.
    const Case cases[] = {
        {"before the books start", dated(QDate(2025, 12, 31)), BankTransferStore::SaveResult::Declined,
         QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"closed month", dated(QDate(2026, 11, 30)), BankTransferStore::SaveResult::Declined,
         QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"after the business date, answered No", dated(QDate(2026, 12, 15)), BankTransferStore::SaveResult::Declined,
         QStringLiteral("录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？")},
        {"no amount", transfer("", "A", "B"), BankTransferStore::SaveResult::Refused, missing},
        {"no from-account", transfer("10", "", "B"), BankTransferStore::SaveResult::Refused, missing},
        {"an account that is not stored", transfer("10", "A", "Z9"), BankTransferStore::SaveResult::Refused, missing},
        {"letters for the amount", transfer("12a", "A", "B"), BankTransferStore::SaveResult::Refused,
         QStringLiteral("'12a'不是有效的数值")},
        {"an amount no figure holds", transfer("1e300", "A", "B"), BankTransferStore::SaveResult::Refused,
         QStringLiteral("'1e300'不是有效的数值")},
    };
    BankTransferStore s(db());
    // Taken once before the loop, so each case is compared with the untouched state.
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        // Queued for each case, though only the date after the business date asks a question.
        msgs().answerNo();
        EXPECT_EQ(s.Save(c.input), c.result);
        EXPECT_EQ(msgs().lastText(), c.message);
        EXPECT_EQ(snapshot(), before);
    }
    // A later date answered Yes is saved.
    msgs().clear();
    msgs().answerYes();
    // The same date as the declined case, so the answer alone makes the difference. The number is
    // not needed here, and the second argument may be left out.
    EXPECT_EQ(s.Save(dated(QDate(2026, 12, 15))), BankTransferStore::SaveResult::Saved);
}

TEST_F(BankTransferTest, AFailureAfterTheFirstBalanceLeavesNothingChanged) {
    BankTransferStore s(db());
    // Saved before the trigger exists, to have something whose deletion can fail too; A is at 900
    // and B at 600 from here on.
    const QString kept = save(s, transfer("100", "A", "B"));
    const QString before = snapshot();
    // The to-account's update fails: the from-account's is already done.
    db().execute("CREATE TEMP TRIGGER fail_b BEFORE UPDATE OF BalanceSum ON AccountSet WHEN OLD.Id = 'B' "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    msgs().clear();
    // Without a rollback A would be left at 860 while B stayed at 600.
    EXPECT_EQ(s.Save(transfer("40", "A", "B")), BankTransferStore::SaveResult::Failed);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(snapshot(), before);
    // Deleting has to take the 100 back from B, so it meets the same trigger and must undo its own
    // work as well.
    EXPECT_EQ(remove(s, kept), BankTransferStore::DeleteResult::Failed);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("删除出错！"));
    EXPECT_EQ(snapshot(), before);
    // Both failures must have closed their transaction; one left open would take in whatever is
    // written next.
    EXPECT_EQ(db().transactionDepth(), 0);
    db().execute("DROP TRIGGER fail_b");
    // The same store object still works after two failures, and the transfer was kept intact
    // enough to be deleted.
    EXPECT_EQ(remove(s, kept), BankTransferStore::DeleteResult::Deleted);
    EXPECT_TRUE(moneyHolds());
}

TEST_F(BankTransferTest, DeleteRefusesWhatIsNotStoredOrMonthClosed) {
    BankTransferStore s(db());
    // Nothing shown: refused without a question.
    msgs().clear();
    EXPECT_EQ(s.Delete(""), BankTransferStore::DeleteResult::NotStarted);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据不存在!")});
    // A new transfer on screen: the question first, then the refusal.
    msgs().clear();
    EXPECT_EQ(remove(s, QStringLiteral("新单")), BankTransferStore::DeleteResult::NotStarted);
    // texts() lists questions as well as messages, in the order shown, so this also checks that
    // the question came first.
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("是否确定删除此单据？"), QStringLiteral("单据不存在!")}));
    // Cancel keeps the transfer.
    const QString no = save(s, transfer("100", "A", "B"));
    msgs().answer(qv::Messages::Button::Cancel);
    EXPECT_EQ(s.Delete(no), BankTransferStore::DeleteResult::NotStarted);
    // Marks the transfer as month-closed directly in the table, without the store taking part.
    db().execute("UPDATE GoodsBank SET Confirms = 1");
    // Closed after it was shown: told so, not as an edit.
    msgs().clear();
    EXPECT_EQ(remove(s, no), BankTransferStore::DeleteResult::NotStarted);
    // A single text means the refusal came without the confirmation question.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能删除!")});
    // Loaded again, the store has now read the closed state itself; the outcome must be the same.
    ASSERT_TRUE(s.Load(no));
    msgs().clear();
    EXPECT_EQ(remove(s, no), BankTransferStore::DeleteResult::NotStarted);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据已经月结,不能删除!"));
    EXPECT_EQ(count("GoodsBank"), 1);
    // The 100 is still moved: 1000 - 100 = 900, so none of the refused deletes touched the
    // balance.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 900);
}

}  // namespace
