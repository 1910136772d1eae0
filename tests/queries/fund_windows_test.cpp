/*
 * Drives the cash and bank account windows against a test database and checks the figures they
 * list, export, print and open. The fixture saves two transfers between two accounts, so each test
 * starts from the same movements. One test goes from the menu to the journal and on to the
 * transfer behind a row. Another goes from the balances to an account's journal and then adjusts
 * the balance. The last runs the transfer conditions straight against QueryBank, without a window.
 */
#include <QAction>
#include <QLabel>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "components/controls/number_edit_widget.h"
#include "foundation/data_modules.h"
#include "masterdata/lookup_edit_widget.h"
#include "foundation/session.h"
#include "funds/bank_transfer.h"
#include "funds/bank_transfer_window.h"
#include "funds/fund_registration_ui.h"
#include "funds/voucher_window.h"
#include "queries/conditions/bank_condition.h"
#include "queries/funds/account_adjust_dialog.h"
#include "queries/funds/account_balances_window.h"
#include "queries/funds/account_journal_window.h"
#include "queries/funds/bank_transfer_list_window.h"
#include "printed_output.h"
#include "query_fixture.h"

using namespace qv;

namespace {

class FundWindowsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(Messages::Button::Ok);
        db().execute("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('现金', 1000, 1000), ('工行', 500, 500)");
        registerFundWindows();
        openMain();
        // The expected balances below follow from these two transfers: cash goes 1000 - 300 = 700,
        // then + 50 = 750, and the bank goes 500 + 300 = 800, then - 50 = 750. Only the first
        // number is kept, for the tests that open or delete that transfer.
        yh_ = transfer(QDate(2024, 3, 4), "现金", "工行", 300, "E01");
        transfer(QDate(2024, 3, 9), "工行", "现金", 50, "");
    }
    QString transfer(const QDate& date, const QString& from, const QString& to, double amount, const QString& clerk) {
        BankTransferStore s(db());
        BankTransfer t;
        t.date = date;
        t.amountText = QString::number(amount);
        t.fromAccount = from;
        t.toAccount = to;
        t.clerkCode = clerk;
        QString no;
        // A function that returns a value cannot use ASSERT, so a failed save is recorded here and
        // the test runs on with whatever number Save left.
        EXPECT_EQ(s.Save(t, &no), BankTransferStore::SaveResult::Saved);
        return no;
    }
    QString yh_;
};

TEST_F(FundWindowsTest, JournalFromItsMenuShowsAnAccountAndOpensTheTransfer) {
    auto* w = child<TFrmBankDlt>("NOtherBank", "TFrmBankDlt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 3, 15));
    msgs().clear();
    w->BitBtn1->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请先选择现金银行帐户!"));
    w->EditAccount->setText(QStringLiteral("现金"));
    w->BitBtn1->click();
    // Opening 1000, after the payment of 300, after the receipt of 50, and the closing row, which
    // repeats the last balance.
    EXPECT_EQ(fieldValues(w, "Balance"), (QStringList{"1000", "700", "750", "750"}));
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    EXPECT_EQ(w->CondCaption, QStringLiteral("帐户：现金"));
    EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("PaySum")), "300.00");
    // Exported and printed, its amounts are numbers, those of the opening
    // and closing rows without movements as well, and they add up.
    QTemporaryDir dir;
    const qvtest::SheetCells sheet = qvtest::exportedSheet(w, dir.filePath("journal.xlsx"));
    for (const char* title : {"收入金额", "支出金额", "余额"}) {
        // A cell exported as text would show up in texts; the check on numbers below keeps a
        // missing column from passing as clean.
        EXPECT_EQ(qvtest::sheetColumn(sheet, title).texts, QStringList{}) << title;
        EXPECT_FALSE(qvtest::sheetColumn(sheet, title).numbers.isEmpty()) << title;
    }
    EXPECT_EQ(qvtest::sheetColumn(sheet, "余额").numbers, (QStringList{"1000", "700", "750", "750"}));
    EXPECT_EQ(qvtest::printedTotals(w).value("支出金额"), QStringLiteral("300.00"));

    // The transfer row opens the transfer, read-only.
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(1, 0));
    ASSERT_TRUE(w->BtLookClick());
    auto* bank = qobject_cast<TFrmOtherBank*>(main_->findMdiChild("TFrmOtherBank"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->EditNo->text(), yh_);
    // The transfer was saved with the code E01; the window shows the name that belongs to it.
    EXPECT_EQ(bank->EditClerk->text(), QStringLiteral("张三"));
    EXPECT_FALSE(bank->BtAdd->isEnabled());
    EXPECT_FALSE(bank->BtDelete->isEnabled());
    // The opening row opens nothing; a transfer deleted meanwhile is gone.
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(0, 0));
    EXPECT_FALSE(w->BtLookClick());
    // The journal keeps its rows after this delete, so the click below asks for a bill that the
    // list still shows but the table no longer has.
    db().execute("DELETE FROM GoodsBank WHERE FundBillNo = :n", {{"n", yh_}});
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(1, 0));
    msgs().clear();
    EXPECT_FALSE(w->BtLookClick());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据不存在!"));

    w->BtClear->click();
    EXPECT_TRUE(w->EditAccount->text().isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TmpGetDlt").toInt(), 0);
}

TEST_F(FundWindowsTest, BalancesOpenTheMonthsJournalAndAdjust) {
    auto* w = child<TFrmOtherAccount>("NOtherBankTotal", "TFrmOtherAccount");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fieldValues(w, "Id"), (QStringList{QStringLiteral("工行"), QStringLiteral("现金")}));
    // Transfers only move money between the two accounts, so the total stays 1000 + 500.
    EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("BalanceSum")), "1500.00");

    TFrmBankDlt* journal = w->BtLookClick();  // 工行, the first row
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("工行"));
    // The bank's side of the same transfers: 500, then + 300, then - 50. Opened from the balances,
    // the journal ends with the last movement.
    EXPECT_EQ(fieldValues(journal, "Balance"), (QStringList{"500", "800", "750"})) << "no closing row";
    EXPECT_TRUE(journal->CondCaption.isEmpty());

    // Adjusting needs the right to edit the accounts.
    refuseRight("FrmAccountData", "REdit");
    EXPECT_FALSE(w->BtAdjustClick());
    // Lifts the refusal again, so that the adjustment below is allowed.
    db().execute("DELETE FROM UserModule");
    // Stands in for running the dialog modally: the override gets the prepared dialog, empties the
    // new balance and saves, and its result decides what BtAdjustClick returns.
    struct Scripted : TFrmOtherAccount {
        bool execAdjust(TFrmQryAccountEdit& d) override {
            EXPECT_EQ(d.EditAccount->text(), QStringLiteral("工行"));
            d.EditNew->clear();  // an emptied balance is 0
            return d.BtSaveClick();
        }
    };
    auto* s = new Scripted;
    s->show();
    ASSERT_TRUE(s->BtAdjustClick());
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = '工行'").toDouble(), 0);
    // Row 0 is still the bank account, now at 0 instead of 750.
    EXPECT_EQ(fieldValues(s, "BalanceSum").value(0), "0") << "the list is read again";
    s->close();
}

TEST_F(FundWindowsTest, TransferListConditions) {
    struct Case {
        const char* what;
        // Text first, then code: a picked clerk has both, while a typed one has only the text,
        // which may be a name or a code.
        CodeText clerk;
        QString from, to;
        int rows;
    };
    // Only the transfer of 300 has a clerk, so every clerk case that matches finds one row. The
    // account cases depend on direction: from the bank finds the transfer of 50, from cash to the
    // bank the one of 300, and from cash to cash none.
    for (const Case& c : {Case{"all", {}, "", "", 2}, Case{"picked clerk", {QStringLiteral("张三"), "E01"}, "", "", 1},
                          Case{"typed code", {"E01", ""}, "", "", 1}, Case{"typed name", {QStringLiteral("张三"), ""}, "", "", 1},
                          Case{"unknown clerk", {QStringLiteral("无人"), ""}, "", "", 0},
                          Case{"from-account", {}, QStringLiteral("工行"), "", 1},
                          Case{"both accounts", {}, QStringLiteral("现金"), QStringLiteral("工行"), 1},
                          Case{"crossed accounts", {}, QStringLiteral("现金"), QStringLiteral("现金"), 0}}) {
        SCOPED_TRACE(c.what);
        const Condition cond = bankCondition(QDate(2024, 3, 1), QDate(2024, 3, 15), c.clerk, c.from, c.to);
        EXPECT_EQ(db().rows("SELECT * FROM QueryBank" + cond.whereClause(), cond.params).size(), c.rows);
        EXPECT_TRUE(cond.caption.isEmpty());
    }
    // The last day belongs to the period.
    const Condition last = bankCondition(QDate(2024, 3, 9), QDate(2024, 3, 9), {}, "", "");
    // The period starts and ends on the 9th, the day of the second transfer, so an end date left
    // out would give 0 rows.
    EXPECT_EQ(db().rows("SELECT * FROM QueryBank" + last.whereClause(), last.params).size(), 1);
}

}  // namespace
