/*
 * Drives the layout buttons of a payment window and an expense voucher window and compares the
 * grid with the rows of TableStructure. One shared routine does the work for both: it moves and
 * resizes a column, saves, reads the stored row back, hides another column directly in the table
 * and has the grid laid out again from it. The refused right is tried at the end, once the steps
 * that need it are done.
 */
#include <QHeaderView>
#include <QTableView>

#include "foundation/data_modules.h"
#include "foundation/dataset_model.h"
#include "funds/partner_fund_window.h"
#include "funds/voucher_window.h"
#include "window_support.h"

namespace {

// A money window whose layout editor closes with OK at once.
template <class Base>
class LaidOut : public qvtest::Scripted<Base> {
protected:
    bool execLayoutEditor() override { return true; }
};

class MoneyGridLayoutTest : public qvtest::FundWindowFixture {
protected:
    // Fields come in model order, which a dragged header section does not change.
    static QStringList shownFields(QTableView* grid) {
        QStringList out;
        for (const qv::DataSetModel::Column& c : dynamic_cast<qv::DataSetModel*>(grid->model())->columns())
            out << c.field;
        return out;
    }
    // Gives -1 for a field the grid does not show.
    static int columnOf(QTableView* grid, const QString& field) { return shownFields(grid).indexOf(field); }

    // "表格保存" stores the grid's order and widths in the window's own line
    // layout, "表格控制" lays the grid out again from it, and without the
    // layout right nothing is written.
    template <class W>
    void saveAndRebuild(const QString& module, const QString& detailTable, const QString& moved, const QString& hidden) {
        auto* w = open<LaidOut<W>>();
        QTableView* grid = w->DBGrid1;
        // The column must not already be leftmost, or moving it to the front would prove nothing.
        ASSERT_GE(columnOf(grid, moved), 1);
        ASSERT_GE(columnOf(grid, hidden), 0);
        QHeaderView* h = grid->horizontalHeader();
        // moveSection takes on-screen positions, so the model column is first turned into its
        // visual index.
        h->moveSection(h->visualIndex(columnOf(grid, moved)), 0);
        grid->setColumnWidth(columnOf(grid, moved), 99);
        ASSERT_TRUE(w->NbgsaveClick());
        const qv::Row r = db().row("SELECT TableOrder, ColumnsLength FROM TableStructure WHERE TableCode = :t AND ColumnsCode = :c",
                                   {{"t", detailTable}, {"c", moved}});
        EXPECT_EQ(r.value("TableOrder").toInt(), 1);
        EXPECT_EQ(r.value("ColumnsLength").toInt(), 99);

        db().execute("UPDATE TableStructure SET isshow = 0 WHERE TableCode = :t AND ColumnsCode = :c",
                     {{"t", detailTable}, {"c", hidden}});
        ASSERT_TRUE(w->NbgshowClick());
        const QStringList fields = shownFields(grid);
        // The rebuilt model itself now starts with the moved field, so column 0 is that field
        // without asking the header.
        EXPECT_EQ(fields.value(0), moved);
        EXPECT_FALSE(fields.contains(hidden));
        EXPECT_EQ(grid->columnWidth(0), 99);

        // The right is refused for this module alone, so the payment run does not stop the voucher
        // run that follows from saving.
        refuseRight(module, "RFace");
        EXPECT_FALSE(w->NbgsaveClick());
        EXPECT_EQ(msgs().lastText(), qv::rightRefusalText("RFace"));
    }
};

TEST_F(MoneyGridLayoutTest, LayoutSavedAndRebuiltForPaymentsAndVouchers) {
    {
        SCOPED_TRACE("payment");
        saveAndRebuild<qv::TFrmFundPay>("FrmFundPay", "DetailPay", "ThisPay", "DecSum");
    }
    {
        SCOPED_TRACE("expense voucher");
        saveAndRebuild<qv::TFrmOtherFare>("FrmOtherFare", "DetailFare", "ItemSum", "Brief");
    }
}

}  // namespace
