// A document looked at from the document query window ("查看单据"): when
// it closes, the query window is in front again, not the navigator.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "documents/bill_base_window.h"
#include "foundation/session.h"
#include "queries/documents/document_query_window.h"
#include "query_fixture.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Looks at a bill from the query window, closes it and checks that the query's frame is in front
// again. One query window serves both rounds, which differ only in how the bill is closed.
class BillWindowFrontTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
        msgs().setFallback(Messages::Button::Ok);
    }
};

}  // namespace

TEST_F(BillWindowFrontTest, ClosingTheBillLookedAtBringsTheQueryWindowBack) {
    // QMdiArea reports no active subwindow while another top-level window is active.
    QApplication::setActiveWindow(main_.get());
    QMdiArea* area = main_->mdiArea();
    const auto inFront = [&](QMdiSubWindow* f) {
        // Stacking order runs from bottom to top, so the last frame is the topmost; being active
        // alone would not prove that.
        return area->activeSubWindow() == f && area->subWindowList(QMdiArea::StackingOrder).last() == f;
    };
    auto* query = child<TFrmQryBill>("N48", "TFrmQryBill");
    ASSERT_NE(query, nullptr);
    QMdiSubWindow* queryFrame = TFrmMain::frameOf(query);
    // Stands in for the condition dialog, so the click on BtFind gets its condition without a
    // modal window.
    query->askCondition = [](int) {
        Condition c;
        // The end is exclusive: the first to the fifteenth of March.
        c.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2").arg(c.bind("2024-03-01"), c.bind("2024-03-16")));
        return std::make_optional(std::make_pair(c, QStringLiteral("三月")));
    };
    query->BtFind->click();
    ASSERT_GT(query->AdoqBillMast->recordCount(), 0);
    query->DBGridEh1->selectRow(0);

    const QList<std::pair<const char*, std::function<void(TMDIBaseBill*)>>> closings = {
        {"exit button", [](TMDIBaseBill* bill) { QTest::mouseClick(bill->BtExit, Qt::LeftButton); }},
        {"close box", [](TMDIBaseBill* bill) { TFrmMain::frameOf(bill)->close(); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        QTest::mouseClick(query->SBtLook, Qt::LeftButton);
        QMdiSubWindow* billFrame = area->activeSubWindow();
        // Had no bill opened, the query's own frame would be closed below.
        ASSERT_NE(billFrame, queryFrame);
        auto* bill = qobject_cast<TMDIBaseBill*>(billFrame ? billFrame->widget() : nullptr);
        ASSERT_NE(bill, nullptr);
        // Taken before closing, because QPointer turns null once the frame is deleted.
        QPointer<QMdiSubWindow> gone(billFrame);
        close(bill);
        QTRY_VERIFY(gone.isNull());
        // Lets events still queued after the deletion run before the front window is judged.
        QCoreApplication::processEvents();
        EXPECT_TRUE(inFront(queryFrame));
    }
}
