/*
 * Drives the recipe window through keyboard and button input against a fixture database, then
 * checks the stored rows, the stock, the printed PDF and the messages shown. A window subclass
 * replaces the modal steps with scripted answers, so a click that would open a dialog returns at
 * once. The first test is one long chain: the bill number from its save feeds the print, find and
 * delete steps, so their order matters. The second test works the recipe picker directly, on rows
 * inserted by SQL.
 */
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../components/report/report_fixture.h"
#include "bill_window_fixture.h"
#include "components/report/print_format_manager_window.h"
#include "components/report/print_formats.h"
#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "components/controls/number_edit_widget.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/recipe_bill_window.h"
#include "documents/recipe_chooser_dialog.h"
#include "foundation/data_modules.h"
#include "masterdata/lookup_edit_widget.h"

namespace DocState = qv::DocState;
using qv::TFrmBillMix;

namespace {

// The recipe window with its modal steps answering from a script.
class Driven : public TFrmBillMix {
public:
    using TFrmBillMix::TFrmBillMix;
    QString chosen;             // the recipe the picker chooses
    // Starts as true, so the later check for false passes only if the picker step really ran.
    bool pickerShowsQty = true;
    // Must be set before printing is triggered, because the print step writes to this path.
    QString pdfFile;

protected:
    bool execRecipePicker(qv::TFrmSelectMixBill& dialog) override {
        // Asks isHidden() rather than isVisible(): the dialog is never shown here, so isVisible()
        // would be false whether or not the field had been hidden on purpose.
        pickerShowsQty = !dialog.EditQty->isHidden();
        dialog.MixBillNo = chosen;
        // An empty choice acts as a cancelled dialog.
        return !chosen.isEmpty();
    }
    qv::CodePick pickProduct(const QString&) override { return {"P1", QStringLiteral("成品一")}; }
    void execPrintManager(qv::report::TFrmReport& dialog) override {
        EXPECT_EQ(dialog.ReportClass, "GoodsMix");
        // Runs the SQL and parameters the window put into the dialog, so the printout is made from
        // the window's own queries.
        const auto data = qv::report::PrintFormatManager::loadPrintData(qv::db(), dialog.MasterSQL, dialog.MasterParams,
                                                                       dialog.DetailSQL, dialog.DetailParams,
                                                                       qv::session().CurrentAcctName);
        qv::report::PrintFormatManager formats(qv::db(), qv::session().AppPath, dialog.ReportClass);
        qv::report::ReportTemplate t;
        QString error;
        // A failing ASSERT leaves only this override; the test body carries on and fails later,
        // when it reads the PDF.
        ASSERT_TRUE(formats.loadFormat(formats.formats().value(0).ReportCode, &t, &error)) << error.toStdString();
        ASSERT_TRUE(qv::report::writePdf(qv::report::prepareReport(t, data), pdfFile, &error)) << error.toStdString();
    }
};

class RecipeWindowTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        goods("P1", QStringLiteral("成品一"), "");
        // Twelve to the unit for G1: the quantity of 3 typed later must give a QtyUnit of 3 / 12 =
        // 0.25.
        db().execute("UPDATE Goods SET QtyRate = 12 WHERE Id = 'G1'");
        msgs().setFallback(qv::Messages::Button::Ok);
        w_ = new Driven;
        w_->show();
        // Keyboard focus needs an active window; without this the hasFocus() checks and
        // focusWidget() could not be relied on.
        QApplication::setActiveWindow(w_);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the fixture it was built on is still set up.
        delete w_;
        BillWindowFixture::TearDown();
    }
    qv::DataSet& lines() { return w_->logic().lines(); }
    // Writes through the grid's model with the edit role, as a cell editor does on commit, so the
    // model's reaction to the field is tested too. Returns whether the model took the value.
    bool type(int row, const QString& field, const QString& text) {
        auto* m = w_->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
    // Reads the data set in its own row order, not the grid's, so it shows whether a sort moved
    // the underlying rows.
    QStringList column(const QString& field) {
        QStringList out;
        for (int i = 0; i < lines().recordCount(); ++i) out << lines().valueAt(i, field).toString();
        return out;
    }
    // Sends the key to whichever widget has the focus, so a wrong tab order shows up in the next
    // focus check. Some widget must have the focus.
    void key(int k) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k));
        QCoreApplication::processEvents();
    }
    Driven* w_ = nullptr;
};

TEST_F(RecipeWindowTest, ARecipeEnteredByKeyboardIsSavedFoundPrintedAndDeleted) {
    // 10 pieces at cost 2.5, worth 25. G2 gets no stock here, which is why its price comes from
    // elsewhere below.
    setStock("G1", "CK1", 10, 2.5, 25);
    qv::session().DefaultStorage = "CK1";
    ASSERT_EQ(w_->EditState, DocState::Add);
    w_->BtAdd->click();  // a new bill takes the default warehouse
    EXPECT_EQ(w_->EditProcQty->text(), "1");
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");
    ASSERT_TRUE(w_->EditProcGoods->hasFocus());
    key(Qt::Key_F5);  // the product picker
    // Hint() carries the code, while the text shows the name, as the checks after Find confirm.
    EXPECT_EQ(w_->EditProcGoods->Hint(), "P1");
    key(Qt::Key_Return);
    ASSERT_TRUE(w_->EditOriginal->hasFocus());
    QTest::keyClicks(w_->EditOriginal, "R-7");
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the date
    ASSERT_TRUE(w_->EditProcQty->hasFocus());
    // Selecting first makes the typed 2 replace the default 1 instead of joining it.
    w_->EditProcQty->selectAll();
    QTest::keyClicks(w_->EditProcQty, "2");
    key(Qt::Key_Return);
    ASSERT_TRUE(w_->EditClerk->hasFocus());
    QTest::keyClicks(w_->EditClerk, "E01");
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the material warehouse
    ASSERT_TRUE(w_->EditRemark->hasFocus());
    key(Qt::Key_Return);  // into the lines

    ASSERT_TRUE(w_->DBGrid1->hasFocus());
    auto* m = w_->linesModel();
    const QModelIndex goodsCell = m->index(0, m->columnOfField("GoodsId"));
    w_->DBGrid1->setCurrentIndex(goodsCell);
    w_->DBGrid1->edit(goodsCell);
    // Opening the cell editor moves the focus into it; the cast gives null if that did not happen.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "G2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(lines().valueAt(0, "Price").toDouble(), 2) << "the purchase price without stock";
    EXPECT_EQ(lines().valueAt(0, "StorageNo").toString(), "CK1");
    lines().append();
    ASSERT_TRUE(type(1, "GoodsId", "G1"));
    // The material warehouse's cost price; quantity 1 at first.
    EXPECT_DOUBLE_EQ(lines().valueAt(1, "Price").toDouble(), 2.5);
    ASSERT_TRUE(type(1, "Quantity", "3"));
    // 3 at 2.5 is 7.5; setting the quantity alone must refresh both the amount and the unit
    // quantity.
    EXPECT_DOUBLE_EQ(lines().valueAt(1, "Sums").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(lines().valueAt(1, "QtyUnit").toDouble(), 0.25);
    // Sorted by goods code, the lines are stored in the new order.
    w_->DBGrid1->horizontalHeader()->sectionClicked(m->columnOfField("GoodsId"));
    // The lines were entered as G2, then G1.
    EXPECT_EQ(column("GoodsId"), (QStringList{"G1", "G2"}));

    w_->BtSave->click();
    // Any message here would mean the save was questioned or refused, and the later steps need the
    // saved bill.
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("PL")) << no.toStdString();
    EXPECT_EQ(w_->EditState, DocState::Browse);
    const auto stored = w_->store().StoredLines(no);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].value("GoodsId").toString(), "G1");
    // G1 was entered second but is numbered 1, so numbering follows the sorted order.
    EXPECT_EQ(stored[0].value("ItemIndex").toInt(), 1);
    const qv::Row master = w_->store().StoredMaster(no);
    EXPECT_DOUBLE_EQ(master.value("ProcQty").toDouble(), 2);
    // 3 × 2.5 for G1 plus 1 × 2 for G2 is 9.5; the product quantity of 2 does not multiply it.
    EXPECT_DOUBLE_EQ(master.value("TotalSum").toDouble(), 9.5);
    EXPECT_EQ(master.value("OriginalNo").toString(), "R-7");
    EXPECT_EQ(master.value("Operationer").toString(), "E01");
    // Saving a recipe moves no goods: the stock stays at 10 and the ledger stays empty.
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
    EXPECT_EQ(count("GsInOutDlt"), 0);

    QTemporaryDir dir;
    w_->pdfFile = dir.filePath("mix.pdf");
    w_->BtPrint->click();
    const QStringList pages = qvtest::pdfPages(w_->pdfFile);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {no, QStringLiteral("成品一"), QStringLiteral("螺丝"), QStringLiteral("7.5")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();

    // A copy saved unchanged is a second recipe for the same product.
    w_->BtCopy->click();
    ASSERT_EQ(w_->EditState, DocState::Add);
    w_->BtSave->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此成品已有配料单!"));
    EXPECT_EQ(count("GoodsMix"), 1);

    // Find leaves the copy (asking, as it has lines) and shows the recipe,
    // its material warehouse from the first line.
    w_->chosen = no;
    // Queued before the click, because the question is asked while the click is being handled.
    msgs().answerYes();
    w_->BtFind->click();
    EXPECT_FALSE(w_->pickerShowsQty);
    EXPECT_EQ(w_->EditState, DocState::Browse);
    EXPECT_EQ(w_->EditNo->text(), no);
    EXPECT_EQ(w_->EditProcGoods->text(), QStringLiteral("成品一"));
    EXPECT_EQ(w_->EditClerk->text(), QStringLiteral("张三"));
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");
    EXPECT_TRUE(w_->BtEdit->isEnabled());

    msgs().answer(qv::Messages::Button::Ok);
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsMix"), 0);
    // The lines must go along with the master row, and the stock is again untouched.
    EXPECT_EQ(count("DetailGsMix"), 0);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
}

TEST_F(RecipeWindowTest, ThePickerListsRecipesWithLinesAndReturnsTheChoice) {
    // PL3 gets no lines below. The numbers A_1 and AX1 differ only where the first has an
    // underscore, which SQL LIKE would treat as a wildcard.
    db().execute("INSERT INTO GoodsMix (BillNo, Dates, ProcGoodsId, ProcQty, ProcPrice, OriginalNo) VALUES "
                 "('PL1', '2026-12-01', 'P1', 2, 50, 'A_1'), ('PL2', '2026-12-02', 'G3', 1, 0, 'AX1'), "
                 "('PL3', '2026-12-03', 'G2', 1, 0, '')");
    db().execute("INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, Quantity, Sums) VALUES "
                 "('PL1', 1, 'G1', 2, 5), ('PL1', 2, 'G2', 1, 3), ('PL2', 1, 'G1', 1, 1)");
    qv::TFrmSelectMixBill dlg(w_);
    dlg.show();
    QCoreApplication::processEvents();
    const auto listed = [&] {
        QStringList out;
        for (const qv::Row& r : dlg.listed()) out << r.value("BillNo").toString();
        return out;
    };
    EXPECT_EQ(listed(), (QStringList{"PL1", "PL2"})) << "a recipe without lines is not listed";
    struct Case {
        QString goods, number;
        QStringList expected;
    };
    // As a LIKE wildcard, A_1 would also find AX1, and A% would find both; here they must match
    // literally. P1 with AX1 finds nothing, since both filters must hold for the same recipe. A
    // single character of the product's name is enough to find PL2.
    for (const Case& c : {Case{"P1", "", {"PL1"}}, Case{QStringLiteral("螺"), "", {}},
                          Case{QStringLiteral("垫"), "", {"PL2"}}, Case{"", "A_1", {"PL1"}}, Case{"", "A%", {}},
                          Case{"P1", "AX1", {}}}) {
        SCOPED_TRACE((c.goods + "/" + c.number).toStdString());
        dlg.EditProcGoods->setText(c.goods);
        dlg.EditNo->setText(c.number);
        dlg.bt_findClick();
        EXPECT_EQ(listed(), c.expected);
    }
    // With the filters cleared both recipes are listed again, so row 0 is PL1.
    dlg.EditProcGoods->clear();
    dlg.EditNo->clear();
    dlg.bt_findClick();
    dlg.EditQty->setText("3");
    dlg.dbgrid1->setCurrentCell(0, 0);
    dlg.bt_okClick();
    EXPECT_EQ(dlg.MixBillNo, "PL1");
    // 2 and 50 come from PL1's master row, while MixQty is the 3 typed into the dialog.
    EXPECT_DOUBLE_EQ(dlg.MixProcQty, 2);
    EXPECT_DOUBLE_EQ(dlg.MixProcPrice, 50);
    EXPECT_DOUBLE_EQ(dlg.MixQty, 3);
}

}  // namespace
