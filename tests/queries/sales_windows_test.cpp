// The sales detail and summary windows through the main window: the menu
// route, their rows, re-query, drill-downs, the sales history and printing.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "cond_dialog_fixture.h"
#include "components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "documents/bill_base_window.h"
#include "documents/sales_history_link.h"
#include "foundation/session.h"
#include "golden_csv.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_detail_window.h"
#include "queries/movements/sales_summary_window.h"
#include "query_fixture.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Opens the sales windows from the main menu as a user would and compares their rows with stored
// CSV files. runMenu() first tells the driver how to answer the condition dialog and then triggers
// the command; window<T>() then finds the open window, whose rows sit in ADOQueryBill. Later tests
// drill from a summary into its detail, open a bill, ask for the sales history and print. kMarch
// is the caption of the period the dialog offers by itself, so it is expected wherever a test
// leaves the dates alone.
const QString kMarch = QStringLiteral("日期: 从2024-03-01 到 2024-03-15");

class SalesWindowsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
    }

    qvtest::ModalDriver driver;

    // Runs a menu command; `fill` fills the sales dialog, which is then
    // confirmed, or cancelled with Esc.
    void runMenu(const char* id, std::function<void(TFrmOutCondDlt&)> fill = {}, bool confirm = true) {
        // Has to come before trigger(), which does not return while the modal dialog is open and
        // unanswered.
        qvtest::answerCondition<TFrmOutCondDlt>(driver, std::move(fill), confirm);
        main_->menuAction(QString::fromLatin1(id))->trigger();
    }

};

TEST_F(SalesWindowsTest, MenuRouteChecksTheRightAsksAndReusesTheWindow) {
    refuseRight("FrmOutGoodsDlt", "RBrow");
    msgs().clear();
    // Triggered directly, with no answer prepared for a dialog: without the right the command must
    // stop at the message and open nothing.
    main_->menuAction("NQryOutGoodsDlt")->trigger();
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmOutGoodsDlt>(), nullptr);
    // Taking the module's rows out of UserModule lifts the refusal for the rest of the test.
    db().execute("DELETE FROM UserModule WHERE ModuleId = 'FrmOutGoodsDlt'");
    msgs().clear();

    // Cancelling on the first opening leaves no empty window behind.
    runMenu("NQryOutGoodsDlt", {}, false);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(window<TFrmOutGoodsDlt>(), nullptr);

    runMenu("NQryOutGoodsDlt");
    TFrmOutGoodsDlt* w = window<TFrmOutGoodsDlt>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LbCaption->text(), kMarch);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("商品销售明细"));
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "out_goods_dlt.csv"));
    EXPECT_TRUE(msgs().shown().isEmpty());

    runMenu("NQryOutGoodsDlt", [](TFrmOutCondDlt& d) {
        d.DateFrom->setDate(QDate(2024, 2, 1));
        d.DateTo->setDate(QDate(2024, 2, 29));
    });
    EXPECT_EQ(window<TFrmOutGoodsDlt>(), w);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-02-01 到 2024-02-29"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 2);
    // window<T>() gives a single pointer, which would not show that a second window had been
    // opened, so the frames are counted.
    int frames = 0;
    for (QMdiSubWindow* f : main_->mdiArea()->subWindowList())
        frames += qobject_cast<TFrmOutGoodsDlt*>(f->widget()) ? 1 : 0;
    EXPECT_EQ(frames, 1);
}

TEST_F(SalesWindowsTest, WindowsListTheirRows) {
    struct Case {
        const char* command;
        std::function<void(TFrmOutCondDlt&)> fill;
        // A function and not a pointer, because the window exists only after the command has run.
        std::function<TMDIBaseQuery*()> window;
        const char* csv;
        const char* condCaption;
    };
    // An empty fill confirms the dialog as it stands; only the client case types something, and
    // its lower-case c001 must still find the client.
    const QList<Case> cases{
        {"NQryOutGoodsDlt", {}, [this] { return window<TFrmOutGoodsDlt>(); }, "out_goods_dlt.csv", ""},
        {"NQryOutClientDlt", [](TFrmOutCondDlt& d) { d.EditClient->setText("c001"); },
         [this] { return window<TFrmOutClientDlt>(); }, "out_client_dlt.csv", "客户:c001  "},
        {"NQryOutBack", {}, [this] { return window<TFrmOutBack>(); }, "out_back.csv", ""},
        {"NQryOutGoods", {}, [this] { return window<TFrmOutGoods>(); }, "out_goods.csv", ""},
        {"NQryOutClient", {}, [this] { return window<TFrmOutClient>(); }, "out_client.csv", ""},
        {"NQryOutDept", {}, [this] { return window<TFrmOutDept>(); }, "out_dept.csv", ""},
        {"NQrySaleBack", {}, [this] { return window<TFrmSaleBackGoods>(); }, "sale_back_goods.csv", ""},
        {"NQrySaleBackClient", {}, [this] { return window<TFrmSaleBackClient>(); }, "sale_back_client.csv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        runMenu(c.command, c.fill);
        TMDIBaseQuery* w = c.window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LbCaption->text(), kMarch);
        EXPECT_EQ(w->CondCaption, QString::fromUtf8(c.condCaption));
        EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, QString::fromLatin1(c.csv)));
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();

    // The clerk detail has no menu item: the clerk statistics open it.
    auto* clerks = qobject_cast<TFrmOutOperationerDlt*>(main_->OpenMdiChild("TFrmOutOperationerDlt"));
    ASSERT_NE(clerks, nullptr);
    SalesConditionInput in;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 15);
    in.operationer = {"E02", ""};
    // No dialog is involved: statement and condition are handed over directly, so the test
    // supplies both captions itself.
    ASSERT_TRUE(clerks->showCondition(clerks->OwnStatement, salesCondition(in), kMarch, "业务员:E02  "));
    EXPECT_TRUE(qvtest::rowsMatchCsv(clerks->ADOQueryBill, "out_operationer_dlt.csv"));
}

// The goods detail window is one and the same throughout: each drill into it reads it again, so
// the pointer detail stays valid while its rows change from check to check.
TEST_F(SalesWindowsTest, SummariesDrillIntoTheirDetailsWithConditionAndKey) {
    runMenu("NQryOutGoods");
    TFrmOutGoods* goods = window<TFrmOutGoods>();
    ASSERT_NE(goods, nullptr);
    selectRow(goods, 0);
    ASSERT_TRUE(goods->DBGridEh1DblClick());
    TFrmOutGoodsDlt* detail = window<TFrmOutGoodsDlt>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(detail->ADOQueryBill, "drill_goods_g001.csv"));
    EXPECT_EQ(detail->LbCaption->text(), kMarch);

    // The whole condition travels: the warehouse typed in the dialog.
    runMenu("NQryOutGoods", [](TFrmOutCondDlt& d) { d.EditStorage->setText("W02"); });
    ASSERT_EQ(goods->ADOQueryBill.recordCount(), 2);  // G003, G005
    // The goods of the selected row is added to the warehouse typed before, so the detail holds
    // G003 in W02 only.
    selectRow(goods, 0);
    ASSERT_TRUE(goods->DBGridEh1DblClick());
    EXPECT_TRUE(qvtest::rowsMatchCsv(detail->ADOQueryBill, "drill_w02_g003.csv"));
    // The detail prints the summary's condition caption, without the key.
    EXPECT_EQ(detail->printHeaderLines(),
              (QStringList{"测试商贸有限公司", "商品销售明细", "", kMarch, "仓库:W02"}));

    // A cancelled find keeps the condition the rows came from.
    driver.onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    goods->BtFind->click();
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(goods->CondCaption, QStringLiteral("仓库:W02"));
    // Esc left the rows and their condition together, so the same drill must give the same detail
    // again.
    selectRow(goods, 0);
    ASSERT_TRUE(goods->DBGridEh1DblClick());
    EXPECT_TRUE(qvtest::rowsMatchCsv(detail->ADOQueryBill, "drill_w02_g003.csv"));

    // The sales without a department form one group, which drills into them.
    runMenu("NQryOutDept");
    TFrmOutDept* dept = window<TFrmOutDept>();
    ASSERT_NE(dept, nullptr);
    // Row 0 is the group with no department; its empty key must still enable the button and select
    // just these sales.
    selectRow(dept, 0);
    ASSERT_TRUE(dept->BtLook->isEnabled());
    dept->BtLook->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(detail->ADOQueryBill, "drill_dept_none.csv"));

    // Sales and returns: the return detail of a fully returned goods.
    runMenu("NQrySaleBack");
    TFrmSaleBackGoods* back = window<TFrmSaleBackGoods>();
    ASSERT_NE(back, nullptr);
    selectRow(back, 3);  // G004
    // BtLook1Click() goes to the returns, while a double click goes to the sales detail.
    ASSERT_TRUE(back->BtLook1Click());
    TFrmOutBack* returns = window<TFrmOutBack>();
    ASSERT_NE(returns, nullptr);
    ASSERT_EQ(returns->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(returns->ADOQueryBill.valueAt(0, "BillNo").toString(), QStringLiteral("XT24031200001"));

    runMenu("NQrySaleBackClient");
    TFrmSaleBackClient* clients = window<TFrmSaleBackClient>();
    selectRow(clients, 0);  // C001
    ASSERT_TRUE(clients->DBGridEh1DblClick());
    // Drilling from C001 gives the same rows as typing c001 in the dialog of the client detail,
    // hence the shared file.
    EXPECT_TRUE(qvtest::rowsMatchCsv(window<TFrmOutClientDlt>()->ADOQueryBill, "out_client_dlt.csv"));
    ASSERT_TRUE(clients->BtLook1Click());
    // The open returns window now holds the return of the client and no longer that of the goods.
    ASSERT_EQ(returns->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(returns->ADOQueryBill.valueAt(0, "BillNo").toString(), QStringLiteral("XT24031400001"));
}

TEST_F(SalesWindowsTest, DrillChecksTheTargetsRightAndNeedsARow) {
    // No bill number contains this text, which gives a summary with a caption but no row to drill
    // from.
    runMenu("NQryOutClient", [](TFrmOutCondDlt& d) { d.EditBillNo->setText("nothing"); });
    TFrmOutClient* w = window<TFrmOutClient>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
    EXPECT_EQ(w->LbCaption->text(), kMarch);
    EXPECT_FALSE(w->DBGridEh1DblClick());
    EXPECT_EQ(window<TFrmOutClientDlt>(), nullptr);

    runMenu("NQryOutClient");
    // The right of the target is refused, not that of the summary, whose rows are already read;
    // the drill must stop with the message and open no window.
    refuseRight("FrmOutClientDlt", "RBrow");
    msgs().clear();
    selectRow(w, 0);
    EXPECT_FALSE(w->DBGridEh1DblClick());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmOutClientDlt>(), nullptr);
}

TEST_F(SalesWindowsTest, TheGoodsDetailOpensItsSalesIssue) {
    runMenu("NQryOutGoodsDlt");
    TFrmOutGoodsDlt* w = window<TFrmOutGoodsDlt>();
    ASSERT_NE(w, nullptr);
    selectRow(w, 0);
    EXPECT_TRUE(w->BtLook->isEnabled());
    EXPECT_TRUE(w->BtLookClick());
    auto* issue = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->EditNo->text(), w->ADOQueryBill.valueAt(0, "BillNo").toString());
}

TEST_F(SalesWindowsTest, SalesHistoryListsTheGoodsNewestFirst) {
    ASSERT_TRUE(canOpenSalesHistory());
    // Goods code and name, then client code and name; the names are what the caption shows.
    SalesHistoryRequest r{"G001", "手机A", "C001", "上海百货"};
    ASSERT_TRUE(openSalesHistory(r));
    TFrmOutGoodsDlt* w = window<TFrmOutGoodsDlt>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "history_with_client.csv"));
    // The period is not asked for: it runs from the first day of the year up to the same last day
    // as kMarch.
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-01-01 到 2024-03-15"));
    EXPECT_EQ(w->CondCaption, QStringLiteral("客户:上海百货  配件:手机A  "));

    // No client on the issue: the goods alone.
    ASSERT_TRUE(openSalesHistory({"G001", "手机A", "", ""}));
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "history_goods_only.csv"));
    EXPECT_EQ(w->CondCaption, QStringLiteral("配件:手机A  "));

    // Its own find goes back to the window's statement and order.
    runMenu("NQryOutGoodsDlt");
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "out_goods_dlt.csv"));

    refuseRight("FrmOutGoodsDlt", "RBrow");
    msgs().clear();
    // Opening by request checks the same right as the menu, and the false tells the caller that no
    // history was shown.
    EXPECT_FALSE(openSalesHistory(r));
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

TEST_F(SalesWindowsTest, PrintCarriesTheHeadingsAndReturnsToTheKeyOrder) {
    runMenu("NQrySaleBack", [](TFrmOutCondDlt& d) { d.EditBrand->setText("星"); });
    TFrmSaleBackGoods* w = window<TFrmSaleBackGoods>();
    ASSERT_NE(w, nullptr);
    // A fixed time makes the line with the operator and print time predictable.
    const QDateTime at(QDate(2024, 3, 15), QTime(10, 11, 12));
    const report::PreparedReport r = w->prepareGridReport(at);
    ASSERT_EQ(r.pages.size(), 1);
    const QStringList texts = r.pages[0].texts();
    // The three headings lead the page and the operator line closes it, so both are checked by
    // position and not just by presence.
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"测试商贸有限公司", "商品销售退货统计", kMarch}));
    EXPECT_EQ(texts.last(), QStringLiteral("操作员:系统管理员  打印时间:2024-03-15 10:11:12"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sales.pdf");
    QString error;
    ASSERT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
    // Reads the written file back as text, which needs pdftotext on the machine; the expected
    // strings go through squeeze() to be comparable with it.
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {QStringLiteral("测试商贸有限公司"), QStringLiteral("商品销售退货统计"), kMarch,
                             QStringLiteral("手机A"), QStringLiteral("操作员:系统管理员  打印时间:2024-03-15 10:11:12")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString();

    // A title click sorts by another column; printing puts the goods order back.
    const int outSum = w->DBGridEh1->columnOfField("OutSum");
    ASSERT_GE(outSum, 0);
    w->DBGridEh1TitleClick(outSum);  // ascending: G002 (5200) before G001 (5950)
    EXPECT_EQ(w->ADOQueryBill.valueAt(0, "GoodsId").toString(), QStringLiteral("G002"));
    // The dialog that printing opens is turned down, so the order must be put back even when
    // nothing is printed.
    driver.onNextModal([](QWidget* dlg) { qobject_cast<QDialog*>(dlg)->reject(); });
    w->N1Click();
    EXPECT_EQ(w->ADOQueryBill.valueAt(0, "GoodsId").toString(), QStringLiteral("G001"));
    // The sort mark has to leave the title as well, or the grid would show an order its rows no
    // longer have.
    EXPECT_FALSE(w->DBGridEh1->columnTitle(outSum).endsWith(QStringLiteral("▲")));
}

}  // namespace
