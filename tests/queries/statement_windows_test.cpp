// The profit and position statement windows: opened from the menu, built
// for the business month, re-built by "查询", and their drill-downs into
// the line detail, the documents, the stock summary and the account journal.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "documents/bill_base_window.h"
#include "funds/fund_registration_ui.h"
#include "foundation/session.h"
#include "foundation/supplier_register.h"
#include "funds/voucher_window.h"
#include "queries/funds/account_journal_window.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/movements/stock_detail_window.h"
#include "queries/statistics/position_statement.h"
#include "queries/statistics/position_statement_window.h"
#include "queries/statistics/profit_statement.h"
#include "queries/statistics/profit_statement_window.h"
#include "queries/stock/stock_total_window.h"
#include "query_fixture.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"
#include "shell/session_opening.h"

using namespace qv;

namespace {

// Opens the profit and position statement windows from the menu and follows single lines into the
// windows that explain them. SetUp writes the vouchers, the account and its movements first and
// opens the main window afterwards, so the statements find these rows when they are built. A test
// selects a line by its row, drills down by button, double click or direct call, and looks at the
// child window this leaves in the main window. Refusals are read from the collected message texts,
// which are cleared before a step whose messages are to be checked alone.
class StatementWindowsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The suppliers' rows in the supplier register, as opening the set
        // gives them to partners written straight into Client.
        SupplierRegister::addMissingRows(db());
        // One voucher lies inside the period the windows open with, 03-01 to 03-15, and one after
        // it. The expense line therefore reads 7.25 at first and 7.25 + 100 = 107.25 once the end
        // date is 03-31.
        db().execute("INSERT INTO GoodsFare (FundBillNo, Dates, FareSum) VALUES ('FY240303001', '2024-03-03', 7.25), "
                     "('FY240320001', '2024-03-20', 100)");
        db().execute("INSERT INTO AccountSet (Id, FirstSum) VALUES ('A01', 1000)");
        db().execute("INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, GetSum, PaySum) VALUES "
                     "('2024-03-05', 'A01', '收款', 200, 0), ('2024-03-06', 'A01', '付款', 0, 50)");
        registerFundWindows();
        openMain();
        // Ok is the fallback answer, so the refusal messages the tests provoke need no answer set
        // one by one.
        msgs().setFallback(Messages::Button::Ok);
    }
    // Gives the captions in row order; a blank line of the statement appears as an empty string,
    // so its place can be checked too.
    static QStringList items(const DataSet& d) {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r) out << d.valueAt(r, "ItemName").toString();
        return out;
    }
    // Compares the text exactly, letter case included, and gives the first matching row or -1. A
    // caller has to check for -1 before using the result as a row.
    static int rowOf(const DataSet& d, const QString& field, const QString& value) {
        for (int r = 0; r < d.recordCount(); ++r)
            if (d.valueAt(r, field).toString() == value) return r;
        return -1;
    }
    static void select(TMDIBaseQuery* w, int row) {
        w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(row, 0));
    }
    static double footer(TMDIBaseQuery* w, const char* field) {
        return w->DBGridEh1->footerText(w->DBGridEh1->columnOfField(field)).toDouble();
    }
};

TEST_F(StatementWindowsTest, ProfitStatementDrillsIntoLinesAndBills) {
    main_->menuAction("NMonGainStat")->trigger();
    auto* w = qobject_cast<TFrmMonGainStat1*>(main_->findMdiChild("TFrmMonGainStat1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 3, 15));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    // The expected lines come from the same figures the statement is made of, so this checks that
    // the window shows them in place and order, not that the figures themselves are right.
    const QList<StatementLine> lines = profitStatementLines(profitFigures(db(), {2024, 3, 1}, {2024, 3, 15}));
    ASSERT_EQ(w->ADOQueryBill.recordCount(), 17);
    for (int r = 0; r < 17; ++r) {
        EXPECT_EQ(w->ADOQueryBill.valueAt(r, "ItemName").toString(), lines[r].caption);
        EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(r, "ItemSum").toDouble(), lines[r].amount->toDouble());
    }

    // Totals and goods groups have no detail.
    for (int r : {0, 2, 9, 11, 16}) {
        // Rows 0, 9 and 16 are the income, expense and profit totals, rows 2 and 11 the two goods
        // groups. Each of the five attempts must leave one message.
        select(w, r);
        EXPECT_FALSE(w->BtLookClick());
    }
    EXPECT_EQ(msgs().texts(), QStringList(5, QStringLiteral("请先选择明细类!")));
    EXPECT_EQ(main_->findMdiChild("TFrmMonGainDlt"), nullptr);

    // Sales income, by a double click: issued less returned. A ledger row
    // stored in other letter case still finds its document.
    db().execute("UPDATE GsInOutDlt SET BillNo = lower(BillNo) WHERE BillNo = 'XS24030100001'");
    doubleClick(w, 1);
    auto* detail = qobject_cast<TFrmMonGainDlt*>(main_->findMdiChild("TFrmMonGainDlt"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    EXPECT_NEAR(footer(detail, "AddSum") - footer(detail, "DecSum"), lines[1].amount->toDouble(), 1e-6);
    // The ledger row now holds the number in small letters, so it is looked up that way. The
    // opened bill still shows XS24030100001, which proves the match ignored letter case.
    const int issueRow = rowOf(detail->ADOQueryBill, "BillNo", "xs24030100001");
    ASSERT_GE(issueRow, 0);
    select(detail, issueRow);
    ASSERT_TRUE(detail->BtLookClick());
    auto* issue = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->EditNo->text(), QStringLiteral("XS24030100001"));
    EXPECT_FALSE(issue->BtEdit->isEnabled());
    EXPECT_TRUE(issue->BtPrint->isEnabled());

    // Expenses on the dates now in the pickers: the same detail window,
    // its voucher opened in the expense window.
    w->DateTo->setDate(QDate(2024, 3, 31));
    select(w, 14);
    ASSERT_TRUE(w->BtLookClick());
    // The pointer is the one found before: the open detail window is filled again instead of a
    // second one being opened.
    EXPECT_EQ(main_->findMdiChild("TFrmMonGainDlt"), detail);
    EXPECT_EQ(detail->ADOQueryBill.recordCount(), 2);
    EXPECT_DOUBLE_EQ(footer(detail, "AddSum"), 107.25);
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    select(detail, 0);
    ASSERT_TRUE(detail->BtLookClick());
    auto* fare = qobject_cast<TFrmOtherFare*>(main_->findMdiChild("TFrmOtherFare"));
    ASSERT_NE(fare, nullptr);
    EXPECT_EQ(fare->EditNo->text(), QStringLiteral("FY240303001"));
    EXPECT_FALSE(fare->BtEdit->isEnabled());

    // The statement itself stays as built until "查询", which needs the
    // browse right.
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(14, "ItemSum").toDouble(), 7.25);
    w->BitBtn1->click();
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(14, "ItemSum").toDouble(), 107.25);
    refuseRight("FrmMonGainStat1", "RBrow");
    msgs().clear();
    // For this end date a rebuild would give 7.25 again. The figure staying at 107.25 therefore
    // shows that the refused query left the rows alone.
    w->DateTo->setDate(QDate(2024, 3, 15));
    w->BitBtn1->click();
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(14, "ItemSum").toDouble(), 107.25);
}

TEST_F(StatementWindowsTest, PositionStatementDrillsIntoStockAndAccounts) {
    main_->menuAction("NMonAcctStat")->trigger();
    auto* w = qobject_cast<TFrmMonAcctStat1*>(main_->findMdiChild("TFrmMonAcctStat1"));
    ASSERT_NE(w, nullptr);
    const QStringList plain{stockValueCaption(), goodsOnLoanCaption(), cashTotalCaption(), "A01",
                            receivablesCaption(), payablesCaption()};
    EXPECT_EQ(items(w->ADOQueryBill), plain);
    // The button builds the statement with blank lines, which the opening does not. Rows move by
    // this: the cash total from 2 to 3, A01 from 3 to 4, receivables to 5 and payables to 7. The
    // row numbers below count in this longer form.
    w->BitBtn1->click();
    EXPECT_EQ(items(w->ADOQueryBill), (QStringList{stockValueCaption(), goodsOnLoanCaption(), "", cashTotalCaption(),
                                                    "A01", receivablesCaption(), "", payablesCaption()}));
    msgs().clear();

    select(w, 2);  // a blank line
    EXPECT_EQ(w->drillDown(), nullptr);
    select(w, 3);
    EXPECT_EQ(w->drillDown(), nullptr);
    // Two drill-downs, one message: the blank line gives null silently, the cash total asks for a
    // single account.
    EXPECT_EQ(msgs().texts(), QStringList{"请选择明细帐户"});

    doubleClick(w, 0);
    auto* stock = qobject_cast<TFrmStockTotal*>(main_->findMdiChild("TFrmStockTotal"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(stock->DateTo->date(), QDate(2024, 3, 15));
    EXPECT_GT(stock->ADOQueryBill.recordCount(), 0);

    // The account's journal: opening balance, then its movements.
    select(w, 4);
    auto* journal = qobject_cast<TFrmBankDlt*>(w->drillDown());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A01"));
    QStringList balances;
    for (int r = 0; r < journal->ADOQueryBill.recordCount(); ++r)
        balances << journal->ADOQueryBill.valueAt(r, "Balance").toString();
    // The opening balance of 1000 comes first, then 1000 + 200 = 1200 and 1200 - 50 = 1150.
    EXPECT_EQ(balances, (QStringList{"1000", "1200", "1150"}));

    // A refill that fails rolls back with its message; the rows stay.
    db().execute("CREATE TEMP TRIGGER no_journal BEFORE INSERT ON TmpGetDlt BEGIN SELECT RAISE(ABORT, 'refused'); END");
    msgs().clear();
    // From 03-06 the journal would hold the opening balance and one movement, two rows. The three
    // rows found afterwards are thus the earlier ones, kept through the failed refill.
    w->DateFrom->setDate(QDate(2024, 3, 6));
    EXPECT_EQ(w->drillDown(), journal);
    EXPECT_EQ(msgs().texts(), QStringList{"统计失败,请重新统计！"});
    EXPECT_EQ(journal->ADOQueryBill.recordCount(), 3);
    // The trigger and the changed start date are both taken back, since the receivables below are
    // expected over the period from 03-01.
    db().execute("DROP TRIGGER no_journal");
    w->DateFrom->setDate(QDate(2024, 3, 1));

    // Receivables: the receivables window over the period, every client
    // with something in code order, adding up to the line.
    select(w, 5);
    auto* get = qobject_cast<TFrmGet*>(w->drillDown());
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(get->DateTo->date(), QDate(2024, 3, 15));
    EXPECT_EQ(get->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    QStringList clients;
    double opening = 0, owed = 0;
    for (int r = 0; r < get->ADOQueryBill.recordCount(); ++r) {
        clients << get->ADOQueryBill.valueAt(r, "Client").toString();
        opening += get->ADOQueryBill.valueAt(r, "lastnotpay").toDouble();
        owed += get->ADOQueryBill.valueAt(r, "Thisnotpay").toDouble();
    }
    EXPECT_EQ(clients, (QStringList{"C001", "C002", "C003", "C004"}));
    // ItemSum holds the figure at the start of the period and TotalSum the one at its end, so they
    // are matched with the sums of lastnotpay and Thisnotpay.
    EXPECT_NEAR(opening, w->ADOQueryBill.valueAt(5, "ItemSum").toDouble(), 1e-6);
    EXPECT_NEAR(owed, w->ADOQueryBill.valueAt(5, "TotalSum").toDouble(), 1e-6);

    // Payables the same; a refused browse right opens nothing.
    select(w, 7);
    auto* pay = qobject_cast<TFrmPay*>(w->drillDown());
    ASSERT_NE(pay, nullptr);
    EXPECT_GT(pay->ADOQueryBill.recordCount(), 0);
    refuseRight("FrmPay", "RBrow");
    msgs().clear();
    // The payables window is already open from the step before, and the call still gives null, so
    // an open window does not get round the right.
    EXPECT_EQ(w->drillDown(), nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

TEST_F(StatementWindowsTest, GoodsOnLoanOpenTheBorrowingDetailOfThePeriod) {
    // A lending in February and, in the period, its partial return and a
    // borrowing; what each moved at cost stands in the ledger.
    db().execute("INSERT INTO GoodsBorrOut (BillNo, Dates, TypeOut, Department) VALUES "
                 "('JC24022000001', '2024-02-20', '借出', '友邻商行')");
    db().execute("INSERT INTO DetailBorrOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums, CostPrice, CostSum) "
                 "VALUES ('JC24022000001', 1, 'G003', 'W01', 10, 50, 4, 40)");
    db().execute("INSERT INTO GoodsBorrIn (BillNo, Dates, TypeIn, Department) VALUES "
                 "('JR24030400001', '2024-03-04', '借出还入', '友邻商行'), "
                 "('JR24030900001', '2024-03-09', '借入', '东邻商行')");
    db().execute("INSERT INTO DetailBorrIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums, CostPrice, CostSum) "
                 "VALUES ('JR24030400001', 1, 'G003', 'W01', 3, 15, 4, 12), "
                 "('JR24030900001', 1, 'G005', 'W01', 2, 9, 7.5, 15)");
    // Goods lent out stand in OutCostSum, goods returned or borrowed in InCostSum. The lending of
    // 10 x 4 = 40 lies before the period and makes the start figure; 3 x 4 = 12 and 2 x 7.5 = 15
    // within it leave 13 at the end.
    db().execute("INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, OutQty, OutCostSum, "
                 "InQty, InCostSum) VALUES ('2024-02-20', 'JC24022000001', 1, '借货出仓', 'G003', 'W01', 10, 40, 0, 0), "
                 "('2024-03-04', 'JR24030400001', 1, '借货入仓', 'G003', 'W01', 0, 0, 3, 12), "
                 "('2024-03-09', 'JR24030900001', 1, '借货入仓', 'G005', 'W01', 0, 0, 2, 15)");

    main_->menuAction("NMonAcctStat")->trigger();
    auto* w = qobject_cast<TFrmMonAcctStat1*>(main_->findMdiChild("TFrmMonAcctStat1"));
    ASSERT_NE(w, nullptr);
    const int loan = rowOf(w->ADOQueryBill, "ItemName", goodsOnLoanCaption());
    ASSERT_EQ(loan, 1);
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(loan, "ItemSum").toDouble(), 40);
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(loan, "TotalSum").toDouble(), 40 - 12 - 15);

    doubleClick(w, loan);
    auto* query = qobject_cast<TFrmBorrInOutDlt*>(main_->findMdiChild("TFrmBorrInOutDlt"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    QStringList bills;
    for (int r = 0; r < query->ADOQueryBill.recordCount(); ++r)
        bills << query->ADOQueryBill.valueAt(r, "BillNo").toString();
    // The lending bill of 02-20 counts in the start figure but lies outside the period, so only
    // the two March bills are listed.
    EXPECT_EQ(bills, (QStringList{"JR24030400001", "JR24030900001"}));

    // Without the browse right on the borrowing query nothing opens.
    refuseRight("FrmBorrInOutDlt", "RBrow");
    msgs().clear();
    select(w, loan);
    EXPECT_EQ(w->drillDown(), nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

TEST_F(StatementWindowsTest, PositionStatementShowsNoCostToAUserWithoutTheCostRight) {
    // The cost right refused, as the login finds it.
    refuseRight("SysCostPrice", "RRun");
    // Carries the refused right into the session. It has to run before the menu opens the window,
    // because the statement is built on opening.
    SessionOpener::applyCostColumns(db(), session());
    main_->menuAction("NMonAcctStat")->trigger();
    auto* w = qobject_cast<TFrmMonAcctStat1*>(main_->findMdiChild("TFrmMonAcctStat1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(items(w->ADOQueryBill), (QStringList{cashTotalCaption(), "A01", receivablesCaption(), payablesCaption()}));
    w->BitBtn1->click();
    // Only one blank line is left, the one before the payables. The blank line that otherwise
    // follows the goods on loan goes away together with the cost lines.
    EXPECT_EQ(items(w->ADOQueryBill),
              (QStringList{cashTotalCaption(), "A01", receivablesCaption(), "", payablesCaption()}));
}

}  // namespace
