// The purchase detail and summary windows through the main window: the
// menu route, their rows and orders, re-query, drill-downs into details
// and documents, and printing.
#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "cond_dialog_fixture.h"
#include "documents/bill_base_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/purchase_receipt_window.h"
#include "golden_csv.h"
#include "purchase_fixture.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "queries/movements/purchase_detail_window.h"
#include "queries/movements/purchase_summary_window.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// The caption for the dates the dialog offers when a test leaves them alone. That range leaves out
// JH24031500001, entered at 17:30 on the last day, so an unfiltered detail has 1 + 1 + 1 + 2 = 5
// lines.
const QString kMarch = QStringLiteral("日期: 从2024-03-01 到 2024-03-15");
// Both orders are compared with OrderText as plain text, so the leading space and the capitals
// count. This one is expected after a drill-down and after the supplier detail's own find.
const QString kByDate = QStringLiteral(" order by dates");
// The order of a detail opened from the menu. Bill number and item settle what the date leaves
// open, such as the two lines of JH24030900001.
const QString kByLine = QStringLiteral(" order by Dates,Billno,Itemindex");

// Runs each test on a main window opened over the March purchases. The helpers follow one pattern:
// arm the answer to the condition dialog, trigger the action, then look up the window it opened.
class PurchaseWindowsTest : public qvtest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        openMain();
        // Message boxes no test has an answer for get Ok, so an unexpected one does not fail by
        // itself; the tests look at msgs() for that.
        msgs().setFallback(Messages::Button::Ok);
    }

    qvtest::ModalDriver driver;

    // Answers the next purchase condition dialog: `fill` fills it, then it
    // is confirmed (or cancelled with Esc).
    void answer(std::function<void(TFrmInCondDlt&)> fill = {}, bool confirm = true) {
        // Only arms the driver. It has to come before the action that opens the dialog, because a
        // modal dialog holds that call until it is closed.
        qvtest::answerCondition<TFrmInCondDlt>(driver, std::move(fill), confirm);
    }
    void runMenu(const char* id, std::function<void(TFrmInCondDlt&)> fill = {}) {
        answer(std::move(fill));
        // The action is used unchecked, so the id must be one the main window knows.
        main_->menuAction(QString::fromLatin1(id))->trigger();
        EXPECT_TRUE(driver.ran()) << id;
    }

    // Gives null when no such window came up, so callers check before use. A window already open
    // is filled again, which is why the tests go on using pointers they got earlier.
    template <class T>
    T* openedBy(const char* id, std::function<void(TFrmInCondDlt&)> fill = {}) {
        runMenu(id, std::move(fill));
        return window<T>();
    }

    // For loops over several window types: the caller casts the result to the base class they
    // share. Null when no window is active.
    QWidget* active() const {
        QMdiSubWindow* f = main_->mdiArea()->activeSubWindow();
        return f ? f->widget() : nullptr;
    }
};

// Goes through the ten windows twice: once for title, captions and rows, once with every condition
// field filled.
TEST_F(PurchaseWindowsTest, WindowsListTheirRows) {
    struct Case {
        const char* command;
        std::function<void(TFrmInCondDlt&)> fill;
        // window<T>() needs its type at compile time, so each case brings its own call and hands
        // back the common base.
        std::function<TMDIBaseQuery*()> window;
        const char* csv;
        const char* title;
        const char* condCaption;
    };
    // Sets both fields; an empty one adds no condition, as the expected captions show. The lambda
    // keeps bare pointers, which is fine for string literals only.
    const auto typed = [](const char* supplier, const char* clerk) {
        return [supplier, clerk](TFrmInCondDlt& d) {
            d.EditSupplier->setText(QString::fromUtf8(supplier));
            d.EditOperationer->setText(QString::fromUtf8(clerk));
        };
    };
    // The supplier is typed in small letters and the clerk by name, yet the expected rows are
    // those of S01 and E02, the same files the drill-downs are compared with. CondCaption repeats
    // the text as typed, followed by two spaces.
    const QList<Case> cases{
        {"NQryInGoodsDlt", {}, [this] { return window<TFrmINGoodsDlt>(); }, "in_goods_dlt.csv", "商品进货明细", ""},
        {"NQryInSupplierDlt", typed("s01", ""), [this] { return window<TFrmINSupplierDlt>(); },
         "in_supplier_dlt_s01.csv", "供应商进货明细", "供应商:s01  "},
        {"NQryInOperationerDlt", typed("", "李四"), [this] { return window<TFrmINOperationerDlt>(); },
         "in_operationer_dlt_e02.csv", "业务员进货明细", "业务员:李四  "},
        {"NQryInBack", {}, [this] { return window<TFrmINBack>(); }, "in_back.csv", "进货退货明细", ""},
        {"NQryInSupplier", {}, [this] { return window<TFrmINSupplier>(); }, "in_supplier.csv", "供应商进货汇总", ""},
        {"NQryInGoods", {}, [this] { return window<TFrmINGoods>(); }, "in_goods.csv", "商品进货汇总", ""},
        {"NQryInOperationer", {}, [this] { return window<TFrmINOperationer>(); }, "in_operationer.csv",
         "业务员进货汇总", ""},
        {"NQryInDept", {}, [this] { return window<TFrmINDept>(); }, "in_dept.csv", "部门进货汇总", ""},
        {"N68", {}, [this] { return window<TFrmBuyBackGoods>(); }, "buy_back_goods.csv", "商品进货退货统计", ""},
        {"N69", {}, [this] { return window<TFrmBuyBackSupplier>(); }, "buy_back_supplier.csv", "供应商进货退货统计",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runMenu(c.command, c.fill);
        TMDIBaseQuery* w = c.window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->LbCaption->text(), kMarch);
        EXPECT_EQ(w->CondCaption, QString::fromUtf8(c.condCaption));
        EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, QString::fromLatin1(c.csv)));
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();

    // Every column the dialog names is there in each saved query: a
    // condition with every field filled runs in every window.
    const auto everything = [](TFrmInCondDlt& d) {
        d.EditBillNo->setText("JH");
        d.EditSupplier->setText("S02");
        d.EditGoods->setText("G00");
        d.EditModel->setText("-");
        d.EditStd->setText("0");
        d.EditBrand->setText("欧");
        d.EditOperationer->setText("E02");
        d.EditStorage->setText("W02");
    };
    // Only the absence of messages is checked for each window; the rows are looked at in two of
    // them below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runMenu(c.command, everything);
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
    }
    // Both lines of JH24030900001 fit the supplier, the clerk and G00, but G002 lies in W01, so
    // W02 leaves G005 alone.
    EXPECT_EQ(fieldValues(window<TFrmINGoods>(), "GoodsId"), QStringList{"G005"});
    EXPECT_EQ(window<TFrmINBack>()->ADOQueryBill.recordCount(), 0);  // JT, not JH
}

TEST_F(PurchaseWindowsTest, MenuRouteChecksTheRightWhateverTheCapitals) {
    // The rights row is named with other capitals than the window.
    refuseRight("FRMINSUPPLIERDLT", "RBrow");
    msgs().clear();
    // No answer is armed, because the refusal has to come before the condition dialog.
    main_->menuAction("NQryInSupplierDlt")->trigger();
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmINSupplierDlt>(), nullptr);

    // Cancelling the dialog must leave no window behind, not even an empty one.
    answer({}, false);
    main_->menuAction("NQryInGoodsDlt")->trigger();
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(window<TFrmINGoodsDlt>(), nullptr);

    // Its own find is refused on the window's own name too.
    auto* goods = openedBy<TFrmINGoodsDlt>("NQryInGoodsDlt");
    ASSERT_NE(goods, nullptr);
    refuseRight("frminGOODSdlt", "RBrow");
    msgs().clear();
    // Again without an armed answer. The refused find keeps the five rows already listed.
    goods->BtFind->click();
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(goods->ADOQueryBill.recordCount(), 5);
}

TEST_F(PurchaseWindowsTest, DetailsOrderByLineFromTheMenuAndTheSupplierDetailByDateAfterItsFind) {
    auto* supplier = openedBy<TFrmINSupplierDlt>("NQryInSupplierDlt");
    ASSERT_NE(supplier, nullptr);
    EXPECT_EQ(supplier->OrderText, kByLine);
    // Without a supplier typed, this detail lists the same rows as the goods detail, hence the
    // shared file.
    EXPECT_TRUE(qvtest::rowsMatchCsv(supplier->ADOQueryBill, "in_goods_dlt.csv"));

    // Ending on the 9th loses no row, since nothing was bought between then and the end of the old
    // range. Only the order text changes.
    answer([](TFrmInCondDlt& d) { d.DateTo->setDate(QDate(2024, 3, 9)); });
    supplier->BtFind->click();
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(supplier->OrderText, kByDate);
    EXPECT_EQ(supplier->ADOQueryBill.recordCount(), 5);
    // One day's rows all there, whatever their order within the day.
    QStringList day{fieldValues(supplier, "BillNo").mid(3)};
    EXPECT_EQ(day, (QStringList{"JH24030900001", "JH24030900001"}));

    // The goods and clerk details keep the line order after their find.
    for (const char* id : {"NQryInGoodsDlt", "NQryInOperationerDlt", "NQryInBack"}) {
        SCOPED_TRACE(id);
        runMenu(id);
        auto* w = qobject_cast<TQryBillDetail*>(active());
        ASSERT_NE(w, nullptr);
        // The find opens a dialog of its own, so the driver is armed once more after runMenu() has
        // used up its answer.
        answer();
        w->BtFind->click();
        EXPECT_EQ(w->OrderText, kByLine);
    }

    // A cancelled find keeps the rows and the condition they came from.
    const Condition before = supplier->Where;
    answer({}, false);
    supplier->BtFind->click();
    EXPECT_EQ(supplier->Where.whereText, before.whereText);
    EXPECT_EQ(supplier->ADOQueryBill.recordCount(), 5);
}

TEST_F(PurchaseWindowsTest, SummariesDrillIntoTheirDetailsByDate) {
    // The whole condition travels, and only the key is added.
    auto* goods = openedBy<TFrmINGoods>("NQryInGoods", [](TFrmInCondDlt& d) { d.EditStorage->setText("一号仓"); });
    ASSERT_NE(goods, nullptr);
    // G005 was bought into W02 only, so the storage condition drops it here.
    EXPECT_EQ(fieldValues(goods, "GoodsId"), (QStringList{"G001", "G002", "G004"}));
    selectRow(goods, 0);
    ASSERT_TRUE(goods->DBGridEh1DblClick());
    auto* goodsDetail = window<TFrmINGoodsDlt>();
    ASSERT_NE(goodsDetail, nullptr);
    EXPECT_EQ(fieldValues(goodsDetail, "BillNo"), QStringList{"JH24030400001"});
    EXPECT_EQ(goodsDetail->OrderText, kByDate);
    EXPECT_EQ(goodsDetail->LbCaption->text(), kMarch);
    // The storage chosen for the summary is printed, but the key G001 added by the drill is not.
    EXPECT_EQ(goodsDetail->printHeaderLines(),
              (QStringList{"测试商贸有限公司", "商品进货明细", "", kMarch, "仓库:一号仓"}));

    // Purchases without a department form one group, which drills into them.
    auto* dept = openedBy<TFrmINDept>("NQryInDept");
    ASSERT_NE(dept, nullptr);
    // Row 0 is the group without a department. Its purchases hold NULL there, which no comparison
    // with = finds, so the drill needs a condition of its own for it.
    selectRow(dept, 0);
    ASSERT_TRUE(dept->BtLook->isEnabled());
    dept->BtLook->click();
    // Read through the pointer from the first drill: the open goods detail is filled anew.
    EXPECT_TRUE(qvtest::rowsMatchCsv(goodsDetail->ADOQueryBill, "in_dept_none.csv"));

    auto* clerks = openedBy<TFrmINOperationer>("NQryInOperationer");
    selectRow(clerks, 1);  // E02
    ASSERT_TRUE(clerks->DBGridEh1DblClick());
    auto* clerkDetail = window<TFrmINOperationerDlt>();
    ASSERT_NE(clerkDetail, nullptr);
    // Drilling by code gives the rows that typing the clerk's name gave in the first test.
    EXPECT_TRUE(qvtest::rowsMatchCsv(clerkDetail->ADOQueryBill, "in_operationer_dlt_e02.csv"));

    auto* suppliers = openedBy<TFrmINSupplier>("NQryInSupplier");
    selectRow(suppliers, 0);  // S01
    ASSERT_TRUE(suppliers->DBGridEh1DblClick());
    auto* supplierDetail = window<TFrmINSupplierDlt>();
    ASSERT_NE(supplierDetail, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(supplierDetail->ADOQueryBill, "in_supplier_dlt_s01.csv"));

    // Purchases and returns: the buttons' captions and both drills.
    auto* back = openedBy<TFrmBuyBackSupplier>("N69");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->BtLook->text(), QStringLiteral("进货明细"));
    ASSERT_NE(back->BtLook1, nullptr);
    EXPECT_EQ(back->BtLook1->text(), QStringLiteral("退货明细"));
    EXPECT_EQ(back->DBGridEh1->view()->toolTip(), QStringLiteral("双击查看明细"));
    selectRow(back, 1);  // S02
    ASSERT_TRUE(back->BtLook1Click());
    auto* returns = window<TFrmINBack>();
    ASSERT_NE(returns, nullptr);
    // The only return is from S02, so its drill shows the same rows as the unfiltered list.
    EXPECT_TRUE(qvtest::rowsMatchCsv(returns->ADOQueryBill, "in_back.csv"));
    EXPECT_EQ(returns->OrderText, kByDate);
    // The double click takes the purchase side. supplierDetail still held S01's rows and must now
    // show S02's.
    ASSERT_TRUE(back->DBGridEh1DblClick());
    EXPECT_EQ(fieldValues(supplierDetail, "BillNo"), (QStringList{"JH24030200001", "JH24030900001", "JH24030900001"}));

    // The goods bought and returned in full drills into its return.
    auto* backGoods = openedBy<TFrmBuyBackGoods>("N68");
    // Bought 6 and returned 6: goods that cancel out still keep their row.
    selectRow(backGoods, 4);  // G005
    ASSERT_TRUE(backGoods->BtLook1Click());
    EXPECT_EQ(fieldValues(returns, "BillNo"), QStringList{"JT24031100001"});
    selectRow(backGoods, 0);  // G001: no return
    // A drill that finds nothing still succeeds. It empties the window, where JT24031100001 would
    // otherwise remain, and shows no message.
    ASSERT_TRUE(backGoods->BtLook1Click());
    EXPECT_EQ(returns->ADOQueryBill.recordCount(), 0);
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
}

TEST_F(PurchaseWindowsTest, DrillChecksTheTargetsRightAndNeedsARow) {
    // No bill number contains this text, so the summary opens without rows and there is no key to
    // drill with.
    auto* w = openedBy<TFrmINSupplier>("NQryInSupplier", [](TFrmInCondDlt& d) { d.EditBillNo->setText("none"); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
    EXPECT_FALSE(w->DBGridEh1DblClick());
    EXPECT_EQ(window<TFrmINSupplierDlt>(), nullptr);

    // Fills the same window again, so w stays good and now has a row. The drill can then fail only
    // on the right to the detail, while the summary itself stays allowed.
    runMenu("NQryInSupplier");
    refuseRight("FrmINSupplierDlt", "RBrow");
    msgs().clear();
    selectRow(w, 0);
    EXPECT_FALSE(w->DBGridEh1DblClick());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmINSupplierDlt>(), nullptr);
}

TEST_F(PurchaseWindowsTest, RowsOpenTheirDocumentsReadOnly) {
    // A receipt being entered is dropped without a question.
    main_->menuAction("Nin")->trigger();
    auto* receipt = qobject_cast<TFrmBillIn*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(receipt, nullptr);
    ASSERT_EQ(receipt->EditState, DocState::Add);
    // Puts a line into the new receipt, so that there is unsaved work to drop.
    receipt->lineEntry().appendLine();
    auto* m = receipt->linesModel();
    ASSERT_TRUE(m->setData(m->index(0, m->columnOfField("GoodsId")), "G002", Qt::EditRole));
    // Taken before the drill: an equal count afterwards shows that the draft was not saved on the
    // way.
    const int receipts = db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt();

    auto* goods = openedBy<TFrmINGoodsDlt>("NQryInGoodsDlt");
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->BtLook->text(), QStringLiteral("查看单据"));
    msgs().clear();
    // Rows run by date: the 1st, the 2nd, then the 4th.
    selectRow(goods, 2);  // JH24030400001
    ASSERT_TRUE(goods->BtLookClick());
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt(), receipts);
    // Asked of the window that held the draft: the document is loaded there, with changing and
    // deleting switched off and printing left on.
    EXPECT_EQ(receipt->EditNo->text(), QStringLiteral("JH24030400001"));
    EXPECT_EQ(receipt->EditState, DocState::Browse);
    EXPECT_FALSE(receipt->BtEdit->isEnabled());
    EXPECT_FALSE(receipt->BtDelete->isEnabled());
    EXPECT_TRUE(receipt->BtPrint->isEnabled());

    // A return line opens the purchase return, never the receipt.
    auto* returns = openedBy<TFrmINBack>("NQryInBack");
    ASSERT_NE(returns, nullptr);
    EXPECT_EQ(returns->BtLook->text(), QStringLiteral("查看单据(&L)"));
    EXPECT_EQ(returns->DBGridEh1->view()->toolTip(), QStringLiteral("双击查看单据"));
    selectRow(returns, 0);
    ASSERT_TRUE(returns->BtLookClick());
    auto* returnWindow = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillInT"));
    ASSERT_NE(returnWindow, nullptr);
    EXPECT_EQ(returnWindow->EditNo->text(), QStringLiteral("JT24031100001"));
    // The receipt window still shows its earlier document, so the return went to its own window
    // only.
    EXPECT_EQ(receipt->EditNo->text(), QStringLiteral("JH24030400001"));
}

// The first four cases go back to key order on printing; the supplier and clerk summaries keep the
// order the user clicked.
TEST_F(PurchaseWindowsTest, PrintingPutsFourSummariesBackInKeyOrder) {
    struct Case {
        const char* command;
        const char* key;
        const char* sortBy;
        // One click sorts upwards, a second downwards. The count is chosen so that the sorted
        // first row differs from the first in key order; otherwise a reset would not show.
        int clicks;
        QString firstAfterSort;
        QString firstAfterPrint;
    };
    // G004 comes first with 10 x 2 = 20, below G005 with 42. The department needs two clicks: 采购部
    // has 4200 + 3642 = 7842, and upwards the group without one would lead in both orders.
    const QList<Case> cases{
        {"NQryInGoods", "GoodsId", "sums", 1, "G004", "G001"},
        {"NQryInDept", "Department", "sums", 2, "采购部", ""},
        {"N68", "GoodsId", "InSum", 1, "G004", "G001"},
        {"N69", "Supplier", "InSum", 1, "S02", "S01"},
        {"NQryInSupplier", "Supplier", "sums", 1, "S02", "S02"},
        {"NQryInOperationer", "Operationer", "sums", 2, "E02", "E02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runMenu(c.command);
        auto* w = qobject_cast<TQrySummary*>(active());
        ASSERT_NE(w, nullptr);
        const int col = w->DBGridEh1->columnOfField(QString::fromLatin1(c.sortBy));
        ASSERT_GE(col, 0);
        for (int i = 0; i < c.clicks; ++i) w->DBGridEh1TitleClick(col);
        EXPECT_EQ(fieldValues(w, c.key).first(), c.firstAfterSort);
        // Armed before N1Click(), which opens a modal dialog. Rejecting it shows that the order is
        // put back even when nothing gets printed.
        driver.onNextModal([](QWidget* dlg) { qobject_cast<QDialog*>(dlg)->reject(); });
        w->N1Click();
        EXPECT_EQ(fieldValues(w, c.key).first(), c.firstAfterPrint);
    }
}

TEST_F(PurchaseWindowsTest, MenuAndToolButtonRoadsOfANewUser) {
    // "供应商进货明细" from the menu; a double click on a row shows the receipt.
    auto* detail = openedBy<TFrmINSupplierDlt>("NQryInSupplierDlt");
    ASSERT_NE(detail, nullptr);
    QTableView* v = detail->DBGridEh1->view();
    // Shown first, so that the view is laid out and visualRect() gives a place that can be
    // clicked.
    detail->show();
    const QRect cell = v->visualRect(v->model()->index(1, 0));
    // The single click comes first, as with a real user: a table view takes a double click only on
    // the cell pressed before it. Row 1 is the purchase of the 2nd.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    auto* receipt = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->EditNo->text(), QStringLiteral("JH24030200001"));

    // "·进货汇总" on the tool bar opens the goods summary, which drills.
    auto* tool = main_->findChild<QAction*>("ToolButton3");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text(), QStringLiteral("·进货汇总"));
    // The tool bar road asks for the condition just as the menu does, so the answer is armed
    // before the trigger.
    answer();
    tool->trigger();
    auto* summary = window<TFrmINGoods>();
    ASSERT_NE(summary, nullptr);
    summary->show();
    QTableView* sv = summary->DBGridEh1->view();
    const QRect row = sv->visualRect(sv->model()->index(4, 0));  // G005
    QTest::mouseClick(sv->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(sv->viewport(), Qt::LeftButton, {}, row.center());
    auto* goods = window<TFrmINGoodsDlt>();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(fieldValues(goods, "GoodsId"), QStringList{"G005"});
}

}  // namespace
