// The gateway account: registration, balance item and password change.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/command_registry.h"
#include "sms/sms_account.h"
#include "sms/sms_account_dialog.h"
#include "sms/sms_password_dialog.h"
#include "sms/sms_registration_ui.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Drives the real account dialogs against the scripted gateway of SmsFixture, then checks three
// things: the NtAcct row, the requests the gateway received and the messages shown.
class SmsAccountTest : public SmsFixture {
protected:
    QString storedPassword() { return db().scalar("SELECT Password FROM NtAcct").toString(); }

    // Runs the password dialog: types the three texts, presses OK and
    // returns whether the dialog closed.
    bool changePassword(const QString& oldPw, const QString& newPw, const QString& confirm) {
        TFrmSmsChgPass dlg;
        bool closed = false;
        // exec() blocks, so the typing is queued beforehand and runs once the dialog's event loop
        // starts. The captured references stay valid because exec() returns before the locals go.
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClicks(dlg.EditOld, oldPw);
            QTest::keyClicks(dlg.EditNew, newPw);
            QTest::keyClicks(dlg.EditNew1, confirm);
            for (QLineEdit* e : {dlg.EditOld, dlg.EditNew, dlg.EditNew1})
                EXPECT_EQ(e->displayText(), QString(e->text().size(), QLatin1Char('*')));
            QTest::mouseClick(dlg.BtSave, Qt::LeftButton);
            closed = !dlg.isVisible();
            // A refused change leaves the dialog open; without this, exec() would not return and
            // the test would hang.
            if (!closed) dlg.reject();
        });
        dlg.exec();
        return closed;
    }
};

}  // namespace

TEST_F(SmsAccountTest, PasswordChangeCases) {
    struct Case {
        const char* what;
        QString oldPw, newPw, confirm;
        QByteArray reply;
        bool closed;
        QString stored;
        int requests;
        QString text;
    };
    // The cases build on one another, so their order matters: the stored password goes from "pw"
    // to "n1" in the third and to "n5" in the last. The first two are refused before anything is
    // sent, hence 0 requests. A reply without an integer keeps the dialog open, while an error
    // code closes it and leaves the old password stored.
    const Case cases[] = {
        {"differ in case only", "pw", "New", "new", "1", false, "pw", 0, "两次输入密码不一致，请重新输入!"},
        {"wrong old password", "bad", "n1", "n1", "1", false, "pw", 0, "旧密码输入错误，请重新输入!"},
        {"accepted", "pw", "n1 ", "n1 ", "1", true, "n1", 1, "发送成功"},
        {"gateway refuses", "n1", "n2", "n2", "-5", true, "n1", 1, "登录账户错误"},
        {"no integer reply", "n1", "n3", "n3", "", false, "n1", 1, ""},
        {"code without text", "n1", "n4", "n4", "0", true, "n1", 1, "错误码为0"},
        {"old password in other letter case", " N1", "n5", "n5", "1", true, "n5", 1, "发送成功"},
    };
    for (const Case& c : cases) {
        msgs().clear();
        // Read before the change, because the request carries the old password as stored: typing "
        // N1" still sends "n1".
        const QString before = storedPassword();
        gateway->clearRequests();
        // A case refused locally leaves its reply unused; clearing keeps it from answering the
        // next case.
        gateway->clearScripts();
        gateway->script(kPasswordPath, c.reply);
        EXPECT_EQ(changePassword(c.oldPw, c.newPw, c.confirm), c.closed) << c.what;
        EXPECT_EQ(storedPassword(), c.stored) << c.what;
        const auto sent = gateway->requestsTo(kPasswordPath);
        // ASSERT rather than EXPECT, because sent.first() below needs a request to be there.
        ASSERT_EQ(sent.size(), c.requests) << c.what;
        ASSERT_EQ(msgs().shown().size(), 1) << c.what;
        // An empty text in the table means that a message must appear but its wording is not
        // checked.
        if (!c.text.isEmpty()) EXPECT_EQ(msgs().lastText(), c.text) << c.what;
        if (c.requests) {
            EXPECT_EQ(sent.first().query.value("ECODE"), "E01") << c.what;
            EXPECT_EQ(sent.first().query.value("USERNAME"), "u1") << c.what;
            EXPECT_EQ(sent.first().query.value("PASSWORD"), before) << c.what;
            // The new password travels as it is stored: trimmed.
            EXPECT_EQ(sent.first().query.value("NEWPASSWORD"), c.newPw.trimmed()) << c.what;
        }
    }
}

TEST_F(SmsAccountTest, AnEmptyStoredPasswordTakesAnEmptyOldOne) {
    // NULL counts as an empty password: an empty old password matches it, and the request carries
    // an empty PASSWORD.
    db().execute("UPDATE NtAcct SET Password = NULL");
    EXPECT_TRUE(changePassword("", "abc", "abc"));
    EXPECT_EQ(storedPassword(), "abc");
    EXPECT_EQ(gateway->requestsTo(kPasswordPath).first().query.value("PASSWORD"), "");
}

TEST_F(SmsAccountTest, RegistrationOnAnEmptyTableCreatesTheFirstRowAndTelephoneEditsTheFax) {
    db().execute("DELETE FROM NtAcct");
    TFrmNtAcct dlg;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(dlg.EditCorpCode->text().isEmpty());
        EXPECT_EQ(dlg.EditPassword->echoMode(), QLineEdit::Password);
        // insert() puts the text in without key events, much as an input method would.
        dlg.EditCorpName->insert(QStringLiteral("测试公司"));
        QTest::keyClicks(dlg.EditTel, "0571-1234");
        // The fax follows the telephone while it is being typed.
        EXPECT_EQ(dlg.EditFax->text(), "0571-1234");
        // A mobile, postcode and e-mail typed with a Chinese input method are
        // stored in ASCII.
        dlg.EditHandTel->insert(QStringLiteral("１３９１２３４５６７８"));
        dlg.EditPostCode->insert(QStringLiteral("２０００３０"));
        dlg.EditEmail->insert(QStringLiteral("ａ＠ｑｑ．ｃｏｍ"));
        QTest::keyClicks(dlg.EditCorpCode, "C9");
        QTest::keyClicks(dlg.EditUserName, "me");
        QTest::keyClicks(dlg.EditPassword, "s3cret");
        EXPECT_EQ(dlg.EditPassword->displayText(), "******");
        QTest::mouseClick(dlg.BtSaveExit, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    const Row r = db().row("SELECT * FROM NtAcct");
    // Saving into the empty table has to add exactly one row, which the second dialog then loads.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtAcct"), 1);
    EXPECT_EQ(r.value("CorpName").toString(), QStringLiteral("测试公司"));
    EXPECT_EQ(r.value("Fax").toString(), "0571-1234");
    EXPECT_EQ(r.value("HandTel").toString(), "13912345678");
    EXPECT_EQ(r.value("PostCode").toString(), "200030");
    EXPECT_EQ(r.value("Email").toString(), "a@qq.com");
    EXPECT_EQ(r.value("CorpCode").toString(), "C9");
    EXPECT_EQ(r.value("Password").toString(), "s3cret");

    // A second registration edits the same row; cancelling keeps it.
    TFrmNtAcct again;
    QTimer::singleShot(0, &again, [&] {
        EXPECT_EQ(again.EditTel->text(), "0571-1234");
        again.EditUserName->setText("other");
        QTest::mouseClick(again.BtCancelExit, Qt::LeftButton);
    });
    again.exec();
    EXPECT_EQ(db().scalar("SELECT UserName FROM NtAcct").toString(), "me");
}

TEST_F(SmsAccountTest, BalanceItemLoadsTheAccountAndShowsTheCount) {
    // With the session's code emptied, the E01 expected below can only come from the NtAcct row.
    session().SmsCorpCode.clear();
    gateway->script(kBalancePath, "42");
    showSmsBalance();
    EXPECT_EQ(session().SmsCorpCode, "E01");
    EXPECT_EQ(gateway->requestsTo(kBalancePath).first().query.value("PASSWORD"), "pw");
    EXPECT_EQ(msgs().lastText(), "短信余额: 42 条");

    // A negative reply is an error code, not a balance. The text for -5 differs from the one the
    // password change shows for the same code.
    gateway->script(kBalancePath, "-5");
    showSmsBalance();
    EXPECT_EQ(msgs().lastText(), "用户名密码认证失败");

    // Without an account row the request still goes out, with an empty ECODE: the E01 loaded
    // earlier must not linger in the session.
    db().execute("DELETE FROM NtAcct");
    showSmsBalance();
    EXPECT_EQ(gateway->requests().last().query.value("ECODE"), "");
}

TEST_F(SmsAccountTest, RegistrationAndPasswordChangeAskForTheRunRight) {
    // The commands have to be registered before they can be admitted or looked up.
    registerSmsWindows();
    refuseRight("FrmNtAcct", "RRun");
    EXPECT_FALSE(commands().admit("NSmsReg"));
    EXPECT_EQ(msgs().lastText(), "对不起,你没有运行权限!");
    // The right is checked per window, so refusing it for FrmNtAcct does not block the password
    // change.
    EXPECT_TRUE(commands().admit("NSmsChgpsw"));
    // Being available is separate from being admitted: NSmsReg still counts as available although
    // it was refused above.
    for (const char* id : {"NSmsReg", "NSmsAdd", "NSmsBls", "NSmsChgpsw", "NSmsSend", "NQrySmsSend"})
        EXPECT_TRUE(commands().isAvailable(id)) << id;
}
