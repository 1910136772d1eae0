// User login against SystemUser: the check itself and the dialog.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/login.h"
#include "shell/login_dialog.h"
#include "foundation/password_hash.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Exercises the login check and the login dialog against a SystemUser table that gains four known
// users before each test. The first three tests call LoginCheck directly, while the last drives
// TFrmLogin through its widgets with key events and button clicks. Outcomes are read from the
// returned user code, from the global session() and from the messages recorded in msgs(). Since
// session and messages outlive a single attempt, the table-driven tests reset or clear what they
// are about to compare.
class LoginTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        addUser(QStringLiteral("nopw"), QStringLiteral("无密码"), QString(), QStringLiteral("操作员"));
        addUser(QStringLiteral("lee"), QStringLiteral("李会计"), hashPassword(QStringLiteral("AbC123")),
                QStringLiteral("操作员"));
        addUser(QStringLiteral("boss"), QStringLiteral("老板"), hashPassword(QStringLiteral("topsecret")),
                QStringLiteral("超级用户"));
        // A password stored in the clear, as older data files held it.
        addUser(QStringLiteral("plain"), QStringLiteral("明文"), QStringLiteral("abc"), QStringLiteral("操作员"));
        // Comes last, so that a user found in the session later stems from the test's own login
        // and not from the base set-up.
        resetSession();
    }
    // Values are bound by name, so quotes in them need no escaping. The duty is what
    // SuperUserCheck later tells users apart by.
    void addUser(const QString& code, const QString& name, const QVariant& pw, const QString& duty) {
        db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Passwords, Duty) VALUES (:c,:n,:p,:d)"),
                     {{QStringLiteral("c"), code}, {QStringLiteral("n"), name}, {QStringLiteral("p"), pw},
                      {QStringLiteral("d"), duty}});
    }
};

}  // namespace

TEST_F(LoginTest, AcceptedLoginsFillTheSession) {
    LoginCheck check(db());
    struct Case {
        const char* code;
        const char* typed;
        const char* expectedCode;
    } cases[] = {
        {"nopw", "", "nopw"},         // no password stored, none typed
        {"nopw", "  ", "nopw"},       // blanks only count as empty
        {"lee", "AbC123", "lee"},
        {"lee", "  AbC123\t", "lee"},  // surrounding blanks
        {"lee", "abc123", "lee"},      // letter case ignored
        {" LEE ", "ABC123", "lee"},    // code trimmed, compared without case
    };
    for (const auto& c : cases) {
        // Four cases in a row expect "lee"; without the reset, the code left by one would satisfy
        // the check for the next even if login() wrote nothing.
        resetSession();
        EXPECT_EQ(check.login(QString::fromUtf8(c.code), QString::fromUtf8(c.typed)), QString::fromUtf8(c.expectedCode))
            << c.code << " / " << c.typed;
        EXPECT_EQ(session().CurrentUserCode, QString::fromUtf8(c.expectedCode));
    }
    EXPECT_EQ(session().CurrentUserName, QStringLiteral("李会计"));
    EXPECT_EQ(session().CurrentUserDuty, QStringLiteral("操作员"));
    // The last case typed "ABC123", so this prefix shows that the session holds the stored hash,
    // not the typed text.
    EXPECT_TRUE(session().CurrentUserPassword.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(LoginTest, RefusedLoginsShowTheMessageAndChangeNothing) {
    LoginCheck check(db());
    // A marker no user has: if it is still there after the loop, the refused attempts left the
    // session's user code alone.
    session().CurrentUserCode = QStringLiteral("before");
    struct Case {
        const char* code;
        const char* typed;
    } cases[] = {
        {"lee", ""},                       // password set, none typed
        {"lee", "AbC12"},                  // wrong
        {"lee", "' or '1'='1"},            // injection text
        {"lee' --", ""},                   // injection in the code
        {"' or '1'='1", "' or '1'='1"},
        {"nopw", "x"},                     // no password stored, one typed
        {"plain", "abc"},                  // clear text stored: never accepted
        {"nobody", ""},
    };
    for (const auto& c : cases) {
        msgs().clear();
        EXPECT_TRUE(check.login(QString::fromUtf8(c.code), QString::fromUtf8(c.typed)).isEmpty()) << c.code;
        // An assertion that stops the test, because the next lines index the first message and an
        // empty list has none.
        ASSERT_EQ(msgs().shown().size(), 1) << c.code;
        EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("输入错误，请重新输入!"));
        EXPECT_EQ(msgs().shown()[0].caption, QString::fromUtf8(kAppTitle));
    }
    EXPECT_EQ(session().CurrentUserCode, QStringLiteral("before"));
    // No code chosen: nothing happens at all.
    msgs().clear();
    EXPECT_TRUE(check.login(QString(), QString()).isEmpty());
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(LoginTest, SuperUserCheck) {
    LoginCheck check(db());
    // The same leniency as at login: " TopSecret " is trimmed and compared without case against
    // the hash made from "topsecret".
    EXPECT_TRUE(check.verifySuperUser(QStringLiteral("boss"), QStringLiteral(" TopSecret ")));
    EXPECT_FALSE(check.verifySuperUser(QStringLiteral("boss"), QStringLiteral("wrong")));
    EXPECT_FALSE(check.verifySuperUser(QStringLiteral("lee"), QStringLiteral("AbC123")));  // right password, operator
    EXPECT_EQ(check.userName(QStringLiteral("LEE")), QStringLiteral("李会计"));
    const QStringList codes = check.userCodes();
    EXPECT_TRUE(codes.contains(QStringLiteral("boss")));
    // Sorted by code, "boss" would come before "nopw"; the fixture inserts "nopw" first, so this
    // tells table order from alphabetical order.
    EXPECT_LT(codes.indexOf(QStringLiteral("nopw")), codes.indexOf(QStringLiteral("boss")));  // table order
}

TEST_F(LoginTest, DialogAcceptsOnlyByConfirm) {
    {
        TFrmLogin dlg(db());
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("用户登陆"));
        EXPECT_EQ(dlg.CmbId->currentIndex(), -1);
        EXPECT_TRUE(dlg.EditName->text().isEmpty());
        EXPECT_GE(dlg.CmbId->findText(QStringLiteral("lee")), 0);
        dlg.CmbId->setCurrentIndex(dlg.CmbId->findText(QStringLiteral("lee")));
        EXPECT_EQ(dlg.EditName->text(), QStringLiteral("李会计"));
        QTest::keyClicks(dlg.EditPassword, QStringLiteral("wrong"));
        dlg.BitBtn1->click();
        EXPECT_TRUE(dlg.isVisible());  // stays for another try
        EXPECT_EQ(msgs().lastText(), QStringLiteral("输入错误，请重新输入!"));
        EXPECT_TRUE(dlg.loginResult().isEmpty());

        // Replaces the whole field, so nothing of the refused "wrong" can remain in front of the
        // new text.
        dlg.EditPassword->setText(QStringLiteral(" abc123 "));
        // Enter in the password moves to the confirm button; a second Enter presses it.
        dlg.EditPassword->setFocus();
        QTest::keyClick(dlg.EditPassword, Qt::Key_Return);
        EXPECT_EQ(dlg.focusWidget(), dlg.BitBtn1);
        QTest::keyClick(dlg.BitBtn1, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.loginResult(), QStringLiteral("lee"));
        EXPECT_EQ(session().CurrentUserName, QStringLiteral("李会计"));
    }
    // Escape and the cancel button return no user, whatever was typed.
    for (int way = 0; way < 2; ++way) {
        TFrmLogin dlg(db());
        dlg.show();
        // This user has no password, so confirming with the empty field would succeed; an empty
        // result therefore comes from the way the dialog was left, not from a failed check.
        dlg.CmbId->setCurrentIndex(dlg.CmbId->findText(QStringLiteral("nopw")));
        if (way == 0)
            QTest::keyClick(dlg.EditPassword, Qt::Key_Escape);
        else
            dlg.BitBtn2->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.loginResult().isEmpty());
    }
}
