// Opening stock and the cost price adjustment as a user reaches them: from
// the main window's menu, typed by keys into the real windows, saved, shown
// in the list with its cost sum and printed to a PDF file that is read back.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "../components/report/report_fixture.h"
#include "../masterdata/picker_test_support.h"
#include "bill_window_fixture.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/cost_adjustment_window.h"
#include "documents/document_registration_ui.h"
#include "documents/opening_stock_list_window.h"
#include "documents/opening_stock_window.h"
#include "foundation/data_modules.h"
#include "foundation/dataset_model.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"

namespace {

namespace DocState = qv::DocState;
using qvtest::onNextModal;

class OpeningStockRoadTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        db().execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
        qv::registerDocumentWindows();
        qv::session().CurrentUserCode.clear();
        qv::TFrmMain::loginDialog() = [] { return qv::LoginCheck(qv::db()).login("admin", {}); };
        qv::TFrmMain::businessDateDialog() = [] {};
        main_ = std::make_unique<qv::TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        s.QuantityDecimals = 2;
        msgs().setFallback(qv::Messages::Button::Ok);
        msgs().clear();
    }
    void TearDown() override {
        msgs().setFallback(qv::Messages::Button::Yes);
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::TFrmMain::loginDialog() = nullptr;
        qv::TFrmMain::businessDateDialog() = nullptr;
        qv::commands().clearRegistrations();
        BillWindowFixture::TearDown();
    }

    // The window a menu item opened, made the active child.
    template <class W>
    W* openFromMenu(const char* item, const char* windowClass) {
        QAction* action = main_->menuAction(QString::fromLatin1(item));
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (!action) return nullptr;
        action->trigger();
        auto* w = qobject_cast<W*>(main_->findMdiChild(QString::fromLatin1(windowClass)));
        EXPECT_NE(w, nullptr) << msgs().texts().join('|').toStdString();
        if (!w) return nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        return w;
    }

    // Text typed into a control that has the focus, then Enter.
    static void typeAndEnter(QWidget* control, const QString& text) {
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        qvtest::typeText(control, text);
        QTest::keyClick(control, Qt::Key_Return);
    }

    // The field of the line grid's current cell.
    static QString currentField(qv::TMDIBaseBill* w) {
        const QModelIndex i = w->DBGrid1->currentIndex();
        const QList<qv::DataSetModel::Column> cols = w->linesModel()->columns();
        return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
    }

    // Text typed into the cell the line grid is on: the first key opens
    // the cell's editor, the rest go into it, Enter finishes the cell.
    static void typeIntoCell(qv::TMDIBaseBill* w, const QString& field, const QString& text) {
        ASSERT_TRUE(w->DBGrid1->hasFocus()) << "the grid has the focus, not "
                                            << (QApplication::focusWidget()
                                                    ? QApplication::focusWidget()->objectName().toStdString()
                                                    : std::string("nothing"));
        ASSERT_EQ(currentField(w), field);
        QTest::sendKeyEvent(QTest::Click, w->DBGrid1, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && w->DBGrid1->isAncestorOf(editor)) << "typing opens the cell's editor";
        qvtest::typeText(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }

    std::unique_ptr<qv::TFrmMain> main_;
};

TEST_F(OpeningStockRoadTest, AnEntryTypedFromTheMenuShowsInTheListWithItsSumAndPrints) {
    auto* list = openFromMenu<qv::TFrmFirstStock>("NFirstStock", "TFrmFirstStock");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("期初库存"));
    EXPECT_EQ(list->ADOqData().recordCount(), 0);
    EXPECT_EQ(list->EditSum->text(), "0");

    // The entry opens modally, ready for input; everything is typed.
    bool entered = false;
    onNextModal([&](QDialog* d) {
        auto* e = qobject_cast<qv::TFrmBillFirstStock*>(d);
        ASSERT_NE(e, nullptr) << "the entry window opened";
        QApplication::setActiveWindow(e);
        ASSERT_EQ(e->EditState, DocState::Add);
        typeAndEnter(e->EditStorage, "CK1");
        EXPECT_EQ(e->EditStorage->Hint(), "CK1");
        typeAndEnter(e->EditRemark, QStringLiteral("开帐"));
        // Goods, quantity, price; Enter on the price starts the next line.
        for (const auto& [goods, qty, price] :
             {std::tuple{"G1", "10", "2.5"}, std::tuple{"6902", "4", "3"}}) {
            typeIntoCell(e, "GoodsId", goods);
            typeIntoCell(e, "Quantity", qty);
            typeIntoCell(e, "Price", price);
        }
        const qv::DataSet& lines = e->logic().lines();
        EXPECT_EQ(lines.valueAt(1, "GoodsId").toString(), "G2");
        EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 25);
        EXPECT_DOUBLE_EQ(lines.valueAt(1, "Sums").toDouble(), 12);
        msgs().answerYes();
        e->BtSave->click();
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？")});
        EXPECT_EQ(e->EditState, DocState::Browse);
        entered = true;
        e->BtExit->click();
    });
    list->BtAdd->click();
    ASSERT_TRUE(entered);

    // The list read again shows the entry and its sum.
    qv::SqlDataSet& rows = list->ADOqData();
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_EQ(rows.valueAt(1, "GoodsId").toString(), "G2");
    EXPECT_EQ(rows.valueAt(1, "Remark").toString(), QStringLiteral("开帐"));
    EXPECT_EQ(list->EditSum->text(), "37");
    EXPECT_EQ(list->Lbreco->text(), QStringLiteral("记录数:2"));
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK1"), 12);
    EXPECT_TRUE(stockHolds());

    // "报表打印" lays "FirstStock.rmf" over the list's shown columns; the
    // printer dialog is told to print to a PDF file, which is read back.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("first.pdf"));
    bool printed = false;
    onNextModal([&](QDialog* d) {
        auto* print = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(print, nullptr) << "the printer dialog opened";
        auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file);
        printers->setCurrentIndex(printers->count() - 1);  // print to a PDF file
        file->setText(pdf);
        print->accept();
        printed = true;
    });
    ASSERT_TRUE(list->PopupMenu2Popup());
    list->NPrint->trigger();
    ASSERT_TRUE(printed);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << msgs().texts().join('|').toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    const QString& page = pages[0];
    // Each row as the grid shows it: code, name, unit, warehouse code and
    // name, quantity, cost price, amount, remark.
    for (const QString& s : {QStringLiteral("期初库存"), QStringLiteral("G1 螺丝 个 CK1 CK1 10 2.50 25 开帐"),
                             QStringLiteral("G2 螺母 个 CK1 CK1 4 3.00 12 开帐")})
        EXPECT_TRUE(page.contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << page.toStdString();
}

TEST_F(OpeningStockRoadTest, AnAdjustmentTypedFromItsMenuItemRevaluesTheStock) {
    opening("G1", "CK1", 8, 17);
    auto* w = openFromMenu<qv::TFrmBillChgPrice>("NChgPrice", "TFrmBillChgPrice");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("库存调价单(成本)"));
    ASSERT_EQ(w->EditState, DocState::Add);
    QApplication::setActiveWindow(w->window());
    w->EditStorage->setFocus();
    typeAndEnter(w->EditStorage, "CK1");
    EXPECT_EQ(w->EditStorage->Hint(), "CK1");
    w->EditClerk->setFocus();
    typeAndEnter(w->EditClerk, "E01");
    EXPECT_EQ(w->EditClerk->text(), QStringLiteral("张三"));

    // The goods' line takes the whole stock at its cost; the new price
    // revalues it.
    if (w->linesModel()->rowCount() == 0) w->lineEntry().appendLine();
    auto* m = w->linesModel();
    w->DBGrid1->setFocus();
    w->DBGrid1->setCurrentIndex(m->index(0, m->columnOfField("GoodsId")));
    typeIntoCell(w, "GoodsId", "G1");
    const qv::DataSet& lines = w->logic().lines();
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 8);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Price1").toDouble(), 2.13);
    w->DBGrid1->setCurrentIndex(m->index(0, m->columnOfField("Price")));
    typeIntoCell(w, "Price", "2.4");
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 19.2);

    w->BtSave->click();
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    const QString no = w->EditNo->text();
    ASSERT_TRUE(no.startsWith("TJ")) << no.toStdString();
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 19.2);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2.4);
    const qv::Row ledger = db().row("SELECT * FROM GsInOutDlt WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(ledger.value("InCostSum").toDouble(), 2.2);
    EXPECT_TRUE(ledger.value("Brief").toString().startsWith(QStringLiteral("调整【螺丝】")));
    EXPECT_EQ(db().scalar("SELECT Clerk FROM GoodsChgPrice WHERE BillNo = :b", {{"b", no}}).toString(), "E01");
    EXPECT_TRUE(stockHolds());
}

}  // namespace
