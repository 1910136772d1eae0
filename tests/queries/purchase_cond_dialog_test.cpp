// The purchase condition dialog offscreen: defaults, the goods choice and
// its radio buttons, pickers and held codes.
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "masterdata/category_tree_dialog.h"
#include "masterdata/picker_base_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "cond_dialog_fixture.h"

using namespace qv;

namespace {

// Drives the purchase condition dialog with clicks and keys and checks its edits, the codes they
// hold and the input and caption it gives back. An edit has two sides, the text shown and the held
// code in Hint(): a picker sets both, while typing or some radio buttons clear the code. The
// pickers are modal, so pick() is given the function that will operate the dialog its button
// opens.
class PurchaseCondDialogTest : public qvtest::CondDialogFixture {};

TEST_F(PurchaseCondDialogTest, StartsOnTheBusinessMonthReadingGoodsByCode) {
    TFrmInCondDlt dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询条件"));
    EXPECT_EQ(dlg.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dlg.DateTo->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(dlg.Radio1->isChecked());
    EXPECT_EQ(dlg.Radio1->text(), QStringLiteral("按编码"));
    EXPECT_EQ(dlg.Radio3->text(), QStringLiteral("按名称"));
    EXPECT_EQ(dlg.Radio2->text(), QStringLiteral("按类别"));
    // Tab runs top to bottom, then through the radio buttons.
    QWidget* w = dlg.EditStorage;
    // The order is by code, by name, by category, which is not the order of the member numbers.
    for (QRadioButton* r : {dlg.Radio1, dlg.Radio3, dlg.Radio2}) {
        // The focus chain also holds widgets that take no focus, so those are stepped over to
        // reach what Tab would reach.
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        EXPECT_EQ(w, r);
    }
}

// Walks one dialog through the three choices, so each step starts from what the one before left in
// the goods edit.
TEST_F(PurchaseCondDialogTest, CodeAndNameChoicesEmptyTheGoodsCategoryKeepsIt) {
    TFrmInCondDlt dlg;
    dlg.show();
    pick(dlg.SpeedButton2, confirmFirst);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("G001"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("G001"));

    QTest::mouseClick(dlg.Radio3, Qt::LeftButton);
    EXPECT_TRUE(dlg.Radio3->isChecked());
    EXPECT_TRUE(dlg.EditGoods->text().isEmpty());
    EXPECT_TRUE(dlg.EditGoods->Hint().isEmpty());
    // With text and code both gone, the condition must have no goods clause left over from the
    // earlier pick.
    EXPECT_FALSE(purchaseCondition(dlg.input()).whereText.contains("Goods"));

    // By name the picker shows the name and keeps the code.
    pick(dlg.SpeedButton2, confirmFirst);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("手机A"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("G001"));

    // "按类别" keeps both; the code is then read as a category key.
    QTest::mouseClick(dlg.Radio2, Qt::LeftButton);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("手机A"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("G001"));
    // The goods code now goes out as a category code. The condition tests show that G001 read this
    // way selects no rows.
    const PurchaseConditionInput in = dlg.input();
    EXPECT_EQ(in.goodsBy, PurchaseConditionInput::GoodsBy::Category);
    EXPECT_EQ(in.goods.code, QStringLiteral("G001"));

    // The category tree, and its closing without a choice.
    pick(dlg.SpeedButton2, [](QWidget* w) {
        auto* tree = qobject_cast<TFrmSortData*>(w);
        // The node has to be current before TbtOk is clicked, as the button confirms the tree's
        // current node.
        tree->Tvtemp->setCurrentItem(tree->FindSortNode(QStringLiteral("0101")));
        tree->TbtOk->click();
    });
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("手机"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("0101"));
    // Leaving the tree by TbtExit empties the goods edit, unlike cancelling a code picker, which
    // leaves its edit alone.
    pick(dlg.SpeedButton2, [](QWidget* w) { qobject_cast<TFrmSortData*>(w)->TbtExit->click(); });
    EXPECT_TRUE(dlg.EditGoods->text().isEmpty());

    QTest::mouseClick(dlg.Radio1, Qt::LeftButton);
    EXPECT_TRUE(dlg.EditGoods->text().isEmpty());
}

// The edits filled here add up to the caption checked at the end, so a change to one step changes
// that text as well.
TEST_F(PurchaseCondDialogTest, PickersFillTextAndHeldCodeAndEnterConfirms) {
    TFrmInCondDlt dlg;
    dlg.show();
    pick(dlg.SpeedButton1, confirmFirst);
    EXPECT_EQ(dlg.EditSupplier->text(), QStringLiteral("深圳电子厂"));
    EXPECT_EQ(dlg.EditSupplier->Hint(), QStringLiteral("S01"));
    pick(dlg.SpeedButton3, confirmFirst);
    EXPECT_EQ(dlg.EditOperationer->value().code, QStringLiteral("E01"));
    pick(dlg.SpeedButton4, confirmFirst);
    EXPECT_EQ(dlg.EditStorage->value().text, QStringLiteral("一号仓"));
    // A cancelled picker leaves the edit; typing drops the held code.
    pick(dlg.SpeedButton1, [](QWidget* p) { qobject_cast<TFrmFindCode*>(p)->BtCancel->click(); });
    EXPECT_EQ(dlg.EditSupplier->Hint(), QStringLiteral("S01"));
    dlg.EditSupplier->setFocus();
    // End and Backspace take off the last character, turning 深圳电子厂 into 深圳电子. One changed
    // character is enough to drop the held code.
    QTest::keyClick(dlg.EditSupplier, Qt::Key_End);
    QTest::keyClick(dlg.EditSupplier, Qt::Key_Backspace);
    EXPECT_TRUE(dlg.EditSupplier->Hint().isEmpty());
    dlg.EditBrand->setFocus();
    QTest::keyClicks(dlg.EditBrand, "ABC");
    // Return in an edit must accept the dialog without a button being clicked.
    QTest::keyClick(dlg.EditBrand, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The supplier appears as edited, not as picked. Parts are set apart by two blanks, but the
    // brand follows the warehouse with nothing between.
    EXPECT_EQ(dlg.CondCaption(), QStringLiteral("供应商:深圳电子  业务员:张三  仓库:一号仓品牌:ABC"));
}

}  // namespace
