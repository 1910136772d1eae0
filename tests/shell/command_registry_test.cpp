// The commands of the menu, tool bar and navigator: their gate (rights and
// closed months), what makes them available, the menu tree itself, and the
// main window's texts and placement arithmetic.
#include <QSet>
#include <gtest/gtest.h>

#include "shell/command_registry.h"
#include "shell/first_use_guide.h"
#include "shell/main_window_logic.h"
#include "shell/menu_tree.h"
#include "foundation/password_hash.h"
#include "shell/screen_lock.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Checks which commands are admitted or refused by month state and user rights, when the registry
// reports a command as available, how the menu tree and tool bar agree with it, and what texts the
// main window and screen lock produce. The fixture supplies the session, the database, the
// recorded messages and the helpers that log in a user and refuse a right; a test changes one of
// these and then reads the answer together with the messages. The gate tests use the shared
// commands() registry, while the availability test fills a CommandRegistry of its own, so its
// registrations stay local.
class CommandGateTest : public qvtest::AcctSetFixture {};

// Walks the tree depth first and appends leaf ids in menu order. The list is only appended to, so
// the caller passes an empty one.
void collectIds(const QList<MenuEntry>& entries, QStringList& out) {
    for (const MenuEntry& e : entries) {
        if (e.separator) continue;
        // Without the isSubmenu() check, a submenu whose item list is empty would be taken for a
        // command.
        if (e.items.isEmpty() && !e.isSubmenu()) out << e.id;
        collectIds(e.items, out);
    }
}

}  // namespace

TEST_F(CommandGateTest, DocumentCommandInAClosedMonthIsRefusedWithTheMonth) {
    // The refusal is built from this working date, not from today: 14 April 2016 gives "2016年4月",
    // without a leading zero.
    session().WorkDate = QDateTime(QDate(2016, 4, 14), QTime());
    session().WorkMonthOpen = false;
    for (const char* id : {"Nin", "NOut", "NCheck", "NBillMix", "NFundGet", "NInOrder"}) {
        // Clearing for each id makes the one-element comparison below mean exactly one message per
        // command.
        msgs().clear();
        EXPECT_FALSE(commands().admit(QString::fromLatin1(id))) << id;
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("2016年4月已经月结,不能再录入数据!")}) << id;
    }
    // A list window is not subject to the month.
    msgs().clear();
    EXPECT_TRUE(commands().admit(QStringLiteral("NGoodsSet")));
    EXPECT_TRUE(msgs().shown().isEmpty());

    // Open month: admitted silently, and no right is checked for documents.
    session().WorkMonthOpen = true;
    loginAs(QStringLiteral("op1"));
    refuseRight(QStringLiteral("FrmBillIn"), QStringLiteral("RAdd"));
    EXPECT_TRUE(commands().admit(QStringLiteral("Nin")));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(CommandGateTest, RightsOfTheCommands) {
    loginAs(QStringLiteral("op1"));
    struct Case {
        const char* command;
        const char* module;
        const char* right;
        const char* refusal;
    };
    // The wording depends on the right and not on the command: the RBrow rows share the query
    // text, the RRun rows the run text.
    const Case cases[] = {
        {"NGoodsSet", "frmGoodsData", "RBrow", "对不起,你没有查询权限!"},
        {"Nupdata", "SysRestore", "RRun", "对不起,你没有运行权限!"},
        {"NDateStat", "FrmYearStat", "RRun", "对不起,你没有运行权限!"},
        {"NChangeAccount", "SysLogin", "RRun", "对不起,你没有运行权限!"},
        {"NQryOutGoods", "FrmOutGoods", "RBrow", "对不起,你没有查询权限!"},
        {"NStockAlert", "FrmMainAlert", "RBrow", "对不起,你没有查询权限!"},
        // The total stock query checks the right its own find checks.
        {"NQryStockZong", "FrmStockZong", "RBrow", "对不起,你没有查询权限!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        msgs().clear();
        // The command must pass while the right is still there; only then does the refusal below
        // prove that this module and right guard it. Refused rights stay in force through the
        // loop, so each row needs a pair no earlier row has used.
        EXPECT_TRUE(commands().admit(QString::fromLatin1(c.command)));
        refuseRight(QString::fromLatin1(c.module), QString::fromLatin1(c.right));
        EXPECT_FALSE(commands().admit(QString::fromLatin1(c.command)));
        // The messages were cleared before the admitted call, so a single entry also shows that
        // admitting was silent.
        EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.refusal)});
    }
    // A user refused everything still opens the unguarded commands.
    for (const char* module : {"frmDepartmentData", "FrmGoodsSort", "FrmClientSort", "FrmNtAcct", "FrmSmsChgPass"})
        refuseRight(QString::fromLatin1(module), QStringLiteral("RBrow"));
    msgs().clear();
    for (const char* id : {"NDepartmentData", "NGoodsSort", "NClientSort", "NSmsReg", "NSmsChgpsw"})
        EXPECT_TRUE(commands().admit(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(msgs().shown().isEmpty());
}

// Adds the needed parts one at a time and asks again after each, so a change from false to true is
// pinned to the part just registered.
TEST(CommandRegistry, AvailableOnlyOnceWhatItOpensIsRegistered) {
    CommandRegistry r;
    defineStandardCommands(r);
    // A factory returning null is enough, because the test looks at registrations and never uses a
    // window.
    const auto make = [](QWidget*) -> QWidget* { return nullptr; };

    EXPECT_FALSE(r.isAvailable(QStringLiteral("NGoodsSet")));
    r.registerWindow(QStringLiteral("TFrmGoodsData"), make);
    EXPECT_TRUE(r.isAvailable(QStringLiteral("NGoodsSet")));

    // A query needs its condition dialog, its window and its fill.
    const QString q = QStringLiteral("NQryInSupplierDlt");
    r.registerWindow(QStringLiteral("TFrmINSupplierDlt"), make);
    // Window alone is not enough, and neither is window plus fill; the dialog comes last so that
    // its own effect shows.
    EXPECT_FALSE(r.isAvailable(q));
    r.registerQueryFill(q, [](QWidget*, QWidget*) {});
    EXPECT_FALSE(r.isAvailable(q));
    r.registerWindow(QStringLiteral("TFrmInCondDlt"), make);
    EXPECT_TRUE(r.isAvailable(q));
    // The stock summary has no dialog.
    r.registerWindow(QStringLiteral("TFrmStockTotal"), make);
    r.registerQueryFill(QStringLiteral("NQryStockTotal"), [](QWidget*, QWidget*) {});
    EXPECT_TRUE(r.isAvailable(QStringLiteral("NQryStockTotal")));

    // This command opens no window; a registered callback is all it needs.
    EXPECT_FALSE(r.isAvailable(QStringLiteral("NBackup")));
    r.registerAction(QStringLiteral("NBackup"), [](QWidget*) {});
    EXPECT_TRUE(r.isAvailable(QStringLiteral("NBackup")));
    // An id that was never defined gives a plain false.
    EXPECT_FALSE(r.isAvailable(QStringLiteral("NoSuchCommand")));

    r.clearRegistrations();
    EXPECT_FALSE(r.isAvailable(QStringLiteral("NGoodsSet")));
}

TEST(MenuTree, EveryItemIsADefinedCommandOfTheSameCaption) {
    QStringList ids;
    collectIds(mainMenuTree(), ids);
    // The set drops duplicates, so equal sizes mean unique ids. findMenuEntry looks an entry up by
    // id alone and could not tell two apart.
    EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << "an item appears twice";
    for (const QString& id : ids) {
        // Stops the test here, before command(id) is read for an id the registry does not know.
        ASSERT_TRUE(commands().isDefined(id)) << id.toStdString();
        EXPECT_EQ(commands().command(id).caption, findMenuEntry(id)->caption) << id.toStdString();
    }
    // A tool bar button may only repeat a command that is also a leaf of the menu.
    for (const ToolBarEntry& b : mainToolBar()) EXPECT_TRUE(ids.contains(b.commandId)) << b.commandId.toStdString();

    QStringList top;
    for (const MenuEntry& e : mainMenuTree()) top << e.caption;
    EXPECT_EQ(top, (QStringList{"【系统 】", "【资料】", "【进销存】", "【查帐】", "【辅助】", "【短信】", "【帮助】"}));
    // Hidden is a flag on the entry, which stays in the tree and can still be looked up.
    EXPECT_TRUE(findMenuEntry(QStringLiteral("NSupplierSet"))->hidden);
    EXPECT_EQ(findMenuEntry(QStringLiteral("MenuItemContents"))->shortcut, QStringLiteral("F1"));
    EXPECT_TRUE(findMenuEntry(QStringLiteral("NSelectIme"))->isSubmenu());

    QStringList bar;
    for (const ToolBarEntry& b : mainToolBar()) bar << b.caption;
    EXPECT_EQ(bar, (QStringList{"·库存明细", "·销售汇总", "·进货汇总", "·领料汇总", "·产品入库汇总"}));

    // The document menu opens documents, the month decides.
    const MenuEntry* bills = findMenuEntry(QStringLiteral("MenuBill"));
    ASSERT_NE(bills, nullptr);
    for (const MenuEntry& e : bills->items)
        if (!e.separator) EXPECT_EQ(commands().command(e.id).shape, CommandShape::Document) << e.id.toStdString();
}

TEST(MainWindowLogic, ChildPlacement) {
    using MainWindowLogic::childPlacement;
    // Half of the spare width goes to the left and a quarter of the spare height above: (1000 -
    // 400) / 2 = 300 and (700 - 300) / 4 = 100.
    EXPECT_EQ(childPlacement({1000, 700}, {400, 300}), QPoint(300, 100));
    EXPECT_EQ(childPlacement({1000, 700}, {1000, 700}), QPoint(0, 0));
    // Larger than the client: negative, truncated toward zero.
    EXPECT_EQ(childPlacement({1000, 700}, {1101, 703}), QPoint(-50, 0));
    // Here the division is exact: -100 / 2 = -50 and -100 / 4 = -25. The case above reaches the
    // same -50 from -101 / 2, where rounding down would have given -51.
    EXPECT_EQ(childPlacement({1000, 700}, {1100, 800}), QPoint(-50, -25));
}

// The session is filled by hand, since these texts need nothing but its fields. Spaces and the
// kind of colon are part of the expected text and differ between the captions and the status
// texts.
TEST(MainWindowLogic, Texts) {
    Session s;
    s.CompanyName = QStringLiteral("甲公司");
    s.CurrentAcctName = QStringLiteral("一号");
    s.CurrentUserName = QStringLiteral("张三");
    s.WorkDate = QDateTime(QDate(2016, 4, 4), QTime());
    EXPECT_EQ(MainWindowLogic::productText(), QStringLiteral("Quorvant仓库管理系统8.2"));
    EXPECT_EQ(MainWindowLogic::caption(s), QStringLiteral("甲公司     帐套名称：一号"));
    EXPECT_EQ(MainWindowLogic::parameterCaption(s), QStringLiteral("甲公司    一号"));
    EXPECT_EQ(MainWindowLogic::userStatusText(s), QStringLiteral("当前用户：张三"));
    EXPECT_EQ(MainWindowLogic::dateStatusText(s.workDay()), QStringLiteral("  业务日期:2016年4月4日 "));
    EXPECT_EQ(MainWindowLogic::reloginStatusText(s), QStringLiteral("帐套名称: 一号           业务日期:2016年4月4日 "));
}

// A count is trimmed and inserted as it is. The negative codes -50, -5 and -12 become an error
// text, another negative number such as -3 is shown unchanged, and a reply that is no number
// leaves the place empty.
TEST(MainWindowLogic, SmsBalanceReplies) {
    const std::pair<const char*, const char*> cases[] = {
        {"120", "短信剩余120条数!"},
        {" 7 \r\n", "短信剩余7条数!"},
        {"-50", "短信剩余用户名密码认证失败条数!"},
        {"-5", "短信剩余用户名密码认证失败条数!"},
        {"-12", "短信剩余系统出现异常，导致的通信数据传送错误条数!"},
        {"-3", "短信剩余-3条数!"},
        {"<html>", "短信剩余条数!"},
        {"", "短信剩余条数!"},
    };
    for (const auto& [reply, text] : cases)
        EXPECT_EQ(MainWindowLogic::smsBalanceText(QString::fromUtf8(reply)), QString::fromUtf8(text)) << reply;
}

TEST_F(CommandGateTest, ScreenLockChecksThePasswordStoredNow) {
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = :p WHERE UseCode = 'admin'"),
                 {{QStringLiteral("p"), hashPassword(QStringLiteral("Secret"))}});
    // Surrounding blanks and letter case do not count: "  secret " opens what was stored as
    // "Secret".
    EXPECT_TRUE(ScreenLock::verify(db(), QStringLiteral("admin"), QStringLiteral("  secret ")));
    EXPECT_FALSE(ScreenLock::verify(db(), QStringLiteral("admin"), QStringLiteral("other")));
    // An empty input is refused as long as a password is stored; compare the NULL case below.
    EXPECT_FALSE(ScreenLock::verify(db(), QStringLiteral("admin"), QString()));
    // Changed during the session: the new password opens at once.
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = :p WHERE UseCode = 'admin'"),
                 {{QStringLiteral("p"), hashPassword(QStringLiteral("neu"))}});
    EXPECT_TRUE(ScreenLock::verify(db(), QStringLiteral("admin"), QStringLiteral("NEU")));
    EXPECT_FALSE(ScreenLock::verify(db(), QStringLiteral("admin"), QStringLiteral("Secret")));
    // No password: an empty input opens.
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = NULL WHERE UseCode = 'admin'"));
    EXPECT_TRUE(ScreenLock::verify(db(), QStringLiteral("admin"), QStringLiteral(" ")));
    // A missing user is not treated like a user without a password, so even an empty input fails.
    EXPECT_FALSE(ScreenLock::verify(db(), QStringLiteral("nobody"), QString()));
    EXPECT_EQ(ScreenLock::ownerText(QStringLiteral("张三")), QStringLiteral("本系统只能由张三或管理员解除锁定。"));
}

// The stored flag is the reverse of the argument: false writes 1 and true writes 0. The second
// call also shows that an earlier choice is overwritten.
TEST_F(CommandGateTest, GuideFinishStoresTheChoice) {
    FirstUseGuide::finish(db(), false);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IsFirstIn FROM AcctInfo")).toInt(), 1);
    FirstUseGuide::finish(db(), true);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IsFirstIn FROM AcctInfo")).toInt(), 0);
}
