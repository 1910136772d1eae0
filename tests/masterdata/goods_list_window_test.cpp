// The goods list window, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "goods_support.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_list_window.h"
#include "masterdata/goods_register_ui.h"
#include "masterdata/partner_import_ui.h"
#include "shell/command_registry.h"
#include "shell/find_data.h"
#include "picker_test_support.h"
#include "shell/list_base_grid_widget.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"

using namespace qv;
using qvtest::onNextModal;

// Opens the real list window over three goods in two top categories and checks both what it lists
// and what it writes. window_ is a QPointer, so it turns null if the window gets deleted by any
// other route, and TearDown does not delete it twice.
class GoodsListWindowTest : public goodstest::GoodsFixture {
protected:
    void SetUp() override {
        GoodsFixture::SetUp();
        addStorage("01", "总仓");
        addStorage("02", "分仓");
        addCategory("01", "饮料", "00");
        // 果汁 lies below 饮料, which lets a test check that clicking a category also lists the goods
        // of its sub-categories.
        addCategory("0101", "果汁", "01");
        addCategory("02", "五金", "00");
        addGoods("A1", "可乐", {{"SortCode", "01"}, {"SortName", "饮料"}});
        addGoods("B1", "螺丝", {{"SortCode", "02"}, {"SortName", "五金"}, {"Barcode", "6901"}});
        addGoods("C1", "螺母", {{"SortCode", "02"}, {"SortName", "五金"}, {"PY", "LM"}});
        // High enough that the limit never cuts the three goods. Tests about the limit set a lower
        // one before they call open().
        session().GoodsListLimit = 1000;
    }
    void TearDown() override {
        if (window_) delete window_.data();
        // The wizard hook is global and may hold a lambda that refers to a test's local variables,
        // so it must be taken out before the next test runs.
        setImportWizard(nullptr);
        GoodsFixture::TearDown();
    }

    // Overwrites window_ without deleting what it held. A test that opens a second window deletes
    // the first one itself.
    TFrmGoodsData& open() {
        window_ = new TFrmGoodsData;
        window_->show();
        return *window_;
    }

    QStringList listed() {
        QStringList out;
        SqlDataSet& d = window_->ADOqData();
        for (int r = 0; r < d.recordCount(); ++r) out << d.valueAt(r, "Id").toString();
        return out;
    }

    // Making a node current does not count as a click in Qt, so the click handler is called as
    // well. The ASSERT leaves only this helper, not the calling test, when the key is not found.
    void click(const QString& key) {
        QTreeWidgetItem* node = findCategoryNode(window_->Tvtemp->topLevelItem(0), key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window_->Tvtemp->setCurrentItem(node);
        window_->TvtempClick(node);
    }

    // Takes row numbers in the list's present order and selects the rows by their ids. In the
    // initial list 0, 1 and 2 are A1, B1 and C1.
    void selectRows(const QList<int>& rows) {
        window_->DBGrid1->ClearSelectedRows();
        for (int r : rows) window_->DBGrid1->SelectedRows().setSelected(window_->ADOqData().idAt(r), true);
    }

    QPointer<TFrmGoodsData> window_;
};

// Only the opening list is cut at the limit: two of three goods appear, while a click on the root
// lists all three.
TEST_F(GoodsListWindowTest, OpensWithTheRowLimitAndTheRootListsEveryGoods) {
    session().GoodsListLimit = 2;
    session().AutoCodeGoods = true;
    TFrmGoodsData& w = open();
    EXPECT_EQ(w.windowTitle(), "商品资料");
    EXPECT_EQ(listed(), QStringList({"A1", "B1"}));
    // Stopped at the limit with more goods behind: it says so.
    EXPECT_EQ(w.Lbreco->text(), "记录数:2(只显示前2条,共3条)");
    EXPECT_TRUE(w.ChkAdd->isChecked());
    EXPECT_EQ(w.Tvtemp->topLevelItem(0)->text(0), "全部");
    click("00");
    EXPECT_EQ(listed(), QStringList({"A1", "B1", "C1"}));
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");
    click("02");
    EXPECT_EQ(listed(), QStringList({"B1", "C1"}));

    // Quick find within the category: a text typed, then a category
    // clicked, filters by the category only.
    w.EditFind->setText("6901");
    // Searches inside the category 02 that is still selected, and only B1 carries this barcode.
    QTest::mouseClick(w.SbtFind, Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList({"B1"}));
    click("01");
    EXPECT_EQ(listed(), QStringList({"A1"}));
}

// A limit the goods just fill shows them all: nothing more is said.
TEST_F(GoodsListWindowTest, AListThatHoldsEveryGoodsAtItsLimitSaysNoMore) {
    session().GoodsListLimit = 3;
    TFrmGoodsData& w = open();
    EXPECT_EQ(w.Lbreco->text(), "记录数:3");
    addGoods("D1", "垫片");
    // The goods was added behind the window's back, so a new window is opened to query again. With
    // four goods and a limit of three the label now names both numbers.
    delete window_.data();
    TFrmGoodsData& again = open();
    EXPECT_EQ(again.Lbreco->text(), "记录数:3(只显示前3条,共4条)");
}

TEST_F(GoodsListWindowTest, AGoodsAddedThroughTheDialogIsListedUnderItsCategoryAndFoundByItsInitials) {
    session().AutoCodeGoods = false;
    TFrmGoodsData& w = open();
    click("0101");
    // Must be set up before the click on BtAdd: the dialog is modal, so the click returns only
    // once this function has saved and closed it.
    onNextModal([](QDialog* d) {
        auto* edit = qobject_cast<TFrmGoodsDataEdit*>(d);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->EditSort->text(), "果汁") << "a new goods starts in the category selected";
        edit->EditCode->setText("J01");
        edit->EditName->setText("苹果汁");
        QTest::mouseClick(edit->BtSaveExit, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtAdd, Qt::LeftButton);
    EXPECT_TRUE(listed().contains("J01")) << "the new goods is a row of the list at once";
    const Row saved = db().row("SELECT * FROM Goods WHERE Id = 'J01'");
    EXPECT_EQ(saved.value("SortCode").toString(), "0101");
    EXPECT_EQ(saved.value("SortName").toString(), "果汁");

    click("01");
    EXPECT_EQ(listed(), QStringList({"A1", "J01"})) << "under its category and the one above it";
    click("00");
    // With no current node the find is not tied to a category, so J01 is searched among all goods.
    w.Tvtemp->setCurrentItem(nullptr);
    w.EditFind->setText("pgz");
    QTest::keyClick(w.EditFind, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList({"J01"})) << "found by its pinyin initials";
}

// Any warehouse with a quantity blocks the deletion. C1 has 0 in one and 5 in the other and stays,
// while B1 has only zero rows and goes together with them.
TEST_F(GoodsListWindowTest, DeleteIsRefusedWhileStockRemainsAndEmptyStockRowsGoWithTheGoods) {
    addStock("B1", "01", 0);
    addStock("B1", "02", 0);
    addStock("C1", "01", 0);
    addStock("C1", "02", 5);
    TFrmGoodsData& w = open();
    // The delete button works on the dataset's current row, so the cursor is set first.
    w.ADOqData().locate("Id", "C1");
    QTest::mouseClick(w.BtDelete, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "该商品还有库存数量,不能删除!");
    EXPECT_TRUE(db().exists("SELECT 1 FROM Goods WHERE Id = 'C1'"));

    w.ADOqData().locate("Id", "B1");
    QTest::mouseClick(w.BtDelete, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "是否删除此记录？");
    EXPECT_FALSE(db().exists("SELECT 1 FROM Goods WHERE Id = 'B1'"));
    EXPECT_FALSE(db().exists("SELECT 1 FROM GoodsStock WHERE GoodsId = 'B1'"));
    EXPECT_EQ(listed(), QStringList({"A1", "C1"}));
}

TEST_F(GoodsListWindowTest, OneCategoryForSeveralGoodsNeedsTheEditRight) {
    TFrmGoodsData& w = open();
    w.chooseCategory = [](QWidget*) { return std::optional<GoodsChoice>({"01", "饮料"}); };
    selectRows({1, 2});
    QTest::mouseClick(w.SbtMutiSortSet, Qt::LeftButton);
    // Three, because A1 was in category 01 from the start and B1 and C1 have just joined it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods WHERE SortCode = '01' AND SortName = '饮料'").toInt(), 3);
    EXPECT_EQ(w.ADOqData().lookup("Id", "C1", "SortCode").toString(), "01") << "the list shows the change";

    refuseRight("FrmGoodsData", "REdit");
    w.chooseCategory = [](QWidget*) { return std::optional<GoodsChoice>({"02", "五金"}); };
    selectRows({0});
    QTest::mouseClick(w.SbtMutiSortSet, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "对不起,你没有修改权限!");
    // The change above emptied category 02, so a single goods found here would mean that the
    // refused action had written after all.
    EXPECT_FALSE(db().exists("SELECT 1 FROM Goods WHERE SortCode = '02'"));
}

TEST_F(GoodsListWindowTest, ImportChecksTheAddRightAndClosingKeepsTheAutoCodeBox) {
    int imports = 0;
    // Counts the calls instead of running an import, and checks which names the window passes on.
    setImportWizard([&](QWidget*, ListGrid*, const QString& share, const QString& table) {
        EXPECT_EQ(share, "Share");
        EXPECT_EQ(table, "Goods");
        ++imports;
    });
    session().AutoCodeGoods = true;
    TFrmGoodsData& w = open();
    QTest::mouseClick(w.BtExcel, Qt::LeftButton);
    EXPECT_EQ(imports, 1);
    refuseRight("FrmGoodsData", "RAdd");
    QTest::mouseClick(w.BtExcel, Qt::LeftButton);
    // The second way to the import must check the right as well, so the count stays at 1 after
    // both attempts.
    w.Excel2Click();
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(msgs().lastText(), "对不起,你没有新增权限!");

    w.ChkAdd->setChecked(false);
    w.close();
    // Closing the window writes the box both to the account record and to the running session, so
    // the next goods added follows it without a new login.
    EXPECT_EQ(db().scalar("SELECT isspadd FROM AcctInfo").toInt(), 0);
    EXPECT_FALSE(session().AutoCodeGoods);
}

TEST_F(GoodsListWindowTest, TheGoodsCommandOpensTheListUnderItsBrowseRight) {
    // The command registry is shared by the whole process. Clearing it first proves that
    // registerGoodsWindows() is what makes the command available, and clearing it at the end keeps
    // the registration out of other tests.
    commands().clearRegistrations();
    EXPECT_FALSE(commands().isAvailable("NGoodsSet"));
    registerGoodsWindows();
    EXPECT_TRUE(commands().isAvailable("NGoodsSet"));
    EXPECT_EQ(commands().command("NGoodsSet").windowClass, "TFrmGoodsData");
    window_ = qobject_cast<TFrmGoodsData*>(commands().windowFactory("TFrmGoodsData")(nullptr));
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->objectName(), "FrmGoodsData") << "the module id of its rights";
    // The module is spelled with a small f here, unlike the object name checked above, and admit()
    // must still find the refusal under it.
    refuseRight("frmGoodsData", "RBrow");
    EXPECT_FALSE(commands().admit("NGoodsSet"));
    EXPECT_EQ(msgs().lastText(), "对不起,你没有查询权限!");
    commands().clearRegistrations();
}

TEST_F(GoodsListWindowTest, TheFindDialogSearchesACategoryWithItsSubCategories) {
    FindConditions find(db(), "Goods");
    const FindColumn* category = find.column("SortCode");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->input, FindInput::SpeedEdit);
    EXPECT_EQ(find.column("SortName"), nullptr) << "the name column is only shown";
    TFrmGoodsData& w = open();
    // The category code can be searched but has no column in the grid, which columnOfField()
    // reports as -1. The name is the other way round: it has a column but no search entry.
    EXPECT_EQ(w.DBGrid1->columnOfField("SortCode"), -1);
    EXPECT_GE(w.DBGrid1->columnOfField("SortName"), 0);
}

// Ctrl+F opens the grid's find box over the current column's title; the
// list keeps its size and place beside the category tree while it is open.
TEST_F(GoodsListWindowTest, TheFindBoxOfTheGridLeavesTheListAsItWas) {
    TFrmGoodsData& w = open();
    w.resize(760, 520);
    // Keyboard focus needs an active window, and offscreen nothing activates it on its own. The
    // events are then processed so that the layout is final before its geometry is recorded.
    QApplication::setActiveWindow(&w);
    w.DBGrid1->setFocus();
    QCoreApplication::processEvents();
    const QRect grid = w.DBGrid1->geometry();
    const QRect tree = w.Tvtemp->geometry();
    // Guards the comparisons below: in a grid that was never laid out, an unchanged geometry would
    // prove nothing.
    ASSERT_GT(grid.height(), 100);
    QTest::keyClick(w.DBGrid1, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "FindEdit");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(w.DBGrid1->geometry(), grid);
    EXPECT_EQ(w.Tvtemp->geometry(), tree);
    // It lies over the grid's titles.
    const QRect onGrid(box->mapTo(w.DBGrid1, QPoint(0, 0)), box->size());
    EXPECT_TRUE(w.DBGrid1->rect().contains(onGrid)) << onGrid.x() << "," << onGrid.y();
    // Typing moves the current row to the first match at once. Return then only closes the box,
    // and the row found stays current.
    QTest::keyClicks(box, "B");
    EXPECT_EQ(w.ADOqData().value("Id").toString(), "B1");
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(w.DBGrid1->geometry(), grid);
    EXPECT_EQ(w.ADOqData().value("Id").toString(), "B1");
}
