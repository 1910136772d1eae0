// The find dialog's category column chooses through the category windows.
#include <QLineEdit>
#include <functional>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "masterdata/category_tree_dialog.h"
#include "masterdata/category_tree_registration_ui.h"
#include "picker_test_support.h"
#include "shell/find_data_dialog.h"
#include "support/fixture.h"

using namespace qv;
using qvtest::onNextModal;

namespace {

// Fixture with a small category tree and one goods per category: G1 in 0001, G2 in its child
// 000101, G3 in 0002. A search by 0001 that covers the subtree therefore gives G1 and G2 and
// leaves G3 out.
class FindCategoryTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        registerCategoryTreeWindows();
        // A child's key starts with its parent's key, and 00 is the parent of the top categories.
        db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES "
                     "('0001', '电器', '00'), ('000101', '电视', '0001'), ('0002', '家具', '00')");
        // Only the category column is offered, whatever layout the template seeds.
        db().execute("DELETE FROM TableStructure WHERE TableCode = 'Goods'");
        db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsType) "
                     "VALUES ('Goods', 'SortCode', '类别', 'SpeedEdit')");
        for (const auto& [id, sort] : {std::pair{"G1", "0001"}, {"G2", "000101"}, {"G3", "0002"}})
            db().execute("INSERT INTO Goods (Id, Name, SortCode) VALUES (:i, :i, :s)", {{"i", id}, {"s", sort}});
    }
    QStringList found(const Condition& c) {
        QStringList ids;
        for (const Row& r : db().rows("SELECT Id FROM Goods" + c.whereClause() + " ORDER BY Id", c.params))
            ids << r.value("Id").toString();
        return ids;
    }
};

// The tree is modal, so the handler has to be waiting before the button is clicked. The click
// returns once the handler has closed the window, and only then can the edit be checked.
TEST_F(FindCategoryTest, ChosenCategoryFindsItsSubtree) {
    TFrmFindData dlg;
    dlg.TableCode = "Goods";
    dlg.show();
    onNextModal([](QDialog* d) {
        auto* tree = qobject_cast<TFrmGoodsSort*>(d);
        ASSERT_NE(tree, nullptr);
        tree->Tvtemp->setCurrentItem(tree->FindSortNode("0001"));
        tree->TbtOkClick();
    });
    dlg.SpeedButton1->click();
    // The edit shows the category's name while the key is held apart; the condition needs the key
    // to reach the subtree.
    EXPECT_EQ(dlg.Edit1->text(), "电器");
    EXPECT_EQ(dlg.pickedCategoryKey(), "0001");
    // BtAdd has to come first: it puts the input into the condition list, and BtOk then leaves the
    // result in FindCondition.
    dlg.BtAdd->click();
    dlg.BtOk->click();
    EXPECT_EQ(found(dlg.FindCondition), (QStringList{"G1", "G2"}));
}

TEST_F(FindCategoryTest, ClosingTheTreeWithoutAChoiceLeavesTheInputEmpty) {
    TFrmFindData dlg;
    dlg.TableCode = "Goods";
    dlg.show();
    onNextModal([](QDialog* d) {
        auto* tree = qobject_cast<TFrmGoodsSort*>(d);
        ASSERT_NE(tree, nullptr);
        tree->TbtExitClick();
    });
    dlg.SpeedButton1->click();
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
    // With nothing chosen there is no category to search for, so BtAdd adds no row to the list.
    dlg.BtAdd->click();
    EXPECT_EQ(dlg.DBGrid2->rowCount(), 0);
}

}  // namespace

// What a pick gives, by how the tree window is left: the empty category when
// it is closed without a choice (the condition dialogs clear their edit on
// it), nothing at all for a table without a tree.
TEST_F(FindCategoryTest, PickGivesTheChoiceOrTheEmptyCategory) {
    struct Case {
        const char* what;
        CategoryPickMode mode;
        std::function<void(TFrmSortData*)> act;
        QString key;
        QString name;
    };
    // Builds a step that selects the node with the given key and presses OK. The inner lambda
    // keeps the bare pointer, which stays valid because the keys are string literals.
    const auto choose = [](const char* key) {
        return [key](TFrmSortData* tree) {
            tree->Tvtemp->setCurrentItem(tree->FindSortNode(key));
            tree->TbtOkClick();
        };
    };
    const Case cases[] = {
        {"chosen", CategoryPickMode::Choose, choose("0001"), "0001", "电器"},
        {"closed by the exit button", CategoryPickMode::Choose, [](TFrmSortData* t) { t->TbtExitClick(); }, "", ""},
        {"OK on no node",
         CategoryPickMode::Choose,
         [](TFrmSortData* t) {
             // Clearing the current node makes OK come out like closing the window: an empty key
             // and an empty name.
             t->Tvtemp->setCurrentItem(nullptr);
             t->TbtOkClick();
         },
         "",
         ""},
        // Browsing, a choice leaves the window open; the last one counts.
        {"browsed",
         CategoryPickMode::Browse,
         [choose](TFrmSortData* t) {
             EXPECT_TRUE(t->TbtAdd->isEnabled());
             choose("0001")(t);
             choose("0002")(t);
             EXPECT_TRUE(t->isVisible());
             t->TbtExitClick();
         },
         "0002",
         "家具"},
        {"browsed without a choice", CategoryPickMode::Browse, [](TFrmSortData* t) { t->TbtExitClick(); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case is captured by reference, which holds because the handler runs inside
        // pickCategory, before this iteration ends.
        onNextModal([&c](QDialog* d) {
            auto* tree = qobject_cast<TFrmGoodsSort*>(d);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->TbtEdit->isEnabled(), c.mode == CategoryPickMode::Browse);
            c.act(tree);
        });
        const std::optional<PickedCategory> picked = pickCategory("Goods", nullptr, c.mode);
        // A window left without a choice still gives a value, so a caller has to ask chosen() or
        // look at the key.
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->key, c.key);
        EXPECT_EQ(picked->name, c.name);
        EXPECT_EQ(picked->chosen(), !c.key.isEmpty());
    }
    // No modal handler is set for this call, as no window is expected to open.
    EXPECT_FALSE(pickCategory("Storage", nullptr).has_value()) << "a table without a category tree";
}
