// A new user's first road through the program, driven by keys and mouse on
// the real windows: goods, a supplier and a warehouse entered through their
// lists and dialogs, purchase receipts typed and saved, and the stock seen
// in the goods picker and its popup.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "../masterdata/picker_test_support.h"
#include "components/controls/modal_driver.h"
#include "doc_fixture.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "documents/purchase_receipt_window.h"
#include "masterdata/category_tree_registration_ui.h"
#include "masterdata/goods_multi_picker_dialog.h"
#include "masterdata/goods_register_ui.h"
#include "masterdata/goods_stock_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/partner_registration_ui.h"
#include "shell/command_registry.h"
#include "foundation/dataset_model.h"
#include "shell/mdi_base_data_window.h"
#include "foundation/session.h"
#include "shell/startup_session.h"

using qvtest::onNextModal;
using qvtest::typeKey;
using qvtest::typeText;

namespace {

// A fresh account set exactly as the template makes it (no warehouse, no
// goods, no partner), the session's parameters read from it as at login,
// and the windows registered as the program registers them.
class ReceiptRoadTest : public qvtest::DocFixture {
protected:
    // The base set-up runs first because loadParameters reads from db(). A fatal failure here
    // makes GoogleTest skip the test body but still run TearDown, so TearDown has to work with no
    // window opened and nothing registered.
    void SetUp() override {
        // Not DocFixture's set-up: its ready-made warehouses are what this
        // road enters through the window.
        AcctSetFixture::SetUp();
        ASSERT_TRUE(qv::SessionOpening::loadParameters(db(), qv::session()));
        qv::registerCategoryTreeWindows();
        qv::registerRecordWindows();
        qv::registerGoodsWindows();
        qv::registerDocumentWindows();
    }
    void TearDown() override {
        // The windows go before the registrations and the base's tear-down, so none of them
        // outlives what it was opened on. A window that was already deleted has left a null
        // QPointer, and the check passes over it.
        for (QPointer<QWidget>& w : opened_)
            if (w) delete w.data();
        // The registry is reached through a free function and not owned by this fixture, so the
        // windows registered in SetUp are taken out again here.
        qv::commands().clearRegistrations();
        qv::setGoodsPickers({}, {});
        DocFixture::TearDown();
    }

    // Opens a window of the program's registry, shown and active.
    template <class W>
    W* open(const QString& windowClass) {
        // The checks here are EXPECT with an explicit return because GoogleTest's ASSERT macros
        // work only in functions returning void. A class that isn't registered, or is of another
        // type than W, gives nullptr, which the caller must check before going on.
        const qv::WindowFactory factory = qv::commands().windowFactory(windowClass);
        EXPECT_TRUE(factory) << windowClass.toStdString();
        if (!factory) return nullptr;
        auto* w = qobject_cast<W*>(factory(nullptr));
        EXPECT_NE(w, nullptr) << windowClass.toStdString();
        if (!w) return nullptr;
        // Noted before it is shown, so that TearDown deletes the window even when a later check
        // ends the test early.
        opened_.append(w);
        w->show();
        activate(w);
        return w;
    }

    // Makes a window the active one, as a click on it does, so that focus
    // moves and focus events happen as on a desktop.
    static void activate(QWidget* w) {
        w->activateWindow();
        // Called again each time a dialog has closed over a window: hasFocus() is true only in the
        // active window, so the focus checks that follow would otherwise fail for the wrong
        // reason.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow()) << w->objectName().toStdString();
    }

    // A click into a control, then the text typed into it.
    static void clickAndType(QWidget* control, const QString& text) {
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        // Checked before typing, since a control that is disabled or refuses focus would make the
        // later database checks fail far from the cause.
        EXPECT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        typeText(control, text);
    }

    // Text typed where the window's focus is.
    static void typeHere(QWidget* window, const QString& text) {
        // The window's own focus child is asked for, not the application's, so the text goes into
        // this window. The caller checks where the focus is whenever the field matters.
        QWidget* target = window->focusWidget();
        // A failed ASSERT in a helper or a lambda leaves only that function. The test itself
        // carries on, and its later checks run on whatever state is left.
        ASSERT_NE(target, nullptr);
        typeText(target, text);
    }

    // Text typed into the cell the line grid is on: the first key opens the
    // cell's editor, the rest go into it; Enter finishes the cell.
    static void typeIntoCell(qv::TFrmBillIn* w, const QString& text) {
        // The text must not be empty, because its first character is taken on its own. The current
        // cell must already be the one meant: the helper doesn't move to it, and callers check
        // field() first where it matters.
        ASSERT_TRUE(w->DBGrid1->hasFocus()) << "the grid has the focus";
        // The key carries its text and no key code, so the grid sees plain typing. For "2.5" the
        // grid gets "2" and the editor gets ".5"; for "5" the rest is empty and only Enter
        // follows.
        QTest::sendKeyEvent(QTest::Click, w->DBGrid1, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
        // The grid makes the editor itself when typing starts, so it can be found only now,
        // through the focus. Being inside the grid tells it from a control elsewhere that happened
        // to take the focus.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && w->DBGrid1->isAncestorOf(editor)) << "typing opens the cell's editor";
        typeText(editor, text.mid(1));
        // Enter goes to the editor, not the grid, and what it sets off runs before this call
        // returns. For a goods code typed in part that includes the whole run of the goods picker.
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // The field of the line grid's current cell.
    static std::string field(qv::TFrmBillIn* w) {
        // The view's column number is used directly in the model's column list, which holds as
        // long as the grid shows linesModel() without a proxy. With no current cell the result is
        // an empty string, so a comparison fails with a readable text instead of reading past the
        // list.
        const QModelIndex i = w->DBGrid1->currentIndex();
        const QList<qv::DataSetModel::Column> cols = w->linesModel()->columns();
        return i.isValid() && i.column() < cols.size() ? cols[i.column()].field.toStdString() : std::string();
    }

    // A click on a cell of the line grid.
    static void clickCell(qv::TFrmBillIn* w, int row, const QString& fieldName) {
        const QModelIndex at = w->linesModel()->index(row, w->linesModel()->columnOfField(fieldName));
        ASSERT_TRUE(at.isValid()) << fieldName.toStdString();
        // visualRect() is in viewport coordinates, so a cell scrolled out of sight would put the
        // click outside the visible grid. Item views take their mouse events on the viewport,
        // which is why the click goes there and not to the grid.
        w->DBGrid1->scrollTo(at);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->DBGrid1->visualRect(at).center());
    }

    // The messages shown so far, for a failure's text.
    std::string shownMessages() { return msgs().texts().join(QStringLiteral(" | ")).toStdString(); }

    // Guarded pointers, since a window may be deleted on closing before TearDown gets to it.
    QList<QPointer<QWidget>> opened_;
};

// The sections build on one another in one account set, so they can't be reordered or run alone.
// The stock of SP001 goes from 10 to 15 to 17 and its cost from 25 to 40 to 46, and a changed
// quantity or price in one receipt shifts every later figure. ASSERT guards the steps without
// which the rest would mean nothing.
TEST_F(ReceiptRoadTest, NewUserEntersMasterDataReceivesGoodsAndSeesTheStock) {
    // --- 1. Goods: two entered through the goods list's dialog ----------------
    {
        auto* list = open<qv::TMDIBaseData>(QStringLiteral("TFrmGoodsData"));
        ASSERT_NE(list, nullptr);
        QPointer<qv::TMDIBaseData> guard(list);
        // The handler is set before the click that opens the dialog, because that click comes back
        // only after the dialog has closed. For the same reason it may capture local variables by
        // reference.
        onNextModal([&](QDialog* d) {
            activate(d);
            auto* code = d->findChild<QLineEdit*>(QStringLiteral("EditCode"));
            ASSERT_NE(code, nullptr);
            EXPECT_TRUE(code->hasFocus()) << "a new goods starts in its code";
            typeHere(d, QStringLiteral("SP001"));
            typeKey(d, Qt::Key_Return);
            // typeHere() types wherever the focus is, so this check makes sure the name doesn't
            // end up in the code box.
            EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(QStringLiteral("EditName")));
            typeHere(d, QStringLiteral("螺丝钉"));
            // DBEdit2 is the unit: what is typed here is read back from the Unit column below.
            clickAndType(d->findChild<QLineEdit*>(QStringLiteral("DBEdit2")), QStringLiteral("个"));
            clickAndType(d->findChild<QLineEdit*>(QStringLiteral("EditPrice")), QStringLiteral("2.5"));
            // "保存增加": saved, and the dialog starts the next goods.
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BtSaveAdd")), Qt::LeftButton);
            // The same dialog stays open for the second goods, so the pointer to the code box is
            // still good. An empty box with the focus shows that it is ready for a new record.
            EXPECT_TRUE(code->text().isEmpty()) << code->text().toStdString();
            EXPECT_TRUE(code->hasFocus());
            typeHere(d, QStringLiteral("SP002"));
            typeKey(d, Qt::Key_Return);
            typeHere(d, QStringLiteral("螺母"));
            // This barcode is what finds SP002 through the receipt's code box in section 5.
            clickAndType(d->findChild<QLineEdit*>(QStringLiteral("EditBarcode")), QStringLiteral("6901234"));
            clickAndType(d->findChild<QLineEdit*>(QStringLiteral("DBEdit2")), QStringLiteral("只"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BtSaveExit")), Qt::LeftButton);
        });
        QTest::mouseClick(list->BtAdd, Qt::LeftButton);
        // Both goods are counted, the one saved with the dialog left open and the one saved on
        // leaving it, so the list was refreshed after the dialog.
        EXPECT_EQ(list->Lbreco->text(), QStringLiteral("记录数:2"));
        const qv::Row g1 = db().row("SELECT * FROM Goods WHERE Id = 'SP001'");
        EXPECT_EQ(g1.value("Name").toString(), QStringLiteral("螺丝钉"));
        EXPECT_EQ(g1.value("Unit").toString(), QStringLiteral("个"));
        EXPECT_DOUBLE_EQ(g1.value("InPrice").toDouble(), 2.5);
        // Nothing was typed for this column, so the value is a default.
        EXPECT_EQ(g1.value("GsProp").toString(), QStringLiteral("库存商品"));
        const qv::Row g2 = db().row("SELECT * FROM Goods WHERE Id = 'SP002'");
        EXPECT_EQ(g2.value("Name").toString(), QStringLiteral("螺母"));
        EXPECT_EQ(g2.value("Barcode").toString(), "6901234");
        // The quick find by a code typed and Enter.
        activate(list);
        auto* find = list->findChild<QLineEdit*>(QStringLiteral("EditFind"));
        ASSERT_NE(find, nullptr);
        clickAndType(find, QStringLiteral("SP002"));
        QTest::keyClick(find, Qt::Key_Return);
        // Down from two records to one: the find narrows the list, and the found goods is then the
        // data set's current record.
        EXPECT_EQ(list->Lbreco->text(), QStringLiteral("记录数:1"));
        EXPECT_EQ(list->ADOqData().value("Name").toString(), QStringLiteral("螺母"));
        QTest::mouseClick(list->BtExit, Qt::LeftButton);
        EXPECT_FALSE(list->isVisible());
    }
    // Any message shown in the section stops the test here with its text, before later sections
    // run on data that may not have been saved.
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();

    // --- 2. The supplier: a partner marked as supplier --------------------------
    {
        auto* list = open<qv::TMDIBaseData>(QStringLiteral("TFrmClientData"));
        ASSERT_NE(list, nullptr);
        onNextModal([&](QDialog* d) {
            activate(d);
            auto* code = d->findChild<QLineEdit*>(QStringLiteral("EditCode"));
            ASSERT_NE(code, nullptr);
            EXPECT_TRUE(code->hasFocus());
            typeHere(d, QStringLiteral("GYS01"));
            typeKey(d, Qt::Key_Return);
            EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(QStringLiteral("EditName")));
            typeHere(d, QStringLiteral("华东五金"));
            auto* supplier = d->findChild<QCheckBox*>(QStringLiteral("ChkSupplier"));
            ASSERT_NE(supplier, nullptr);
            // A click on the box itself (the control may be wider than its
            // box and caption).
            QTest::mouseClick(supplier, Qt::LeftButton, Qt::NoModifier, QPoint(6, supplier->height() / 2));
            EXPECT_TRUE(supplier->isChecked());
            clickAndType(d->findChild<QLineEdit*>(QStringLiteral("EditTel")), QStringLiteral("0571-1"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BtSaveExit")), Qt::LeftButton);
        });
        QTest::mouseClick(list->BtAdd, Qt::LeftButton);
        const qv::Row s = db().row("SELECT * FROM Client WHERE Id = 'GYS01'");
        EXPECT_EQ(s.value("Name").toString(), QStringLiteral("华东五金"));
        EXPECT_TRUE(s.value("IsSupplier").toBool());
        // The two marks are separate: ticking supplier leaves the partner out of the clients.
        EXPECT_FALSE(s.value("IsClient").toBool());
        EXPECT_EQ(list->Lbreco->text(), QStringLiteral("记录数:1"));
        QTest::mouseClick(list->BtExit, Qt::LeftButton);
    }
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();

    // --- 3. The warehouse ------------------------------------------------------------
    {
        auto* list = open<qv::TMDIBaseData>(QStringLiteral("TFrmStorageData"));
        ASSERT_NE(list, nullptr);
        onNextModal([&](QDialog* d) {
            activate(d);
            EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(QStringLiteral("EditCode")));
            typeHere(d, QStringLiteral("CK01"));
            typeKey(d, Qt::Key_Return);
            EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>(QStringLiteral("EditName")));
            typeHere(d, QStringLiteral("总仓"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BtSaveExit")), Qt::LeftButton);
        });
        QTest::mouseClick(list->BtAdd, Qt::LeftButton);
        EXPECT_EQ(db().scalar("SELECT Name FROM Storage WHERE Id = 'CK01'").toString(), QStringLiteral("总仓"));
        // With a single warehouse, the stock popups further on must show exactly one row.
        EXPECT_EQ(count("Storage"), 1);
        QTest::mouseClick(list->BtExit, Qt::LeftButton);
    }
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();

    // --- 4. The first purchase receipt, typed from the keyboard -----------------
    auto* bill = open<qv::TFrmBillIn>(QStringLiteral("TFrmBillIn"));
    ASSERT_NE(bill, nullptr);
    ASSERT_EQ(bill->EditState, qv::DocState::Add) << "a user who may add gets a new receipt at once";
    // Until it is saved the receipt shows a placeholder. The real number is therefore read from
    // EditNo only after the save.
    EXPECT_EQ(bill->EditNo->text(), qv::kNewBillNo);
    ASSERT_TRUE(bill->EditSupplier->hasFocus());
    typeHere(bill, QStringLiteral("GYS01"));
    typeKey(bill, Qt::Key_Return);
    EXPECT_EQ(bill->EditSupplier->text(), QStringLiteral("华东五金")) << "the code is looked up";
    // The box shows the name while Hint() keeps the code. The code is what the save writes to the
    // Supplier column.
    EXPECT_EQ(bill->EditSupplier->Hint(), "GYS01");
    EXPECT_TRUE(bill->DateTime->hasFocus());
    EXPECT_EQ(bill->DateTime->date(), workDate_);
    typeKey(bill, Qt::Key_Return);
    ASSERT_TRUE(bill->EditOriginal->hasFocus());
    typeHere(bill, QStringLiteral("FP-001"));
    typeKey(bill, Qt::Key_Return);
    ASSERT_TRUE(bill->EditStorage->hasFocus());
    typeHere(bill, QStringLiteral("CK01"));
    typeKey(bill, Qt::Key_Return);
    EXPECT_EQ(bill->EditStorage->text(), QStringLiteral("总仓"));
    EXPECT_EQ(bill->EditStorage->Hint(), "CK01");
    // On through clerk, invoice kind, department and discount to the remark.
    for (QWidget* next : QList<QWidget*>{bill->EditOperationer, bill->CmbPiao, bill->EditDept, bill->EditZhe,
                                         bill->EditRemark}) {
        // The focus is checked before each Enter, so a broken chain is reported at the control
        // where it broke and not at the end.
        EXPECT_TRUE(next->hasFocus()) << next->objectName().toStdString();
        if (next == bill->EditRemark) typeHere(bill, QStringLiteral("首批进货"));
        typeKey(bill, Qt::Key_Return);
    }
    ASSERT_TRUE(bill->DBGrid1->hasFocus()) << "Enter on the remark goes to the lines";
    EXPECT_EQ(field(bill), "GoodsId");
    typeIntoCell(bill, QStringLiteral("SP001"));
    EXPECT_EQ(bill->logic().lines().valueAt(0, "GoodsName").toString(), QStringLiteral("螺丝钉"));
    EXPECT_EQ(field(bill), "Quantity") << "Enter on a goods code goes to its quantity";
    typeIntoCell(bill, QStringLiteral("10"));
    EXPECT_EQ(field(bill), "Price");
    typeIntoCell(bill, QStringLiteral("2.5"));
    // Quantity times price: 10 * 2.5 = 25. Edit1 and Edit2 below total the quantities and the sums
    // of all lines, here of just one.
    EXPECT_DOUBLE_EQ(bill->logic().lines().valueAt(0, "Sums").toDouble(), 25.0);
    EXPECT_EQ(bill->Edit1->text(), "10");
    EXPECT_EQ(bill->Edit2->text(), "25");
    // Enter on through discount and tax rate: a new line to type into,
    // which the save leaves out while it stays empty.
    EXPECT_EQ(field(bill), "Rebate");
    // No cell editor is open here, so Enter goes to the grid itself and only moves the current
    // cell. On the last column it appends a line.
    typeKey(bill, Qt::Key_Return);
    EXPECT_EQ(field(bill), "TaxRate");
    typeKey(bill, Qt::Key_Return);
    EXPECT_EQ(field(bill), "GoodsId");
    EXPECT_EQ(bill->logic().lines().recordCount(), 2);
    EXPECT_EQ(bill->DBGrid1->currentIndex().row(), 1);
    QTest::mouseClick(bill->BtSave, Qt::LeftButton);
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();
    ASSERT_EQ(bill->EditState, qv::DocState::Browse);
    const QString first = bill->EditNo->text();
    ASSERT_TRUE(first.startsWith("JH")) << first.toStdString();
    {
        const qv::Row m = db().row("SELECT * FROM GoodsIn WHERE BillNo = :b", {{"b", first}});
        EXPECT_EQ(m.value("Supplier").toString(), "GYS01");
        EXPECT_EQ(m.value("Operator").toString(), "admin");
        EXPECT_TRUE(m.value("Dates").toString().startsWith("2026-12-14")) << m.value("Dates").toString().toStdString();
        EXPECT_EQ(m.value("OriginalNo").toString(), "FP-001");
        EXPECT_EQ(m.value("Remark").toString(), QStringLiteral("首批进货"));
        EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 25.0);
        const QList<qv::Row> lines = db().rows("SELECT * FROM DetailGsIn WHERE BillNo = :b", {{"b", first}});
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].value("GoodsId").toString(), "SP001");
        // No warehouse was entered on the line; it comes from the receipt's header.
        EXPECT_EQ(lines[0].value("StorageNo").toString(), "CK01");
        EXPECT_DOUBLE_EQ(lines[0].value("Quantity").toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(lines[0].value("Price").toDouble(), 2.5);
        // The save books the stock at once, with no further step: quantity 10 at a cost of 25, and
        // one ledger row for the one goods line.
        EXPECT_DOUBLE_EQ(stockQty("SP001", "CK01"), 10.0);
        EXPECT_DOUBLE_EQ(stockCost("SP001", "CK01"), 25.0);
        const QList<qv::Row> ledger = db().rows("SELECT * FROM GsInOutDlt WHERE BillNo = :b", {{"b", first}});
        ASSERT_EQ(ledger.size(), 1);
        EXPECT_EQ(ledger[0].value("OpType").toString(), QStringLiteral("进货入仓"));
        EXPECT_DOUBLE_EQ(ledger[0].value("InQty").toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(ledger[0].value("InCostSum").toDouble(), 25.0);
        EXPECT_EQ(ledger[0].value("Client").toString(), "GYS01");
        EXPECT_TRUE(stockHolds());
    }

    // --- 5. A second receipt: goods from the picker (where the stock of the
    // first is seen) and from the code box --------------------------------------
    QTest::mouseClick(bill->BtAdd, Qt::LeftButton);
    ASSERT_EQ(bill->EditState, qv::DocState::Add);
    ASSERT_TRUE(bill->EditSupplier->hasFocus());
    typeHere(bill, QStringLiteral("GYS01"));
    typeKey(bill, Qt::Key_Return);
    typeKey(bill, Qt::Key_Return);  // the date stays
    typeKey(bill, Qt::Key_Return);  // no invoice number
    ASSERT_TRUE(bill->EditStorage->hasFocus());
    typeHere(bill, QStringLiteral("CK01"));
    // Six Enters: one looks up the warehouse and goes to the clerk, the other five pass clerk,
    // invoice kind, department, discount and remark into the lines.
    for (int i = 0; i < 6; ++i) typeKey(bill, Qt::Key_Return);
    ASSERT_TRUE(bill->DBGrid1->hasFocus());
    ASSERT_EQ(field(bill), "GoodsId");
    // Set inside the popup's handler. If the popup didn't open, its checks would not run and
    // nothing else would report it.
    bool stockSeen = false;
    onNextModal([&](QDialog* d) {
        auto* picker = qobject_cast<qv::TFrmFindGoodsA*>(d);
        ASSERT_NE(picker, nullptr) << "F5 in the goods cell opens the goods picker";
        activate(picker);
        EXPECT_EQ(picker->StorageNo, "CK01") << "the picker shows the header warehouse's stock";
        qv::DataSetModel* rows = picker->DataSource1;
        // Both goods are listed, although SP002 has not been received yet and has no stock.
        ASSERT_EQ(rows->rowCount(), 2);
        const int idColumn = rows->columnOfField("Id");
        const int qtyColumn = rows->columnOfField("Quantity");
        EXPECT_EQ(rows->index(0, idColumn).data().toString(), "SP001");
        // The edit role gives the number itself; the display text could be formatted.
        EXPECT_DOUBLE_EQ(rows->index(0, qtyColumn).data(Qt::EditRole).toDouble(), 10.0);
        // The click makes SP001 the current row, which the stock button then works on.
        QTest::mouseClick(picker->DBGridEh1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          picker->DBGridEh1->visualRect(rows->index(0, idColumn)).center());
        // The popup opens on top of the picker, so its handler is set from within the picker's
        // own, just before the button is clicked.
        onNextModal([&](QDialog* popup) {
            auto* stock = qobject_cast<qv::TFrmShowStock*>(popup);
            ASSERT_NE(stock, nullptr);
            QAbstractItemModel* m = stock->DBGrid1->model();
            ASSERT_EQ(m->rowCount(), 1);
            EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("总仓"));
            EXPECT_DOUBLE_EQ(m->index(0, 2).data(Qt::EditRole).toDouble(), 10.0);
            stockSeen = true;
            QTest::mouseClick(stock->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(picker->BtStock, Qt::LeftButton);
        // A double click on the row takes the goods.
        QTest::mouseDClick(picker->DBGridEh1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           picker->DBGridEh1->visualRect(rows->index(0, idColumn)).center());
    });
    typeKey(bill, Qt::Key_F5);
    EXPECT_TRUE(stockSeen);
    EXPECT_EQ(bill->logic().lines().valueAt(0, "GoodsId").toString(), "SP001");
    // Still 10, the stock of the first receipt: the line being entered counts only once it is
    // saved.
    EXPECT_EQ(bill->lbkcqty->text(), QStringLiteral("库存数量:10"));
    activate(bill);
    ASSERT_TRUE(bill->DBGrid1->hasFocus());
    ASSERT_EQ(field(bill), "Quantity") << "the chosen goods goes on to its quantity";
    typeIntoCell(bill, QStringLiteral("5"));
    typeIntoCell(bill, QStringLiteral("3"));
    // The second goods by its barcode in the code box.
    clickAndType(bill->EditCode, QStringLiteral("6901234"));
    QTest::keyClick(bill->EditCode, Qt::Key_Return);
    EXPECT_TRUE(bill->EditCode->text().isEmpty());
    ASSERT_EQ(bill->logic().lines().recordCount(), 2) << "the code box adds a line";
    EXPECT_EQ(bill->logic().lines().valueAt(1, "GoodsId").toString(), "SP002");
    // A line added from the code box starts with quantity 1, which is overwritten with 4 further
    // down.
    EXPECT_DOUBLE_EQ(bill->logic().lines().valueAt(1, "Quantity").toDouble(), 1.0);
    // The same goods again in the code box: refused, nothing added.
    clickAndType(bill->EditCode, QStringLiteral("SP001"));
    QTest::keyClick(bill->EditCode, Qt::Key_Return);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此商品已经加入单据了")});
    EXPECT_EQ(bill->logic().lines().recordCount(), 2);
    EXPECT_TRUE(bill->EditCode->text().isEmpty());
    // The expected refusal is cleared, or the check after the save would take it for a new
    // message.
    msgs().clear();
    clickCell(bill, 1, "Quantity");
    ASSERT_TRUE(bill->DBGrid1->hasFocus());
    ASSERT_EQ(field(bill), "Quantity");
    typeIntoCell(bill, QStringLiteral("4"));
    typeIntoCell(bill, QStringLiteral("1.5"));
    // Quantity 5 + 4 = 9, and sum 5 * 3 + 4 * 1.5 = 21.
    EXPECT_EQ(bill->Edit1->text(), "9");
    EXPECT_EQ(bill->Edit2->text(), "21");
    QTest::mouseClick(bill->BtSave, Qt::LeftButton);
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();
    ASSERT_EQ(bill->EditState, qv::DocState::Browse);
    const QString second = bill->EditNo->text();
    EXPECT_NE(second, first);
    EXPECT_EQ(count("DetailGsIn", "BillNo = :b", {{"b", second}}), 2);
    // Both receipts add up: 10 + 5 = 15 pieces at 25 + 15 = 40. SP002 has only this receipt, 4
    // pieces at 6.
    EXPECT_DOUBLE_EQ(stockQty("SP001", "CK01"), 15.0);
    EXPECT_DOUBLE_EQ(stockCost("SP001", "CK01"), 40.0);
    EXPECT_DOUBLE_EQ(stockQty("SP002", "CK01"), 4.0);
    EXPECT_DOUBLE_EQ(stockCost("SP002", "CK01"), 6.0);
    // One ledger row per saved goods line: one from the first receipt and two from this one.
    EXPECT_EQ(count("GsInOutDlt", "OpType = :t", {{"t", QStringLiteral("进货入仓")}}), 3);
    EXPECT_TRUE(stockHolds());

    // --- 6. A third receipt: a code typed in part opens the picker with it;
    // the save clicked while the price is still being typed ----------------------
    QTest::mouseClick(bill->BtAdd, Qt::LeftButton);
    ASSERT_EQ(bill->EditState, qv::DocState::Add);
    // The supplier by a part of its name: no such code or name, so the
    // supplier picker opens with the text; Enter twice takes its row.
    QString supplierPickerText;
    onNextModal([&](QDialog* d) {
        activate(d);
        auto* search = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_NE(search, nullptr);
        supplierPickerText = search->text();
        EXPECT_TRUE(search->hasFocus());
        typeKey(d, Qt::Key_Return);
        typeKey(d, Qt::Key_Return);
    });
    typeHere(bill, QStringLiteral("华东"));
    typeKey(bill, Qt::Key_Return);
    // Compared outside the handler, so that a picker that didn't open leaves the text empty and
    // fails here.
    EXPECT_EQ(supplierPickerText, QStringLiteral("华东"));
    activate(bill);
    EXPECT_EQ(bill->EditSupplier->Hint(), "GYS01");
    EXPECT_EQ(bill->EditSupplier->text(), QStringLiteral("华东五金"));
    ASSERT_TRUE(bill->DateTime->hasFocus()) << "on to the date";
    // Two Enters pass the date and the empty invoice number.
    for (int i = 0; i < 2; ++i) typeKey(bill, Qt::Key_Return);
    ASSERT_TRUE(bill->EditStorage->hasFocus());
    typeHere(bill, QStringLiteral("总仓"));  // the warehouse by its name
    typeKey(bill, Qt::Key_Return);
    EXPECT_EQ(bill->EditStorage->Hint(), "CK01");
    // One Enter fewer than in section 5, because the warehouse's own was sent above to check its
    // lookup.
    for (int i = 0; i < 5; ++i) typeKey(bill, Qt::Key_Return);
    ASSERT_TRUE(bill->DBGrid1->hasFocus());
    QString pickerStartedWith;
    // Starts at -1, so a picker that didn't open can't be confused with one that found no goods.
    int pickerRows = -1;
    onNextModal([&](QDialog* d) {
        auto* picker = qobject_cast<qv::TFrmFindGoodsA*>(d);
        ASSERT_NE(picker, nullptr);
        activate(picker);
        pickerStartedWith = picker->Edit1->text();
        pickerRows = picker->DataSource1->rowCount();
        // Enter in the search box goes to the list, Enter there takes its row.
        EXPECT_TRUE(picker->Edit1->hasFocus()) << "the picker opens in its search box";
        typeKey(picker, Qt::Key_Return);
        EXPECT_TRUE(picker->DBGridEh1->hasFocus());
        typeKey(picker, Qt::Key_Return);
    });
    // "SP00" is no complete code but begins both SP001 and SP002, so the picker opens with two
    // rows and Enter takes the first, SP001.
    typeIntoCell(bill, QStringLiteral("SP00"));
    EXPECT_EQ(pickerStartedWith, "SP00");
    EXPECT_EQ(pickerRows, 2);
    EXPECT_EQ(bill->logic().lines().valueAt(0, "GoodsId").toString(), "SP001");
    // Back from the picker the grid has the focus, on the quantity.
    activate(bill);
    ASSERT_TRUE(bill->DBGrid1->hasFocus());
    ASSERT_EQ(field(bill), "Quantity");
    typeIntoCell(bill, QStringLiteral("2"));
    ASSERT_EQ(field(bill), "Price");
    // Sent by hand and not through typeIntoCell(), whose Enter would finish the cell. The "3" must
    // still be in an open editor when the save is clicked, so the save has to take it over first.
    QTest::sendKeyEvent(QTest::Click, bill->DBGrid1, Qt::Key_unknown, QStringLiteral("3"), Qt::NoModifier);
    ASSERT_NE(QApplication::focusWidget(), bill->DBGrid1) << "the price's editor is open";
    QTest::mouseClick(bill->BtSave, Qt::LeftButton);
    ASSERT_TRUE(msgs().shown().isEmpty()) << shownMessages();
    ASSERT_EQ(bill->EditState, qv::DocState::Browse);
    const QString third = bill->EditNo->text();
    const QList<qv::Row> thirdLines = db().rows("SELECT * FROM DetailGsIn WHERE BillNo = :b", {{"b", third}});
    ASSERT_EQ(thirdLines.size(), 1);
    EXPECT_DOUBLE_EQ(thirdLines[0].value("Quantity").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(thirdLines[0].value("Price").toDouble(), 3.0) << "the price typed last is saved";
    // 15 + 2 = 17 pieces, and 40 + 2 * 3 = 46. A cost of 40 here would mean that the price in the
    // open editor was lost.
    EXPECT_DOUBLE_EQ(stockQty("SP001", "CK01"), 17.0);
    EXPECT_DOUBLE_EQ(stockCost("SP001", "CK01"), 46.0);
    EXPECT_TRUE(stockHolds());

    // --- 7. The goods picker on its own: every warehouse's stock ---------------
    {
        // A local object with the receipt window as its parent: the block ends it before that
        // window closes, so the parent doesn't delete it a second time. No warehouse is set,
        // unlike when F5 opens it from a receipt.
        qv::TFrmFindGoodsA picker(bill);
        qv::Row seen;
        qvtest::runModal(picker, [&] {
            activate(&picker);
            EXPECT_TRUE(picker.StorageNo.isEmpty());
            clickAndType(picker.Edit1, QStringLiteral("SP001"));
            typeKey(&picker, Qt::Key_Return);
            EXPECT_TRUE(picker.DBGridEh1->hasFocus()) << "Enter in the search box goes to the list";
            ASSERT_EQ(picker.DataSource1->rowCount(), 1);
            onNextModal([&](QDialog* popup) {
                auto* stock = qobject_cast<qv::TFrmShowStock*>(popup);
                ASSERT_NE(stock, nullptr);
                QAbstractItemModel* m = stock->DBGrid1->model();
                ASSERT_EQ(m->rowCount(), 1);
                // The values are copied out while the popup is open and checked after both dialogs
                // have closed. If the popup didn't open, the row stays empty and those checks
                // fail.
                seen = {{"goods", m->index(0, 0).data()},
                        {"storage", m->index(0, 1).data()},
                        {"qty", m->index(0, 2).data(Qt::EditRole)}};
                typeKey(stock, Qt::Key_Escape);
            });
            // Returns once Escape has closed the popup, so the next Escape goes to the picker and
            // lets runModal() finish.
            QTest::mouseClick(picker.BtStock, Qt::LeftButton);
            typeKey(&picker, Qt::Key_Escape);
        });
        EXPECT_EQ(seen.value("goods").toString(), "SP001");
        EXPECT_EQ(seen.value("storage").toString(), QStringLiteral("总仓"));
        EXPECT_DOUBLE_EQ(seen.value("qty").toDouble(), 17.0);
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << shownMessages();

    // The day's work done, the window closes without a question.
    QPointer<qv::TFrmBillIn> closing(bill);
    QTest::mouseClick(bill->BtExit, Qt::LeftButton);
    // Closing may delete the window or only hide it. The guarded pointer accepts either and avoids
    // touching a deleted window.
    EXPECT_TRUE(!closing || !closing->isVisible());
    EXPECT_TRUE(msgs().shown().isEmpty()) << shownMessages();
}

}  // namespace
