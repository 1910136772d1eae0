// The assembly window offscreen: both grids typed into, the recipe pull,
// save, show, guards and print.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include "../components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "documents/assembly_bill_window.h"
#include "documents/assembly_parts_grid_ui.h"
#include "documents/recipe_chooser_dialog.h"
#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "shell/command_registry.h"
#include "stock_windows_fixture.h"

namespace {

// Drives the assembly window without a user: the tests type into its two grids, press its keys and
// buttons and compare what it shows with what the database holds. Dialogs that would wait for
// somebody are replaced by answers set beforehand, so an answer has to be in place before the
// click or key that asks for it. The upper grid is reached through parts(), the lower one through
// lines() and type(). Where lines are typed, the warehouses are chosen first, because a new line
// takes its warehouse from them.
class ScriptedComb : public qvtest::Scripted<qv::TFrmBillComb> {
public:
    std::function<void(qv::TFrmSelectMixBill&)> onRecipe;
    std::optional<double> costAnswer;
    bool layoutConfirmed = false;

protected:
    bool execPartsLayoutEditor() override { return layoutConfirmed; }
    bool execMixPicker(qv::TFrmSelectMixBill& picker) override {
        // The script works the picker itself. Whether it was accepted is judged by the recipe
        // number it leaves, so a script that does not confirm, or no script at all, counts as a
        // cancel.
        if (onRecipe) onRecipe(picker);
        return !picker.MixBillNo.isEmpty();
    }
    std::optional<double> askCostPrice(const QString&, const QString&) override { return costAnswer; }
};

class AssemblyWindowTest : public qvtest::StockWindowFixture<ScriptedComb> {
protected:
    void SetUp() override {
        StockWindowFixture::SetUp();
        goods("P1", QStringLiteral("机箱"), "");
        // A box of G2 holds 12, so 3 typed as QtyUnit become a quantity of 36. P1's InPrice is
        // what its line starts with while there is no stock of it to take a price from.
        db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'G2'");
        db().execute("UPDATE Goods SET InPrice = 40 WHERE Id = 'P1'");
    }
    qv::BillPartsGrid& parts() { return w_->parts(); }
    qv::DataSet& upper() { return parts().lines(); }
    double up(int row, const QString& field) { return upper().valueAt(row, field).toDouble(); }
    // Types into an upper-grid cell as its editor hands the text over.
    bool typeUp(int row, const QString& field, const QString& text) {
        auto* m = qobject_cast<qv::BillLinesModel*>(parts().view()->model());
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
    void header() {
        choose(w_->EditStorageOut, "CK1");
        choose(w_->EditStorageIn, "CK2");
        choose(w_->EditClerk, "E01");
    }
    void key(QWidget* target, int k) { QTest::keyClick(target, Qt::Key(k)); }
};

TEST_F(AssemblyWindowTest, BothGridsAreTypedSavedAndShownAgain) {
    // The openings fix the prices the upper lines start with: 123.5 / 10 = 12.35 for G1 and 200 /
    // 100 = 2 for G2.
    opening("G1", "CK1", 10, 123.5);
    opening("G2", "CK1", 100, 200);
    open();
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(w_->LbCaption->text(), QStringLiteral("组 拆 单"));
    header();

    // Upper grid by keyboard: the grid offers a line, the code goes in,
    // Enter walks on to the quantity.
    QTableView* view = parts().view();
    upper().append();
    ASSERT_TRUE(typeUp(0, "GoodsId", "G1"));
    EXPECT_EQ(upper().valueAt(0, "StorageNo").toString(), "CK1");
    EXPECT_DOUBLE_EQ(up(0, "Price"), 12.35);
    EXPECT_DOUBLE_EQ(up(0, "Quantity"), 1);
    // typeUp() writes to the model and does not go through the view, so the cursor is put on the
    // code first. Enter then passes over the columns already filled and stops at the quantity.
    parts().focusField("GoodsId");
    key(view, Qt::Key_Return);
    EXPECT_EQ(parts().currentField(), "Quantity");
    ASSERT_TRUE(typeUp(0, "Quantity", "3"));
    EXPECT_DOUBLE_EQ(up(0, "Sums"), 37.05);
    // The barcode goes in as the goods' code; 3 boxes of 12 are 36.
    parts().focusField("Price");
    // Enter on the price of the last line appends the next one, which the record count confirms.
    key(view, Qt::Key_Return);
    ASSERT_EQ(upper().recordCount(), 2);
    ASSERT_TRUE(typeUp(1, "GoodsId", "6902"));
    EXPECT_EQ(upper().valueAt(1, "GoodsId").toString(), "G2");
    ASSERT_TRUE(typeUp(1, "QtyUnit", "3"));
    EXPECT_DOUBLE_EQ(up(1, "Quantity"), 36);
    EXPECT_DOUBLE_EQ(up(1, "Sums"), 72);
    // The footer adds both lines up: 37.05 + 72 = 109.05.
    EXPECT_EQ(w_->Edit12->text(), "109.05");

    // Lower grid: the product, priced by hand.
    lines().append();
    ASSERT_TRUE(type(0, "GoodsId", "P1"));
    // The 40 is only an offer. The price typed below replaces it, and the amount follows: 2 *
    // 37.75 = 75.5.
    EXPECT_DOUBLE_EQ(number(0, "Price"), 40);
    EXPECT_EQ(cell(0, "StorageNo"), "CK2");
    ASSERT_TRUE(type(0, "Quantity", "2"));
    ASSERT_TRUE(type(0, "Price", "37.75"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 75.5);

    w_->BtSave->click();
    // Checked before anything else, so that a refused save fails here with its own message and not
    // further down on a missing number.
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("ZC")) << no.toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 7);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 86.45);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 64);
    EXPECT_DOUBLE_EQ(stockCost("P1", "CK2"), 75.5);
    EXPECT_EQ(count("DetailComb1", "BillNo = :b", {{"b", no}}), 2);
    const qv::Row m = db().row("SELECT * FROM GoodsComb WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(m.value("TotalInSum").toDouble(), 75.5);
    EXPECT_DOUBLE_EQ(m.value("TotalOutSum").toDouble(), 109.05);
    // The document's amount, which lists of documents show: the products', as the footer.
    EXPECT_EQ(w_->Edit2->text(), "75.5");
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 75.5);
    EXPECT_TRUE(stockHolds());

    // Shown again: the warehouses come from the first lines of each grid.
    w_->BtClose->click();
    // Closing empties the grid, so what BtLast brings back below has to come from the database and
    // cannot be left over from typing.
    EXPECT_FALSE(upper().isActive());
    w_->BtLast->click();
    EXPECT_EQ(w_->EditNo->text(), no);
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");
    EXPECT_EQ(w_->EditStorageIn->Hint(), "CK2");
    EXPECT_EQ(w_->EditClerk->text(), QStringLiteral("张三"));
    ASSERT_EQ(upper().recordCount(), 2);
    EXPECT_DOUBLE_EQ(up(0, "CostPrice"), 12.35);
    // The quantities add up to 3 + 36 = 39.
    EXPECT_EQ(w_->Edit11->text(), "39");

    // A red reversal is not copied.
    db().execute("UPDATE GoodsComb SET isRed = 1 WHERE BillNo = :b", {{"b", no}});
    // The flag was set in the database behind the window's back, so the bill is closed and loaded
    // again before it is copied.
    w_->BtClose->click();
    w_->BtLast->click();
    msgs().clear();
    w_->BtCopy->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此单是红冲单,无法复制!")});
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
}

TEST_F(AssemblyWindowTest, TheUpperGridShowsThreeLinesAndItsLayoutControlKeepsWhatMayBeTyped) {
    open();
    // At the window's opening size the upper grid has room for three lines
    // under its titles.
    QApplication::processEvents();  // the layouts settle
    QTableView* view = parts().view();
    EXPECT_GE(view->viewport()->height(), 3 * view->verticalHeader()->defaultSectionSize());
    EXPECT_LT(view->geometry().bottom(), w_->Panel6->geometry().top());

    auto* m = qobject_cast<qv::BillLinesModel*>(view->model());
    ASSERT_NE(m, nullptr);
    // Lists the fields that refuse typing, in column order, so the state before and after the
    // layout editor can be compared as a whole.
    const auto readOnly = [m] {
        QStringList out;
        for (const auto& c : m->columns())
            if (m->isFieldReadOnly(c.field)) out << c.field;
        return out;
    };
    const QStringList opening = readOnly();
    EXPECT_EQ(opening, (QStringList{"Standard", "Unit"}));
    // The layout editor is answered as confirmed, which sends Nbgshow1Click() down the path that
    // applies a layout. That must not lock a column that was open for typing, nor open Standard
    // and Unit.
    w_->layoutConfirmed = true;
    ASSERT_TRUE(w_->Nbgshow1Click());
    EXPECT_EQ(readOnly(), opening);
    for (const char* open : {"StorageNo", "Sums", "Unit1", "Quantity", "Price"})
        EXPECT_FALSE(m->isFieldReadOnly(QString::fromLatin1(open))) << open;
}

TEST_F(AssemblyWindowTest, WithoutTheCostRightBothAmountTotalsGo) {
    // The right is withdrawn before the window is opened.
    refuseRight("SysCostPrice", "RRun");
    open();
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false when
    // just a parent is not shown, and so prove less.
    EXPECT_TRUE(w_->Edit2->isHidden());
    EXPECT_TRUE(w_->Label9->isHidden());
    EXPECT_TRUE(w_->Edit12->isHidden());
    EXPECT_TRUE(w_->Label11->isHidden());
    EXPECT_FALSE(w_->Edit1->isHidden());
    EXPECT_FALSE(w_->Edit11->isHidden());
}

TEST_F(AssemblyWindowTest, TheRecipePullFillsBothGridsAndAppendsWhenPulledAgain) {
    // The recipe makes 10 of P1 at 5 and needs 2 of G1 for each piece. Its price has three
    // decimals to show the rounding when it is pulled.
    db().execute("INSERT INTO GoodsMix (BillNo, ProcGoodsId, ProcQty, ProcPrice, OriginalNo) "
                 "VALUES ('PL001', 'P1', 10, 5, 'R-1')");
    db().execute("INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                 "VALUES ('PL001', 1, 'G1', 'CK1', 2, 1.234, 2.468)");
    // A recipe without lines is not offered.
    db().execute("INSERT INTO GoodsMix (BillNo, ProcGoodsId, ProcQty, ProcPrice) VALUES ('PL002', 'G2', 1, 1)");
    open();
    header();
    w_->onRecipe = [](qv::TFrmSelectMixBill& picker) {
        picker.bt_findClick();
        ASSERT_EQ(picker.listed().size(), 1);
        picker.EditQty->setText("3");
        picker.bt_okClick();
    };
    w_->BtOrder->click();
    ASSERT_EQ(upper().recordCount(), 1);
    EXPECT_EQ(upper().valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_EQ(upper().valueAt(0, "StorageNo").toString(), "CK1");
    // 3 batches of 10 make 30 products, and at 2 parts each 60 parts. The price is rounded first,
    // 1.234 to 1.23, and the amount comes from the rounded price: 60 * 1.23 = 73.8.
    EXPECT_DOUBLE_EQ(up(0, "Quantity"), 60);
    EXPECT_DOUBLE_EQ(up(0, "Price"), 1.23);
    EXPECT_DOUBLE_EQ(up(0, "Sums"), 73.8);
    ASSERT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(cell(0, "GoodsId"), "P1");
    EXPECT_EQ(cell(0, "StorageNo"), "CK2");
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 30);
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 150);

    // The same script answers again. The lines are added to both grids and not merged with the
    // equal ones already there.
    w_->BtOrder->click();
    EXPECT_EQ(upper().recordCount(), 2);
    EXPECT_EQ(lines().recordCount(), 2);
    // Nothing is pulled in browse state.
    w_->BtClose->click();
    w_->BtOrder->click();
    EXPECT_FALSE(upper().isActive());
}

TEST_F(AssemblyWindowTest, TheUpperGridKeepsToTheLinesLimitExceptForF4) {
    // Set before the window opens; at a limit of 2 the third ticked goods, P1, finds no room.
    qv::session().MaxBillRows = 2;
    open();
    header();
    QTableView* view = parts().view();
    upper().append();
    // A name two goods share opens the picker; three ticked goods fill two
    // lines.
    db().execute("UPDATE Goods SET Name = '螺丝' WHERE Id = 'G3'");
    w_->goodsAnswer = {true, 1, {"G1", "G2", "P1"}, {}};
    ASSERT_TRUE(typeUp(0, "GoodsName", QStringLiteral("螺丝")));
    ASSERT_EQ(w_->goodsAsked.size(), 1);
    // The picker is handed the typed name to search for and the outgoing warehouse.
    EXPECT_EQ(w_->goodsAsked[0].FindCode, QStringLiteral("螺丝"));
    EXPECT_EQ(w_->goodsAsked[0].StorageNo, "CK1");
    ASSERT_EQ(upper().recordCount(), 2);
    EXPECT_EQ(upper().valueAt(1, "GoodsId").toString(), "G2");
    // The picker from the code cell ends on the quantity, as a typed code
    // does; closed without a choice it leaves the cursor where it was.
    upper().first();
    parts().focusField("GoodsId");
    // An empty answer stands for a picker closed without a choice.
    w_->goodsAnswer = {};
    key(view, Qt::Key_F5);
    EXPECT_EQ(parts().currentField(), "GoodsId");
    w_->goodsAnswer = {true, 2, {}, "P1"};
    key(view, Qt::Key_F5);
    EXPECT_EQ(upper().valueAt(0, "GoodsId").toString(), "P1");
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(parts().currentField(), "Quantity");
    // The menu and Down stop at the limit, F4 does not.
    w_->parts().addItem()->trigger();
    key(view, Qt::Key_Down);
    EXPECT_EQ(upper().recordCount(), 2);
    key(view, Qt::Key_F4);
    EXPECT_EQ(upper().recordCount(), 3);
    // F3 asks first; Cancel keeps the line.
    msgs().answer(qv::Messages::Button::Cancel);
    key(view, Qt::Key_F3);
    EXPECT_EQ(upper().recordCount(), 3);
    key(view, Qt::Key_F3);
    EXPECT_EQ(upper().recordCount(), 2);
}

TEST_F(AssemblyWindowTest, TheBillOpensFromTheMenuAndPrintsItsProducts) {
    opening("G1", "CK1", 10, 50);
    // The menu's "组拆单" opens the window the program registers.
    qv::registerDocumentWindows();
    const qv::WindowFactory factory = qv::commands().windowFactory(QStringLiteral("TFrmBillComb"));
    ASSERT_TRUE(factory);
    {
        // The factory gets no parent, so the test owns the window. The block ends its life before
        // the registrations are cleared.
        std::unique_ptr<QWidget> made(factory(nullptr));
        auto* comb = qobject_cast<qv::TFrmBillComb*>(made.get());
        ASSERT_NE(comb, nullptr);
        comb->show();
        EXPECT_EQ(comb->EditState, qv::DocState::Add);
        EXPECT_EQ(comb->BtOrder->text(), QStringLiteral("调配料单(&O)"));
    }
    // The registry and the goods pickers live outside this test, so both are emptied before the
    // fixture opens its own window.
    qv::commands().clearRegistrations();
    qv::setGoodsPickers({}, {});

    open();
    header();
    upper().append();
    ASSERT_TRUE(typeUp(0, "GoodsId", "G1"));
    lines().append();
    ASSERT_TRUE(type(0, "GoodsId", "P1"));
    ASSERT_TRUE(type(0, "Quantity", "3"));
    ASSERT_TRUE(type(0, "Price", "6"));
    w_->BtSave->click();
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    const QString no = w_->EditNo->text();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("comb.pdf");
    // Runs in place of the print dialog, during the click on BtPrint. A failed ASSERT in here
    // leaves only this function and not the test, so the page count below also catches a PDF that
    // was not written.
    w_->onPrint = [&](qv::report::TFrmReport& r) {
        EXPECT_EQ(r.ReportClass, "GoodsComb");
        ASSERT_FALSE(r.listedFormats().isEmpty());
        r.setCurrentFormat(0);
        qv::report::PreparedReport prepared;
        ASSERT_TRUE(r.prepareCurrent(&prepared));
        QString error;
        ASSERT_TRUE(qv::report::writePdf(prepared, pdf, &error)) << error.toStdString();
    };
    w_->BtPrint->click();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    // The page must show the bill's number, the names behind P1 and E01, and the line's amount of
    // 3 * 6 with two decimals.
    for (const QString& s : {no, QStringLiteral("机箱"), QStringLiteral("张三"), QStringLiteral("18.00")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
}

}  // namespace
