// Lines taken from a recipe into a sales issue, and the recipe chooser.
#include <QLineEdit>
#include <QTableWidget>

#include "documents/recipe_choice.h"
#include "documents/recipe_chooser_dialog.h"
#include "documents/sales_issue_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "sales_issue_fixture.h"

using qv::Row;

namespace {

class RecipeTest : public qvtest::SalesIssueFixture {
protected:
    void SetUp() override {
        SalesIssueFixture::SetUp();
        qv::session().MaxBillRows = 80;
        addGoods("P1");
        addGoods("P2");
        db().execute("UPDATE Goods SET Name = '成品甲' WHERE Id = 'P1'");
        // The price the sales issue is expected to put on the component lines.
        db().execute("UPDATE Goods SET SinglePrice = 4 WHERE Id IN ('G1', 'G2')");
        // PL001 makes 5 of P1 from 2 G1 and 1 G2, PL002 makes 1 of P2 from 4 G2, and PL003 gets no
        // components. A-1 is also the start of A-12, so a search by number that matched only a
        // part would return both.
        db().execute("INSERT INTO GoodsMix (BillNo, ProcGoodsId, ProcQty, ProcPrice, OriginalNo) VALUES "
                     "('PL001', 'P1', 5, 9, 'A-1'), ('PL002', 'P2', 1, 3, 'A-12'), ('PL003', 'P1', 1, 1, 'A-3')");
        db().execute("INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, Quantity) VALUES "
                     "('PL001', 1, 'G1', 2), ('PL001', 2, 'G2', 1), ('PL002', 1, 'G2', 4)");
    }
    // Bill numbers in the order the dialog lists them.
    QStringList listed(const qv::TFrmSelectMixBill& d) {
        QStringList l;
        for (const Row& r : d.listed()) l << r.value("BillNo").toString();
        return l;
    }
};

TEST_F(RecipeTest, TheChooserListsRecipesWithLinesAndFilters) {
    qv::TFrmSelectMixBill d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("调配料单"));
    EXPECT_EQ(listed(d), (QStringList{"PL001", "PL002"})) << "PL003 has no line";

    struct Case {
        const char* what;
        QString goods, number;
        QStringList expected;
    };
    // P1 and A-12 each fit a recipe, but not the same one, so the empty result shows that both
    // conditions must hold.
    const Case cases[] = {
        {"goods code", "P2", "", {"PL002"}},
        {"part of the goods name", QStringLiteral("甲"), "", {"PL001"}},
        {"own number exactly", "", "A-1", {"PL001"}},
        {"both", "P1", "A-12", {}},
        {"none", "", "", {"PL001", "PL002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.EditProcGoods->setText(c.goods);
        d.EditNo->setText(c.number);
        d.bt_findClick();
        EXPECT_EQ(listed(d), c.expected);
    }
    // Typing a number narrows the list on screen by the goods code typed.
    d.EditProcGoods->setText("P2");
    // No recipe has the number x and the search button is not pressed, yet PL002 is listed: this
    // narrowing ignores the number. The goods code has to be in place first.
    d.EditNo->setText("x");
    EXPECT_EQ(listed(d), QStringList{"PL002"});

    // OK on the current row with a quantity; text that is no number keeps
    // the dialog open.
    d.EditQty->setText("");
    d.bt_okClick();
    EXPECT_TRUE(d.MixBillNo.isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("''不是有效的数值"));
    d.EditQty->setText("3");
    d.bt_okClick();
    EXPECT_EQ(d.MixBillNo, "PL002");
    // Quantity made and price come from the PL002 row, while MixQty is the figure typed.
    EXPECT_DOUBLE_EQ(d.MixProcQty, 1);
    EXPECT_DOUBLE_EQ(d.MixProcPrice, 3);
    EXPECT_DOUBLE_EQ(d.MixQty, 3);

    qv::TFrmSelectMixBill cancelled;
    cancelled.show();
    // Row 0 is PL001; no quantity is typed beforehand.
    cancelled.dbgrid1DblClick(0);
    EXPECT_EQ(cancelled.MixBillNo, "PL001") << "a double click chooses";
    qv::TFrmSelectMixBill closed;
    closed.show();
    closed.bt_cancelClick();
    EXPECT_TRUE(closed.MixBillNo.isEmpty());
}

// The sales issue with the recipe chooser answered by the test.
class RecipeWindow : public qv::TFrmBillOut {
public:
    int row = 0;       // -1: cancelled
    QString qty = "3";

protected:
    // Presses the dialog's buttons from code, so the test does not wait for a user. A negative row
    // cancels and leaves no bill number chosen.
    void execRecipeDialog(qv::TFrmSelectMixBill& d) override {
        d.show();
        if (row < 0) {
            d.bt_cancelClick();
            return;
        }
        d.EditQty->setText(qty);
        d.dbgrid1->setCurrentCell(row, 0);
        d.bt_okClick();
    }
};

TEST_F(RecipeTest, ASalesIssueTakesTheRecipesComponents) {
    auto* w = new RecipeWindow;
    w->show();
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    // The client comes before any line because the lines are priced by the client's price kind.
    w->EditClient->setText("C01");
    w->EditClient->setHint("C01");
    w->EditClient->lookupText();
    qv::DataSet& lines = w->logic().lines();

    // Cancelled: nothing comes.
    w->row = -1;
    w->BtGetProcClick();
    // The data set may not be open yet, in which case it counts as having no lines.
    EXPECT_EQ(lines.isActive() ? lines.recordCount() : 0, 0);

    // An empty line offered to type into takes the first component.
    w->startFirstLine();
    ASSERT_EQ(lines.recordCount(), 1);
    w->row = 0;
    w->BtGetProcClick();
    // Two and not three: the blank line was filled instead of being left above the components.
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 30) << "2 x 5 x 3";
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Price").toDouble(), 4) << "the client's price kind";
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 120);
    // 1 x 5 x 3: the component's quantity, times the quantity the recipe makes, times the figure
    // typed.
    EXPECT_DOUBLE_EQ(lines.valueAt(1, "Quantity").toDouble(), 15);

    // Taken twice: two sets.
    w->BtGetProcClick();
    // The same goods are added as further lines and not merged into the existing ones.
    EXPECT_EQ(lines.recordCount(), 4);

    // Outside add and edit: refused.
    w->SetEditState(qv::DocState::Browse);
    msgs().clear();
    // The row is still 0, so a chooser opened here would pick a recipe; the message has to be the
    // only result.
    w->BtGetProcClick();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请确认在新增或修改状态才可以使用此功能!")});
    delete w;
}

}  // namespace
