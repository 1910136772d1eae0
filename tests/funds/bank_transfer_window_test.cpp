/*
 * Drives the bank transfer window through its edits, keys and buttons, then reads the database to
 * see what was stored: the GoodsBank rows, both account balances, the ledger text and the activity
 * log. A scripted subclass answers the find dialog and the account picker, so a test sets foundNo
 * or accountPick on the window before the press that asks for it. Message boxes work the same way,
 * with the reply given before the action. One test follows a transfer from entry to deletion, one
 * covers unfinished input, and one covers refused rights.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "../masterdata/picker_test_support.h"
#include "components/controls/number_edit_widget.h"
#include "documents/find_bill_dialog.h"
#include "funds/bank_transfer_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "window_support.h"

using qv::TFrmOtherBank;
using qvtest::typeText;

namespace {

// The transfer window with its find dialog and pickers answering from a script.
class TransferDriven : public TFrmOtherBank {
public:
    using TFrmOtherBank::TFrmOtherBank;
    // Empty makes execFindDialog return false, as if the dialog had been left without a choice.
    QString foundNo;
    qv::CodePick accountPick;
    // Counts the calls of pickAccount, so a test can tell that one key press opened the picker
    // exactly once.
    int accountPicks = 0;

protected:
    // Shows no dialog. It checks that the window asks for transfers, by the table name GoodsBank,
    // and hands back foundNo in the field the real dialog would fill.
    bool execFindDialog(qv::TFrmFindFundBill& dialog) override {
        EXPECT_EQ(dialog.MasterTable, "GoodsBank");
        dialog.FindBillNo = foundNo;
        return !foundNo.isEmpty();
    }
    qv::CodePick pickAccount(const QString&) override {
        ++accountPicks;
        return accountPick;
    }
};

class BankTransferWindowTest : public qvtest::FundWindowFixture {
protected:
    // Counts the log rows of this module for the user code 'admin', whatever the user's name is.
    // The type arrives as UTF-8 bytes and is bound as a parameter, not pasted into the condition.
    int logRows(const char* type) {
        return count("SystemLog", "UseCode = 'admin' AND ModuleCode = :m AND Type = :t",
                     {{"m", QStringLiteral("银行存取款")}, {"t", QString::fromUtf8(type)}});
    }
};

TEST_F(BankTransferWindowTest, ATransferEnteredByKeyboardIsSavedFoundAndDeleted) {
    // The user's name differs from the clerk's, so the 张三 in the ledger text further down can only
    // come from the clerk entered in the window.
    qv::session().CurrentUserName = QStringLiteral("王五");
    auto* w = open<TransferDriven>();
    EXPECT_EQ(logRows("进入"), 1);
    EXPECT_FALSE(w->BtSave->isEnabled());
    EXPECT_FALSE(w->Panel1->isEnabled());
    press(w->BtAdd);
    ASSERT_TRUE(w->adding());
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    // The focus checks are ASSERTs because the key presses that follow depend on the right edit
    // having the focus.
    ASSERT_TRUE(w->EditSum->hasFocus());
    typeText(w->EditSum, "250.75");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditAccount1->hasFocus());
    // Typed in lower case although AccountSet stores 'A'; the text is compared with the stored
    // code once the entry is complete.
    typeText(w->EditAccount1, "a");
    key(w, Qt::Key_Down);
    ASSERT_TRUE(w->EditAccount2->hasFocus());
    // "+" of the keypad opens the picker; the key never lands in the edit.
    w->accountPick = {"B", QString()};
    key(w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w->accountPicks, 1);
    EXPECT_EQ(w->EditAccount2->text(), "B");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditClerk->hasFocus());
    typeText(w->EditClerk, "E01");
    key(w, Qt::Key_Return);
    // Leaving the field replaces the typed code E01 with the clerk's name from Operationer.
    EXPECT_EQ(w->EditClerk->text(), QStringLiteral("张三"));
    typeText(w->EditOriginal, "P-1");
    key(w, Qt::Key_Return);
    typeText(w->EditRemarks, QStringLiteral("取现"));
    key(w, Qt::Key_Return);
    EXPECT_EQ(w->EditAccount1->text(), "A") << "an account is shown by its stored code";
    press(w->BtSave);
    EXPECT_FALSE(w->adding());
    // The placeholder 新单 gives way to a real number on saving: prefix YH, the date 2026-12-14 as
    // 261214, and 001 for the first transfer of that day.
    EXPECT_EQ(w->EditNo->text(), "YH261214001");
    EXPECT_FALSE(w->BtSave->isEnabled());
    EXPECT_FALSE(w->Panel1->isEnabled());
    // 250.75 leaves A, 1000 - 250.75 = 749.25, and reaches B, 500 + 250.75 = 750.75.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 749.25);
    EXPECT_DOUBLE_EQ(accountBalance("B"), 750.75);
    EXPECT_EQ(db().scalar("SELECT Brief FROM FundGetPayDlt WHERE AccountNo = 'B'").toString(),
              QStringLiteral("从A转出:取现:张三"));
    EXPECT_TRUE(moneyHolds());

    // Found again after a new one was begun and dropped.
    press(w->BtAdd);
    typeText(w->EditSum, "5");
    w->foundNo = "YH261214001";
    // The 5 just typed is unsaved. The find leaves adding mode and loads the stored transfer over
    // it, and the count of one GoodsBank row below shows that the dropped entry was not written.
    press(w->BtFind);
    EXPECT_FALSE(w->adding());
    EXPECT_EQ(w->EditNo->text(), "YH261214001");
    EXPECT_EQ(w->EditSum->text(), "250.75");
    EXPECT_EQ(w->EditAccount2->text(), "B");
    EXPECT_EQ(w->EditClerk->text(), QStringLiteral("张三"));
    // The edit shows the clerk's name while the code stays available as the hint.
    EXPECT_EQ(w->EditClerk->Hint(), "E01");
    EXPECT_EQ(w->DateTime->date(), QDate(2026, 12, 14));
    EXPECT_EQ(count("GoodsBank"), 1);

    // The reply has to be in place before the press, because the question is asked while the press
    // is being handled.
    msgs().answer(qv::Messages::Button::Ok);
    press(w->BtDelete);
    EXPECT_EQ(w->EditNo->text(), "");
    EXPECT_EQ(w->EditSum->text(), "");
    EXPECT_EQ(count("GoodsBank"), 0);
    // Deleting gives the 250.75 back, so A stands at its opening 1000 again.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_TRUE(moneyHolds());

    w->close();
    EXPECT_EQ(logRows("退出"), 1);
}

TEST_F(BankTransferWindowTest, AddSavesTheTransferBeingEnteredUnlessInputIsMissing) {
    auto* w = open<TransferDriven>();
    press(w->BtAdd);
    typeText(w->EditSum, "10");
    w->EditAccount1->setText("A");
    w->EditAccount2->setText("ZZ");  // not stored: cleared on leaving
    // Moving the focus into the field and out again makes the window check ZZ; setText by itself
    // does not leave the field.
    w->EditAccount2->setFocus();
    w->EditSum->setFocus();
    EXPECT_EQ(w->EditAccount2->text(), "");
    press(w->BtAdd);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请输入转入、转出帐号及金额，否则不能保存!"));
    EXPECT_EQ(w->EditSum->text(), "10") << "the window stays on the entered transfer";
    w->EditAccount2->setText("B");
    // With both accounts and the amount present, Add first stores the pending transfer and then
    // begins an empty one, hence one row and the placeholder number.
    press(w->BtAdd);
    EXPECT_EQ(count("GoodsBank"), 1);
    EXPECT_TRUE(w->adding());
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    EXPECT_EQ(w->EditSum->text(), "");

    // Delete on a new transfer asks, then refuses.
    msgs().clear();
    msgs().answer(qv::Messages::Button::Ok);
    press(w->BtDelete);
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("是否确定删除此单据？"), QStringLiteral("单据不存在!")}));
    EXPECT_EQ(count("GoodsBank"), 1);

    // Closing while adding asks; No keeps the window.
    msgs().clear();
    msgs().answerNo();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("数据未存盘，是否退出？"));
    msgs().answerYes();
    EXPECT_TRUE(w->close());
}

TEST_F(BankTransferWindowTest, TheButtonsCheckTheirRights) {
    // The rights are taken away before the window opens. The click methods are called directly so
    // that their return values can be checked, and each refusal gives one message, three in total.
    for (const char* right : {"RAdd", "Rdelete", "Rbrow"}) refuseRight("FrmOtherBank", right);
    auto* w = open<TransferDriven>();
    w->foundNo = "YH261214001";
    EXPECT_FALSE(w->BtAddClick());
    EXPECT_FALSE(w->adding());
    EXPECT_FALSE(w->BtFindClick());
    EXPECT_FALSE(w->BtDeleteClick());
    EXPECT_EQ(msgs().texts().size(), 3);
}

}  // namespace
