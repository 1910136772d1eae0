/*
 * Opens a complete main window, triggers the menu item of each registered document command and
 * compares the window's title with the menu text and the command's caption. Replacement login and
 * business date functions let the session open without anyone at the keyboard. Each window is
 * closed and destroyed before the next is opened, and the classes seen are collected for a final
 * check against a fixed list.
 */
#include <QMdiSubWindow>
#include <QTest>

#include "documents/document_registration_ui.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "fund_fixture.h"
#include "funds/fund_registration_ui.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"

namespace {

// Every document window opened from its menu item carries the item's text
// as its caption (and so as the name of its activity-log rows): a window
// whose name row is missing shows an empty title bar.
class DocumentWindowTitlesTest : public qvtest::FundFixture {
protected:
    void SetUp() override {
        FundFixture::SetUp();
        msgs().setFallback(qv::Messages::Button::Ok);
        db().execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
        qv::registerDocumentWindows();
        qv::registerFundWindows();
        // Emptied before the main window is created, so the signing in is left to the login
        // function set below.
        qv::session().CurrentUserCode.clear();
        qv::TFrmMain::loginDialog() = [] { return qv::LoginCheck(qv::db()).login("admin", {}); };
        qv::TFrmMain::businessDateDialog() = [] {};
    }
    void TearDown() override {
        msgs().setFallback(qv::Messages::Button::Yes);
        // Windows waiting for deletion are destroyed first, while the registrations and the
        // fixture's database are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The two dialog functions outlive a single main window, so they are reset here or the
        // next test would inherit them.
        qv::TFrmMain::loginDialog() = nullptr;
        qv::TFrmMain::businessDateDialog() = nullptr;
        qv::commands().clearRegistrations();
        FundFixture::TearDown();
    }
};

TEST_F(DocumentWindowTitlesTest, EveryDocumentWindowIsTitledWithItsMenuText) {
    qv::TFrmMain main;
    main.resize(1200, 900);
    main.show();
    // The lambda is there because QTRY_VERIFY returns from its enclosing function on a timeout;
    // the macro also runs the event loop while it waits.
    [&] { QTRY_VERIFY(main.isSessionOpen()); }();
    msgs().clear();

    // Without this record a window whose registration had gone would simply be skipped by the
    // loop, and the test would still pass.
    QStringList opened;
    for (const QString& id : qv::commands().ids()) {
        const qv::Command& c = qv::commands().command(id);
        if (c.shape != qv::CommandShape::Document || !qv::commands().hasWindow(c.windowClass)) continue;
        SCOPED_TRACE(id.toStdString());
        QAction* item = main.menuAction(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QWidget* w = main.findMdiChild(c.windowClass);
        ASSERT_NE(w, nullptr) << msgs().texts().join('|').toStdString();
        EXPECT_FALSE(w->windowTitle().isEmpty()) << c.windowClass.toStdString();
        // The menu text may contain '&' as a shortcut marker, which a title does not show; it is
        // removed from a temporary copy, not from the action.
        EXPECT_EQ(w->windowTitle(), item->text().remove(QLatin1Char('&'))) << c.windowClass.toStdString();
        EXPECT_EQ(w->windowTitle(), c.caption) << c.windowClass.toStdString();
        opened << c.windowClass;
        // The parent is the MDI subwindow, and closing it may only schedule deletion. Sending the
        // deferred events finishes that, so the next search does not meet an old window.
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The purchase, sales, stock and money documents are all among them.
    for (const char* cls : {"TFrmBillIn", "TFrmBillOut", "TFrmBillInT", "TFrmBillOutT", "TFrmOrderIn", "TFrmOrderOut",
                            "TFrmBillMove", "TFrmBillCheck", "TFrmBillChgPrice", "TFrmBillProdIn", "TFrmBillComb",
                            "TFrmBillMix", "TFrmBillOtherIn", "TFrmFundPay", "TFrmFundGet", "TFrmOtherFare",
                            "TFrmOtherInCome", "TFrmOtherOutCome", "TFrmOtherBank"})
        EXPECT_TRUE(opened.contains(QLatin1String(cls))) << cls;
}

}  // namespace
