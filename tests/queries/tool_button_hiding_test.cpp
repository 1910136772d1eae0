#include <QAction>
#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

#include "queries/alert/main_alert_window.h"
#include "queries/funds/account_balances_window.h"
#include "queries/funds/account_journal_window.h"
#include "queries/stock/stock_ledger_window.h"
#include "queries/stock/stock_total_window.h"
#include "query_fixture.h"

namespace {

// A query window that has no search of its own takes 查询 off its tool bar.
// Hiding the button alone does not hold there: once shown, the bar shows
// its buttons again, so the bar's action must be the one hidden.
class ToolButtonHidingTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(qv::Messages::Button::Ok);
    }
};

TEST_F(ToolButtonHidingTest, FindStaysOffTheToolBarOnceShown) {
    struct Case {
        const char* window;
        std::function<qv::TMDIBaseQuery*()> make;
    };
    const Case cases[] = {
        {"TFrmStockTotal", [] { return new qv::TFrmStockTotal; }},
        {"TFrmStockDlt", [] { return new qv::TFrmStockDlt; }},
        {"TFrmBankDlt", [] { return new qv::TFrmBankDlt; }},
        {"TFrmOtherAccount", [] { return new qv::TFrmOtherAccount; }},
        {"TFrmMainAlert", [] { return new qv::TFrmMainAlert; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<qv::TMDIBaseQuery> w(c.make());
        w->resize(1000, 600);
        w->show();
        QCoreApplication::processEvents();
        QAction* find = nullptr;
        for (QAction* a : w->ToolBar1->actions())
            if (w->ToolBar1->widgetForAction(a) == w->BtFind) find = a;
        ASSERT_NE(find, nullptr) << "查询 sits on the tool bar";
        EXPECT_FALSE(find->isVisible());
        EXPECT_FALSE(w->BtFind->isVisible());
        // The buttons kept are still there.
        EXPECT_TRUE(w->BtExit->isVisible());
    }
}

}  // namespace
