// Cash and bank accounts: the opening amount kept in step with the running
// balance, the name checks, the rename in every fund table, and the refusals.
#include "masterdata/account_record.h"
#include "partner_test_support.h"
#include "foundation/code_cascade.h"
#include "shell/startup.h"

using namespace qv;
using qvtest::countOf;
using qvtest::EditRun;

namespace {

// Two tables hold an account: FirstAccount has the opening amount in its BalanceSum, while
// AccountSet has the running balance in its own BalanceSum and a copy of the opening amount in
// FirstSum. The tests write through AccountEditor and read both tables back with plain SQL, so an
// editor that updates one table and forgets the other is caught.
class AccountRecordTest : public qvtest::AcctSetFixture {
protected:
    // The AccountSet row of an account. exists tells a missing row from one whose sums are both
    // zero.
    struct Balance {
        double balance = 0;
        double first = 0;
        bool exists = false;
    };
    Balance balanceOf(const QString& id) {
        const Row r = db().row(QStringLiteral("SELECT * FROM AccountSet WHERE Id = :i"), {{QStringLiteral("i"), id}});
        if (r.isEmpty()) return {};
        return {r.value(QStringLiteral("BalanceSum")).toDouble(), r.value(QStringLiteral("FirstSum")).toDouble(), true};
    }
    QVariant opening(const QString& id) {
        return db().scalar(QStringLiteral("SELECT BalanceSum FROM FirstAccount WHERE Id = :i"), {{QStringLiteral("i"), id}});
    }
    // Adds through the editor rather than by INSERT, so the account starts with its rows in both
    // tables. A failed ASSERT leaves this helper but not the calling test, which then goes on
    // without the account.
    void addAccount(const QString& name, double amount) {
        EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
        run.add();
        run.set(QStringLiteral("Id"), name);
        run.set(QStringLiteral("BalanceSum"), amount);
        ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();
    }
};

// The table and column pairs in which a rename has to replace the code. GoodsBank appears twice
// because one row can name two accounts. MonBalance also has an AccountNo column but is not
// listed: accountEditRefusal refuses an account that has rows there.
const qvtest::CodeColumns kAccountColumns{
    {"GoodsBank", "AccountNo1"}, {"GoodsBank", "AccountNo2"},  {"GoodsGet", "AccountNo"},
    {"GoodsPay", "AccountNo"},   {"GoodsIncome", "AccountNo"}, {"GoodsOutcome", "AccountNo"},
    {"GoodsFare", "AccountNo"},  {"AccountSet", "Id"},         {"FundGetPayDlt", "AccountNo"}};

}  // namespace

TEST_F(AccountRecordTest, AddingCreatesBothRows) {
    addAccount(QStringLiteral("工行"), 100);
    EXPECT_EQ(opening(QStringLiteral("工行")).toDouble(), 100.0);
    const Balance b = balanceOf(QStringLiteral("工行"));
    EXPECT_TRUE(b.exists);
    EXPECT_EQ(b.balance, 100.0);
    EXPECT_EQ(b.first, 100.0);
}

TEST_F(AccountRecordTest, ChangingTheOpeningAmountKeepsThePostings) {
    addAccount(QStringLiteral("工行"), 100);
    addAccount(QStringLiteral("现金"), 40);
    // Postings brought the balance to 180.
    db().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = 180 WHERE Id = '工行'"));
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.edit(QStringLiteral("工行"));
    run.set(QStringLiteral("BalanceSum"), 150);
    ASSERT_TRUE(run.save());
    EXPECT_EQ(opening(QStringLiteral("工行")).toDouble(), 150.0);
    const Balance b = balanceOf(QStringLiteral("工行"));
    // The balance moves by the change in the opening amount: 180 + (150 - 100) = 230. Writing 150
    // straight into it would lose the 80 that postings had added.
    EXPECT_EQ(b.balance, 230.0);
    EXPECT_EQ(b.first, 150.0);
    const Balance other = balanceOf(QStringLiteral("现金"));
    // The second account shows that the update is limited to the edited Id.
    EXPECT_EQ(other.balance, 40.0);
    EXPECT_EQ(other.first, 40.0);
}

TEST_F(AccountRecordTest, EmptyAmountAndTrimmedName) {
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.add();
    run.set(QStringLiteral("Id"), QStringLiteral("  建行\t"));
    ASSERT_TRUE(run.save());
    EXPECT_EQ(opening(QStringLiteral("建行")), QVariant(0.0));
    EXPECT_TRUE(balanceOf(QStringLiteral("建行")).exists);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM FirstAccount")), 1);

    // A name of blanks is refused as empty; nothing is written.
    EditRun<AccountEditor> blank(QStringLiteral("FirstAccount"));
    blank.add();
    blank.set(QStringLiteral("Id"), QStringLiteral("   "));
    blank.set(QStringLiteral("BalanceSum"), 5);
    EXPECT_FALSE(blank.save());
    // The messages were not cleared after the first save, so a count of one also shows that the
    // successful save was silent.
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("帐号必须填写！"));
    EXPECT_EQ(msgs().shown()[0].caption, QString::fromUtf8(kAppTitle));
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM AccountSet")), 1);
}

TEST_F(AccountRecordTest, DuplicateNames) {
    addAccount(QStringLiteral("工行"), 1);
    // A running balance without its opening row still blocks the name.
    db().execute(QStringLiteral("INSERT INTO AccountSet (Id) VALUES ('农行')"));
    for (const char* name : {"工行", "农行"}) {
        // Each round expects exactly one message and reads it at index 0, so those of the round
        // before must go first.
        msgs().clear();
        EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
        run.add();
        run.set(QStringLiteral("Id"), QString::fromUtf8(name));
        EXPECT_FALSE(run.save());
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("该帐号已重复！请重新录入"));
        EXPECT_EQ(msgs().shown()[0].caption, QStringLiteral("信息"));
        EXPECT_EQ(run.editor.validate().codeEdit, RecordRefusal::CodeEdit::EmptyAndFocus);
    }
    // Leaving the name edit looks at the opening amounts.
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.add();
    // The two checks differ in reach: codeExit refuses 工行, which has a FirstAccount row, but
    // passes 农行, which has just an AccountSet row and is stopped at save.
    EXPECT_EQ(run.editor.codeExit(QStringLiteral("工行")).text, QStringLiteral("该帐号已重复！请重新录入"));
    EXPECT_FALSE(run.editor.codeExit(QStringLiteral("农行")).refused());
}

TEST_F(AccountRecordTest, RenameRewritesEveryFundColumn) {
    addAccount(QStringLiteral("OLDACC"), 100);
    addAccount(QStringLiteral("KEEPACC"), 5);
    db().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = 180 WHERE Id = 'OLDACC'"));
    for (const auto& [table, column] : kAccountColumns) {
        // addAccount has already made the AccountSet rows; seeding them again would break the
        // check that each column holds each code once.
        if (table == QLatin1String("AccountSet")) continue;
        qvtest::seedRow(db(), table, column, QStringLiteral("OLDACC"));
        qvtest::seedRow(db(), table, column, QStringLiteral("KEEPACC"));
    }
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.edit(QStringLiteral("OLDACC"));
    run.set(QStringLiteral("Id"), QStringLiteral("NEWACC"));
    // Name and amount change in one save, so the balance adjustment must reach the row whose Id is
    // being replaced: 180 + (150 - 100) = 230 under the new name.
    run.set(QStringLiteral("BalanceSum"), 150);
    ASSERT_TRUE(run.save()) << msgs().lastText().toStdString();
    qvtest::expectEachHoldsOnce(db(), kAccountColumns, QStringLiteral("NEWACC"), QStringLiteral("KEEPACC"));
    EXPECT_EQ(qvtest::columnsHolding(db(), QStringLiteral("OLDACC")), QStringList());
    const Balance b = balanceOf(QStringLiteral("NEWACC"));
    EXPECT_EQ(b.balance, 230.0);
    EXPECT_EQ(b.first, 150.0);
}

// The new name belongs to another account. The save fails as a whole: opening amount, both
// balances and the GoodsGet reference keep their old values, and the user gets the general save
// failure text, not the duplicate text seen when adding.
TEST_F(AccountRecordTest, RenameToAnotherAccountFailsWithNothingChanged) {
    addAccount(QStringLiteral("甲"), 10);
    addAccount(QStringLiteral("乙"), 20);
    qvtest::seedRow(db(), QStringLiteral("GoodsGet"), QStringLiteral("AccountNo"), QStringLiteral("甲"));
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.edit(QStringLiteral("甲"));
    run.set(QStringLiteral("Id"), QStringLiteral("乙"));
    run.set(QStringLiteral("BalanceSum"), 99);
    EXPECT_FALSE(run.save());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(opening(QStringLiteral("甲")).toDouble(), 10.0);
    EXPECT_EQ(balanceOf(QStringLiteral("甲")).balance, 10.0);
    EXPECT_EQ(balanceOf(QStringLiteral("乙")).balance, 20.0);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT count(*) FROM GoodsGet WHERE AccountNo = '甲'")), 1);
    // The record stays in edit state after the failure, so the entry can still be corrected or
    // dropped.
    EXPECT_TRUE(run.data.isEditing());
}

TEST_F(AccountRecordTest, OpeningRowWithoutItsBalanceGetsOne) {
    db().execute(QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('邮储', 10)"));
    EditRun<AccountEditor> run(QStringLiteral("FirstAccount"));
    run.edit(QStringLiteral("邮储"));
    run.set(QStringLiteral("BalanceSum"), 30);
    ASSERT_TRUE(run.save());
    const Balance b = balanceOf(QStringLiteral("邮储"));
    EXPECT_TRUE(b.exists);
    // With no balance row to adjust, the new one takes the whole opening amount, 30, and not the
    // difference of 20.
    EXPECT_EQ(b.balance, 30.0);
    EXPECT_EQ(b.first, 30.0);
}

TEST_F(AccountRecordTest, InUseRefusals) {
    for (const char* a : {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}) addAccount(QString::fromUtf8(a), 0);
    // A1 stands in the second account column of GoodsBank, so a check of AccountNo1 alone would
    // miss it.
    qvtest::seedRow(db(), QStringLiteral("GoodsBank"), QStringLiteral("AccountNo2"), QStringLiteral("A1"));
    qvtest::seedRow(db(), QStringLiteral("GoodsGet"), QStringLiteral("AccountNo"), QStringLiteral("A2"));
    qvtest::seedRow(db(), QStringLiteral("GoodsPay"), QStringLiteral("AccountNo"), QStringLiteral("A3"));
    qvtest::seedRow(db(), QStringLiteral("GoodsIncome"), QStringLiteral("AccountNo"), QStringLiteral("A4"));
    qvtest::seedRow(db(), QStringLiteral("GoodsOutcome"), QStringLiteral("AccountNo"), QStringLiteral("A5"));
    qvtest::seedRow(db(), QStringLiteral("GoodsFare"), QStringLiteral("AccountNo"), QStringLiteral("A6"));
    qvtest::seedRow(db(), QStringLiteral("MonBalance"), QStringLiteral("AccountNo"), QStringLiteral("A7"));
    qvtest::seedRow(db(), QStringLiteral("FundGetPayDlt"), QStringLiteral("AccountNo"), QStringLiteral("A8"));
    for (const char* a : {"A1", "A2", "A3", "A4", "A5", "A6"})
        EXPECT_EQ(deleteRefusal(db(), CodeKind::Account, QString::fromUtf8(a)), QStringLiteral("该帐户还有业务数据!")) << a;
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Account, QStringLiteral("A7")), QStringLiteral("该帐户已经有月结数据!"));
    EXPECT_EQ(accountEditRefusal(db(), QStringLiteral("A7")), QStringLiteral("该帐户已经有月结数据,不能修改了!"));
    // An empty string means no refusal. Business rows block deleting A1 but not editing it, since
    // a rename carries them along; month-end rows block both.
    EXPECT_EQ(accountEditRefusal(db(), QStringLiteral("A1")), QString());
    // Used only by fund-ledger rows: may go.
    EXPECT_EQ(deleteRefusal(db(), CodeKind::Account, QStringLiteral("A8")), QString());
}
