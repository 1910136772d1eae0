// The cost price adjustment window offscreen: opened as the menu opens it,
// a line filled from the stock, saved, shown and deleted.
#include <QLabel>
#include <QPushButton>

#include "documents/cost_adjustment_window.h"
#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "shell/command_registry.h"
#include "stock_windows_fixture.h"

namespace {

class ScriptedChgPrice : public qvtest::Scripted<qv::TFrmBillChgPrice> {};

class CostAdjustmentWindowTest : public qvtest::StockWindowFixture<ScriptedChgPrice> {};

TEST_F(CostAdjustmentWindowTest, AnAdjustmentIsEnteredFromTheMenuSavedShownAndDeleted) {
    opening("G1", "CK1", 8, 17);
    qv::registerDocumentWindows();
    const qv::WindowFactory factory = qv::commands().windowFactory(QStringLiteral("TFrmBillChgPrice"));
    ASSERT_TRUE(factory);
    {
        // The pointer owns the window and destroys it at the end of the block, before the
        // registrations it came from are cleared.
        std::unique_ptr<QWidget> made(factory(nullptr));
        auto* w = qobject_cast<qv::TFrmBillChgPrice*>(made.get());
        ASSERT_NE(w, nullptr);
        w->show();
        EXPECT_EQ(w->LbCaption->text(), QStringLiteral("调 价 单"));
        EXPECT_TRUE(w->BtEdit->isHidden());
        EXPECT_TRUE(w->BtCopy->isHidden());
    }
    // The registry and the goods pickers outlive the window, so they are emptied before the
    // fixture opens its own.
    qv::commands().clearRegistrations();
    qv::setGoodsPickers({}, {});

    open();
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    // The warehouse comes before the goods, because typing the goods fills the line from that
    // warehouse's stock.
    choose(w_->EditStorage, "CK1");
    choose(w_->EditClerk, "E01");
    lines().append();
    ASSERT_TRUE(type(0, "GoodsId", "G1"));
    // The whole stock is offered, with 17 / 8 = 2.125 shown as 2.13, and the new price starts out
    // equal to the old one.
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 8);
    EXPECT_DOUBLE_EQ(number(0, "Price1"), 2.13);
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2.13);
    EXPECT_TRUE(w_->linesModel()->isFieldReadOnly("Price1"));
    // A new cost price below zero is refused as it is typed.
    msgs().clear();
    type(0, "Price", "-5");
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("新成本价不能小于零!")});
    // The refused text leaves the earlier price on the line.
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2.13);
    msgs().clear();
    ASSERT_TRUE(type(0, "Price", "2.4"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 19.2);
    w_->BtSave->click();
    // Messages were cleared before the price was typed, so any shown now would come from that
    // entry or the save.
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("TJ")) << no.toStdString();
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 19.2);
    EXPECT_TRUE(stockHolds());

    w_->BtClose->click();
    w_->BtLast->click();
    EXPECT_EQ(w_->EditNo->text(), no);
    // The two pickers are checked from different sides: the warehouse by the code in its hint, the
    // clerk by the name displayed.
    EXPECT_EQ(w_->EditStorage->Hint(), "CK1");
    EXPECT_EQ(w_->EditClerk->text(), QStringLiteral("张三"));
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsChgPrice"), 0);
    // Back from 8 x 2.4 = 19.2 to the opening value.
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 17);
    EXPECT_TRUE(stockHolds());
}

}  // namespace
