// The sales condition dialog offscreen: defaults, keys, pickers and the
// held codes.
#include <QDateEdit>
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
#include "queries/conditions/radio_group_widget.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "cond_dialog_fixture.h"

using namespace qv;

namespace {

class SalesCondDialogTest : public qvtest::CondDialogFixture {};

// The range runs from the first of the month to the 15th, not to the month's last day. Button
// texts are compared with their ampersand, which marks the shortcut key and is part of text().
TEST_F(SalesCondDialogTest, StartsOnTheBusinessMonthWithTheFirstChoices) {
    TFrmOutCondDlt dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询条件"));
    EXPECT_EQ(dlg.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dlg.DateTo->date(), QDate(2024, 3, 15));
    EXPECT_EQ(dlg.Rg1->ItemIndex(), 0);
    EXPECT_EQ(dlg.Rg2->ItemIndex(), 0);
    EXPECT_EQ(dlg.BtConfirm->text(), QStringLiteral("确定(&C)"));
    EXPECT_EQ(dlg.BtCancel->text(), QStringLiteral("取消(&E)"));
    EXPECT_EQ(dlg.Rg2->button(1)->text(), QStringLiteral("按客户类别"));
    EXPECT_EQ(dlg.Rg1->button(2)->text(), QStringLiteral("按类别"));
}

TEST_F(SalesCondDialogTest, EnterConfirmsAndEscapeCancels) {
    {
        TFrmOutCondDlt dlg;
        // The handler is registered before ask(), because ask() does not return until the dialog
        // closes; the keys are typed from inside that call.
        driver.onNextModal([](QWidget* w) {
            auto* d = qobject_cast<TFrmOutCondDlt*>(w);
            d->EditBillNo->setFocus();
            QTest::keyClicks(d->EditBillNo, "0301");
            QTest::keyClick(d->EditBillNo, Qt::Key_Return);
        });
        const auto cond = dlg.ask();
        ASSERT_TRUE(cond.has_value());
        // The caption is compared exactly, including its two trailing spaces. The date range is
        // not part of it.
        EXPECT_EQ(cond->caption, QStringLiteral("单号:0301  "));
        EXPECT_EQ(dlg.CondCaption(), QStringLiteral("单号:0301  "));
    }
    {
        TFrmOutCondDlt dlg;
        driver.onNextModal([](QWidget* w) {
            auto* d = qobject_cast<TFrmOutCondDlt*>(w);
            // Something is typed first, so the empty condition afterwards shows that Escape
            // discards the input and not merely that there was none.
            QTest::keyClicks(d->EditModel, "M");
            QTest::keyClick(d->EditModel, Qt::Key_Escape);
        });
        EXPECT_FALSE(dlg.ask().has_value());
        EXPECT_TRUE(dlg.WhereText().isEmpty());
    }
}

// An edit holds two things: the text shown and the code behind it, its Hint. The steps build on
// each other in one dialog, so their order matters.
TEST_F(SalesCondDialogTest, PickersFillTextAndHeldCode) {
    TFrmOutCondDlt dlg;
    dlg.show();
    // The first row of the client picker is C001; the edit shows its name and keeps its code.
    pick(dlg.SpeedButton1, confirmFirst);
    EXPECT_EQ(dlg.EditClient->text(), QStringLiteral("上海百货"));
    EXPECT_EQ(dlg.EditClient->Hint(), QStringLiteral("C001"));

    // Goods by code shows the code, by name the name.
    pick(dlg.SpeedButton2, confirmFirst);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("G001"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("G001"));
    // Index 0 shows goods by code and index 1 by name. The held code is G001 either way; only the
    // text changes with the next pick.
    dlg.Rg1->setItemIndex(1);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("G001"));  // switching leaves the edit
    pick(dlg.SpeedButton2, confirmFirst);
    EXPECT_EQ(dlg.EditGoods->text(), QStringLiteral("手机A"));
    EXPECT_EQ(dlg.EditGoods->Hint(), QStringLiteral("G001"));

    pick(dlg.SpeedButton4, confirmFirst);
    EXPECT_EQ(dlg.EditStorage->value().text, QStringLiteral("一号仓"));
    EXPECT_EQ(dlg.EditStorage->value().code, QStringLiteral("W01"));

    // A cancelled picker leaves the edit as it was.
    pick(dlg.SpeedButton1, [](QWidget* w) { qobject_cast<TFrmFindCode*>(w)->BtCancel->click(); });
    EXPECT_EQ(dlg.EditClient->text(), QStringLiteral("上海百货"));
    EXPECT_EQ(dlg.EditClient->Hint(), QStringLiteral("C001"));

    // Typing drops the picked code: the text is read as typed.
    dlg.EditClient->setFocus();
    // End puts the cursor behind the last character, so Backspace removes 货 and leaves 上海百. C001
    // no longer belongs to that text and is dropped.
    QTest::keyClick(dlg.EditClient, Qt::Key_End);
    QTest::keyClick(dlg.EditClient, Qt::Key_Backspace);
    EXPECT_EQ(dlg.EditClient->text(), QStringLiteral("上海百"));
    EXPECT_TRUE(dlg.EditClient->Hint().isEmpty());
}

TEST_F(SalesCondDialogTest, CategoryTreeClosedWithoutAChoiceEmptiesTheEdit) {
    TFrmOutCondDlt dlg;
    dlg.show();
    // With the second choice, by client category, the same button opens the category tree instead
    // of the client picker.
    dlg.Rg2->setItemIndex(1);
    // A client left in the edit gives the tree something to replace: choosing key 01 puts 华东 and
    // its key in place of 上海百货 and C001.
    dlg.EditClient->setPicked(QStringLiteral("上海百货"), QStringLiteral("C001"));
    pick(dlg.SpeedButton1, [](QWidget* w) {
        auto* tree = qobject_cast<TFrmSortData*>(w);
        tree->Tvtemp->setCurrentItem(tree->FindSortNode(QStringLiteral("01")));
        tree->TbtOk->click();
    });
    EXPECT_EQ(dlg.EditClient->text(), QStringLiteral("华东"));
    EXPECT_EQ(dlg.EditClient->Hint(), QStringLiteral("01"));

    // Unlike a cancelled client picker, which leaves the edit alone, closing the tree without a
    // choice clears both text and code.
    pick(dlg.SpeedButton1, [](QWidget* w) { qobject_cast<TFrmSortData*>(w)->TbtExit->click(); });
    EXPECT_TRUE(dlg.EditClient->text().isEmpty());
    EXPECT_TRUE(dlg.EditClient->Hint().isEmpty());
}

}  // namespace

namespace {

// A goods or warehouse typed without the picker is looked up as the picker
// would take it: found, the edit holds its code; not found, the dialog
// stays open with the refusal naming the text. A category is not looked up.
TEST_F(SalesCondDialogTest, TypedGoodsAndWarehouseAreFoundOrRefused) {
    struct Case {
        // Index for Rg1: 0 looks goods up by code, 1 by name, and 2 treats the text as a category.
        int goodsBy;
        const char* goods;
        const char* storage;
        // A text here means that confirming must be refused with exactly that message; the two
        // codes after it are checked only for accepted cases.
        const char* refusal;
        const char* goodsCode;
        const char* storageCode;
    };
    // The first case types the code in full-width characters with a trailing space and still finds
    // G001, and the second finds warehouse W02 from a lower-case code. Each refusal names the text
    // as it was typed.
    const Case cases[] = {
        {0, "ｇ００１ ", "一号仓", "", "G001", "W01"},
        {1, "手机A", "w02", "", "G001", "W02"},
        {0, "ZZZ", "", "没有编码或名称为\"ZZZ\"的商品!", "", ""},
        {0, "", "九号仓", "没有编码或名称为\"九号仓\"的仓库!", "", ""},
        {2, "不是商品", "", "", "", ""},  // a category's text: the tree's key decides
    };
    // Every case gets a fresh dialog, so no held code or message is carried over from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods + std::string("/") + c.storage);
        TFrmOutCondDlt dlg;
        dlg.show();
        // The kind of goods search is chosen before the text is set, so the text is entered under
        // the choice it will be read with.
        dlg.Rg1->setItemIndex(c.goodsBy);
        dlg.EditGoods->setText(QString::fromUtf8(c.goods));
        dlg.EditStorage->setText(QString::fromUtf8(c.storage));
        msgs().clear();
        dlg.BtConfirm->click();
        if (*c.refusal) {
            EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(dlg.isVisible());
            // A refused dialog has produced no condition, so the checks on codes and parameters do
            // not apply to it.
            continue;
        }
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
        // For the category case both codes are expected empty, which shows that its text was not
        // looked up as goods.
        EXPECT_EQ(dlg.EditGoods->Hint(), QString::fromUtf8(c.goodsCode));
        EXPECT_EQ(dlg.EditStorage->Hint(), QString::fromUtf8(c.storageCode));
        // By code, the found goods is in the condition (by name, the name is searched).
        if (c.goodsBy == 0) EXPECT_TRUE(dlg.condition().params.values().contains(QVariant(QString::fromUtf8(c.goodsCode))));
    }
}

}  // namespace
