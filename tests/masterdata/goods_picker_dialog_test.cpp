// The goods pickers and the stock popup, offscreen.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "goods_support.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_multi_picker_dialog.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/goods_register_ui.h"
#include "masterdata/goods_stock_dialog.h"
#include "picker_test_support.h"
#include "shell/command_registry.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"

using namespace qv;
using qvtest::onNextModal;
using qvtest::runModal;

namespace {

// Lists the codes in the order the picker shows them, so comparisons with it check the sorting as
// well as the selection.
QStringList listed(TFrmFindCode& p) {
    QStringList out;
    for (int r = 0; r < p.ADOQuery1->recordCount(); ++r) out << p.ADOQuery1->valueAt(r, "Id").toString();
    return out;
}

QTreeWidgetItem* node(QTreeWidget* tree, const QString& key) {
    return findCategoryNode(tree->topLevelItem(0), key);
}

void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

}  // namespace

// Each test runs a picker as a real modal dialog. The function handed to runModal() acts while the
// picker is open and must close it, and the result fields are read after runModal() returns.
class GoodsPickerDialogTest : public goodstest::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        addStorage("01", "总仓");
        addStorage("02", "分仓");
        addCategory("01", "杯具", "00");
        addCategory("0101", "玻璃杯", "01");
        addCategory("02", "盘具", "00");
        addPartner("S1", "华光五金");
        // The words abc and 12 are spread on purpose: G1 has them in name and model, G2 in model
        // and standard, G3 both inside the standard. G4 matches like the others but is stopped, so
        // it must never be listed.
        addGoods("G1", "abc杯", {{"Model", "12号"}, {"SortCode", "0101"}, {"Supplier", "S1"}});
        addGoods("G2", "杯子", {{"Model", "abc"}, {"Standard", "x12"}, {"SortCode", "01"}});
        addGoods("G3", "盘", {{"Standard", "abc-12"}, {"SortCode", "02"}});
        addGoods("G4", "停用杯", {{"IsStop", 1}, {"SortCode", "01"}});
        // G1 has stock in two warehouses, 3 and 4.5, G2 only in the second and G3 in none, so
        // totals, single warehouses and missing rows can be told apart.
        addStock("G1", "01", 3);
        addStock("G1", "02", 4.5);
        addStock("G2", "02", 2);
        session().GoodsListLimit = 1000;
    }
    void TearDown() override {
        commands().clearRegistrations();
        GoodsFixture::TearDown();
    }
};

TEST_F(GoodsPickerDialogTest, SinglePickerSearchesNarrowsByCategoryAndReturnsTheChoice) {
    TFrmFindGoods picker;
    // FindCode works both ways: going in it is the text to search for, coming out it is the code
    // chosen.
    picker.FindCode = "abc";
    runModal(picker, [&] {
        EXPECT_EQ(picker.windowTitle(), "选择商品");
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2", "G3"})) << "searched at once; stopped goods never";
        EXPECT_EQ(picker.DataSource1->headerData(0, Qt::Horizontal).toString(), "商品编码") << "the layout's titles";

        picker.TvtempClick(node(picker.Tvtemp, "01"));
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2"})) << "the category and its sub-categories";
        picker.TvtempClick(node(picker.Tvtemp, "00"));
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2", "G3"}));

        // Selects a category in which no goods matches the next search. That G1 and G2 still
        // appear shows the search has dropped the category.
        picker.TvtempClick(node(picker.Tvtemp, "02"));
        picker.Edit1->setText("杯");
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2"})) << "a search lists every category again";
        picker.Edit1->setText("杯 ");
        EXPECT_EQ(listed(picker), QStringList()) << "the text is searched untrimmed";
        picker.Edit1->setText("");
        // Clearing the text lists all three goods again, so row 1 is G2.
        picker.DBGrid1->setCurrentIndex(picker.DataSource1->index(1, 0));
        QTest::mouseClick(picker.BtConfirm, Qt::LeftButton);
    });
    EXPECT_EQ(picker.FindCode, "G2");
    EXPECT_EQ(picker.FindName, "杯子");
}

// The search mode chosen in one picker is still in force when the other one opens. The single
// picker leaves entry 4 selected, and the multiple picker starts with it.
TEST_F(GoodsPickerDialogTest, RowLimitAndSearchModeSharedByBothPickers) {
    session().GoodsListLimit = 2;
    {
        TFrmFindGoods picker;
        runModal(picker, [&] {
            EXPECT_EQ(listed(picker), QStringList({"G1", "G2"}));
            picker.Edit1->setText("盘");
            EXPECT_EQ(listed(picker), QStringList({"G3"})) << "a goods beyond the limit is reached by a search";
            picker.Cbx1->setCurrentIndex(4);
            // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the
            // user, so the signal is emitted by hand after each change.
            emit picker.Cbx1->activated(4);  // "按供应商查"
            EXPECT_EQ(picker.SortField, "Supplier");
            picker.Edit1->setText("华光");
            // The goods row holds only the code S1. The search text is part of the partner's name,
            // so the match goes through the supplier's record.
            EXPECT_EQ(listed(picker), QStringList({"G1"}));
            picker.Cbx1->setCurrentIndex(6);
            emit picker.Cbx1->activated(6);  // the empty entry keeps the mode
            EXPECT_EQ(picker.SearchColumn, 4);
            picker.Cbx1->setCurrentIndex(1);
            emit picker.Cbx1->activated(1);  // "按型号规格查"
            EXPECT_EQ(picker.ADOQuery1->sortKeys().value(0).field, "Model");
            key(picker.Edit1, Qt::Key_F6);  // its menu entry sorts by category
            EXPECT_EQ(picker.ADOQuery1->sortKeys().value(0).field, "SortName");
            picker.Cbx1->setCurrentIndex(4);
            emit picker.Cbx1->activated(4);
            picker.BtCancelClick();
        });
        // Leaving by cancel returns no code, even though goods were listed.
        EXPECT_EQ(picker.FindCode, "");
    }
    TFrmFindGoodsA multi;
    runModal(multi, [&] {
        EXPECT_EQ(multi.SearchColumn, 4) << "the mode chosen in the other picker";
        EXPECT_EQ(multi.Cbx1->currentText(), "按供应商查");
        EXPECT_EQ(multi.SortField, "SupplierName");
        multi.BtCancelClick();
    });
}

TEST_F(GoodsPickerDialogTest, MultiPickerShowsStockAndReturnsTickedRows) {
    TFrmFindGoodsA picker;
    picker.StorageNo = "01";
    // F2 with ticked rows accepts the dialog in mode 1. The choice is then read from
    // tickedCodes(), and FindCode stays empty.
    const int result = runModal(picker, [&] {
        EXPECT_TRUE(picker.DBGrid1->isHidden());
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2", "G3"}));
        EXPECT_DOUBLE_EQ(picker.ADOQuery1->valueAt(0, "Quantity").toDouble(), 3);
        EXPECT_DOUBLE_EQ(picker.ADOQuery1->valueAt(1, "Quantity").toDouble(), 0) << "not stocked in this warehouse";

        // Two words: name and model, model and standard.
        picker.Edit1->setText("abc 12");
        // Every word has to match, but not in the same column. G3 holds both words in its standard
        // alone and is not listed.
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2"}));
        // The tick column is looked up by its field name, because its position depends on the
        // layout.
        const int tick = picker.DataSource1->columnOfField("IsSelect");
        ASSERT_GE(tick, 0);
        EXPECT_TRUE(picker.DataSource1->setData(picker.DataSource1->index(0, tick), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(picker.DataSource1->setData(picker.DataSource1->index(1, tick), Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(picker.tickedCodes(), QStringList({"G1", "G2"}));
        EXPECT_FALSE(picker.DataSource1->flags(picker.DataSource1->index(0, 1)) & Qt::ItemIsEditable)
            << "only the ticks can change";

        // The added space changes the text and so reloads the list, yet the same rows are found:
        // the next line but one still ticks row 1 as G2.
        picker.Edit1->setText("abc 12 ");
        EXPECT_EQ(picker.tickedCodes(), QStringList()) << "a reload starts unticked";
        picker.DataSource1->setData(picker.DataSource1->index(1, tick), Qt::Checked, Qt::CheckStateRole);
        key(picker.DBGridEh1, Qt::Key_F2);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(picker.PickMode, 1);
    EXPECT_EQ(picker.FindCode, "");
    EXPECT_EQ(picker.tickedCodes(), QStringList({"G2"}));
}

TEST_F(GoodsPickerDialogTest, MultiPickerCategoryStaysForSearchesAndSingleChoice) {
    TFrmFindGoodsA picker;
    picker.FindCode = "G";
    runModal(picker, [&] {
        // Without a StorageNo the quantity is the sum over the warehouses: 3 + 4.5 = 7.5 for G1.
        EXPECT_DOUBLE_EQ(picker.ADOQuery1->valueAt(0, "Quantity").toDouble(), 7.5) << "all warehouses";
        picker.TvtempClick(node(picker.Tvtemp, "01"));
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2"}));
        picker.Edit1->setText("abc");
        // Here G3 would match abc too but lies in category 02. The single picker behaves
        // differently and gives up the category when a text is typed.
        EXPECT_EQ(listed(picker), QStringList({"G1", "G2"})) << "the category stays for the search";
        picker.DBGridEh1->setCurrentIndex(picker.DataSource1->index(1, 2));
        // Return on a row picks that one goods, which the picker reports as mode 2 with the code
        // in FindCode.
        key(picker.DBGridEh1, Qt::Key_Return);
    });
    EXPECT_EQ(picker.PickMode, 2);
    EXPECT_EQ(picker.FindCode, "G2");
}

TEST_F(GoodsPickerDialogTest, SingleChoiceModeHidesTicks) {
    TFrmFindGoodsA picker;
    // Set by the caller before opening, mode 2 restricts the picker to one goods, so both the tick
    // column and the confirm button disappear.
    picker.PickMode = 2;
    picker.FindCode = "zzz";
    const int result = runModal(picker, [&] {
        EXPECT_TRUE(picker.BtConfirm->isHidden());
        EXPECT_TRUE(picker.DBGridEh1->isColumnHidden(picker.DataSource1->columnOfField("IsSelect")));
        EXPECT_EQ(listed(picker), QStringList());
        // The list is empty, so F2 closes the dialog as accepted without a choice. A caller cannot
        // take Accepted alone as proof that a goods was picked.
        key(picker.DBGridEh1, Qt::Key_F2);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(picker.PickMode, 2);
    EXPECT_EQ(picker.FindCode, "zzz") << "left as passed in";

    TFrmFindGoodsA empty;
    empty.FindCode = "zzz";
    runModal(empty, [&] { QTest::mouseClick(empty.BtOk, Qt::LeftButton); });
    EXPECT_EQ(empty.PickMode, 0) << "an empty list chooses nothing";
}

TEST_F(GoodsPickerDialogTest, StockPopupShowsTheCurrentGoodsPerWarehouse) {
    TFrmFindGoodsA picker;
    runModal(picker, [&] {
        QStringList seen;
        // Registered before the button is clicked, because the popup is a second modal dialog on
        // top of the picker and the click returns only after it has closed.
        onNextModal([&](QDialog* d) {
            auto* stock = qobject_cast<TFrmShowStock*>(d);
            ASSERT_NE(stock, nullptr);
            EXPECT_EQ(stock->windowTitle(), "查看库存");
            for (int r = 0; r < stock->ADOqStock->recordCount(); ++r)
                seen << stock->ADOqStock->valueAt(r, "StorageName").toString() + "=" +
                            stock->ADOqStock->valueAt(r, "Quantity").toString();
            QTest::mouseClick(stock->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(picker.BtStock, Qt::LeftButton);
        // Warehouse 02 comes before 01, so the rows do not follow the warehouse code.
        EXPECT_EQ(seen, QStringList({"分仓=4.5", "总仓=3"}));
        picker.BtCancelClick();
    });

    // The single picker's grid menu reaches the same popup.
    TFrmFindGoods single;
    single.FindCode = "G2";
    runModal(single, [&] {
        // Starts as false so that a popup that never opens fails the test too, not just one with
        // the wrong rows.
        bool shown = false;
        onNextModal([&](QDialog* d) {
            auto* stock = qobject_cast<TFrmShowStock*>(d);
            ASSERT_NE(stock, nullptr);
            shown = stock->ADOqStock->recordCount() == 1 && stock->ADOqStock->valueAt(0, "GoodsId") == "G2";
            stock->close();
        });
        single.N6->trigger();
        EXPECT_TRUE(shown);
        single.BtCancelClick();
    });

    TFrmShowStock none;
    // The query can be opened without showing the popup, which is enough to look at its rows.
    none.OpenStock("G3");
    EXPECT_EQ(none.ADOqStock->recordCount(), 0) << "a goods without stock rows: an empty grid";
}

TEST_F(GoodsPickerDialogTest, AddButtonChecksTheListsAddRightAndListsTheNewGoods) {
    // The add button is expected to be enabled only after this registration has been made.
    // TearDown clears it again.
    registerGoodsWindows();
    TFrmFindGoods picker;
    // No goods matches this text at first. The goods added below is named 新杯, so it appears under
    // the search still in force, and as the only row.
    picker.FindCode = "新";
    runModal(picker, [&] {
        ASSERT_TRUE(picker.BtAdd->isEnabled());
        onNextModal([&](QDialog* d) {
            auto* edit = qobject_cast<TFrmGoodsDataEdit*>(d);
            ASSERT_NE(edit, nullptr);
            edit->EditCode->setText("N1");
            edit->EditName->setText("新杯");
            QTest::mouseClick(edit->BtSaveExit, Qt::LeftButton);
        });
        QTest::mouseClick(picker.BtAdd, Qt::LeftButton);
        EXPECT_EQ(listed(picker), QStringList({"N1"}));

        refuseRight("FrmGoodsData", "RAdd");
        // No handler waits for a modal dialog this time: the refusal has to come before the edit
        // dialog is opened.
        QTest::mouseClick(picker.BtAdd, Qt::LeftButton);
        EXPECT_EQ(msgs().lastText(), "对不起,你没有新增权限!");
        picker.BtCancelClick();
    });
}
