// Queries over a small account set whose purchases, sales and returns are
// saved through the documents' own code: the clerk statistics with returns
// with and without a returned bill, the purchase prices as at an end date,
// the stock distribution over warehouses whose names clash as field names,
// the partner book's views after a warehouse search, and amounts with
// fractions in rows that follow rows of another kind.
#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../funds/posted_bills.h"
#include "components/controls/modal_driver.h"
#include "foundation/common.h"
#include "foundation/supplier_register.h"
#include "golden_csv.h"
#include "main_window_support.h"
#include "queries/conditions/clerk_cond_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/partner_acct_cond_dialog.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/conditions/stock_fb_cond_dialog.h"
#include "queries/funds/partner_book_window.h"
#include "queries/movements/clerk_sales_window.h"
#include "queries/movements/purchase_price_window.h"
#include "queries/stock/stock_distribution_window.h"
#include "shell/footer_sums_grid_widget.h"
#include "funds/fund_allocation.h"
#include "funds/partner_fund.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Warehouses W1 "A", W2 "hj" and W3 "a"; supplier S01 and S02, client C01,
// clerks E01 and E02; business date 2026-04-30. Worked by hand:
//
//   03-01  purchase S01  G1 10 x 2 into A          G1 in A: 10 at 2
//   04-01  purchase S01  G1 10 x 3 into A,         G1 in A: 20 at 2.5
//                        G2 10 x 4 into hj         G2 in hj: 10 at 4
//   04-02  purchase S02  G1 4 x 2.5 into a         G1 in a: 4 at 2.5
//   04-05  sale E01      G1 2 x 15 from A          30, cost 5
//   04-06  sale E02      G2 1 x 8 from hj          8, cost 4
//   04-10  return E01    G1 1 x 15 into A (of the 04-05 sale)   cost 2.5
//   04-12  return E01    G1 1 x 15 into A (of the 04-05 sale)   cost 2.5
//   04-15  return E01    G2 1 x 5 into hj (no returned bill)    cost 4
class PostedBillsQueriesTest : public qvtest::AcctSetFixture, public qvtest::MainWindowUser {
protected:
    PostedBillsQueriesTest() { workDate_ = QDate(2026, 4, 30); }

    void SetUp() override {
        AcctSetFixture::SetUp();
        Database& d = db();
        d.execute("INSERT INTO Goods (Id, Name, Unit) VALUES ('G1', '螺丝', '个'), ('G2', '螺母', '个')");
        d.execute("INSERT INTO Storage (Id, Name) VALUES ('W1', 'A'), ('W2', 'hj'), ('W3', 'a')");
        d.execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S01', '供应商一', 1), ('S02', '供应商二', 1)");
        d.execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('C01', '客户一', 1)");
        // As opening the set gives them their supplier register rows.
        SupplierRegister::addMissingRows(d);
        d.execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三'), ('E02', '李四')");

        qvtest::PostedBills bills(d);
        const auto posted = [](const QString& no) {
            EXPECT_FALSE(no.isEmpty()) << "a save was refused";
            return no;
        };
        posted(bills.purchase({2026, 3, 1}, "S01", "E01", {{"G1", "W1", 10, 2}}));
        posted(bills.purchase({2026, 4, 1}, "S01", "E01", {{"G1", "W1", 10, 3}, {"G2", "W2", 10, 4}}));
        posted(bills.purchase({2026, 4, 2}, "S02", "E01", {{"G1", "W3", 4, 2.5}}));
        sale_ = posted(bills.sale({2026, 4, 5}, "C01", "E01", {{"G1", "W1", 2, 15}}));
        posted(bills.sale({2026, 4, 6}, "C01", "E02", {{"G2", "W2", 1, 8}}));
        posted(bills.salesReturn({2026, 4, 10}, "C01", "E01", sale_, {{"G1", "W1", 1, 15}}));
        posted(bills.salesReturn({2026, 4, 12}, "C01", "E01", sale_, {{"G1", "W1", 1, 15}}));
        posted(bills.salesReturn({2026, 4, 15}, "C01", "E01", QString(), {{"G2", "W2", 1, 5}}));
        ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();

        openMainOn(workDate_);
        msgs().setFallback(Messages::Button::Ok);
    }
    void TearDown() override {
        closeMain();
        AcctSetFixture::TearDown();
    }

    // The next modal dialog of class D: filled, then confirmed.
    template <class D>
    void answer(std::function<void(D&)> fill = {}) {
        driver.onNextModal([fill](QWidget* w) {
            auto* dlg = qobject_cast<D*>(w);
            ASSERT_NE(dlg, nullptr);
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
        });
    }
    static double sum(const TMDIBaseQuery* w, const char* field) {
        double s = 0;
        for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
            s += w->ADOQueryBill.valueAt(i, QString::fromLatin1(field)).toDouble();
        return RoundTo(2, s);
    }
    // "BillNo kind" of the documents the rows name, in row order: the
    // numbers differ per run of the numbering, the kinds do not.
    static QStringList prefixes(const TMDIBaseQuery* w) {
        QStringList out;
        for (const QString& no : fieldValues(w, "BillNo")) out << no.left(2);
        return out;
    }

    qvtest::ModalDriver driver;
    QString sale_;
};

TEST_F(PostedBillsQueriesTest, ClerkReturnsComeFromTheReturnDocumentsWithOrWithoutAReturnedBill) {
    answer<TFrmOutCondDlt>([](TFrmOutCondDlt& d) { d.DateFrom->setDate(QDate(2026, 3, 1)); });
    main_->menuAction("NQryOutOperationer")->trigger();
    auto* w = window<TFrmOutOperationersa>();
    ASSERT_NE(w, nullptr);
    // Each return on its own date and clerk, the one without a returned
    // bill too; the sale's rows carry no return of their own.
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "clerk_returns.csv"));
    EXPECT_EQ(prefixes(w), (QStringList{"XS", "XS", "XT", "XT", "XT"}));
    EXPECT_DOUBLE_EQ(w->DBSumList1->sum("BackSum"), 35);

    // The clerk's figures through the clerk dialog: returns 35, and the
    // gross profit 30 - 35 - 5 + 9 = -1.
    struct Case {
        const char* clerk;
        double sale, back, cost, backCost, grasp;
        int rows;
    };
    for (const Case& c : {Case{"E01", 30, 35, 5, 9, -1, 4}, Case{"E02", 8, 0, 4, 0, 4, 1}}) {
        SCOPED_TRACE(c.clerk);
        answer<TFrmOutCondOper>([c](TFrmOutCondOper& d) {
            d.DateFrom->setDate(QDate(2026, 4, 1));
            d.EditOperationer->setText(QString::fromLatin1(c.clerk));
        });
        w->BtFind->click();
        EXPECT_EQ(w->ADOQueryBill.recordCount(), c.rows);
        EXPECT_DOUBLE_EQ(sum(w, "SaleSum"), c.sale);
        EXPECT_DOUBLE_EQ(sum(w, "BackSum"), c.back);
        EXPECT_DOUBLE_EQ(sum(w, "CostSum"), c.cost);
        EXPECT_DOUBLE_EQ(sum(w, "BCostSum"), c.backCost);
        EXPECT_DOUBLE_EQ(sum(w, "GraspSum"), c.grasp);
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
}

// A return dated before every sale comes first in the menu's date order;
// the sales after it keep their fractions: E02 returns 1 G2 at 5 on 04-03
// (no returned bill) and sells 1.5 G1 at 15.5 from A on 04-20, 23.25 at a
// cost of 1.5 x 2.5 = 3.75.
TEST_F(PostedBillsQueriesTest, ClerkSalesKeepTheirFractionsBehindAnEarlierReturn) {
    qvtest::PostedBills bills(db());
    ASSERT_FALSE(bills.salesReturn({2026, 4, 3}, "C01", "E02", QString(), {{"G2", "W2", 1, 5}}).isEmpty());
    ASSERT_FALSE(bills.sale({2026, 4, 20}, "C01", "E02", {{"G1", "W1", 1.5, 15.5}}).isEmpty());
    answer<TFrmOutCondDlt>([](TFrmOutCondDlt& d) {
        d.DateFrom->setDate(QDate(2026, 4, 1));
        d.EditOperationer->setText(QStringLiteral("E02"));
    });
    main_->menuAction("NQryOutOperationer")->trigger();
    auto* w = window<TFrmOutOperationersa>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(prefixes(w), (QStringList{"XT", "XS", "XS"}));
    EXPECT_EQ(fieldValues(w, "Quantity"), (QStringList{"0", "1", "1.5"}));
    EXPECT_DOUBLE_EQ(sum(w, "SaleSum"), 31.25);
    EXPECT_DOUBLE_EQ(sum(w, "CostSum"), 7.75);
    EXPECT_DOUBLE_EQ(sum(w, "NotPaySum"), 31.25);
    EXPECT_DOUBLE_EQ(sum(w, "BackSum"), 5);
    EXPECT_DOUBLE_EQ(sum(w, "GraspSum"), 31.25 - 7.75 - 5 + 4);
    EXPECT_DOUBLE_EQ(w->DBSumList1->sum("SaleSum"), 31.25);
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
}

TEST_F(PostedBillsQueriesTest, PurchasePriceIsTheNewestRememberedOnOrBeforeTheEndDate) {
    struct Case {
        QDate end;
        const char* csv;  // empty: no row
    };
    // Mid-March: G1 at 2 from S01 (its later price of April not yet); the
    // goods bought in April only have no price then. Before any purchase:
    // nothing. End of April: the newest prices, the earlier one behind.
    for (const Case& c : {Case{{2026, 3, 15}, "sup_price_march.csv"}, Case{{2026, 2, 28}, ""},
                          Case{{2026, 4, 30}, "sup_price_april.csv"}}) {
        SCOPED_TRACE(c.end.toString(Qt::ISODate).toStdString());
        answer<TFrmInPriceCond>([c](TFrmInPriceCond& d) { d.DateTo->setDate(c.end); });
        main_->menuAction("NQryInPrice")->trigger();
        auto* w = window<TFrmINSupPrice>();
        ASSERT_NE(w, nullptr);
        if (*c.csv)
            EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, QString::fromLatin1(c.csv)));
        else
            EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
}

TEST_F(PostedBillsQueriesTest, DistributionColumnsStandForWarehousesWhateverTheirNames) {
    driver.onNextModal([](QWidget* w) { qobject_cast<TFrmStockfbCond*>(w)->BtConfirm->click(); });
    main_->menuAction("NQryStockfb")->trigger();
    auto* w = window<TFrmStockfb>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("库存状况分布"));
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();

    // "a" shares the columns of "A"; "hj" is a warehouse like any other.
    QStringList titles;
    for (const GridColumn& c : w->Columns) titles << c.title;
    EXPECT_EQ(titles, (QStringList{"商品信息|编码", "商品信息|名称", "商品信息|型号", "商品信息|规格", "商品信息|单位",
                                   "A|数量", "A|金额", "hj|数量", "hj|金额", "合计|数量", "合计|金额"}));
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->TblMain, "distribution_a_hj.csv"));
    struct Footer {
        const char* field;
        double sum;
    };
    for (const Footer& f : {Footer{"Storage1Qty", 24}, Footer{"Storage1Sum", 60}, Footer{"Storage2Qty", 10},
                            Footer{"Storage2Sum", 40}, Footer{"hjQty", 34}, Footer{"hjSum", 100}})
        EXPECT_DOUBLE_EQ(w->DBSumList1->sum(QString::fromLatin1(f.field)), f.sum) << f.field;
}

TEST_F(PostedBillsQueriesTest, PartnerBookSwitchesViewsAfterAWarehouseSearch) {
    answer<TFrmClientAcctCond>([](TFrmClientAcctCond& d) { d.DateFrom->setDate(QDate(2026, 4, 1)); });
    main_->menuAction("N20")->trigger();
    auto* w = window<TFrmClientAcct>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(prefixes(w), (QStringList{"XS", "XS", "XT", "XT", "XT"}));
    // What the footer shows under each column, from the first.
    const auto footer = [&] {
        QStringList texts;
        for (int c = 0; c < w->Columns.size(); ++c) texts << w->DBGridEh1->footerText(c);
        return texts;
    };
    // "合计:" under the first column and the money owed and paid under
    // theirs, in every view.
    const auto expected = [&](const QMap<QString, QString>& sums) {
        QStringList texts(w->Columns.size());
        texts[0] = QStringLiteral("合计:");
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) texts[w->DBGridEh1->columnOfField(it.key())] = it.value();
        return texts;
    };
    EXPECT_EQ(footer(), expected({{"GetSum", "3.00"}, {"PaySum", "0.00"}}));

    // Per line, searched in warehouse "hj": the sale and the return of G2.
    w->Rb2->click();
    answer<TFrmClientAcctCond>([](TFrmClientAcctCond& d) {
        d.DateFrom->setDate(QDate(2026, 4, 1));
        d.EditStorage->setPicked("hj", "W2");
    });
    w->BtFind->click();
    EXPECT_EQ(w->CondCaption, QStringLiteral("仓库:hj"));
    EXPECT_EQ(fieldValues(w, "GoodsId"), (QStringList{"G2", "G2"}));
    EXPECT_EQ(prefixes(w), (QStringList{"XS", "XT"}));
    EXPECT_EQ(footer(), expected({{"Quantity", "0"}, {"GetSum", "3.00"}, {"PaySum", "0.00"}}));

    // Per document: the documents with a line in that warehouse, under the
    // per-document layout, without an error.
    w->Rb1->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w->TableCode, QStringLiteral("QryClientAcct"));
    EXPECT_EQ(prefixes(w), (QStringList{"XS", "XT"}));
    EXPECT_EQ(fieldValues(w, "Dates"), (QStringList{"2026-04-06", "2026-04-15"}));
    // The amount of each document, under the column the book shows it in.
    EXPECT_EQ(fieldValues(w, "GetSum"), (QStringList{"8", "-5"}));
    EXPECT_EQ(footer(), expected({{"GetSum", "3.00"}, {"PaySum", "0.00"}}));
    // And back: the lines again.
    w->Rb2->click();
    EXPECT_EQ(fieldValues(w, "GoodsId"), (QStringList{"G2", "G2"}));
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
}

// The books list a receipt or payment after the bills that come first by
// date; its amount keeps its fractions in both views: 7.5 received with a
// discount of 0.25 against the 04-06 sale lowers C01's debt by 7.75, 7.25
// paid against the 04-01 purchase lowers what is owed to S01 by 7.25.
TEST_F(PostedBillsQueriesTest, PartnerBooksKeepTheFractionsOfReceiptsAndPayments) {
    const auto settle = [&](const PartnerFundSide& side, const QString& partner, const QString& bill, double amount,
                            double discount) {
        FundAllocation allocation(db());
        PartnerFundStore fund(db(), side, allocation);
        fund.header.date = QDate(2026, 4, 20);
        fund.header.partnerCode = partner;
        fund.header.partnerName = db().scalar("SELECT Name FROM Client WHERE Id = :c", {{"c", partner}}).toString();
        fund.header.amountText = formatNumber(amount);
        fund.header.accountNo = "A";
        fund.PayKind = PayKind::Settle;
        db().execute("INSERT INTO TmpFund (Owner, BillNo, ThisPay, ThisDecSum) VALUES (:o, :b, :p, :d)",
                     {{"o", allocation.owner()}, {"b", bill}, {"p", amount}, {"d", discount}});
        allocation.open();
        EXPECT_TRUE(fund.Save(FundState::Add, kNewFundBillNo)) << msgs().lastText().toStdString();
    };
    db().execute("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('A', 1000, 1000)");
    // (The 04-05 sale was all returned: it owes nothing to receive on.)
    const QString sale = db().scalar("SELECT BillNo FROM GoodsOut WHERE Dates = '2026-04-06'").toString();
    settle(PartnerFundSide::receiptSide(), "C01", sale, 7.5, 0.25);
    const QString purchase =
        db().scalar("SELECT BillNo FROM GoodsIn WHERE Dates = '2026-04-01' AND Supplier = 'S01'").toString();
    settle(PartnerFundSide::payment(), "S01", purchase, 7.25, 0);

    struct Case {
        const char* command;
        const char* windowClass;
        const char* fundPrefix;
        const char* field;  // the fund document's amount
        double amount;
    };
    for (const Case& c : {Case{"N20", "TFrmClientAcct", "SK", "PaySum", 7.75},
                          Case{"N21", "TFrmSupplierAcct", "FK", "GetSum", 7.25}}) {
        SCOPED_TRACE(c.command);
        const auto fundAmount = [&](TMDIBaseQuery* w) {
            const QStringList kinds = prefixes(w);
            EXPECT_EQ(kinds.count(QString::fromLatin1(c.fundPrefix)), 1);
            EXPECT_NE(kinds.first(), QString::fromLatin1(c.fundPrefix));
            return w->ADOQueryBill.valueAt(kinds.indexOf(QString::fromLatin1(c.fundPrefix)),
                                           QString::fromLatin1(c.field)).toDouble();
        };
        driver.onNextModal([](QWidget* d) {
            auto* dlg = qobject_cast<TFrmPartnerAcctCond*>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->DateFrom->setDate(QDate(2026, 3, 1));
            dlg->BtConfirm->click();
        });
        main_->menuAction(c.command)->trigger();
        auto* w = qobject_cast<TFrmPartnerBook*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_NE(w, nullptr);
        EXPECT_DOUBLE_EQ(fundAmount(w), c.amount);
        w->Rb2->click();
        EXPECT_DOUBLE_EQ(fundAmount(w), c.amount);
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
}

}  // namespace
