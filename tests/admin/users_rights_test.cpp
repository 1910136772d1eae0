// Users, their rights, one's own password and the activity log.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "admin/activity_log.h"
#include "admin/activity_log_window.h"
#include "admin/change_password_dialog.h"
#include "admin/own_password.h"
#include "admin/rights_editor.h"
#include "admin/rights_editor_window.h"
#include "admin/user_admin.h"
#include "admin/user_list_window.h"
#include "admin_fixture.h"
#include "foundation/data_modules.h"
#include "foundation/password_hash.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "shell/login.h"
#include "shell/login_dialog.h"
#include "shell/screen_lock_dialog.h"
#include "shell/screen_lock.h"

using namespace qv;

namespace {

// Drives user administration, rights, password changes and the activity log against the fixture's
// database, partly through the plain classes and partly through the real windows. Message boxes
// are answered beforehand through msgs(), so the answer has to be set before the call or click
// that asks. Results are then read back with SQL, or through CheckRight and LoginCheck, to show
// what a later session would meet. UsersTest supplies the helpers, RightsEditorTest adds one user
// with five known module rows, and ActivityLogTest starts from a log of six fixed entries.
class UsersTest : public qvtest::AdminFixture {
protected:
    // Saves a new user: the empty second argument to save() says that no existing user is being
    // edited. The name is the code plus 名, and the password is passed twice so that the
    // confirmation matches.
    UserAdmin::Result add(const QString& code, const QString& duty, const QString& password = QStringLiteral("pw")) {
        msgs().answerYes();
        return UserAdmin(db()).save({code, code + QStringLiteral("名"), duty, password, password}, {});
    }
    // The user's rights rows as "ModuleId:marks" in OrderId order.
    QStringList rights(const QString& code) {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT ModuleId, RBrow, RAdd, REdit, RDelete, RPrint, RRun, "
                                                     "RFace, RCheck, RReCheck, Sortmst, Sortdlt, OrderId FROM "
                                                     "UserModule WHERE UseCode = :c ORDER BY OrderId, rowid"),
                                      {{QStringLiteral("c"), code}})) {
            // The tests rely on the position in this list: ModuleId is field 0, RRun field 6 and
            // OrderId the last.
            QStringList parts;
            for (const QString& k : {"ModuleId", "RBrow", "RAdd", "REdit", "RDelete", "RPrint", "RRun", "RFace",
                                     "RCheck", "RReCheck", "Sortmst", "Sortdlt", "OrderId"})
                parts << r.value(k).toString();
            out << parts.join(QLatin1Char(':'));
        }
        return out;
    }
    // The code is matched without regard to case, so a user saved again as OP9 is still found
    // under op9.
    QString storedPassword(const QString& code) {
        return db().scalar(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
                           {{QStringLiteral("c"), code}})
            .toString();
    }
};

TEST_F(UsersTest, ANewUserGetsTheTemplateRightsAnOperatorLosesTheUsersWindow) {
    const QStringList templ = rights(QStringLiteral("000000"));
    ASSERT_FALSE(templ.isEmpty());
    ASSERT_TRUE(add(QStringLiteral("m1"), QStringLiteral("管理员")).saved);
    EXPECT_EQ(rights(QStringLiteral("m1")), templ);

    ASSERT_TRUE(add(QStringLiteral("op1"), QStringLiteral("操作员")).saved);
    QStringList expected = templ;
    for (QString& r : expected)
        if (r.startsWith(QStringLiteral("FrmRightSet:"))) {
            QStringList p = r.split(QLatin1Char(':'));
            // Field 6 is RRun, and ㄨ marks a refused right: the operator's rows differ from the
            // template in this one mark.
            p[6] = QStringLiteral("ㄨ");
            r = p.join(QLatin1Char(':'));
        }
    EXPECT_EQ(rights(QStringLiteral("op1")), expected);
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("op1"), QStringLiteral("FrmRightSet"), QStringLiteral("Rrun"), false));

    // A duty that only looks like an operator's is not one.
    ASSERT_TRUE(add(QStringLiteral("op2"), QStringLiteral("操作员 ")).saved);
    EXPECT_TRUE(CheckRight(db(), QStringLiteral("op2"), QStringLiteral("FrmRightSet"), QStringLiteral("Rrun"), false));
}

TEST_F(UsersTest, WithoutTemplateANewUserHasNoRowsAndEveryRight) {
    db().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = '000000'"));
    ASSERT_TRUE(add(QStringLiteral("op1"), QStringLiteral("操作员")).saved);
    EXPECT_TRUE(rights(QStringLiteral("op1")).isEmpty());
    // A module without a rights row counts as allowed, so removing the template opens the users
    // window even to an operator.
    EXPECT_TRUE(CheckRight(db(), QStringLiteral("op1"), QStringLiteral("FrmRightSet"), QStringLiteral("Rrun"), false));
}

TEST_F(UsersTest, PasswordsAreStoredHashedAndTheNewUserLogsIn) {
    ASSERT_TRUE(add(QStringLiteral("op1"), QStringLiteral("操作员"), QStringLiteral("Secret1")).saved);
    const QString stored = storedPassword(QStringLiteral("op1"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret1")));
    // Login ignores case in both code and password and returns the code as stored, op1, not as
    // typed; a failed login returns an empty string.
    EXPECT_EQ(LoginCheck(db()).login(QStringLiteral("OP1"), QStringLiteral("secret1")), QStringLiteral("op1"));
    EXPECT_TRUE(LoginCheck(db()).login(QStringLiteral("op1"), QStringLiteral("wrong")).isEmpty());
}

TEST_F(UsersTest, RefusalsComeInOrderAndWriteNothing) {
    struct Case {
        const char* what;
        UserAdmin::Input in;
        QString message;
        UserAdmin::Focus focus;
    };
    // Each row breaks at least one rule. The first breaks two, a missing name and unequal
    // passwords, and expects the message about incomplete data, which fixes the order of these
    // checks. The third fails only through the case of the repeated password: the two entries are
    // compared exactly, unlike a password at login.
    const QList<Case> cases{
        {"no name and mismatch", {"u9", "", "操作员", "a", "b"}, "用户数据不完整，请重新输入", UserAdmin::Focus::Password},
        {"no duty", {"u9", "n", "", "a", "a"}, "用户数据不完整，请重新输入", UserAdmin::Focus::Password},
        {"case counts", {"u9", "n", "操作员", "Pw", "pw"}, "密码不一致，请重新输入", UserAdmin::Focus::Password},
        {"code taken in other case", {"ADMIN", "n", "操作员", "a", "a"}, "用户编码重复，请重新输入", UserAdmin::Focus::Code},
    };
    const int before = count(QStringLiteral("SystemUser"));
    for (const Case& c : cases) {
        msgs().clear();
        msgs().answerYes();
        const auto r = UserAdmin(db()).save(c.in, {});
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(msgs().lastText(), c.message) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
    }
    msgs().clear();
    msgs().answerNo();
    EXPECT_FALSE(UserAdmin(db()).save({"u9", "n", "操作员", "a", "a"}, {}).saved);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("是否确定完成!")});
    EXPECT_EQ(count(QStringLiteral("SystemUser")), before);
}

TEST_F(UsersTest, EditingKeepsOrReplacesThePasswordAndMovesTheRights) {
    ASSERT_TRUE(add(QStringLiteral("op1"), QStringLiteral("操作员"), QStringLiteral("old")).saved);
    ASSERT_TRUE(add(QStringLiteral("op2"), QStringLiteral("操作员")).saved);
    const QStringList before = rights(QStringLiteral("op1"));
    const QString hash = storedPassword(QStringLiteral("op1"));

    // Untouched password box without retyping: refused.
    msgs().answerYes();
    // The sixth field set to true says that the password box was left untouched. The fifth is then
    // compared with the current password, so leaving it empty cannot pass for a user whose
    // password is old.
    auto r = UserAdmin(db()).save({"op1", "n", "操作员", "", "", true}, QStringLiteral("op1"));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("密码不一致，请重新输入"));

    // Onto another user's code: refused.
    msgs().answerYes();
    r = UserAdmin(db()).save({"OP2", "n", "操作员", "", "old", true}, QStringLiteral("op1"));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("用户编码重复，请重新输入"));

    // Retyped current password, a new code: the hash stays, the rights follow.
    msgs().answerYes();
    r = UserAdmin(db()).save({"op9", "新名", "管理员", "", "OLD", true}, QStringLiteral("op1"));
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(storedPassword(QStringLiteral("op9")), hash);
    EXPECT_EQ(rights(QStringLiteral("op9")), before);
    EXPECT_TRUE(rights(QStringLiteral("op1")).isEmpty());
    // The duty changed from operator to 管理员, yet the rights window stays closed: an edit moves the
    // existing rows and does not copy the template anew.
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("op9"), QStringLiteral("FrmRightSet"), QStringLiteral("Rrun"), false));

    // Its own code in other letters, a new password.
    msgs().answerYes();
    // The duplicate check must leave out the user being edited, otherwise OP9 would collide with
    // his own op9.
    ASSERT_TRUE(UserAdmin(db()).save({"OP9", "新名", "管理员", "new", "new", false}, QStringLiteral("op9")).saved);
    EXPECT_TRUE(verifyPassword(storedPassword(QStringLiteral("op9")), QStringLiteral("new")));
}

TEST_F(UsersTest, SuperUsersCannotBeDeletedAnOperatorGoesWithHisRights) {
    // The fixture's "admin" protected by his code alone, "boss" by his duty.
    db().execute(QStringLiteral("UPDATE SystemUser SET Duty = '管理员' WHERE UseCode = 'admin'"));
    db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES ('boss', 'B', '超级用户')"));
    ASSERT_TRUE(add(QStringLiteral("op1"), QStringLiteral("操作员")).saved);
    // Admin is not the stored spelling, so its refusal shows that the code is matched without
    // regard to case; boss is refused for the duty although the code is an ordinary one.
    for (const QString code : {QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("boss")}) {
        msgs().clear();
        msgs().answerYes();
        EXPECT_FALSE(UserAdmin(db()).remove(code)) << code.toStdString();
        EXPECT_EQ(msgs().lastText(), QStringLiteral("此超级用户不能删除！"));
    }
    msgs().answerNo();
    EXPECT_FALSE(UserAdmin(db()).remove(QStringLiteral("op1")));
    msgs().answerYes();
    EXPECT_TRUE(UserAdmin(db()).remove(QStringLiteral("op1")));
    EXPECT_EQ(count(QStringLiteral("SystemUser"), QStringLiteral("UseCode = 'op1'")), 0);
    EXPECT_TRUE(rights(QStringLiteral("op1")).isEmpty());
}

TEST_F(UsersTest, TheWindowAddsThroughTheDialogAndOpensTheRightsEditor) {
    TFrmRightSet win(db());
    win.show();
    // The hook takes the place of running the dialog modally: it receives the finished dialog,
    // fills it and clicks its save button, all before the click on ToolButton1 returns.
    win.runUserDialog = [this](TFrmUseradd& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("用户新增"));
        QTest::keyClicks(dlg.EditCode, QStringLiteral("clerk"));
        dlg.Editname->setText(QStringLiteral("小李"));
        dlg.ComboBox1->setEditText(QStringLiteral("操作员"));
        QTest::keyClicks(dlg.Editpassword, QStringLiteral("abc"));
        QTest::keyClicks(dlg.EditPassword1, QStringLiteral("abc"));
        msgs().answerYes();
        dlg.BitBtn1->click();
    };
    win.ToolButton1->click();
    ASSERT_EQ(win.ADOQueryUser->value(QStringLiteral("UseCode")).toString(), QStringLiteral("clerk"));
    EXPECT_TRUE(LoginCheck(db()).verify(QStringLiteral("clerk"), QStringLiteral("abc")).has_value());

    // Editing shows no stored password and the super user's duty is fixed;
    // the code of the set's own super user too, in whatever letter case it
    // is stored ("admin" in every new set).
    for (const QString& admin : {QStringLiteral("admin"), QStringLiteral("Admin"), QStringLiteral("ADMIN")}) {
        db().execute(QStringLiteral("UPDATE SystemUser SET UseCode = :c WHERE UseCode = 'admin' COLLATE NOCASE"),
                     {{QStringLiteral("c"), admin}});
        // The UPDATE went past the window's dataset, so it must be reread before locate can find
        // the new spelling; the located row is the one ToolButton2 edits.
        win.ADOQueryUser->refresh();
        ASSERT_TRUE(win.ADOQueryUser->locate(QStringLiteral("UseCode"), admin));
        // The checks sit in the hook and would be skipped unnoticed if no dialog opened; this flag
        // proves that they ran. The hook does not click save, so the user is left as he was.
        bool shown = false;
        win.runUserDialog = [&](TFrmUseradd& dlg) {
            shown = true;
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("用户修改"));
            EXPECT_FALSE(dlg.ComboBox1->isEnabled());
            EXPECT_FALSE(dlg.EditCode->isEnabled()) << admin.toStdString();
            EXPECT_FALSE(dlg.Editpassword->text().startsWith(QStringLiteral("pbkdf2")));
        };
        win.ToolButton2->click();
        EXPECT_TRUE(shown);
    }
    // Nor does a save through the store give him another code.
    msgs().answerYes();
    // The save succeeds and stores the new name, but boss is dropped as a code. The lookup below
    // goes by name because the code is the thing being tested.
    ASSERT_TRUE(UserAdmin(db()).save({QStringLiteral("boss"), QStringLiteral("系统管理员"), UserAdmin::superDuty(),
                                      QString(), QString(), true},
                                     QStringLiteral("ADMIN"))
                    .saved);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT UseCode FROM SystemUser WHERE UseName = '系统管理员'")).toString(),
              QStringLiteral("ADMIN"));
    db().execute(QStringLiteral("UPDATE SystemUser SET UseCode = 'Admin' WHERE UseCode = 'ADMIN'"));
    win.ADOQueryUser->refresh();

    // Rights: refused for a super user, opened for a duty that only differs by a blank.
    bool editorOpened = false;
    win.runRightsEditor = [&](QDialog&) { editorOpened = true; };
    win.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("Admin"));
    win.ToolButton4->click();
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("超级用户已经具有了所有的权限!"));
    db().execute(QStringLiteral("UPDATE SystemUser SET Duty = '超级用户 ' WHERE UseCode = 'clerk'"));
    win.ADOQueryUser->refresh();
    win.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("clerk"));
    win.ToolButton4->click();
    EXPECT_TRUE(editorOpened);
}

TEST_F(UsersTest, TheUserDialogIsFilledByKeyboard) {
    TFrmUseradd dlg(db(), QString());
    dlg.show();
    // Without an active window focusWidget() can return null, and the helpers below send their
    // keys to that widget.
    QApplication::setActiveWindow(&dlg);
    dlg.EditCode->setFocus();
    // Keys go to whichever widget has the focus, not to a named one, so an Enter that moves
    // wrongly puts the next text in the wrong field and the later checks fail.
    const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    // Enter leaves each input, the duty's drop-down too, for the next one.
    type(QStringLiteral("clerk"));
    enter();
    type(QStringLiteral("Li"));
    enter();
    type(QStringLiteral("X"));
    enter();
    EXPECT_EQ(QApplication::focusWidget(), dlg.Editpassword);
    type(QStringLiteral("Q"));
    enter();
    type(QStringLiteral("Q"));
    enter();
    EXPECT_EQ(QApplication::focusWidget(), dlg.BitBtn1);
    EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("X"));
    EXPECT_EQ(dlg.Editpassword->text(), QStringLiteral("Q"));
    // Both password boxes mask what is typed.
    for (QLineEdit* e : {dlg.Editpassword, dlg.EditPassword1}) EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    msgs().answerYes();
    enter();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("是否确定完成!")});
    EXPECT_EQ(dlg.SavedUserCode, QStringLiteral("clerk"));
    const auto u = UserAdmin(db()).user(QStringLiteral("clerk"));
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->name, QStringLiteral("Li"));
    EXPECT_EQ(u->duty, QStringLiteral("X"));
    EXPECT_TRUE(LoginCheck(db()).verify(QStringLiteral("clerk"), QStringLiteral("Q")).has_value());
}

class RightsEditorTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        db().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = 'u1'"));
        // The five rows cover the cases of the tree: a group without a subgroup, two subgroups of
        // 查帐, and 别处, a group for which no node of its own is tested. ⊙ means that a mark does not
        // apply to the module, √ that the right is given.
        db().execute(QStringLiteral(
            "INSERT INTO UserModule (UseCode, ModuleId, ModuleName, OrderId, RBrow, RAdd, REdit, RDelete, RRun, "
            "RPrint, RFace, RCheck, RReCheck, Sortmst, Sortdlt) VALUES "
            "('u1', 'FrmGoods', '商品资料', 1, '√','√','√','√','√','√','√','⊙','⊙', '基础资料', ''),"
            "('u1', 'FrmQryBill', '单据查询', 2, '√','⊙','⊙','⊙','√','√','√','√','√', '查帐', '单据查询'),"
            "('u1', 'FrmStock', '库存查询', 3, '√','⊙','⊙','⊙','√','√','√','⊙','⊙', '查帐', '库存报表'),"
            "('u1', 'FrmOdd', '别的', 4, '√','⊙','⊙','⊙','√','√','√','⊙','⊙', '别处', ''),"
            "('u1', 'FrmLog', '系统日志', 5, '⊙','⊙','⊙','⊙','√','⊙','⊙','⊙','⊙', '系统', '')"));
        db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES ('u1', '甲', '操作员')"));
    }
    QStringList shown(RightsWorkingSet& w) {
        QStringList out;
        for (int i = 0; i < w.rows().recordCount(); ++i) out << w.rows().valueAt(i, QStringLiteral("ModuleId")).toString();
        return out;
    }
};

TEST_F(RightsEditorTest, NodesShowTheirCategories) {
    RightsWorkingSet w;
    w.load(db(), QStringLiteral("u1"));
    EXPECT_TRUE(shown(w).isEmpty());
    // A node is read together with its parent. An empty parent means the root, which shows all
    // five rows, FrmOdd too. Under the root the name is matched with Sortmst, so 查帐 gives two
    // rows; one level down it is matched with Sortdlt, so 库存报表 under 查帐 gives FrmStock alone.
    const QList<std::tuple<QString, QString, QStringList>> cases{
        {"所有模块", "", {"FrmGoods", "FrmQryBill", "FrmStock", "FrmOdd", "FrmLog"}},
        {"查帐", "所有模块", {"FrmQryBill", "FrmStock"}},
        {"库存报表", "查帐", {"FrmStock"}},
        {"基础资料", "所有模块", {"FrmGoods"}},
        {"进销存", "所有模块", {}},
    };
    for (const auto& [node, parent, expected] : cases) {
        w.showNode(node, parent);
        EXPECT_EQ(shown(w), expected) << node.toStdString();
    }
}

TEST_F(RightsEditorTest, ClicksAndButtonsNeverTouchNotApplicableMarks) {
    TFrmRightSetEdit win(db());
    win.SelUseCode = QStringLiteral("u1");
    win.show();
    ASSERT_TRUE(win.selectNode(QStringLiteral("基础资料")));
    auto* model = win.DBGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    // visualRect is in viewport coordinates, so the click goes to the viewport; sent to the grid
    // itself it would be off by the size of the headers.
    const auto click = [&](int col) {
        const QRect r = win.DBGrid->visualRect(model->index(0, col));
        QTest::mouseClick(win.DBGrid->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(1);  // 查询: √ -> ㄨ
    EXPECT_EQ(win.workingSet().rows().value(QStringLiteral("RBrow")).toString(), QStringLiteral("ㄨ"));
    click(8);  // 审核: ⊙ stays
    EXPECT_EQ(win.workingSet().rows().value(QStringLiteral("RCheck")).toString(), QStringLiteral("⊙"));
    click(0);  // the name stays
    EXPECT_EQ(win.workingSet().rows().value(QStringLiteral("ModuleName")).toString(), QStringLiteral("商品资料"));

    // Clearing under 基础资料 also clears the system modules.
    win.BtClear->click();
    // Clearing changes the working set; the table is written on confirm. FrmStock belongs to 查帐,
    // not to the chosen 基础资料, and is expected to lose its mark as well, while the ⊙ of FrmLog
    // reaches the table unchanged.
    win.BtConfirm->click();
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("u1"), QStringLiteral("FrmLog"), QStringLiteral("Rrun"), false));
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("u1"), QStringLiteral("FrmStock"), QStringLiteral("RBrow"), false));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RBrow FROM UserModule WHERE UseCode = 'u1' AND ModuleId = 'FrmLog'"))
                  .toString(),
              QStringLiteral("⊙"));
    // Order kept.
    EXPECT_EQ(rights(QStringLiteral("u1")).first().section(QLatin1Char(':'), 0, 0), QStringLiteral("FrmGoods"));
    EXPECT_EQ(rights(QStringLiteral("u1")).last().section(QLatin1Char(':'), -1), QStringLiteral("5"));

    TFrmRightSetEdit again(db());
    again.SelUseCode = QStringLiteral("u1");
    again.show();
    // The marks set in this second window are dropped by cancel: FrmLog still refuses RRun, as the
    // confirmed clearing left it.
    again.BtAll->click();
    again.BtCancel->click();  // discarded
    EXPECT_FALSE(CheckRight(db(), QStringLiteral("u1"), QStringLiteral("FrmLog"), QStringLiteral("Rrun"), false));
}

TEST_F(RightsEditorTest, AFailedSaveKeepsTheOldRows) {
    const QStringList before = rights(QStringLiteral("u1"));
    // The trigger aborts the insert of FrmOdd, fourth of the five rows in order, so the save fails
    // partway. Finding the old rows intact afterwards shows that a partly done save is undone as a
    // whole. Being a TEMP trigger, it belongs to this connection and leaves the file's schema
    // alone.
    db().execute(QStringLiteral("CREATE TEMP TRIGGER fail_rights BEFORE INSERT ON main.UserModule "
                                "WHEN NEW.ModuleId = 'FrmOdd' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    TFrmRightSetEdit win(db());
    win.SelUseCode = QStringLiteral("u1");
    win.show();
    win.BtClear->click();
    win.BtConfirm->click();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("错误"));
    EXPECT_EQ(rights(QStringLiteral("u1")), before);
}

TEST_F(UsersTest, OwnPasswordCases) {
    db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) VALUES "
                                "('p1', 'P', '操作员', :h), ('p0', 'Z', '操作员', '')"),
                 {{QStringLiteral("h"), hashPassword(QStringLiteral("Old"))}});
    struct Case {
        const char* user;
        const char* old;
        const char* neu;
        const char* confirm;
        OwnPassword::Outcome outcome;
        const char* message;
    };
    // The order matters: p1 is refused twice while Old still holds, and his change comes last,
    // which leaves him logged in for the session check below. In the first row the old password is
    // right apart from case, but new and New differ, so the repeated entry is compared exactly.
    // For p0, who has no password, nothing but an empty old password fits.
    const QList<Case> cases{
        {"p1", "old", "new", "New", OwnPassword::Outcome::Mismatch, "两次输入密码不一致，请重新输入!"},
        {"p1", "", "new", "new", OwnPassword::Outcome::WrongOld, "旧密码输入错误，请重新输入!"},
        {"p0", "x", "new", "new", OwnPassword::Outcome::WrongOld, "旧密码输入错误，请重新输入!"},
        {"p0", "", " n0 ", " n0 ", OwnPassword::Outcome::Changed, nullptr},
        {"p1", "OLD", "n1", "n1", OwnPassword::Outcome::Changed, nullptr},
    };
    for (const Case& c : cases) {
        msgs().clear();
        loginAs(QString::fromUtf8(c.user));
        EXPECT_EQ(OwnPassword::change(db(), QString::fromUtf8(c.user), QString::fromUtf8(c.old),
                                      QString::fromUtf8(c.neu), QString::fromUtf8(c.confirm)),
                  c.outcome)
            << c.user << c.old;
        EXPECT_EQ(msgs().lastText(), c.message ? QString::fromUtf8(c.message) : QString()) << c.user << c.old;
    }
    // Stored trimmed; the lock takes the new password at once.
    EXPECT_TRUE(verifyPassword(storedPassword(QStringLiteral("p0")), QStringLiteral("n0")));
    EXPECT_TRUE(ScreenLock::verify(db(), QStringLiteral("p1"), QStringLiteral("n1")));
    // The session keeps its own copy of the stored value, and a change has to renew it; otherwise
    // it would still hold the hash of the old password.
    EXPECT_EQ(session().CurrentUserPassword, storedPassword(QStringLiteral("p1")));
}

TEST_F(UsersTest, PasswordWindowKeepsFocusOnTheWrongField) {
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = :h WHERE UseCode = 'admin'"),
                 {{QStringLiteral("h"), hashPassword(QStringLiteral("a"))}});
    TFrmChangePassword win(db());
    win.show();
    QTest::keyClicks(win.EditOld, QStringLiteral("b"));
    QTest::keyClicks(win.EditNew, QStringLiteral("c"));
    QTest::keyClicks(win.EditNew1, QStringLiteral("c"));
    win.BtSave->click();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("旧密码输入错误，请重新输入!"));
    // Only the old password is corrected; the new one is still in both its boxes, so the second
    // click succeeds. A passes for the stored a because case is ignored.
    win.EditOld->setText(QStringLiteral("A"));
    win.BtSave->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(verifyPassword(storedPassword(QStringLiteral("admin")), QStringLiteral("c")));
}

TEST_F(UsersTest, EveryPasswordBoxShowsStars) {
    TFrmUseradd user(db(), QString());
    TFrmChangePassword own(db());
    TFrmLogin login(db());
    TFrmKeyPassword lock;
    for (QLineEdit* e : {user.Editpassword, user.EditPassword1, own.EditOld, own.EditNew, own.EditNew1,
                         login.EditPassword, lock.EditPass}) {
        e->window()->show();
        QTest::keyClicks(e, QStringLiteral("aB3"));
        // text() must hold what was typed while displayText() holds one star per character;
        // testing just one of them would miss a box that masks wrongly or one that loses input.
        EXPECT_EQ(e->text(), QStringLiteral("aB3")) << e->objectName().toStdString();
        EXPECT_EQ(e->displayText(), QStringLiteral("***")) << e->objectName().toStdString();
    }
    lock.BtExitClick();
}

class ActivityLogTest : public qvtest::AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        db().execute(QStringLiteral("DELETE FROM SystemLog"));
        // The entries sit on the borders of January 2024: one second before it, its first second,
        // and both midnight and one second past midnight on 1 February. The name 100%_折扣 holds %
        // and _, which LIKE treats as wildcards, for the filter %_ below.
        const QList<QStringList> rows{
            {"张三", "2023-12-31 23:59:59", "销售出仓单"}, {"张三", "2024-01-01 00:00:00", "销售出仓单"},
            {"李四", "2024-01-15 10:00:00", "进货入仓单"}, {"张三", "2024-01-20 08:30:00", "100%_折扣"},
            {"李四", "2024-02-01 00:00:00", "系统"},       {"李四", "2024-02-01 00:00:01", "系统"}};
        for (const QStringList& r : rows)
            insert(QStringLiteral("SystemLog"), {{"UseCode", r[0]}, {"IntoTime", r[1]}, {"ModuleCode", r[2]}});
    }
    // Runs the log query for January 2024 and returns one comma-joined line per row. Statement and
    // parameters come from the same Condition, so the placeholders find their values.
    QString run(const QString& module, const QString& user) {
        const Condition c = ActivityLog::condition(QDate(2024, 1, 1), QDate(2024, 1, 31), module, user);
        QStringList out;
        for (const Row& r : db().rows(ActivityLog::statement(c), c.params))
            out << QStringList{r.value("UseCode").toString(), r.value("IntoTime").toString(),
                               r.value("ModuleCode").toString()}
                       .join(QLatin1Char(','));
        return out.join(QLatin1Char('\n'));
    }
};

TEST_F(ActivityLogTest, RangeAndFiltersMatchTheGoldenFile) {
    QStringList got;
    const QList<std::pair<QString, QString>> cases{
        {"", ""}, {"仓单", ""}, {"", "李四"}, {"%_", ""}, {"仓单", "张三"}, {"", "王五"}};
    // Each case adds a header with its filters and then its rows; a case without rows adds an
    // empty line, so the blocks stay in step with the golden file.
    for (const auto& [module, user] : cases) got << QStringLiteral("# [%1] [%2]").arg(module, user) << run(module, user);
    QFile golden(qvtest::testDataPath(QStringLiteral("activity_log.csv")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // 王五 has no entries, so the text ends in a blank line; trimming both sides keeps that and the
    // file's own final newline out of the comparison.
    EXPECT_EQ(got.join(QLatin1Char('\n')).trimmed(), QString::fromUtf8(golden.readAll()).trimmed());
}

TEST_F(ActivityLogTest, PurgeTakesTheWholeRangeWhateverTheFiltersAndTheGridIsReadOnly) {
    TFrmLog win(db());
    win.show();
    win.Date1->setDate(QDate(2024, 1, 1));
    win.Date2->setDate(QDate(2024, 1, 31));
    win.Edit1->setText(QStringLiteral("进货"));
    win.CmbName->setEditText(QStringLiteral("李四"));
    win.BitBtn2->click();
    EXPECT_EQ(win.ADOQueryLog->recordCount(), 1);
    EXPECT_FALSE(win.DBGridEh1->model()->flags(win.DBGridEh1->model()->index(0, 0)) & Qt::ItemIsEditable);

    win.BitBtn3->click();
    EXPECT_TRUE(msgs().shown().isEmpty());
    QStringList left;
    for (const Row& r : db().rows(QStringLiteral("SELECT IntoTime FROM SystemLog ORDER BY IntoTime")))
        left << r.value("IntoTime").toString();
    // Four of the six entries go, though the filters showed one. The end is the midnight after the
    // last day, and that instant counts as inside: 2024-02-01 00:00:00 is deleted and 00:00:01
    // stays.
    EXPECT_EQ(left, (QStringList{"2023-12-31 23:59:59", "2024-02-01 00:00:01"}));
    EXPECT_EQ(win.Date2->date(), QDate::currentDate());
    EXPECT_EQ(win.Date1->date().day(), 1);
}

// A range that ends before it starts: the query and the purge are refused
// with the message, the rows and the log stay, the cursor goes to the start
// date. One day is a range.
TEST_F(ActivityLogTest, ARangeThatEndsBeforeItStartsIsRefusedForQueryAndPurge) {
    TFrmLog win(db());
    win.show();
    QApplication::setActiveWindow(&win);
    win.Date1->setDate(QDate(2024, 1, 1));
    win.Date2->setDate(QDate(2024, 1, 31));
    win.BitBtn2->click();
    const int listed = win.ADOQueryLog->recordCount();
    const int stored = count(QStringLiteral("SystemLog"));
    ASSERT_GT(listed, 0);
    win.Date1->setDate(QDate(2024, 2, 1));
    for (QPushButton* b : {win.BitBtn2, win.BitBtn3}) {
        SCOPED_TRACE(b->objectName().toStdString());
        msgs().clear();
        // The focus starts on the end date, so finding it on Date1 afterwards shows that the
        // refusal moved it.
        win.Date2->setFocus();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
        EXPECT_EQ(win.ADOQueryLog->recordCount(), listed);
        EXPECT_EQ(count(QStringLiteral("SystemLog")), stored);
        EXPECT_EQ(win.Date1->date(), QDate(2024, 2, 1));
        EXPECT_EQ(QApplication::focusWidget(), win.Date1);
    }
    msgs().clear();
    // Equal dates cover the whole day, so the entry at 10:00 on 15 January is found.
    win.Date1->setDate(QDate(2024, 1, 15));
    win.Date2->setDate(QDate(2024, 1, 15));
    QTest::mouseClick(win.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(win.ADOQueryLog->recordCount(), 1);
}

TEST_F(ActivityLogTest, TheUserListHoldsEveryUserName) {
    db().execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES ('u7', '从未登录', '操作员')"));
    TFrmLog win(db());
    win.show();
    QStringList names;
    for (int i = 0; i < win.CmbName->count(); ++i) names << win.CmbName->itemText(i);
    // The list is as long as the user table and ends with the user just added, so it is taken from
    // SystemUser and not from the log, where 从未登录 has no entry.
    EXPECT_EQ(names.size(), count(QStringLiteral("SystemUser")));
    EXPECT_EQ(names.last(), QStringLiteral("从未登录"));
    // A user who never logged in lists nothing.
    win.CmbName->setCurrentIndex(names.size() - 1);
    win.BitBtn2->click();
    EXPECT_EQ(win.ADOQueryLog->recordCount(), 0);
}

}  // namespace
