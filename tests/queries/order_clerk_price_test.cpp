// The order queries, the clerk sales statistics and the purchase price
// analysis through the main window.
#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "documents/bill_base_window.h"
#include "foundation/common.h"
#include "golden_csv.h"
#include "purchase_fixture.h"
#include "queries/conditions/clerk_cond_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/movements/clerk_sales_window.h"
#include "queries/movements/order_query_window.h"
#include "queries/movements/purchase_price_window.h"
#include "queries/movements/sales_detail_window.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// The order text the tests expect when a menu command has just opened a query window. The line
// view and the clerk detail are checked against it too.
const QString kByDate = QStringLiteral(" order by dates");
// The order text after a radio click or a find in an order window. Bill number and line index
// break ties, so the lines of one day have a fixed sequence and can be compared as a list.
const QString kByLine = QStringLiteral(" order by Dates,Billno,Itemindex");

// Adds orders, payments and remembered purchase prices to the purchase fixture's data, then opens
// the main window. The tests work from the outside: they queue an answer for the condition dialog,
// trigger a menu action or click the find button, and read rows and captions from the query window
// that results.
class OrderClerkPriceTest : public qvtest::PurchaseFixture {
protected:
    // The rows go in before openMain(), so the main window and whatever it opens start from the
    // complete data. The base SetUp has to run first because db() is used right after it.
    void SetUp() override {
        PurchaseFixture::SetUp();
        Database& d = db();
        // Purchase and sales orders: a line received or delivered in part,
        // one exactly in full, one beyond the order; one order in February.
        d.execute("INSERT INTO GoodsInOrder (BillNo, Dates, Operator, Operationer, Supplier, TotalSum) VALUES "
                  "('JD24030300001', '2024-03-03', 'admin', 'E01', 'S01', 15500), "
                  "('JD24030600001', '2024-03-06', 'admin', 'E02', 'S02', 100), "
                  "('JD24021000001', '2024-02-10', 'admin', 'E01', 'S01', 1100)");
        // BeQuantity against Quantity decides whether a line is open: 4 of 10 is open, 5 of 5 and
        // 25 of 20 are done. The February line, 0 of 1, is open too but falls outside the March
        // dates the tests start with.
        d.execute("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, BeQuantity) "
                  "VALUES ('JD24030300001', 1, 'G001', 'W01', 10, 1050, 10500, 4), "
                  "('JD24030300001', 2, 'G002', 'W01', 5, 1000, 5000, 5), "
                  "('JD24030600001', 1, 'G003', 'W02', 20, 5, 100, 25), "
                  "('JD24021000001', 1, 'G001', 'W01', 1, 1100, 1100, 0)");
        d.execute("INSERT INTO GoodsOutOrder (BillNo, Dates, Operator, Operationer, Client, TotalSum) VALUES "
                  "('XD24030300001', '2024-03-03', 'admin', 'E01', 'C001', 7700), "
                  "('XD24030700001', '2024-03-07', 'admin', 'E02', 'C002', 80)");
        // The same three states for sales: 0 of 3 delivered is open, 2 of 2 and 12 of 10 are done.
        // The Sums of a bill add up to its header, 4500 + 3200 = 7700.
        d.execute("INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                  "BeQuantity) VALUES ('XD24030300001', 1, 'G001', 'W01', 3, 1500, 4500, 0), "
                  "('XD24030300001', 2, 'G002', 'W01', 2, 1600, 3200, 2), "
                  "('XD24030700001', 1, 'G003', 'W02', 10, 8, 80, 12)");
        // Payments of the sales issues: paid in part with a discount, in
        // full, not at all.
        d.execute("UPDATE GoodsOut SET PaySum = 5000, DecSum = 100 WHERE BillNo = 'XS24030100001'");
        // These two bills are paid to the full TotalSum whatever the base fixture put there, so
        // their unpaid rest is 0 unless a discount is set.
        d.execute("UPDATE GoodsOut SET PaySum = TotalSum WHERE BillNo IN ('XS24030500001', 'XS24031500001')");
        // The purchase price memory.
        d.execute("INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate, Price2, InDate2) VALUES "
                  "('S01', 'G001', 1050, '2024-03-04', 1100, '2024-02-05'), "
                  "('S01', 'G004', 2, '2024-03-01 08:15:00', 0, NULL), ('S02', 'G002', 1800, '2024-03-09', 0, NULL), "
                  "('S02', 'G005', 7, '2024-03-09', 0, NULL), ('S01', 'G003', 5, '2024-03-15 17:30:00', 0, NULL), "
                  "('S02', 'G003', 5, '2024-03-02', 0, NULL)");
        openMain();
        msgs().setFallback(Messages::Button::Ok);
    }

    // A member rather than a local, because a handler queued by answer() runs later, when the
    // dialog opens.
    qvtest::ModalDriver driver;

    // Queues the reply to the next condition dialog of type D. Call it before the action that
    // opens the dialog: the dialog is modal, so the triggering call does not return until the
    // dialog is closed.
    template <class D>
    void answer(std::function<void(D&)> fill = {}, bool confirm = true) {
        // Both arguments are captured by value because the handler runs after answer() has
        // returned.
        driver.onNextModal([fill, confirm](QWidget* w) {
            auto* dlg = qobject_cast<D*>(w);
            // A fatal assertion leaves just this lambda, so with a dialog of another type no
            // button is clicked and the calling test carries on.
            ASSERT_NE(dlg, nullptr);
            if (fill) fill(*dlg);
            if (confirm)
                dlg->BtConfirm->click();
            else
                dlg->BtCancel->click();
        });
    }
    // Gives the rows as "BillNo/ItemIndex", for example "JD24030300001/1", in the order the query
    // returned them. Comparing the list therefore checks the sorting as well as the selection.
    static QStringList lines(const TMDIBaseQuery* w) {
        QStringList out;
        for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
            out << w->ADOQueryBill.valueAt(i, "BillNo").toString() + QLatin1Char('/') +
                       w->ADOQueryBill.valueAt(i, "ItemIndex").toString();
        return out;
    }
    // Adds up a column over the loaded rows; a null value counts as 0.
    static double sum(const TMDIBaseQuery* w, const char* field) {
        double s = 0;
        for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
            s += w->ADOQueryBill.valueAt(i, QString::fromLatin1(field)).toDouble();
        // Rounding to two decimals removes the error that repeated addition leaves, so the result
        // can be compared with a literal such as 5099.99 by EXPECT_DOUBLE_EQ.
        return RoundTo(2, s);
    }
};

// Runs one sequence over purchase and sales orders: menu, the three radios, the menu again, then
// the find button. The order matters, as each step starts from the radio the previous one left
// checked.
TEST_F(OrderClerkPriceTest, OrderLinesFollowTheRadioButtons) {
    // The two sides differ in window and dialog type, so these are hidden behind functions. The
    // window is fetched through a function also because it exists only after the menu action has
    // run.
    struct Side {
        const char* command;
        std::function<TQryOrderLines*()> window;
        std::function<void()> answer;
        QStringList open, all, done;
    };
    const QList<Side> sides{
        {"NQryInOrder", [this] { return window<TFrmINOrder>(); }, [this] { answer<TFrmInCondDlt>(); },
         {"JD24030300001/1"},
         {"JD24030300001/1", "JD24030300001/2", "JD24030600001/1"},
         {"JD24030300001/2", "JD24030600001/1"}},
        {"NQryOutOrder", [this] { return window<TFrmOutOrder>(); }, [this] { answer<TFrmOutCondDlt>(); },
         {"XD24030300001/1"},
         {"XD24030300001/1", "XD24030300001/2", "XD24030700001/1"},
         {"XD24030300001/2", "XD24030700001/1"}},
    };
    for (const Side& s : sides) {
        SCOPED_TRACE(s.command);
        s.answer();
        main_->menuAction(QString::fromLatin1(s.command))->trigger();
        TQryOrderLines* w = s.window();
        ASSERT_NE(w, nullptr);
        // Opening from the menu selects the unfinished lines without a click on the radio.
        EXPECT_TRUE(w->Rb2->isChecked());
        EXPECT_EQ(w->Rb2->text(), QStringLiteral("未完成"));
        EXPECT_EQ(lines(w), s.open);
        EXPECT_EQ(w->OrderText, kByDate);

        // A radio click right after opening reads the same condition again,
        // by date, bill and line.
        QTest::mouseClick(w->Rb1, Qt::LeftButton);
        // No dialog answer is queued for the radio clicks, so they have to run without asking for
        // a condition.
        EXPECT_EQ(lines(w), s.all);
        EXPECT_EQ(w->OrderText, kByLine);
        QTest::mouseClick(w->Rb3, Qt::LeftButton);
        EXPECT_EQ(lines(w), s.done);
        QTest::mouseClick(w->Rb2, Qt::LeftButton);
        EXPECT_EQ(lines(w), s.open);

        // The menu again with "全部" checked: the open lines and "未完成".
        QTest::mouseClick(w->Rb1, Qt::LeftButton);
        s.answer();
        main_->menuAction(QString::fromLatin1(s.command))->trigger();
        // The same pointer shows that the menu reuses the open window instead of creating a second
        // one.
        EXPECT_EQ(s.window(), w);
        EXPECT_TRUE(w->Rb2->isChecked());
        EXPECT_EQ(lines(w), s.open);

        // Its find keeps the radio and orders by line; a cancel keeps all.
        QTest::mouseClick(w->Rb3, Qt::LeftButton);
        // The done lines are selected before the find, so a jump back to the unfinished ones, as
        // the menu does it, would show in the list.
        s.answer();
        w->BtFind->click();
        EXPECT_EQ(lines(w), s.done);
        EXPECT_EQ(w->OrderText, kByLine);
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
}

TEST_F(OrderClerkPriceTest, OrderRowShowsItsOrderReadOnlyAlsoOutsideTheList) {
    answer<TFrmInCondDlt>();
    main_->menuAction("NQryInOrder")->trigger();
    auto* w = window<TFrmINOrder>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BtLook->text(), QStringLiteral("查看单据(&L)"));
    EXPECT_EQ(w->DBGridEh1->view()->toolTip(), QStringLiteral("双击查看单据"));
    ASSERT_TRUE(w->BtLook->isEnabled());
    // Under the initial filter the list holds one row, JD24030300001/1, so row 0 is that order.
    selectRow(w, 0);
    ASSERT_TRUE(w->BtLookClick());
    auto* order = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmOrderIn"));
    // The pointer is kept for the second look below, which has to load its order into this same
    // window.
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->EditNo->text(), QStringLiteral("JD24030300001"));
    EXPECT_FALSE(order->BtEdit->isEnabled());
    EXPECT_FALSE(order->BtAdd->isEnabled());
    EXPECT_TRUE(order->BtPrint->isEnabled());

    // February's order is not in the window's month list.
    QTest::mouseClick(w->Rb1, Qt::LeftButton);
    // Only the start date moves. The list is sorted by date, so the February order becomes row 0.
    answer<TFrmInCondDlt>([](TFrmInCondDlt& d) { d.DateFrom->setDate(QDate(2024, 2, 1)); });
    w->BtFind->click();
    selectRow(w, 0);
    EXPECT_EQ(w->ADOQueryBill.valueAt(0, "BillNo").toString(), QStringLiteral("JD24021000001"));
    ASSERT_TRUE(w->BtLookClick());
    EXPECT_EQ(order->EditNo->text(), QStringLiteral("JD24021000001"));

    refuseRight("frmOrderIn", "RBrow");
    // Clearing first leaves the refusal as the sole text to compare with.
    msgs().clear();
    // The right is withdrawn while both windows are open, so it has to be checked at the time of
    // the click and not just when a window is created.
    EXPECT_FALSE(w->BtLookClick());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

TEST_F(OrderClerkPriceTest, ClerkSalesFromTheMenuCountPaymentsOncePerBill) {
    answer<TFrmOutCondDlt>();
    main_->menuAction("NQryOutOperationer")->trigger();
    auto* w = window<TFrmOutOperationersa>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("业务员销售统计"));
    EXPECT_EQ(w->OrderText, kByDate);
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "clerk_sales_march.csv"));
    // These money columns must be registered for the window's totals; the row comparison above
    // would not notice a missing one.
    for (const char* f : {"SaleSum", "NotPaySum", "PaySum", "BackSum", "CostSum", "GraspSum"})
        EXPECT_TRUE(w->summedFields().contains(QString::fromLatin1(f))) << f;

    // Per clerk, through the clerk dialog: the dates compared as stored, so
    // the sale at 16:20 on the 15th is out.
    struct Case {
        // An empty clerk or client leaves that edit blank, so the third case selects by client
        // alone.
        const char* clerk;
        const char* client;
        double sale, pay, notPay, back, cost, grasp;
        int rows;
    };
    // Each return is a row of its own, on its date.
    for (const Case& c : {Case{"E01", "", 7100, 5000, 2000, 1500, 5099.99, 1533.34, 3},
                          Case{"E02", "", 1688.5, 1634, 54.5, 12, 1180.68, 503.82, 6},
                          Case{"", "广州超市", 54.5, 0, 54.5, 12, 31.35, 19.15, 3}}) {
        SCOPED_TRACE(c.clerk);
        answer<TFrmOutCondOper>([c](TFrmOutCondOper& d) {
            d.EditOperationer->setText(QString::fromUtf8(c.clerk));
            d.EditClient->setText(QString::fromUtf8(c.client));
        });
        w->BtFind->click();
        EXPECT_TRUE(w->CondCaption.isEmpty());
        // Unlike the menu, which orders by date, a find through the clerk dialog leaves the order
        // text empty.
        EXPECT_TRUE(w->OrderText.isEmpty());
        EXPECT_EQ(w->ADOQueryBill.recordCount(), c.rows);
        EXPECT_DOUBLE_EQ(sum(w, "SaleSum"), c.sale);
        EXPECT_DOUBLE_EQ(sum(w, "PaySum"), c.pay);
        EXPECT_DOUBLE_EQ(sum(w, "NotPaySum"), c.notPay);
        EXPECT_DOUBLE_EQ(sum(w, "BackSum"), c.back);
        EXPECT_DOUBLE_EQ(sum(w, "CostSum"), c.cost);
        EXPECT_DOUBLE_EQ(sum(w, "GraspSum"), c.grasp);
    }
}

TEST_F(OrderClerkPriceTest, ClerkDialogBuildsDatesClientAndClerkWithoutCaption) {
    TFrmOutCondOper dlg;
    dlg.show();
    EXPECT_EQ(dlg.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dlg.DateTo->date(), QDate(2024, 3, 15));
    // The client is given with name and code, as after a pick. The clerk has just the typed text
    // "E01", which has to be matched without a code.
    ClerkSalesInput in{QDate(2024, 3, 1), QDate(2024, 3, 15), {"上海百货", "C001"}, {"E01", ""}};
    const Condition c = clerkSalesCondition(in);
    EXPECT_TRUE(c.caption.isEmpty());
    // The condition itself sets no order, so the query adds one to make the list comparable.
    const QList<Row> rows = db().rows("SELECT BillNo FROM QueryOperationer" + c.whereClause() + " ORDER BY BillNo, Id",
                                      c.params);
    // One row per bill line: the sale appears twice for its two lines, followed by the return.
    EXPECT_EQ(column(rows, "BillNo"), (QStringList{"XS24030100001", "XS24030100001", "XT24031400001"}));
    // The condition fits the clerk detail's lines too.
    EXPECT_EQ(db().rows("SELECT BillNo FROM QueryOutDlt" + c.whereClause(), c.params).size(), 2);
}

TEST_F(OrderClerkPriceTest, ClerkDrillListsTheClerksLinesByDateKeepingItsCaption) {
    answer<TFrmOutCondDlt>();
    main_->menuAction("NQryOutOperationer")->trigger();
    auto* w = window<TFrmOutOperationersa>();
    ASSERT_NE(w, nullptr);
    // The detail window is opened before the drill so that a caption can be planted in it. Its two
    // trailing blanks are part of the text that must survive.
    auto* detail = qobject_cast<TFrmOutOperationerDlt*>(main_->OpenMdiChild("TFrmOutOperationerDlt"));
    ASSERT_NE(detail, nullptr);
    detail->CondCaption = QStringLiteral("业务员:前一次  ");
    selectRow(w, 2);  // XS24030500001/1, E02
    ASSERT_TRUE(w->BtLook->isEnabled());
    w->BtLook->click();
    EXPECT_EQ(detail->OrderText, kByDate);
    EXPECT_EQ(detail->CondCaption, QStringLiteral("业务员:前一次  "));
    EXPECT_EQ(detail->LbCaption->text(), w->DateCaption);
    // Two bills of the clerk come back although the row clicked belongs to the first: the drill
    // selects by clerk, not by bill.
    EXPECT_EQ(fieldValues(detail, "BillNo"),
              (QStringList{"XS24030500001", "XS24030500001", "XS24030500001", "XS24031000001", "XS24031000001"}));
}

TEST_F(OrderClerkPriceTest, PriceAnalysisByKeyboardFromTheMenu) {
    // The handler is written out instead of using answer(), because the dialog has to be confirmed
    // by the Return key and not by its button.
    driver.onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmInPriceCond*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DateTo->date(), QDate(2024, 3, 15));
        EXPECT_TRUE(d->Radio1->isChecked());
        QTest::keyClick(d->EditModel, Qt::Key_Return);
    });
    main_->menuAction("NQryInPrice")->trigger();
    auto* w = window<TFrmINSupPrice>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("进货价格分析"));
    // The end date goes to the label, while CondCaption stays empty as long as no goods, model or
    // standard is entered.
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("结束日期到 2024-03-15"));
    EXPECT_TRUE(w->CondCaption.isEmpty());
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "sup_price.csv"));

    // Its find: an earlier end date, goods typed exactly, model and standard.
    answer<TFrmInPriceCond>([](TFrmInPriceCond& d) {
        d.DateTo->setDate(QDate(2024, 3, 10));
        d.EditGoods->setText("平板B");
        QTest::keyClicks(d.EditModel, "T");
        d.EditStd->setText("寸");
    });
    w->BtFind->click();
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("结束日期到 2024-03-10"));
    // The caption is compared exactly, including the uneven blanks around its parts.
    EXPECT_EQ(w->CondCaption, QStringLiteral("商品:平板B  型号  T 规格  寸 "));
    // The remembered price of G002 is dated 2024-03-09, so it still falls within the end date of
    // 2024-03-10.
    EXPECT_EQ(fieldValues(w, "GoodsId"), QStringList{"G002"});

    // Either radio empties the goods.
    TFrmInPriceCond dlg;
    dlg.EditGoods->setPicked("手机A", "G001");
    QTest::mouseClick(dlg.Radio2, Qt::LeftButton);
    EXPECT_TRUE(dlg.EditGoods->text().isEmpty());
    // The goods edit is filled again because the first click emptied it. The first check reads the
    // visible text, this second one the code kept in Hint().
    dlg.EditGoods->setPicked("手机", "0101");
    QTest::mouseClick(dlg.Radio1, Qt::LeftButton);
    EXPECT_TRUE(dlg.EditGoods->Hint().isEmpty());
}

}  // namespace
