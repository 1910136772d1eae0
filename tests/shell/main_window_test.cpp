// The main window offscreen: the opened session on screen, the menu, child
// windows, the commands' gate, the navigator, the guide, the screen lock
// and the layout editor.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "shell/command_icons_ui.h"
#include "shell/command_registry.h"
#include "foundation/data_modules.h"
#include "shell/first_use_guide_window.h"
#include "shell/layout_editor_dialog.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/mdi_base.h"
#include "shell/main_window_logic.h"
#include "shell/menu_tree.h"
#include "components/controls/wz_gif_button_widget.h"
#include "components/report/long_table.h"
#include "components/report/report_preview_window.h"
#include "components/controls/wz_nav_image_widget.h"
#include "shell/navigator_window.h"
#include "foundation/password_hash.h"
#include "shell/screen_lock_dialog.h"
#include "foundation/session.h"
#include "support/fixture.h"
#include "support/filesystem_as.h"
#include "support/folder_drop.h"
#include "support/keeping_window.h"

using namespace qv;

namespace {

// A stand-in for a window of a later part.
class TestWindow : public TFrmBaseD {
public:
    explicit TestWindow(QWidget* parent = nullptr, bool maximised = false) : TFrmBaseD(parent) {
        edit = new QLineEdit(this);
        resize(400, 300);
        if (maximised) setWindowState(Qt::WindowMaximized);
    }
    QLineEdit* edit;
};

// A window that logs its opening and its closing, as the program's windows
// do.
class LoggingWindow : public TFrmBaseD {
public:
    explicit LoggingWindow(const QString& module) : TFrmBaseD(nullptr) {
        module_.enter(module);
        resize(300, 200);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        module_.leave();
        TFrmBaseD::closeEvent(event);
    }

private:
    WindowModule module_;
};

class MainWindowTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        db().execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '甲公司', IfAlert = 0, IsFirstIn = 1"));
        session().CurrentUserCode.clear();
        TFrmMain::loginDialog() = [] { return LoginCheck(qv::db()).login(QStringLiteral("admin"), QString()); };
        TFrmMain::businessDateDialog() = [] { session().WorkDate = QDateTime(QDate(2016, 4, 14), QTime()); };
    }
    void TearDown() override {
        main_.reset();
        commands().clearRegistrations();
        TFrmMain::loginDialog() = nullptr;
        TFrmMain::businessDateDialog() = nullptr;
        TFrmMain::accountSetDialog() = nullptr;
        TFrmMain::reloginDialog() = nullptr;
        AcctSetFixture::TearDown();
    }

    TFrmMain& openMain() {
        main_ = std::make_unique<TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
        return *main_;
    }

    QList<QMdiSubWindow*> frames() const { return main_->mdiArea()->subWindowList(); }

    void registerTestWindow(const QString& windowClass, int* made = nullptr, bool maximised = false) {
        commands().registerWindow(windowClass, [made, maximised](QWidget*) -> QWidget* {
            if (made) ++*made;
            return new TestWindow(nullptr, maximised);
        });
        main_->refreshCommandStates();
    }

    std::unique_ptr<TFrmMain> main_;
};

QStringList menuCaptions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
        } else if (a->menu() && a->menu()->objectName() != QLatin1String("NSelectIme")) {
            out << a->text() + QLatin1Char('>');
            out << menuCaptions(a->menu()->actions());
            out << QStringLiteral("<");
        } else {
            out << a->text() + (a->isVisible() ? QString() : QStringLiteral("(hidden)"));
        }
    }
    return out;
}

QStringList treeCaptions(const QList<MenuEntry>& entries) {
    QStringList out;
    for (const MenuEntry& e : entries) {
        if (e.separator) {
            out << QStringLiteral("-");
        } else if (!e.items.isEmpty()) {
            out << e.caption + QLatin1Char('>');
            out << treeCaptions(e.items);
            out << QStringLiteral("<");
        } else {
            out << e.caption + (e.hidden ? QStringLiteral("(hidden)") : QString());
        }
    }
    return out;
}

}  // namespace

TEST_F(MainWindowTest, SessionOnScreen) {
    TFrmMain& w = openMain();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("甲公司     帐套名称：测试帐套"));
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("Quorvant仓库管理系统8.2"));
    EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral("当前用户：系统管理员"));
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("  业务日期:2016年4月14日 "));
    EXPECT_EQ(w.statusPanel(0)->width(), 200);
    EXPECT_EQ(w.statusPanel(1)->width(), 180);
    EXPECT_EQ(w.statusPanel(2)->width(), 450);

    // The whole menu, in order, and the tool bar.
    EXPECT_EQ(menuCaptions(w.menuBar()->actions()), treeCaptions(mainMenuTree()));
    QStringList bar;
    for (QAction* a : w.toolBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"·库存明细", "·销售汇总", "·进货汇总", "·领料汇总", "·产品入库汇总"}));

    // Navigator at the top left, the guide for a set without stock.
    ASSERT_NE(w.navigator(), nullptr);
    EXPECT_EQ(TFrmMain::frameOf(w.navigator())->pos(), QPoint(1, 1));
    EXPECT_EQ(w.NavigatorState(), 1);
    EXPECT_NE(w.findMdiChild(QStringLiteral("qv::TFrmFirstIn")), nullptr);
    EXPECT_EQ(frames().size(), 2);

    // Items whose windows nobody registered are shown disabled; the main
    // window's own items work.
    EXPECT_FALSE(w.menuAction(QStringLiteral("NGoodsSet"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("N24"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("NChangeAccount"))->isEnabled());
    registerTestWindow(QStringLiteral("TFrmGoodsData"));
    EXPECT_TRUE(w.menuAction(QStringLiteral("NGoodsSet"))->isEnabled());
}

// Every command's icon is a fitting one of the program's own theme; a name
// the theme lacks shows the one fallback icon.
TEST_F(MainWindowTest, CommandsShowIconsOfTheProgramsTheme) {
    TFrmMain& w = openMain();
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(kProgramIconTheme));

    std::function<void(const QList<MenuEntry>&)> check = [&](const QList<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.separator) continue;
            if (e.isSubmenu() && e.id != QStringLiteral("NSelectIme")) {
                check(e.items);
                continue;
            }
            const QString name = commandIconName(e.id, e.caption);
            EXPECT_FALSE(name.isEmpty()) << e.id.toStdString();
            EXPECT_TRUE(QIcon::hasThemeIcon(name)) << e.id.toStdString() << " " << name.toStdString();
        }
    };
    check(mainMenuTree());
    EXPECT_FALSE(w.menuAction(QStringLiteral("Nin"))->icon().isNull());

    // The tool bar no longer shows one page five times.
    QSet<QString> names;
    for (const ToolBarEntry& b : mainToolBar()) {
        names.insert(commandIconName(b.commandId, b.caption));
        EXPECT_FALSE(w.menuAction(b.id)->icon().isNull()) << b.id.toStdString();
    }
    EXPECT_EQ(names.size(), mainToolBar().size());

    EXPECT_EQ(commandIcon(QStringLiteral("NoSuchCommand")).cacheKey(), fallbackIcon().cacheKey());
    EXPECT_FALSE(fallbackIcon().isNull());
}

TEST_F(MainWindowTest, WindowOpenedTwiceComesToTheFront) {
    TFrmMain& w = openMain();
    int made = 0;
    registerTestWindow(QStringLiteral("TFrmGoodsData"), &made);
    const int before = frames().size();

    w.menuAction(QStringLiteral("NGoodsSet"))->trigger();
    ASSERT_EQ(frames().size(), before + 1);
    QWidget* first = w.findMdiChild(QStringLiteral("TFrmGoodsData"));
    ASSERT_NE(first, nullptr);
    QMdiSubWindow* frame = TFrmMain::frameOf(first);
    EXPECT_EQ(frame->pos(), MainWindowLogic::childPlacement(w.mdiArea()->viewport()->size(), frame->size()));
    EXPECT_EQ(frame->widget()->size(), QSize(400, 300));

    // Another window in front, then the same command again.
    w.mdiArea()->setActiveSubWindow(TFrmMain::frameOf(w.navigator()));
    w.menuAction(QStringLiteral("NGoodsSet"))->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(frames().size(), before + 1);
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), frame);

    // Closed, it is made anew.
    frame->close();
    QTRY_COMPARE(frames().size(), before);
    w.menuAction(QStringLiteral("NGoodsSet"))->trigger();
    EXPECT_EQ(made, 2);
}

TEST_F(MainWindowTest, F1OpensTheHelpOfTheWindowThatHasTheFocus) {
    session().AppPath = folder() + QLatin1Char('/');
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    registerTestWindow(QStringLiteral("TFrmGoodsData"));
    w.runCommand(QStringLiteral("NGoodsSet"));
    auto* child = dynamic_cast<TestWindow*>(w.findMdiChild(QStringLiteral("TFrmGoodsData")));
    ASSERT_NE(child, nullptr);
    const QString own = QStringLiteral("找不到帮助文件:") + folder() + QStringLiteral("/Quorvantsoft.chm");
    const QString mainHelp = QStringLiteral("找不到帮助文件:") + folder() + QStringLiteral("/Quorvantixqvx.chm");

    // The list window's own help, not the main menu's.
    child->edit->setFocus();
    msgs().clear();
    QTest::keyClick(child->edit, Qt::Key_F1);
    EXPECT_EQ(msgs().texts(), QStringList{own});

    // Without a child window in the focus, F1 is the main menu's again.
    w.mdiArea()->setActiveSubWindow(nullptr);
    w.menuBar()->setFocus();
    msgs().clear();
    QTest::keyClick(w.menuBar(), Qt::Key_F1);
    EXPECT_EQ(msgs().texts(), QStringList{mainHelp});
}

// A picker is a modal dialog of the window being edited: when it closes,
// that window is in front again even when the window system gave the
// activation to the navigator meanwhile. A window the dialog brought forward
// stays in front.
TEST_F(MainWindowTest, ADocumentStaysInFrontOfTheNavigatorAfterAPicker) {
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    registerTestWindow(QStringLiteral("TFrmBillOut"));
    registerTestWindow(QStringLiteral("TFrmGoodsData"));
    // Opened from the navigator, as a user does.
    QTest::mouseClick(w.navigator()->button(QStringLiteral("NOut"), QStringLiteral("flow-xsgl")), Qt::LeftButton);
    auto* child = dynamic_cast<TestWindow*>(w.findMdiChild(QStringLiteral("TFrmBillOut")));
    ASSERT_NE(child, nullptr);
    QMdiSubWindow* frame = TFrmMain::frameOf(child);
    QMdiSubWindow* nav = TFrmMain::frameOf(w.navigator());
    QTest::mouseClick(child->edit, Qt::LeftButton);
    ASSERT_EQ(w.mdiArea()->activeSubWindow(), frame);
    const auto pick = [&](const std::function<void()>& meanwhile, bool accept) {
        TFrmBaseD picker(child);
        picker.resize(200, 100);
        QTimer::singleShot(0, &picker, [&] {
            meanwhile();
            if (accept)
                picker.accept();
            else
                picker.close();
        });
        picker.exec();
        QCoreApplication::processEvents();
    };
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        pick([&] { w.mdiArea()->setActiveSubWindow(nav); }, accept);
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), frame);
        EXPECT_EQ(w.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), frame);
    }
    pick([&] { w.runCommand(QStringLiteral("NGoodsSet")); }, true);
    QMdiSubWindow* goods = TFrmMain::frameOf(w.findMdiChild(QStringLiteral("TFrmGoodsData")));
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), goods);
    w.mdiArea()->setActiveSubWindow(frame);
    pick([&] { w.runCommand(QStringLiteral("NGoodsSet")); }, true);
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), goods);
}

// When a window closes, the window worked in before it comes back in front
// of the navigator, however the window closes (its close box, its own exit,
// the end of a dialog) and wherever it was opened from (the menu, the
// navigator, the guide). The navigator comes in front only when no other
// window is left.
TEST_F(MainWindowTest, ClosingAWindowBringsBackTheOneWorkedInBeforeIt) {
    for (const char* windowClass : {"TFrmGoodsData", "TFrmStorageData", "TFrmClientData"})
        commands().registerWindow(QString::fromLatin1(windowClass),
                                  [](QWidget*) -> QWidget* { return new TestWindow; });
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    QMdiArea* area = w.mdiArea();
    QMdiSubWindow* nav = TFrmMain::frameOf(w.navigator());
    const auto frameOfClass = [&](const char* windowClass) {
        return TFrmMain::frameOf(w.findMdiChild(QString::fromLatin1(windowClass)));
    };
    const auto inFront = [&](QMdiSubWindow* f) {
        return area->activeSubWindow() == f && area->subWindowList(QMdiArea::StackingOrder).last() == f;
    };
    const auto closeAndWait = [&](QMdiSubWindow* f, const std::function<void()>& close) {
        QPointer<QMdiSubWindow> gone(f);
        close();
        QTRY_VERIFY(gone.isNull());
        QCoreApplication::processEvents();
    };
    auto* guide = qobject_cast<TFrmFirstIn*>(w.findMdiChild(QStringLiteral("qv::TFrmFirstIn")));
    ASSERT_NE(guide, nullptr);

    // Two windows from the menu, each worked in.
    w.runCommand(QStringLiteral("NGoodsSet"));
    QMdiSubWindow* first = frameOfClass("TFrmGoodsData");
    w.runCommand(QStringLiteral("NStorageSet"));
    QMdiSubWindow* second = frameOfClass("TFrmStorageData");
    ASSERT_TRUE(first && second);
    QTest::mouseClick(static_cast<TestWindow*>(second->widget())->edit, Qt::LeftButton);
    ASSERT_TRUE(inFront(second));

    const QList<std::pair<const char*, std::function<void(QMdiSubWindow*)>>> closings = {
        {"close box", [](QMdiSubWindow* f) { f->close(); }},
        {"own exit", [](QMdiSubWindow* f) { f->widget()->close(); }},
        {"dialog's end", [](QMdiSubWindow* f) { static_cast<QDialog*>(f->widget())->accept(); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        // A third over them, opened from the navigator and worked in.
        QTest::mouseClick(w.navigator()->button(QStringLiteral("NClientSet")), Qt::LeftButton);
        QMdiSubWindow* third = frameOfClass("TFrmClientData");
        ASSERT_NE(third, nullptr);
        QTest::mouseClick(static_cast<TestWindow*>(third->widget())->edit, Qt::LeftButton);
        ASSERT_TRUE(inFront(third));
        closeAndWait(third, [&] { close(third); });
        EXPECT_TRUE(inFront(second));
        EXPECT_TRUE(second->isAncestorOf(QApplication::focusWidget()));
    }

    // The windows go one by one: the one before each comes back, the guide
    // included; the navigator last.
    closeAndWait(second, [&] { second->close(); });
    EXPECT_TRUE(inFront(first));
    closeAndWait(first, [&] { first->widget()->close(); });
    EXPECT_TRUE(inFront(TFrmMain::frameOf(guide)));

    // A list opened from the guide gives the front back to the guide.
    guide->BtStorage->click();
    QMdiSubWindow* storage = frameOfClass("TFrmStorageData");
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(inFront(storage));
    closeAndWait(storage, [&] { storage->close(); });
    EXPECT_TRUE(inFront(TFrmMain::frameOf(guide)));

    closeAndWait(TFrmMain::frameOf(guide), [&] { guide->close(); });
    EXPECT_TRUE(inFront(nav));
}

// The navigator brought in front by its title and a window opened from it:
// closing that window gives the front back to the navigator, not to the
// document open behind it. Worked in meanwhile, the document comes back.
TEST_F(MainWindowTest, AWindowOpenedFromTheNavigatorInFrontGivesTheFrontBackToIt) {
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    registerTestWindow(QStringLiteral("TFrmBillOut"));
    registerTestWindow(QStringLiteral("TFrmGoodsData"));
    QMdiArea* area = w.mdiArea();
    QMdiSubWindow* nav = TFrmMain::frameOf(w.navigator());
    const auto inFront = [&](QMdiSubWindow* f) {
        return area->activeSubWindow() == f && area->subWindowList(QMdiArea::StackingOrder).last() == f;
    };
    const auto closeAndWait = [&](QMdiSubWindow* f) {
        QPointer<QMdiSubWindow> gone(f);
        f->close();
        QTRY_VERIFY(gone.isNull());
        QCoreApplication::processEvents();
    };
    if (QWidget* guide = w.findMdiChild(QStringLiteral("qv::TFrmFirstIn"))) closeAndWait(TFrmMain::frameOf(guide));
    w.runCommand(QStringLiteral("NOut"));
    QMdiSubWindow* bill = TFrmMain::frameOf(w.findMdiChild(QStringLiteral("TFrmBillOut")));
    ASSERT_NE(bill, nullptr);
    QTest::mouseClick(static_cast<TestWindow*>(bill->widget())->edit, Qt::LeftButton);
    ASSERT_TRUE(inFront(bill));

    const auto openGoodsFromNavigator = [&] {
        // A click on the navigator's title, then on its goods button.
        QTest::mouseClick(nav, Qt::LeftButton, {}, QPoint(nav->width() / 2, nav->contentsMargins().top() / 2));
        EXPECT_TRUE(inFront(nav));
        QTest::mouseClick(w.navigator()->button(QStringLiteral("NGoodsSet")), Qt::LeftButton);
        QMdiSubWindow* goods = TFrmMain::frameOf(w.findMdiChild(QStringLiteral("TFrmGoodsData")));
        EXPECT_TRUE(goods && inFront(goods));
        return goods;
    };
    QMdiSubWindow* goods = openGoodsFromNavigator();
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(static_cast<TestWindow*>(goods->widget())->edit, Qt::LeftButton);
    closeAndWait(goods);
    EXPECT_TRUE(inFront(nav));

    // Opened from the navigator, then the document worked in, then the
    // window again: the document is the one worked in before.
    goods = openGoodsFromNavigator();
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(static_cast<TestWindow*>(bill->widget())->edit, Qt::LeftButton);
    QTest::mouseClick(static_cast<TestWindow*>(goods->widget())->edit, Qt::LeftButton);
    ASSERT_TRUE(inFront(goods));
    closeAndWait(goods);
    EXPECT_TRUE(inFront(bill));

    // Opened from the navigator, then brought forward from the document's
    // menu: it belongs to the document now, even when the window system
    // hands the navigator the activation on the way.
    goods = openGoodsFromNavigator();
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(static_cast<TestWindow*>(bill->widget())->edit, Qt::LeftButton);
    w.runCommand(QStringLiteral("NGoodsSet"));
    ASSERT_TRUE(inFront(goods));
    area->setActiveSubWindow(nav);
    area->setActiveSubWindow(goods);
    closeAndWait(goods);
    EXPECT_TRUE(inFront(bill));
}

// A preview opened over a report, every window maximised: when it closes,
// the report the user was reading is in front again with the focus, not
// the navigator that comes first among the windows.
TEST_F(MainWindowTest, ClosingAPreviewBringsBackTheWindowItWasOpenedFrom) {
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    registerTestWindow(QStringLiteral("TFrmGoodsData"), nullptr, true);
    registerTestWindow(QStringLiteral("TFrmStorageData"), nullptr, true);
    QMdiArea* area = w.mdiArea();
    const auto inFront = [&](QMdiSubWindow* f) {
        return area->activeSubWindow() == f && area->subWindowList(QMdiArea::StackingOrder).last() == f;
    };
    if (QWidget* guide = w.findMdiChild(QStringLiteral("qv::TFrmFirstIn"))) {
        QPointer<QWidget> gone(TFrmMain::frameOf(guide));
        guide->close();
        QTRY_VERIFY(gone.isNull());
    }
    w.runCommand(QStringLiteral("NStorageSet"));
    w.runCommand(QStringLiteral("NGoodsSet"));
    QMdiSubWindow* report = TFrmMain::frameOf(w.findMdiChild(QStringLiteral("TFrmGoodsData")));
    ASSERT_NE(report, nullptr);
    QTest::mouseClick(static_cast<TestWindow*>(report->widget())->edit, Qt::LeftButton);
    ASSERT_TRUE(inFront(report));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The preview is closed once its page is made.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::TfrmNetScapePreview*>(top);
                    p && p->isVisible() && p->state() == report::TfrmNetScapePreview::State::Finished)
                    p->close();
        });
        poll.start(10);
        const qvtest::LongTable table(3);
        report::PreviewPages(std::make_unique<report::ReportPager>(table.t, table.data), report->widget());
        poll.stop();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(inFront(report));
        EXPECT_TRUE(report->isAncestorOf(QApplication::focusWidget()));
    }
}

// A window that refuses to close (unsaved work kept) stays in front, and
// the next close still brings back the window worked in before it.
TEST_F(MainWindowTest, AWindowThatStaysOpenStaysInFront) {
    using Keeping = qvtest::KeepingWindow<TestWindow>;
    Keeping* keeping = nullptr;
    commands().registerWindow(QStringLiteral("TFrmGoodsData"), [](QWidget*) -> QWidget* { return new TestWindow; });
    commands().registerWindow(QStringLiteral("TFrmStorageData"), [&keeping](QWidget*) -> QWidget* {
        keeping = new Keeping;
        return keeping;
    });
    TFrmMain& w = openMain();
    QApplication::setActiveWindow(&w);
    QMdiArea* area = w.mdiArea();
    w.runCommand(QStringLiteral("NGoodsSet"));
    QMdiSubWindow* goods = TFrmMain::frameOf(w.findMdiChild(QStringLiteral("TFrmGoodsData")));
    w.runCommand(QStringLiteral("NStorageSet"));
    ASSERT_NE(keeping, nullptr);
    QMdiSubWindow* frame = TFrmMain::frameOf(keeping);
    QTest::mouseClick(keeping->edit, Qt::LeftButton);

    EXPECT_FALSE(frame->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_TRUE(frame->isVisible());

    // Worked in meanwhile: the navigator, then the window again.
    area->setActiveSubWindow(TFrmMain::frameOf(w.navigator()));
    area->setActiveSubWindow(frame);
    keeping->keep = false;
    QPointer<QMdiSubWindow> gone(frame);
    frame->close();
    QTRY_VERIFY(gone.isNull());
    EXPECT_EQ(area->activeSubWindow(), goods);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), goods);
}

TEST_F(MainWindowTest, MaximisedChildIsNotPlaced) {
    TFrmMain& w = openMain();
    registerTestWindow(QStringLiteral("TFrmStorageData"), nullptr, true);
    w.runCommand(QStringLiteral("NStorageSet"));
    QWidget* child = w.findMdiChild(QStringLiteral("TFrmStorageData"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(TFrmMain::frameOf(child)->isMaximized());
    EXPECT_EQ(TFrmMain::frameOf(child)->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, DocumentCommandInAClosedMonthOpensNothing) {
    db().execute(QStringLiteral("INSERT INTO Monstat (Years, Months) VALUES (2016, 4)"));
    TFrmMain& w = openMain();
    int made = 0;
    registerTestWindow(QStringLiteral("TFrmBillIn"), &made);
    registerTestWindow(QStringLiteral("TFrmBillOut"), &made);
    const int before = frames().size();
    msgs().clear();

    w.menuAction(QStringLiteral("Nin"))->trigger();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("2016年4月已经月结,不能再录入数据!")});
    EXPECT_EQ(made, 0);
    EXPECT_EQ(frames().size(), before);

    // The navigator's sales-issue button clicks the same menu item.
    msgs().clear();
    w.navigator()->button(QStringLiteral("NOut"), QStringLiteral("flow-xsgl"))->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("2016年4月已经月结,不能再录入数据!")});
    EXPECT_EQ(made, 0);

    // Open month: the document window opens.
    session().WorkMonthOpen = true;
    w.navigator()->button(QStringLiteral("NOut"), QStringLiteral("flow-xsgl"))->click();
    EXPECT_EQ(made, 1);
    EXPECT_NE(w.findMdiChild(QStringLiteral("TFrmBillOut")), nullptr);
}

TEST_F(MainWindowTest, RefusedRightOpensNothing) {
    TFrmMain& w = openMain();
    int made = 0;
    registerTestWindow(QStringLiteral("TFrmGoodsData"), &made);
    loginAs(QStringLiteral("op1"));
    refuseRight(QStringLiteral("frmGoodsData"), QStringLiteral("RBrow"));
    msgs().clear();
    w.menuAction(QStringLiteral("NGoodsSet"))->trigger();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
    EXPECT_EQ(made, 0);
}

TEST_F(MainWindowTest, ModalWindowAndTheCaptionAfterParameters) {
    TFrmMain& w = openMain();
    int shown = 0;
    commands().registerWindow(QStringLiteral("TFrmParameter"), [&shown](QWidget* owner) -> QWidget* {
        auto* dlg = new QDialog(owner);
        QTimer::singleShot(0, dlg, [dlg, &shown] {
            ++shown;
            session().CompanyName = QStringLiteral("乙公司");
            dlg->accept();
        });
        return dlg;
    });
    w.refreshCommandStates();
    w.menuAction(QStringLiteral("NParameter"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("乙公司    测试帐套"));
    EXPECT_TRUE(w.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(MainWindowTest, QueryShowsItsConditionFirst) {
    TFrmMain& w = openMain();
    bool confirm = false;
    int fills = 0;
    QWidget* lastDialog = nullptr;
    commands().registerWindow(QStringLiteral("TFrmInCondDlt"), [&confirm](QWidget* owner) -> QWidget* {
        auto* dlg = new QDialog(owner);
        QTimer::singleShot(0, dlg, [dlg, &confirm] { confirm ? dlg->accept() : dlg->reject(); });
        return dlg;
    });
    int made = 0;
    registerTestWindow(QStringLiteral("TFrmINGoods"), &made);
    commands().registerQueryFill(QStringLiteral("NQryInGoods"), [&](QWidget* dlg, QWidget* window) {
        ++fills;
        lastDialog = dlg;
        EXPECT_NE(window, nullptr);
    });
    w.refreshCommandStates();
    const int before = frames().size();

    // Cancelled: nothing opens.
    w.toolBar()->actions().at(2)->trigger();  // ·进货汇总
    EXPECT_EQ(made, 0);
    EXPECT_EQ(fills, 0);

    confirm = true;
    w.toolBar()->actions().at(2)->trigger();
    w.menuAction(QStringLiteral("NQryInGoods"))->trigger();
    EXPECT_EQ(made, 1);  // one window, filled twice
    EXPECT_EQ(fills, 2);
    EXPECT_NE(lastDialog, nullptr);
    EXPECT_EQ(frames().size(), before + 1);
}

TEST_F(MainWindowTest, NavigatorToggleAndItsCloseBox) {
    TFrmMain& w = openMain();
    QMdiSubWindow* frame = TFrmMain::frameOf(w.navigator());
    frame->close();  // the close box leaves it open
    QTest::keyClick(w.navigator(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_NE(w.navigator(), nullptr);

    w.menuAction(QStringLiteral("N24"))->trigger();
    EXPECT_EQ(w.NavigatorState(), 2);
    QTRY_COMPARE(w.navigator(), nullptr);
    w.menuAction(QStringLiteral("N24"))->trigger();
    EXPECT_EQ(w.NavigatorState(), 1);
    ASSERT_NE(w.navigator(), nullptr);
    EXPECT_EQ(TFrmMain::frameOf(w.navigator())->pos(), QPoint(1, 1));

    // Group buttons switch both areas.
    TFrmMainIDE1* nav = w.navigator();
    EXPECT_EQ(nav->currentGroup(), QStringLiteral("xsgl"));
    nav->findChild<tWZGifButton*>(QStringLiteral("Btkcgl"))->click();
    EXPECT_EQ(nav->currentGroup(), QStringLiteral("kcgl"));
    EXPECT_EQ(nav->Notebook2->currentWidget()->objectName(), QStringLiteral("kcgl"));
}

TEST_F(MainWindowTest, GuideFinishKeepsOrDropsTheGuide) {
    TFrmMain& w = openMain();
    auto* guide = qobject_cast<TFrmFirstIn*>(w.findMdiChild(QStringLiteral("qv::TFrmFirstIn")));
    ASSERT_NE(guide, nullptr);
    // Buttons whose windows do not exist yet are disabled.
    EXPECT_FALSE(guide->BtGoods->isEnabled());
    EXPECT_TRUE(guide->nextButtons.at(0)->isEnabled());
    guide->nextButtons.at(0)->click();
    EXPECT_EQ(guide->PageControl1->currentIndex(), 1);

    guide->PageControl1->setCurrentIndex(4);
    guide->BtNext4->click();
    QTRY_COMPARE(w.findMdiChild(QStringLiteral("qv::TFrmFirstIn")), nullptr);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IsFirstIn FROM AcctInfo")).toInt(), 1);

    w.navigator()->SbtFirstIn->click();
    guide = qobject_cast<TFrmFirstIn*>(w.findMdiChild(QStringLiteral("qv::TFrmFirstIn")));
    ASSERT_NE(guide, nullptr);
    guide->Chk1->setChecked(true);
    guide->BtNext4->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IsFirstIn FROM AcctInfo")).toInt(), 0);
}

TEST_F(MainWindowTest, CancelledReLoginKeepsCaptionAndStatus) {
    TFrmMain& w = openMain();
    const QString title = w.windowTitle();
    TFrmMain::accountSetDialog() = [] { return false; };
    w.menuAction(QStringLiteral("NChangeAccount"))->trigger();
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("  业务日期:2016年4月14日 "));

    // A re-login into the same set shows the re-login status text.
    TFrmMain::accountSetDialog() = [] { return true; };
    TFrmMain::reloginDialog() = [](Database& chosen) { return LoginCheck(chosen).login(QStringLiteral("admin"), {}); };
    w.menuAction(QStringLiteral("NChangeAccount"))->trigger();
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("帐套名称: 测试帐套           业务日期:2016年4月14日 "));
}

// The network folder of the set drops under the open program (its open
// files dead, as a broken network session leaves them). A statement says in
// Chinese that the folder cannot be reached, naming it; "退出" still ends
// the program with windows open, telling that once as the program's end,
// and the backup offer, which could only fail, is not made.
TEST_F(MainWindowTest, AFolderThatDroppedIsToldOnceAndTheProgramStillCloses) {
    db().execute(QStringLiteral("UPDATE AcctInfo SET IfBackup = 1"));
    const QString folder = session().AcctDataPath;
    qvtest::FolderDrop drop(folder);
    DMData().open(folder);
    int backups = 0;
    TFrmMain::backupAtExitDialog() = [&](QWidget*) { ++backups; };
    TFrmMain& w = openMain();
    for (const char* windowClass : {"TFrmGoodsData", "TFrmStorageData"})
        commands().registerWindow(QString::fromLatin1(windowClass), [windowClass](QWidget*) -> QWidget* {
            return new LoggingWindow(QString::fromLatin1(windowClass).mid(1));
        });
    w.runCommand(QStringLiteral("NGoodsSet"));
    w.runCommand(QStringLiteral("NStorageSet"));
    ASSERT_TRUE(w.findMdiChild(QStringLiteral("TFrmGoodsData")) && w.findMdiChild(QStringLiteral("TFrmStorageData")));

    drop.drop();
    try {
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM Goods"));
        ADD_FAILURE() << "read a dropped folder";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fullText(), unreachableFileAdvice(folder) + QStringLiteral("\ndisk I/O error"));
    }

    // "退出" of the system menu: the text says the program ends (not to log
    // in again).
    msgs().clear();
    msgs().answerYes();
    w.menuAction(QStringLiteral("NExit"))->trigger();
    EXPECT_FALSE(w.isVisible());
    // Told after an attempt to open the set afresh, which the folder still
    // refused.
    const QString told = unreachableFileAtExitAdvice(folder);
    EXPECT_TRUE(told.contains(QStringLiteral("程序将退出")));
    EXPECT_FALSE(told.contains(QStringLiteral("重新登录")));
    const QStringList texts = msgs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("确定退出Quorvant仓库管理系统？"));
    EXPECT_TRUE(texts[1].startsWith(told)) << texts[1].toStdString();
    EXPECT_EQ(backups, 0);
    EXPECT_FALSE(db().isOpen());
    TFrmMain::backupAtExitDialog() = nullptr;
}

// The folder back, "重新登录" opens the set again (while it is still down
// the opening is refused naming it, and the program stays on what it had).
// A save the drop cut in the middle left nothing behind, in the log of a
// local disk and in the rollback journal of a network folder alike; the
// earlier saves are all there, and the set takes new ones.
TEST_F(MainWindowTest, OnceTheFolderIsBackReLoginOpensTheSetWithNothingHalfWritten) {
    const QString folder = session().AcctDataPath;
    TFrmMain::accountSetDialog() = [] { return true; };
    TFrmMain::reloginDialog() = [](Database& chosen) { return LoginCheck(chosen).login(QStringLiteral("admin"), {}); };
    commands().registerWindow(QStringLiteral("TFrmGoodsData"),
                              [](QWidget*) -> QWidget* { return new LoggingWindow(QStringLiteral("FrmGoodsData")); });
    for (const qint64 filesystem : {kExt4, kNfs}) {
        SCOPED_TRACE(filesystem == kExt4 ? "a local disk" : "a network folder");
        FilesystemAs fs(filesystem);
        qvtest::FolderDrop drop(folder);
        DMData().open(folder);
        db().execute(QStringLiteral("DELETE FROM BriefSet"));
        session().CurrentUserCode.clear();
        TFrmMain& w = openMain();
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                  filesystem == kExt4 ? QStringLiteral("wal") : QStringLiteral("delete"));
        w.runCommand(QStringLiteral("NGoodsSet"));
        db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('之前')"));

        // A save of many rows, the folder dropping at its second write.
        drop.dropAtWrite(2);
        try {
            Transaction t(db());
            for (int i = 0; i < 400; ++i)
                db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES (:id)"),
                             {{QStringLiteral("id"), QStringLiteral("摘要%1 %2").arg(i).arg(QString(40, QLatin1Char('x')))}});
            t.commit();
            ADD_FAILURE() << "saved into a dropped folder";
        } catch (const DbError& e) {
            EXPECT_EQ(e.failure(), DbFailure::Unreachable) << e.fullText().toStdString();
        }
        ASSERT_TRUE(drop.isDown());

        msgs().clear();
        w.menuAction(QStringLiteral("NChangeAccount"))->trigger();
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("连接失败,请重新设置数据连接！\n") +
                                              unreachableFileAdvice(folder) +
                                              QStringLiteral("\nunable to open database file")});
        EXPECT_NE(w.findMdiChild(QStringLiteral("TFrmGoodsData")), nullptr);

        drop.comeBack();
        msgs().clear();
        w.menuAction(QStringLiteral("NChangeAccount"))->trigger();
        // The window closed, its log row written on the set opened afresh.
        EXPECT_EQ(w.findMdiChild(QStringLiteral("TFrmGoodsData")), nullptr);
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(Id) FROM BriefSet")).toString(), QStringLiteral("之前"));
        db().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('之后')"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BriefSet")).toInt(), 2);
        EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("帐套名称: 测试帐套           业务日期:2016年4月14日 "));
        main_.reset();
    }
}

TEST_F(MainWindowTest, ScreenLockNeedsThePassword) {
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = :p WHERE UseCode = 'admin'"),
                 {{QStringLiteral("p"), hashPassword(QStringLiteral("pw"))}});
    session().CurrentUserCode = QStringLiteral("admin");
    session().CurrentUserName = QStringLiteral("系统管理员");
    TFrmKeyPassword lock;
    lock.show();
    EXPECT_EQ(lock.Label2->text(), QStringLiteral("本系统只能由系统管理员或管理员解除锁定。"));
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());

    lock.EditPass->setText(QStringLiteral("wrong"));
    lock.BtOK->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("密码不对，请重新输入！"));
    EXPECT_TRUE(lock.EditPass->text().isEmpty());
    EXPECT_TRUE(lock.isVisible());

    lock.EditPass->setText(QStringLiteral(" PW "));
    lock.BtOK->click();
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_FALSE(lock.exitRequested());
}

// While the lock is up nothing of the session can be read: every window of
// it is out of sight, whatever the password typed; the right one brings
// each back as it was.
TEST_F(MainWindowTest, TheScreenLockHidesEverySessionWindowUntilThePassword) {
    TFrmMain& w = openMain();
    db().execute(QStringLiteral("UPDATE SystemUser SET Passwords = :p WHERE UseCode = 'admin'"),
                 {{QStringLiteral("p"), hashPassword(QStringLiteral("pw"))}});
    registerTestWindow(QStringLiteral("TFrmGoodsData"));
    w.menuAction(QStringLiteral("NGoodsSet"))->trigger();
    QMdiSubWindow* child = w.mdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(dynamic_cast<TestWindow*>(child->widget()), nullptr);
    QList<bool> framesShown;
    for (QMdiSubWindow* f : frames()) framesShown << f->isVisible();
    // A window of the session standing alone, and one that was not shown.
    TestWindow loose;
    loose.edit->setText(QStringLiteral("东方商场 应收 278.00"));
    loose.show();
    loose.move(40, 50);
    TestWindow closed;
    const QRect mainPlace = w.geometry();
    const QRect loosePlace = loose.geometry();
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QApplication::setActiveWindow(&w);
    child->widget()->findChild<QLineEdit*>()->setFocus();

    bool locked = false;
    const auto whileLocked = [&] {
        auto* lock = qobject_cast<TFrmKeyPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(lock, nullptr);
        locked = true;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Only the lock shows.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible())
                    EXPECT_TRUE(t == lock) << t->metaObject()->className() << " " << t->windowTitle().toStdString();
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(child->isVisible());
            EXPECT_FALSE(loose.isVisible());
            lock->EditPass->setText(attempt == 0 ? QStringLiteral("wrong") : QStringLiteral("pw"));
            lock->BtOK->click();
        }
        EXPECT_FALSE(lock->isVisible());
    };
    QTimer::singleShot(0, whileLocked);
    w.menuAction(QStringLiteral("N38"))->trigger();
    EXPECT_TRUE(locked);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("密码不对，请重新输入！"));

    // Back as it was: the windows, their places, the active child and the
    // focus in it; the one never shown stays so.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(child->isVisible());
    QList<bool> framesNow;
    for (QMdiSubWindow* f : frames()) framesNow << f->isVisible();
    EXPECT_EQ(framesNow, framesShown);
    EXPECT_TRUE(loose.isVisible());
    EXPECT_FALSE(closed.isVisible());
    EXPECT_EQ(w.geometry(), mainPlace);
    EXPECT_EQ(loose.geometry(), loosePlace);
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), child);
    EXPECT_EQ(QApplication::focusWidget(), child->widget()->findChild<QLineEdit*>());
    EXPECT_EQ(QGuiApplication::quitOnLastWindowClosed(), quitOnLast);
}

TEST_F(MainWindowTest, LayoutEditorWritesOnlyOnConfirm) {
    db().execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
                                "TableOrder, IsVisible, isshow) VALUES ('T', 'A', '甲', 60, 1, 1, 1), "
                                "('T', 'B', '乙', 70, 2, 1, 1)"));
    const auto visibleOfA = [this] {
        return db().scalar(QStringLiteral("SELECT IsVisible FROM TableStructure WHERE ColumnsCode = 'A'")).toInt();
    };
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        TFrmSetInterfaceT editor(QStringLiteral("T"));
        editor.show();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("界面设置"));
        QAbstractItemModel* model = editor.DBGridEh1->model();
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("选定否"));
        ASSERT_TRUE(model->setData(model->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
        (confirm ? editor.BitBtn1 : editor.BitBtn2)->click();
        EXPECT_EQ(editor.saved(), confirm);
        EXPECT_EQ(visibleOfA(), confirm ? 0 : 1);
    }
}

TEST_F(MainWindowTest, InputMethodChoiceIsWrittenAtOnce) {
    session().AppPath = folder() + QLatin1Char('/');
    TFrmMain& w = openMain();
    const QList<QAction*> items = w.menuOf(QStringLiteral("NSelectIme"))->actions();
    if (items.isEmpty()) GTEST_SKIP() << "no input method on this machine";
    const QString ini = folder() + QStringLiteral("/ConSQL.ini");
    const auto stored = [&ini] {
        return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("LOCATE/CurrImeName")).toString();
    };
    for (QAction* a : items) EXPECT_FALSE(a->isChecked());

    items.first()->trigger();
    EXPECT_TRUE(items.first()->isChecked());
    EXPECT_EQ(session().ImeName, items.first()->text());
    EXPECT_EQ(stored(), items.first()->text());

    // Clicking the checked item clears the choice.
    items.first()->trigger();
    EXPECT_FALSE(items.first()->isChecked());
    EXPECT_TRUE(session().ImeName.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

// The navigator's picture buttons: a hovered one fades to its highlighted
// picture, and a mouse click runs its menu item under the rights check.
// Pictures of both states go to build/artifacts/ for a look by eye.
TEST_F(MainWindowTest, NavigatorPictureButtonsFadeAndClickUnderTheRightsCheck) {
    TFrmMain& w = openMain();
    int made = 0;
    registerTestWindow(QStringLiteral("TFrmGoodsData"), &made);
    TFrmMainIDE1* nav = w.navigator();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->ImgStock, nullptr);
    nav->showGroup(QStringLiteral("kcgl"));
    tWZGifButton* goods = nav->button(QStringLiteral("NGoodsSet"));
    ASSERT_NE(goods, nullptr);
    const QImage normal = goods->currentImage();
    ASSERT_FALSE(normal.isNull());

    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    nav->grab().save(dir + QStringLiteral("/navigator.png"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(goods, &enter);
    for (int i = 0; i < 10; ++i) goods->fadeTick();
    EXPECT_DOUBLE_EQ(goods->blend(), 1.0);
    EXPECT_NE(goods->currentImage(), normal);
    nav->grab().save(dir + QStringLiteral("/navigator_hover.png"));

    loginAs(QStringLiteral("op1"));
    refuseRight(QStringLiteral("frmGoodsData"), QStringLiteral("RBrow"));
    msgs().clear();
    QTest::mouseClick(goods, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
    EXPECT_EQ(made, 0);
}
