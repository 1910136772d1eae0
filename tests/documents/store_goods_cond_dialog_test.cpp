// The stock documents' condition dialogs offscreen: the warehouse and the
// goods category editors they share, driven through the real pickers.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "../masterdata/picker_test_support.h"
#include "documents/opening_stock_cond_dialog.h"
#include "documents/stock_count_cond_dialog.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_registration_ui.h"
#include "masterdata/picker_storage_dialog.h"
#include "support/fixture.h"

using namespace qv;
using qvtest::onNextModal;

namespace {

// One row per dialog. The factory returns the shared base type, so one test body can drive every
// dialog through the same editors and buttons.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<TFrmStoreGoodsCond>()> make;
    // False for the stock count loader, whose warehouse picker opens with an empty search box even
    // when the edit already holds text.
    bool storagePickerStartsFromText;
};

const DialogCase kDialogs[] = {
    {"opening stock loader", [] { return std::make_unique<TFrmStockFirstCond>(); }, true},
    {"opening stock list filter", [] { return std::make_unique<TFrmStockFirstCond1>(); }, true},
    {"stock count loader", [] { return std::make_unique<TFrmStockCheckCond>(); }, false},
};

// Gives each test the two rows its pickers choose from: category 01, which chooseNode looks up by
// key, and warehouse W1, which the warehouse test locates by Id.
class StoreGoodsCondTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        registerCategoryTreeWindows();
        db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('01', '五金', '00')");
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('W1', '一号仓')");
    }
};

// Answers the category tree as a user would: select the node with this key, then press OK. A
// failed ASSERT leaves only this helper, so the calling test goes on and its own checks on the
// edit fail as well.
void chooseNode(QDialog* d, const QString& key) {
    auto* tree = qobject_cast<TFrmGoodsSort*>(d);
    ASSERT_NE(tree, nullptr);
    tree->Tvtemp->setCurrentItem(tree->FindSortNode(key));
    tree->TbtOkClick();
}

}  // namespace

TEST_F(StoreGoodsCondTest, CategoryTreeFillsTheEditAndClosingItUnchosenEmptiesIt) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        auto dlg = c.make();
        dlg->show();
        // The answer is registered before the click, because the click opens the modal tree and
        // the test regains control only once that is closed.
        onNextModal([](QDialog* d) { chooseNode(d, "01"); });
        dlg->SpeedButton2->click();
        EXPECT_EQ(dlg->EditGoods->text(), QStringLiteral("五金"));
        EXPECT_EQ(dlg->categoryKey(), "01");

        // The picker key in the edit opens the tree too; leaving it by its
        // exit button takes the empty choice.
        dlg->EditGoods->setFocus();
        onNextModal([](QDialog* d) { qobject_cast<TFrmSortData*>(d)->TbtExitClick(); });
        QTest::keyClick(dlg->EditGoods, Qt::Key_F5);
        // The edit held category 01 from the first half, so empty values here show that leaving
        // the tree cleared the choice, not that nothing was ever set.
        EXPECT_TRUE(dlg->EditGoods->text().isEmpty());
        EXPECT_TRUE(dlg->categoryKey().isEmpty());
    }
}

TEST_F(StoreGoodsCondTest, WarehousePickerKeepsTheCodeUntilTheNameIsTypedOver) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        auto dlg = c.make();
        dlg->show();
        // Only part of the stored name, so the text the picker starts from can be told apart from
        // the full name it hands back.
        dlg->EditStorage->setText(QStringLiteral("一号"));
        QString offered;
        onNextModal([&](QDialog* d) {
            auto* picker = qobject_cast<TFrmFindStorage*>(d);
            ASSERT_NE(picker, nullptr);
            offered = picker->Edit1->text();
            // Locating W1 moves the query's current row; the grid is then put on that same row
            // before confirming, so both point at the warehouse to be taken.
            ASSERT_TRUE(picker->ADOQuery1->locate(QStringLiteral("Id"), QStringLiteral("W1")));
            picker->DBGrid1->setCurrentIndex(picker->DataSource1->index(picker->ADOQuery1->currentRow(), 0));
            picker->BtConfirmClick();
        });
        dlg->SpeedButton4->click();
        EXPECT_EQ(offered, c.storagePickerStartsFromText ? QStringLiteral("一号") : QString());
        EXPECT_EQ(dlg->EditStorage->text(), QStringLiteral("一号仓"));
        EXPECT_EQ(dlg->storageHint(), "W1");

        dlg->EditStorage->setFocus();
        // One deleted character means the text is no longer the picked name, so the code W1 must
        // go with it; a kept code would still select W1 under a different text.
        QTest::keyClick(dlg->EditStorage, Qt::Key_Backspace);
        EXPECT_TRUE(dlg->storageHint().isEmpty());
        // Enter moves on as Tab does, without confirming.
        QTest::keyClick(dlg->EditStorage, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_NE(QApplication::focusWidget(), dlg->EditStorage);
    }
}
