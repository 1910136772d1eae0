// The single-warehouse document windows: header, entry, saving, copying,
// deleting and printing, the recipe pull, and the six menu items.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include "components/controls/number_edit_widget.h"
#include <QTemporaryDir>
#include <QTest>

#include "../masterdata/picker_test_support.h"
#include "bill_window_fixture.h"
#include "documents/find_bill_dialog.h"
#include "masterdata/goods_multi_picker_dialog.h"
#include "masterdata/goods_stock_dialog.h"
#include "foundation/dataset_model.h"
#include "components/report/print_formats.h"
#include "components/report/report_engine.h"
#include "../components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/document_registration_ui.h"
#include "documents/recipe_chooser_dialog.h"
#include <QTableWidget>
#include "documents/single_stock_window.h"
#include "foundation/data_modules.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"

namespace DocState = qv::DocState;
using qv::Messages;
using qv::TFrmBillSingleStock;

namespace {

// A member window whose modal dialogs are scripted.
template <class W>
class Scripted : public W {
public:
    // The scripted reply to the cost price question; left empty it acts as a cancelled dialog.
    std::optional<double> costAnswer;
    // Counts the questions, so a test can tell a save that asked and was cancelled from one that
    // did not ask.
    int costAsked = 0;
    // Works the recipe dialog in the user's place. It runs while the dialog is shown and may
    // choose, cancel or do nothing.
    std::function<void(qv::TFrmSelectMixBill&)> onMix;

protected:
    // Takes the place of the real dialog, which would wait for a user; the goods and the warehouse
    // asked about are not looked at.
    std::optional<double> askCostPrice(const QString&, const QString&) override {
        ++costAsked;
        return costAnswer;
    }
    // Shows the dialog without a modal loop, lets the script act on it, then closes it if it is
    // still open. The pull goes ahead only if a recipe number was chosen, so cancelling and doing
    // nothing both end as a refusal.
    bool execSelectMixBill(qv::TFrmSelectMixBill& dialog) override {
        dialog.show();
        if (onMix) onMix(dialog);
        if (dialog.isVisible()) dialog.close();
        return !dialog.MixBillNo.isEmpty();
    }
};

// Opens the document windows on their own, without the main window, and drives them through their
// real widgets. The menu tests further down build on it.
class SingleStockWindowTest : public qvtest::BillWindowFixture {
protected:
    // Decimals are fixed so that expected figures such as 2.35 and 7.05 do not hang on a default.
    // A message without a queued answer gets Ok, so no test waits for a click. Registering the
    // windows is what lets tests create them by class name through the command registry.
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        s.QuantityDecimals = 2;
        db().execute("UPDATE Storage SET Name = '一号库' WHERE Id = 'CK1'");
        msgs().setFallback(Messages::Button::Ok);
        qv::registerDocumentWindows();
    }

    template <class W>
    std::unique_ptr<Scripted<W>> open() {
        // The window has no parent, so the returned pointer is its owner and closes it at the end
        // of the test.
        auto w = std::make_unique<Scripted<W>>();
        w->show();
        return w;
    }

    // Enters a value through the model under the edit role, without opening an editor. The result
    // is false when the model refuses the value.
    static bool type(TFrmBillSingleStock* w, int row, const QString& field, const QString& text) {
        auto* m = w->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }

    // The warehouse typed into the header and confirmed with Enter.
    static void chooseStorage(TFrmBillSingleStock* w, const QString& text) {
        // Enter is what turns the typed code into a chosen warehouse; afterwards the box shows the
        // name, 一号库 for CK1. The old text is cleared first so that the keys do not join it.
        w->EditStorage->setFocus();
        w->EditStorage->clear();
        QTest::keyClicks(w->EditStorage, text);
        QTest::keyClick(w->EditStorage, Qt::Key_Return);
    }

    // A line typed: goods, quantity, price.
    static void typeLine(TFrmBillSingleStock* w, int row, const QString& goods, const QString& qty,
                         const QString& price) {
        // Adds a line only when the wanted row is not there yet, so the same helper serves an
        // empty document and one that already has a first line.
        if (w->linesModel()->rowCount() <= row) w->lineEntry().appendLine();
        // Goods come first because choosing them can fill in a default price; the price typed last
        // then replaces it. A failed assertion here leaves the helper alone, not the test that
        // called it.
        ASSERT_TRUE(type(w, row, "GoodsId", goods));
        ASSERT_TRUE(type(w, row, "Quantity", qty));
        ASSERT_TRUE(type(w, row, "Price", price));
    }

    // A cell typed by keys: the first key opens the cell's editor, the rest
    // go into it, Enter finishes the cell.
    static void typeIntoCell(TFrmBillSingleStock* w, int row, const QString& field, const QString& text) {
        auto* m = w->linesModel();
        const QModelIndex at = m->index(row, m->columnOfField(field));
        ASSERT_TRUE(at.isValid()) << field.toStdString();
        // Qt reports a focus widget only for the active window, and the editor is looked up by
        // focus below.
        QApplication::setActiveWindow(w->window());
        w->DBGrid1->setFocus();
        w->DBGrid1->setCurrentIndex(at);
        // The key code is unknown and the character travels as the event's text, so the same call
        // works for letters and digits alike.
        QTest::sendKeyEvent(QTest::Click, w->DBGrid1, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
        QWidget* editor = QApplication::focusWidget();
        // If focus did not land inside the grid, the visible line edit in its viewport is taken
        // instead. Without an editor from either way the helper stops, since the remaining keys
        // would go nowhere.
        if (!editor || !w->DBGrid1->isAncestorOf(editor))
            for (QLineEdit* e : w->DBGrid1->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) editor = e;
        ASSERT_TRUE(editor && w->DBGrid1->isAncestorOf(editor)) << "typing opens the cell's editor";
        // The first character went in when the editor opened. A one-character text such as "2"
        // leaves nothing to type here, and Enter follows directly.
        qvtest::typeText(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Reads the lines held by the window's logic, not the text in the grid. An empty value comes
    // out as 0, so a test for an empty price must ask valueAt itself.
    double lineValue(TFrmBillSingleStock* w, int row, const char* field) {
        return w->logic().lines().valueAt(row, QString::fromLatin1(field)).toDouble();
    }
};

TEST_F(SingleStockWindowTest, OtherReceiptSavedCopiedAndDeleted) {
    setStock("G1", "CK1", 6, 3.33, 20);
    auto w = open<qv::TFrmBillOtherIn>();
    ASSERT_EQ(w->EditState, DocState::Add);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("其他入仓单"));
    EXPECT_EQ(w->EditType->currentText(), QStringLiteral("报溢"));
    // A type typed by hand is stored as typed.
    w->EditType->setEditText(QStringLiteral("盘盈"));
    chooseStorage(w.get(), "CK1");
    EXPECT_EQ(w->EditStorage->text(), QStringLiteral("一号库"));
    w->EditClerk->setText("E01");
    // Setting text alone does not look up the clerk; this call resolves the code, and the Brief
    // checked below then carries the name.
    w->EditClerk->lookupText();
    typeLine(w.get(), 0, "G1", "4", "5");
    EXPECT_DOUBLE_EQ(lineValue(w.get(), 0, "Sums"), 20);

    // 4 pieces enter at the warehouse's 3.33, so the cost sum grows by 13.32 from 20 to 33.32,
    // whatever price was typed.
    w->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join("|").toStdString();
    const QString no = w->logic().EditNo;
    ASSERT_TRUE(no.startsWith("QJ")) << no.toStdString();
    EXPECT_EQ(db().scalar("SELECT TypeIn FROM GoodsOtherIn WHERE BillNo = :b", {{"b", no}}).toString(),
              QStringLiteral("盘盈"));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 33.32);
    EXPECT_EQ(db().scalar("SELECT Brief FROM GsInOutDlt WHERE BillNo = :b", {{"b", no}}).toString(),
              QStringLiteral("入库【螺丝】 仓库:一号库:张三"));

    // The copy is a new document at the current cost.
    w->BtCopy->click();
    ASSERT_EQ(w->EditState, DocState::Add);
    // The hand-typed type must survive the copy too, although it is not the window's starting
    // value.
    EXPECT_EQ(w->EditType->currentText(), QStringLiteral("盘盈"));
    w->BtSave->click();
    const QString copy = w->logic().EditNo;
    ASSERT_TRUE(copy.startsWith("QJ") && copy != no) << copy.toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 14);

    // The window stands on the copy, so the copy is what goes: stock falls from 14 back to 10 and
    // one document is left.
    w->BtDelete->click();
    EXPECT_EQ(count("GoodsOtherIn"), 1);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_EQ(w->EditState, DocState::Browse);
}

TEST_F(SingleStockWindowTest, OtherIssueWarnsOnLeavingTheQuantityAndRefusesTooLittleStock) {
    setStock("G1", "CK1", 2, 2, 4);
    auto w = open<qv::TFrmBillOtherOut>();
    EXPECT_EQ(w->EditType->currentText(), QStringLiteral("报损"));
    // Without a warehouse the other issue says nothing.
    typeLine(w.get(), 0, "G1", "3", "2");
    // Calls the handler for leaving the quantity column directly, so the test does not depend on
    // moving the cell by keys.
    w->DBGrid1ColExit("Quantity");
    EXPECT_TRUE(msgs().shown().isEmpty());
    chooseStorage(w.get(), "CK1");
    w->DBGrid1ColExit("Quantity");
    ASSERT_EQ(msgs().shown().size(), 1);
    // The warning on leaving the cell breaks its text with \r, the refusal at save with \n. The
    // two are separate messages and are compared exactly.
    EXPECT_EQ(msgs().lastText(), "G1 库存数量不足!\r库存为:2,少了1");
    EXPECT_EQ(msgs().shown()[0].icon, Messages::Icon::Error);

    msgs().clear();
    w->BtSave->click();
    EXPECT_EQ(msgs().lastText(), "G1 库存数量不足!\n库存为:2,少了1");
    EXPECT_EQ(count("GoodsOtherOut"), 0);
    // A refused save leaves the window in add state with its line, ready to be corrected.
    EXPECT_EQ(w->EditState, DocState::Add);

    // The stock popup shows the header warehouse's stock.
    w->PopupMenu4Popup();
    EXPECT_EQ(w->NStock->text(), QStringLiteral("库存数量:2"));
}

TEST_F(SingleStockWindowTest, MaterialIssueWarnsWithoutAWarehouseAndKeepsThePrice) {
    auto w = open<qv::TFrmBillMatOut>();
    // This member has no type box at all, so the pointer is null and code shared by the windows
    // must check it before use.
    EXPECT_EQ(w->EditType, nullptr);
    EXPECT_TRUE(w->BtOrder->isVisibleTo(w.get()));
    EXPECT_EQ(w->BtOrder->text(), QStringLiteral("调配料单(&L)"));
    w->lineEntry().appendLine();
    ASSERT_TRUE(type(w.get(), 0, "GoodsId", "G1"));
    // No stock row: the price stays empty (the goods' InPrice is not used).
    EXPECT_TRUE(w->logic().lines().valueAt(0, "Price").isNull());
    ASSERT_TRUE(type(w.get(), 0, "Quantity", "3"));
    w->DBGrid1ColExit("Quantity");
    // Without a warehouse the material issue does warn, where the other issue in the test above
    // keeps silent.
    EXPECT_EQ(msgs().lastText(), "G1 没有库存数量!");
}

TEST_F(SingleStockWindowTest, RecipePullFillsTheEmptyLineAndDoublesOnASecondPull) {
    setStock("G1", "CK1", 100, 2.346, 234.6);
    db().execute("INSERT INTO GoodsMix (BillNo, ProcGoodsId, ProcQty, OriginalNo) VALUES ('PL1', 'G3', 5, 'R-1')");
    db().execute("INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, Quantity, Sums) VALUES "
                 "('PL1', 1, 'G1', 0.3, 1), ('PL1', 2, 'G2', 0.123456, 1)");
    auto w = open<qv::TFrmBillMatOut>();
    chooseStorage(w.get(), "CK1");
    int shown = 0;
    // Each pull finds the one recipe, asks for 2 and confirms. The recipe makes 5, so G1 comes out
    // as 0.3 x 5 x 2 = 3.
    w->onMix = [&](qv::TFrmSelectMixBill& d) {
        ++shown;
        ASSERT_EQ(d.dbgrid1->model()->rowCount(), 1);
        d.EditQty->setText("2");
        d.dbgrid1->setCurrentIndex(d.dbgrid1->model()->index(0, 0));
        d.bt_ok->click();
    };
    // The blank line is there to be used up: two recipe lines leave two rows and not three.
    w->lineEntry().appendLine();
    w->BtOrder->click();
    ASSERT_EQ(w->linesModel()->rowCount(), 2);
    EXPECT_EQ(w->logic().lines().valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_DOUBLE_EQ(lineValue(w.get(), 0, "Quantity"), 3);
    EXPECT_DOUBLE_EQ(lineValue(w.get(), 0, "Price"), 2.35);
    EXPECT_DOUBLE_EQ(lineValue(w.get(), 0, "Sums"), 7.05);
    EXPECT_DOUBLE_EQ(lineValue(w.get(), 1, "Quantity"), 0.123456 * 10);
    w->BtOrder->click();
    // A second pull adds its lines again and does not merge them with the equal goods above.
    EXPECT_EQ(w->linesModel()->rowCount(), 4);
    EXPECT_EQ(shown, 2);

    // Cancelled: nothing pulled. Outside add and edit: refused.
    w->onMix = [](qv::TFrmSelectMixBill& d) { d.bt_cancel->click(); };
    w->BtOrder->click();
    EXPECT_EQ(w->linesModel()->rowCount(), 4);
    w->BtClose->click();
    ASSERT_EQ(w->EditState, DocState::Browse);
    msgs().clear();
    // Calls the handler itself, so its own state check is reached whether or not the button can be
    // pressed while browsing.
    w->BtOrderClick();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请确认在新增或修改状态才可以使用此功能!"));
}

TEST_F(SingleStockWindowTest, MaterialReturnPopupShowsTheLineOwnWarehouse) {
    setStock("G1", "CK2", 7, 2, 14);
    auto w = open<qv::TFrmBillMatIn>();
    chooseStorage(w.get(), "CK1");
    typeLine(w.get(), 0, "G1", "1", "2");
    // The line is moved to CK2 after the header chose CK1. G1 has stock in CK2 alone, so a 7 in
    // the popup proves that the line's warehouse was asked.
    ASSERT_TRUE(type(w.get(), 0, "StorageNo", "CK2"));
    w->PopupMenu4Popup();
    EXPECT_EQ(w->NStock->text(), QStringLiteral("库存数量:7"));
}

TEST_F(SingleStockWindowTest, BorrowingWindowsStartTheirTypesAndKeepTheCounterParty) {
    db().execute("UPDATE Operationer SET Department = '销售部' WHERE Id = 'E01'");
    auto in = open<qv::TFrmBillBorrIn>();
    EXPECT_EQ(in->EditType->currentText(), QStringLiteral("借入"));
    // The department field is relabelled here, as it holds the other party for goods borrowed or
    // lent.
    EXPECT_EQ(in->LbDept->text(), QStringLiteral("对方单位:"));
    EXPECT_EQ(in->EditOriginal->maxLength(), 15);
    in->BtClose->click();
    // Browsing without a bill: the type box stays empty.
    EXPECT_TRUE(in->EditType->currentText().isEmpty());
    auto out = open<qv::TFrmBillBorrOut>();
    EXPECT_EQ(out->EditType->currentText(), QStringLiteral("借出"));
    // The list offers two types, and the window starts on the one for lending.
    EXPECT_EQ(out->EditType->count(), 2);
}

TEST_F(SingleStockWindowTest, RedReversalsAreShownButNeverEditedCopiedOrDeleted) {
    setStock("G1", "CK1", 10, 2, 20);
    for (const qv::SingleStockKind& k : qv::singleStockKinds()) {
        SCOPED_TRACE(k.prefix.toStdString());
        // Made through the registry by class name, so the entry in the kinds table and the
        // registration are tested together. No parent is passed, so the unique_ptr owns the
        // window.
        std::unique_ptr<TFrmBillSingleStock> w(static_cast<TFrmBillSingleStock*>(
            qv::commands().windowFactory(k.windowClass)(nullptr)));
        ASSERT_TRUE(w);
        w->show();
        chooseStorage(w.get(), "CK1");
        typeLine(w.get(), 0, "G1", "1", "2");
        w->BtSave->click();
        const QString no = w->logic().EditNo;
        ASSERT_TRUE(no.startsWith(k.prefix)) << msgs().texts().join("|").toStdString();
        db().execute(QString("UPDATE %1 SET isRed = 1 WHERE BillNo = :b").arg(k.masterTable), {{"b", no}});
        // The flag was changed behind the window's back; loading the document again is what makes
        // the window see it.
        ASSERT_TRUE(w->LocateBillFromQuery(no));
        // Whether a reversal turns the grid red differs by kind and is read from the table.
        EXPECT_EQ(w->DBGrid1->styleSheet().contains("red"), k.redGrid);
        for (QPushButton* b : {w->BtEdit, w->BtCopy, w->BtDelete}) {
            // A disabled button ignores click(), so each is enabled by force to reach the refusal
            // inside its handler. That refusal must show one message and leave the window
            // browsing.
            b->setEnabled(true);
            msgs().clear();
            b->click();
            EXPECT_EQ(msgs().shown().size(), 1) << b->objectName().toStdString();
            EXPECT_TRUE(msgs().lastText().startsWith(QStringLiteral("此单是红冲单"))) << msgs().lastText().toStdString();
            EXPECT_EQ(w->EditState, DocState::Browse);
        }
        EXPECT_EQ(count(k.masterTable, "BillNo = :b", {{"b", no}}), 1);
    }
}

TEST_F(SingleStockWindowTest, HiddenAmountTotalIsStillStored) {
    // The right is taken away before the window opens, and the total's box is then hidden. The
    // total must still be worked out and stored: 2 x 3.5 = 7.
    refuseRight("SysCostPrice", "RRun");
    setStock("G1", "CK1", 10, 2, 20);
    auto w = open<qv::TFrmBillOtherOut>();
    EXPECT_FALSE(w->Edit2->isVisibleTo(w.get()));
    chooseStorage(w.get(), "CK1");
    typeLine(w.get(), 0, "G1", "2", "3.5");
    w->BtSave->click();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT TotalSum FROM GoodsOtherOut").toDouble(), 7);
}

TEST_F(SingleStockWindowTest, CostPriceAskedThroughTheWindow) {
    auto w = open<qv::TFrmBillOtherIn>();
    chooseStorage(w.get(), "CK1");
    typeLine(w.get(), 0, "G1", "4", "3");
    w->BtSave->click();
    EXPECT_EQ(w->costAsked, 1);
    // Cancelling ends the save without a message and without a document, but the typed line stays,
    // so the same window can save again once a price is given. It then enters at 4 x 5 = 20.
    EXPECT_EQ(count("GoodsOtherIn"), 0);
    EXPECT_TRUE(msgs().shown().isEmpty());
    w->costAnswer = 5.0;
    w->BtSave->click();
    EXPECT_EQ(count("GoodsOtherIn"), 1);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
}

TEST_F(SingleStockWindowTest, EachKindPrintsItsDocumentToPdf) {
    // The account set's name is written to the database as the session has it, and a report title
    // is added for the print formats to use.
    db().execute("UPDATE AcctInfo SET Acctname = :a, ReportTitle = :t",
                 {{"a", qv::session().CurrentAcctName}, {"t", QStringLiteral("测试贸易有限公司")}});
    setStock("G1", "CK1", 10, 2, 20);
    for (const qv::SingleStockKind& k : qv::singleStockKinds()) {
        SCOPED_TRACE(k.prefix.toStdString());
        std::unique_ptr<TFrmBillSingleStock> w(static_cast<TFrmBillSingleStock*>(
            qv::commands().windowFactory(k.windowClass)(nullptr)));
        w->show();
        chooseStorage(w.get(), "CK1");
        w->EditDept->setText(QStringLiteral("仓储部"));
        typeLine(w.get(), 0, "G1", "2", "3.5");
        w->BtSave->click();
        const QString no = w->logic().EditNo;
        ASSERT_TRUE(no.startsWith(k.prefix));
        // The job carries the statements for header and lines with their parameters. The test runs
        // them through the report engine, so statement and print format have to fit each other.
        const qv::BillPrintJob job = w->printJob();
        const auto data = qv::report::PrintFormatManager::loadPrintData(
            db(), job.master.sql, job.master.params, job.detail.sql, job.detail.params, qv::session().CurrentAcctName);
        qv::report::PrintFormatManager formats(db(), qv::session().AppPath, k.reportClass);
        qv::report::ReportTemplate t;
        QString error;
        ASSERT_TRUE(formats.loadFormat(k.reportClass, &t, &error)) << error.toStdString();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("bill.pdf");
        ASSERT_TRUE(qv::report::writePdf(qv::report::prepareReport(t, data), pdf, &error)) << error.toStdString();
        const QStringList pages = qvtest::pdfPages(pdf);
        // An empty list means that the text could not be read from the PDF; more than one page
        // means that a one-line document no longer fits its form.
        ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
        // Number, goods name, department and the amount 2 x 3.5 as 7.00 cover both the header and
        // the line part of the form.
        for (const QString& s : {no, QStringLiteral("螺丝"), QStringLiteral("仓储部"), QStringLiteral("7.00")})
            EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
    }
}

// Through the main window: each menu item opens its member.
class SingleStockMenuTest : public SingleStockWindowTest {
protected:
    void SetUp() override {
        SingleStockWindowTest::SetUp();
        db().execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
        qv::registerDocumentWindows();
        // The user left by the base fixture is cleared so that the main window goes through its
        // login, which the replaced dialog answers as admin.
        qv::session().CurrentUserCode.clear();
        qv::TFrmMain::loginDialog() = [] { return qv::LoginCheck(qv::db()).login("admin", {}); };
        qv::TFrmMain::businessDateDialog() = [] {};
        main_ = std::make_unique<qv::TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        // Runs the event loop until the session is open. The macro returns from its function on
        // failure, and the lambda keeps that return to itself.
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
        msgs().clear();
    }
    void TearDown() override {
        // Closing may ask about unsaved documents; Yes lets every window go. Deferred deletes are
        // then carried out before the base fixture is torn down, so no window outlives what it was
        // using.
        msgs().setFallback(Messages::Button::Yes);
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The dialog hooks are static and would carry over into the next test if they were left
        // set.
        qv::TFrmMain::loginDialog() = nullptr;
        qv::TFrmMain::businessDateDialog() = nullptr;
        SingleStockWindowTest::TearDown();
    }
    std::unique_ptr<qv::TFrmMain> main_;
};

TEST_F(SingleStockMenuTest, EachMenuItemOpensItsWindowWhereADocumentIsTypedSavedFoundCopiedAndDeleted) {
    setStock("G1", "CK1", 10, 2, 20);
    // Matches the stock row set above, so opening stock and current stock agree before stockHolds
    // is asked.
    db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES ('G1', 'CK1', 10, 2, 20)");
    struct Item {
        const char* item;
        const char* windowClass;
        const char* title;
    };
    const Item items[] = {{"NOtherIn", "TFrmBillOtherIn", "其他入库"},  {"NOtherOut", "TFrmBillOtherOut", "其他出库"},
                          {"NMatOut", "TFrmBillMatOut", "领料出库"},    {"NMatIn", "TFrmBillMatIn", "退料入库"},
                          {"NBorrIn", "TFrmBillBorrIn", "借货入库"},    {"NBorrOut", "TFrmBillBorrOut", "借货出库"}};
    for (const auto& [item, windowClass, title] : items) {
        SCOPED_TRACE(item);
        main_->menuAction(QString::fromLatin1(item))->trigger();
        auto* w = qobject_cast<TFrmBillSingleStock*>(main_->findMdiChild(QString::fromLatin1(windowClass)));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->kind().windowClass, QString::fromLatin1(windowClass));
        // The window's caption is its module's name.
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(title));
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub && sub->mdiArea());
        // The document's window is made the active one before keys are sent to it.
        sub->mdiArea()->setActiveSubWindow(sub);
        ASSERT_EQ(w->EditState, DocState::Add);
        const qv::SingleStockKind& k = w->kind();
        // Taken per item, because the first document of each kind stays and shifts the stock for
        // the next.
        const double before = stockQty("G1", "CK1");

        // Typed: the warehouse into the header, goods, quantity and price
        // into the line's cells.
        chooseStorage(w, "CK1");
        if (w->linesModel()->rowCount() == 0) w->lineEntry().appendLine();
        typeIntoCell(w, 0, "GoodsId", "G1");
        typeIntoCell(w, 0, "Quantity", "2");
        typeIntoCell(w, 0, "Price", "3");
        EXPECT_DOUBLE_EQ(lineValue(w, 0, "Sums"), 6);
        w->BtSave->click();
        const QString no = w->logic().EditNo;
        ASSERT_TRUE(no.startsWith(k.prefix)) << msgs().texts().join("|").toStdString();
        ASSERT_EQ(w->EditState, DocState::Browse);
        // Signed on purpose: 2 for kinds that bring goods in, -2 for those that take them out. The
        // later checks hold for both: a receipt from 10 goes to 12, its copy to 14, and deleting
        // the copy returns to 12.
        const double moved = stockQty("G1", "CK1") - before;
        EXPECT_NE(moved, 0);

        // Found through the find dialog.
        qvtest::onNextModal([&](QDialog* d) {
            auto* find = qobject_cast<qv::TFrmFindBill*>(d);
            ASSERT_TRUE(find);
            ASSERT_EQ(find->DSFind->rowCount(), 1);
            find->DBGrid1->setCurrentIndex(find->DSFind->index(0, 0));
            find->bt_ok->click();
        });
        w->BtFind->click();
        EXPECT_EQ(w->EditNo->text(), no);
        EXPECT_EQ(w->EditStorage->text(), QStringLiteral("一号库"));
        ASSERT_EQ(w->linesModel()->rowCount(), 1);

        // Copied under a new number, moving the stock once more.
        w->BtCopy->click();
        ASSERT_EQ(w->EditState, DocState::Add);
        w->BtSave->click();
        const QString copy = w->logic().EditNo;
        ASSERT_TRUE(copy.startsWith(k.prefix) && copy != no) << msgs().texts().join("|").toStdString();
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), before + 2 * moved);

        // The copy deleted: its stock goes back, the first stays.
        w->BtDelete->click();
        EXPECT_EQ(count(k.masterTable, "BillNo = :b", {{"b", copy}}), 0);
        EXPECT_EQ(count(k.masterTable, "BillNo = :b", {{"b", no}}), 1);
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), before + moved);
        EXPECT_TRUE(stockHolds());

        // The same item brings the same window back.
        main_->menuAction(QString::fromLatin1(item))->trigger();
        // The pointer must be the same, so triggering the item again does not open a second
        // window.
        EXPECT_EQ(main_->findMdiChild(QString::fromLatin1(windowClass)), w);
        // The window is closed and its deferred delete carried out here, so the next item starts
        // without it.
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The other issue's goods come from the goods picker, opened by F5 in the
// goods cell: it shows the stock of the header's warehouse, and its stock
// popup the stock of every warehouse.
TEST_F(SingleStockMenuTest, OtherIssueTakesGoodsFromThePickerThatShowsTheStock) {
    setStock("G1", "CK1", 10, 2, 20);
    main_->menuAction("NOtherOut")->trigger();
    auto* w = qobject_cast<TFrmBillSingleStock*>(main_->findMdiChild("TFrmBillOtherOut"));
    ASSERT_TRUE(w);
    chooseStorage(w, "CK1");
    if (w->linesModel()->rowCount() == 0) w->lineEntry().appendLine();
    auto* m = w->linesModel();
    w->DBGrid1->setFocus();
    w->DBGrid1->setCurrentIndex(m->index(0, m->columnOfField("GoodsId")));
    // The checks live in callbacks that might not run at all; this flag proves that the inner one
    // was reached.
    bool stockSeen = false;
    qvtest::onNextModal([&](QDialog* d) {
        auto* picker = qobject_cast<qv::TFrmFindGoodsA*>(d);
        ASSERT_TRUE(picker) << "F5 in the goods cell opens the goods picker";
        // The picker has to be told the header's warehouse, since the quantity it lists is the
        // stock there.
        EXPECT_EQ(picker->StorageNo, "CK1");
        qv::DataSetModel* rows = picker->DataSource1;
        int row = -1;
        // The row is searched by code, so the test does not rely on the order of the list; -1 left
        // over means that G1 is missing.
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->index(r, rows->columnOfField("Id")).data().toString() == "G1") row = r;
        ASSERT_GE(row, 0);
        EXPECT_DOUBLE_EQ(rows->index(row, rows->columnOfField("Quantity")).data(Qt::EditRole).toDouble(), 10);
        picker->DBGridEh1->setCurrentIndex(rows->index(row, rows->columnOfField("Id")));
        // Registered inside the first callback and before BtStock is clicked, because the popup
        // opens on top of the picker. It must be closed before the picker can be confirmed.
        qvtest::onNextModal([&](QDialog* popup) {
            auto* stock = qobject_cast<qv::TFrmShowStock*>(popup);
            ASSERT_TRUE(stock);
            QAbstractItemModel* sm = stock->DBGrid1->model();
            // G1 is held in one warehouse, so one row is expected, with the warehouse's name in
            // column 1 and the quantity in column 2.
            ASSERT_EQ(sm->rowCount(), 1);
            EXPECT_EQ(sm->index(0, 1).data().toString(), QStringLiteral("一号库"));
            EXPECT_DOUBLE_EQ(sm->index(0, 2).data(Qt::EditRole).toDouble(), 10);
            stockSeen = true;
            stock->BitBtn1->click();
        });
        picker->BtStock->click();
        picker->BtOk->click();
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    EXPECT_TRUE(stockSeen);
    EXPECT_EQ(w->logic().lines().valueAt(0, "GoodsId").toString(), "G1");
    // The picked goods bring the warehouse's cost price of 2 with them, as goods typed by hand
    // would.
    EXPECT_DOUBLE_EQ(lineValue(w, 0, "Price"), 2);
}

}  // namespace
