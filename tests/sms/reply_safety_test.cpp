// Replies that are not the happy ones: cut short, or an error page that
// echoes the request with the password in it.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "sms/sms_account.h"
#include "sms/sms_password_dialog.h"
#include "sms/sms_registration_ui.h"
#include "sms/sms_sender.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// A password with a blank, characters the gateway's encoding escapes and a
// non-ASCII letter, so its plain and encoded forms differ.
const QString kPassword = QStringLiteral("p w%&é");
const QString kNewPassword = QStringLiteral("新 pw+1");

class SmsReplySafetyTest : public SmsFixture {
protected:
    void SetUp() override {
        SmsFixture::SetUp();
        db().execute("UPDATE NtAcct SET Password = :p", {{"p", kPassword}});
        session().SmsPassword = kPassword;
    }

    // Runs the password dialog with the stored password as the old one;
    // returns whether it closed.
    bool changePassword(const QString& newPw) {
        TFrmSmsChgPass dlg;
        bool closed = false;
        QTimer::singleShot(0, &dlg, [&] {
            dlg.EditOld->setText(kPassword);
            dlg.EditNew->setText(newPw);
            dlg.EditNew1->setText(newPw);
            QTest::mouseClick(dlg.BtSave, Qt::LeftButton);
            closed = !dlg.isVisible();
            if (!closed) dlg.reject();
        });
        dlg.exec();
        return closed;
    }

    QString storedPassword() { return db().scalar("SELECT Password FROM NtAcct").toString(); }

    // Every text a user can read afterwards: the boxes and the text columns
    // of the send log and the activity log.
    QStringList everythingShownOrLogged() {
        QStringList out = msgs().texts();
        for (const char* table : {"NtSend", "SystemLog"})
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                for (const QVariant& v : r) out << v.toString();
        return out;
    }

    // Fails for any form of the secrets in the texts: as typed, encoded as
    // the request carried it, with lower-case escapes or "%20" for a blank.
    void expectNoSecret(const QStringList& texts, const QStringList& secrets, const char* what) {
        for (const QString& secret : secrets) {
            const QString encoded = QString::fromLatin1(smsEncode(secret));
            QStringList forms{secret, encoded, encoded.toLower(), QString(encoded).replace("+", "%20")};
            for (const QString& text : texts)
                for (const QString& form : forms)
                    EXPECT_FALSE(text.contains(form, Qt::CaseInsensitive))
                        << what << ": " << text.toStdString() << " holds " << form.toStdString();
        }
    }
};

}  // namespace

TEST_F(SmsReplySafetyTest, AReplyCutShortIsAFailureWhateverItsStatus) {
    addRecipient("13800000001");
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        msgs().clear();
        gateway->clearScripts();
        // "1" of twenty announced bytes would read as "发送成功".
        gateway->script(kSendPath, FakeGateway::Answer{"1", status, false, 20});
        EXPECT_EQ(SmsSender(db()).sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
        EXPECT_EQ(msgs().texts(), QStringList{"第一条短信发送失败:错误码为"});
        EXPECT_EQ(count("SELECT COUNT(*) FROM NtSend"), 0);

        // The balance request says why in its box.
        msgs().clear();
        gateway->script(kBalancePath, FakeGateway::Answer{"100", status, false, 20});
        EXPECT_EQ(SmsQueryBalance("E01", "u1", kPassword), "");
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_TRUE(msgs().lastText().contains("不完整")) << msgs().lastText().toStdString();

        // A password change whose reply is cut changes nothing locally.
        msgs().clear();
        gateway->script(kPasswordPath, FakeGateway::Answer{"1", status, false, 20});
        EXPECT_FALSE(changePassword("n1"));
        EXPECT_EQ(storedPassword(), kPassword);
        EXPECT_EQ(msgs().texts(), QStringList{"更改密码失败:短信网关没有返回结果码"});
    }
    // The same replies whole are the gateway's answer.
    msgs().clear();
    gateway->script(kSendPath, FakeGateway::Answer{"1", 500});
    SmsSender(db()).sendNow({"hi", "", ""});
    EXPECT_EQ(msgs().texts(), QStringList{"第一条短信发送成功"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtSend WHERE Remark = '发送成功'"), 1);
}

TEST_F(SmsReplySafetyTest, AnErrorPageEchoingTheRequestShowsNoPassword) {
    addRecipient("13800000001");
    const FakeGateway::Answer echo{"Bad request", 400, false, -1, true};
    gateway->script(kSendPath, echo);
    SmsSender(db()).sendNow({"hi", "", ""});
    gateway->script(kBalancePath, echo);
    showSmsBalance();
    gateway->script(kPasswordPath, echo);
    EXPECT_FALSE(changePassword(kNewPassword));
    EXPECT_EQ(storedPassword(), kPassword);

    // The gateway did get the passwords, and the boxes show its page.
    ASSERT_EQ(gateway->requests().size(), 4);
    EXPECT_EQ(gateway->requestsTo(kPasswordPath).first().query.value("NEWPASSWORD"), kNewPassword);
    ASSERT_EQ(msgs().shown().size(), 3);
    for (const QString& text : msgs().texts()) {
        EXPECT_TRUE(text.contains("Bad request")) << text.toStdString();
        EXPECT_TRUE(text.contains("USERNAME=u1")) << text.toStdString();
    }
    expectNoSecret(everythingShownOrLogged(), {kPassword, kNewPassword}, "echo");
}

TEST_F(SmsReplySafetyTest, ALongReplyIsCutTo200CharactersInEveryBox) {
    addRecipient("13800000001");
    const QByteArray page = "<html>" + QByteArray(500, 'x') + "</html>";
    gateway->script(kSendPath, page);
    SmsSender(db()).sendNow({"hi", "", ""});
    gateway->script(kBalancePath, page);
    showSmsBalance();
    gateway->script(kPasswordPath, page);
    changePassword("n1");
    const QStringList prefixes{"第一条短信发送失败:错误码为", "短信网关返回了无法识别的余额:",
                               "更改密码失败:短信网关没有返回结果码("};
    ASSERT_EQ(msgs().shown().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString text = msgs().shown().at(i).text;
        ASSERT_TRUE(text.startsWith(prefixes.at(i))) << text.toStdString();
        QString body = text.mid(prefixes.at(i).size());
        if (i == 2) body.chop(1);  // the closing bracket
        EXPECT_EQ(body, QString::fromLatin1(page.left(kSmsShownReplyChars))) << text.toStdString();
    }
}
