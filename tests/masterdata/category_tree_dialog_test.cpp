/*
 * Drives the category tree windows with simulated mouse and keyboard input and with direct calls
 * of their click handlers, first as choosers, then as editors, and last as opened from the command
 * registry. The fixture seeds three goods categories, and the tests read results from the Chosen
 * fields, the tree nodes, the recorded messages and the GoodsSort table. Anything modal needs its
 * reply arranged beforehand: runModal is handed the steps to perform inside the window, and
 * answerName is called before the click handler that opens the name dialog.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_name_dialog.h"
#include "masterdata/category_tree_nodes_ui.h"
#include "masterdata/category_tree_registration_ui.h"
#include "shell/command_registry.h"
#include "picker_test_support.h"
#include "support/fixture.h"

using namespace qv;
using qvtest::onNextModal;
using qvtest::runModal;

namespace {

class CategoryWindowTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // A key is the parent's key plus two digits: 000101 hangs under 0001, which hangs under
        // the root 00. The tests count on two top-level rows and on 0002 having no children.
        db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES "
                     "('0001', '电器', '00'), ('000101', '电视', '0001'), ('0002', '家具', '00')");
    }
    void doubleClick(TFrmSortData& w, QTreeWidgetItem* node) {
        w.Tvtemp->setCurrentItem(node);
        w.Tvtemp->scrollToItem(node);  // opens its parents
        // Read after scrolling, because scrolling moves the node. The rectangle is in viewport
        // coordinates, so the mouse events go to the viewport and not to the tree widget.
        const QRect r = w.Tvtemp->visualItemRect(node);
        // The view takes a double click only on the item that was pressed last, so a plain click
        // goes first.
        QTest::mouseClick(w.Tvtemp->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.Tvtemp->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Answers the name dialog the next add or rename opens.
    void answerName(const QString& name, bool ok = true) {
        // The lambda runs after answerName has returned, so name and ok are captured by value.
        onNextModal([name, ok](QDialog* d) {
            auto* ask = qobject_cast<TFrmSortSetEdit*>(d);
            // A failed ASSERT leaves only this lambda, not the test that queued it.
            ASSERT_NE(ask, nullptr);
            ask->EditName->setText(name);
            // The name is filled in for both answers, so a cancelled add shows that typed text is
            // dropped.
            if (ok)
                QTest::keyClick(ask->EditName, Qt::Key_Return);
            else
                QTest::keyClick(ask->EditName, Qt::Key_Escape);
        });
    }
};

TEST_F(CategoryWindowTest, ChooserReturnsTheDoubleClickedNode) {
    TFrmGoodsSort tree;
    // Mode 1 turns the window into a chooser: the three editing buttons are disabled and a double
    // click picks a node. It is set before the window runs.
    tree.SelectMode = 1;
    runModal(tree, [&] {
        EXPECT_EQ(tree.windowTitle(), "商品分类");
        EXPECT_FALSE(tree.TbtAdd->isEnabled());
        EXPECT_FALSE(tree.TbtEdit->isEnabled());
        EXPECT_FALSE(tree.TbtDelete->isEnabled());
        EXPECT_EQ(tree.AdoqSortList->rowCount(), 2) << "the top-level categories listed at first";
        QTreeWidgetItem* tv = tree.FindSortNode("000101");
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->parent(), tree.FindSortNode("0001"));
        doubleClick(tree, tv);
    });
    // Read after the modal run has ended; the choice has to outlive the closing of the window.
    EXPECT_EQ(tree.ChosenKey, "000101");
    EXPECT_EQ(tree.ChosenName, "电视");
}

TEST_F(CategoryWindowTest, ChooserRootExitAndEnter) {
    {
        TFrmClientSort tree;
        tree.SelectMode = 1;
        runModal(tree, [&] {
            // The root can be chosen like any other node and yields key 00 with the name 全部.
            tree.Tvtemp->setCurrentItem(tree.FindSortNode("00"));
            QTest::mouseClick(tree.TbtOk, Qt::LeftButton);
        });
        EXPECT_EQ(tree.ChosenKey, "00");
        EXPECT_EQ(tree.ChosenName, "全部");
    }
    {
        TFrmGoodsSort tree;
        tree.SelectMode = 1;
        runModal(tree, [&] {
            // A node is made current before leaving, so the empty key below shows that selecting
            // alone chooses nothing.
            tree.Tvtemp->setCurrentItem(tree.FindSortNode("0002"));
            QTest::mouseClick(tree.TbtExit, Qt::LeftButton);
        });
        EXPECT_EQ(tree.ChosenKey, "") << "leaving by the exit button chooses nothing";
    }
    {
        TFrmGoodsSort tree;
        tree.SelectMode = 1;
        runModal(tree, [&] {
            tree.Tvtemp->setCurrentItem(tree.FindSortNode("0002"));
            // Return on the tree confirms the current node, with no use of the OK button.
            QTest::keyClick(tree.Tvtemp, Qt::Key_Return);
        });
        EXPECT_EQ(tree.ChosenKey, "0002");
        EXPECT_EQ(tree.ChosenName, "家具");
    }
}

TEST_F(CategoryWindowTest, AddRenameAndDeleteThroughTheWindow) {
    // This article sits in the child 000101. It carries a copy of the category name for the rename
    // step and later blocks the deletion of the parent 0001.
    db().execute("INSERT INTO Goods (Id, Name, SortCode, SortName) VALUES ('G1', '电视机', '000101', '电视')");
    TFrmGoodsSort tree;
    tree.show();
    ASSERT_TRUE(tree.TbtAdd->isEnabled());

    // With no current node the add must stop at the message, so no name answer is queued here.
    tree.Tvtemp->setCurrentItem(nullptr);
    tree.TbtAddClick();
    EXPECT_EQ(msgs().lastText(), "请选择左边父类别名称!");

    QTreeWidgetItem* appliances = tree.FindSortNode("0001");
    tree.Tvtemp->setCurrentItem(appliances);
    tree.TvtempClick(appliances);
    answerName("冰箱");
    tree.TbtAddClick();
    // The greatest child of 0001 was 000101, so the new one gets 000102. The list then shows these
    // two children.
    QTreeWidgetItem* fridge = tree.FindSortNode("000102");
    ASSERT_NE(fridge, nullptr);
    EXPECT_EQ(fridge->text(0), "冰箱");
    EXPECT_EQ(fridge->parent(), appliances);
    EXPECT_EQ(tree.AdoqSortList->rowCount(), 2) << "the children list is read again";

    answerName("无用", false);
    tree.TbtAddClick();
    EXPECT_EQ(tree.FindSortNode("000103"), nullptr) << "a cancelled name adds nothing";

    tree.Tvtemp->setCurrentItem(tree.FindSortNode("000101"));
    answerName("彩电");
    tree.TbtEditClick();
    EXPECT_EQ(tree.FindSortNode("000101")->text(0), "彩电");
    EXPECT_EQ(db().scalar("SELECT SortName FROM Goods WHERE Id = 'G1'").toString(), "彩电");

    // The node pointer is used again after an add and a rename, so both must leave existing nodes
    // in place. Deletion is refused although the article belongs to the child and not to 0001
    // itself.
    tree.Tvtemp->setCurrentItem(appliances);
    tree.TbtDeleteClick();
    EXPECT_EQ(msgs().lastText(), "该类别还有商品数据,不能删除!");
    EXPECT_NE(tree.FindSortNode("0001"), nullptr);

    db().execute("DELETE FROM Goods");
    msgs().answer(Messages::Button::Ok);
    tree.TbtDeleteClick();
    EXPECT_EQ(tree.FindSortNode("0001"), nullptr);
    EXPECT_EQ(tree.FindSortNode("000102"), nullptr);
    // Of 0001, 000101, 000102 and 0002 only the last remains.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsSort").toInt(), 1);
    tree.close();
}

TEST_F(CategoryWindowTest, EditingChecksTheRightsOfTheMenuModule) {
    // The rights are looked up under FrmGoodsData, not under a name of the tree window.
    refuseRight("FrmGoodsData", "RAdd");
    refuseRight("FrmGoodsData", "REdit");
    refuseRight("FrmGoodsData", "RDelete");
    TFrmGoodsSort tree;
    tree.show();
    tree.Tvtemp->setCurrentItem(tree.FindSortNode("0002"));
    tree.TbtAddClick();
    EXPECT_EQ(msgs().lastText(), "对不起,你没有新增权限!");
    tree.TbtEditClick();
    EXPECT_EQ(msgs().lastText(), "对不起,你没有修改权限!");
    tree.TbtDeleteClick();
    EXPECT_EQ(msgs().lastText(), "对不起,你没有删除权限!");
    EXPECT_EQ(msgs().texts().size(), 3) << "no name asked, no delete question";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsSort").toInt(), 3);
    tree.close();
}

TEST_F(CategoryWindowTest, MenuCommandsOpenTheTreesOnceRegistered) {
    // Clearing first proves that the commands become available through registerCategoryTreeWindows
    // and not through an earlier registration.
    commands().clearRegistrations();
    EXPECT_FALSE(commands().isAvailable("NGoodsSort"));
    registerCategoryTreeWindows();
    struct C {
        const char* command;
        const char* caption;
    } cases[] = {{"NGoodsSort", "商品分类"}, {"NClientSort", "单位分类"}, {"NSupplierSort", "供应商分类"}};
    for (const C& c : cases) {
        ASSERT_TRUE(commands().isAvailable(c.command)) << c.command;
        const Command& cmd = commands().command(c.command);
        // The factory gets no parent, so the unique_ptr is the only owner and deletes each window
        // at the end of its round.
        std::unique_ptr<QWidget> w(commands().windowFactory(cmd.windowClass)(nullptr));
        auto* tree = qobject_cast<TFrmSortData*>(w.get());
        ASSERT_NE(tree, nullptr) << c.command;
        tree->show();
        EXPECT_EQ(tree->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(tree->SelectMode, 0) << "opened to edit";
    }
    commands().clearRegistrations();
}

}  // namespace
