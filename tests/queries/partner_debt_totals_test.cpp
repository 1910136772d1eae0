// The receivable and payable totals of the business year, and the menu's
// opening that fills their windows.
#include <QDateEdit>
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/query_registration_ui.h"
#include "shell/command_registry.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class PartnerDebtTotalsTest : public qvtest::AcctSetFixture {
protected:
    PartnerDebtTotalsTest() { workDate_ = QDate(2024, 5, 20); }

    void SetUp() override {
        AcctSetFixture::SetUp();
        Database& d = db();
        // 101 clients with a sale each in the year, inserted out of code order.
        for (int i = 101; i >= 1; --i) {
            const QString id = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
            d.execute("INSERT INTO Client (Id, Name, IsClient) VALUES (:i, :n, 1)", {{"i", id}, {"n", id}});
            d.execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES (:b, '2024-03-01', :c, 10)",
                      {{"b", QStringLiteral("XS2403010%1").arg(i, 4, 10, QLatin1Char('0'))}, {"c", id}});
        }
        // C001: an opening debt of 5, a sale of last year, a sale on the
        // business date at a time of day, a receipt and a sale after it.
        d.execute("UPDATE Client SET FirstOwe = 5 WHERE Id = 'C001'");
        d.execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES "
                  "('XS23120100001', '2023-12-01', 'C001', 100), ('XS24052000001', '2024-05-20 17:30:00', 'C001', 7), "
                  "('XS24052100001', '2024-05-21', 'C001', 1000)");
        d.execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, DecSum) VALUES "
                  "('SK240401001', '2024-04-01', 'C001', 30, 0)");
        // A client with nothing, one settled before the year.
        d.execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('C200', 'none', 1), ('C201', 'settled', 1)");
        d.execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('XS23060100001', '2023-06-01', "
                  "'C201', 40)");
        d.execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, DecSum) VALUES "
                  "('SK230701001', '2023-07-01', 'C201', 40, 0)");
        // A supplier owed an opening debt.
        d.execute("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('S01', 'supplier', 12), ('S02', 'idle', 0)");
    }
};

// The rows of one side over the period, in code order, as the windows list them.
QList<Row> debts(PartnerDebtSide::Kind kind, const QDate& from, const QDate& to) {
    const PartnerDebtSide& side = PartnerDebtSide::of(kind);
    const Condition c = partnerDebtPeriod(from, to);
    return db().rows(partnerDebtSelect(side) + c.whereClause() + QStringLiteral(" ORDER BY ") + side.partnerColumn,
                     c.params);
}

TEST_F(PartnerDebtTotalsTest, YearTotalsListEveryPartnerWithSomethingInCodeOrder) {
    const QDate to = session().workDay();
    const QDate from(to.year(), 1, 1);
    const QList<Row> rows = debts(PartnerDebtSide::Clients, from, to);
    ASSERT_EQ(rows.size(), 101);
    EXPECT_EQ(rows.first().value("Client").toString(), "C001");
    EXPECT_EQ(rows.last().value("Client").toString(), "C101");
    // C001: 5 + 100 before; 10 + 7 sold and 30 received in the period; the
    // sale after the business date is left out.
    EXPECT_DOUBLE_EQ(rows.first().value("lastnotpay").toDouble(), 105);
    EXPECT_DOUBLE_EQ(rows.first().value("TotalSum").toDouble(), 17);
    EXPECT_DOUBLE_EQ(rows.first().value("Bepay").toDouble(), 30);
    EXPECT_DOUBLE_EQ(rows.first().value("Thisnotpay").toDouble(), 92);

    const QList<Row> pay = debts(PartnerDebtSide::Suppliers, from, to);
    ASSERT_EQ(pay.size(), 1);
    EXPECT_EQ(pay.first().value("Supplier").toString(), "S01");
    EXPECT_DOUBLE_EQ(pay.first().value("Thisnotpay").toDouble(), 12);
}

TEST_F(PartnerDebtTotalsTest, MenuOpeningFillsTheWindowForTheBusinessYear) {
    registerQueryWindows();
    const QueryFill get = commands().queryFill(QStringLiteral("NQryGetTotal"));
    const QueryFill pay = commands().queryFill(QStringLiteral("NQryPayTotal"));
    commands().clearRegistrations();
    ASSERT_TRUE(get);
    ASSERT_TRUE(pay);

    auto* w = new TFrmGet;
    w->EditPartner->setText(QStringLiteral("C002"));
    w->CondCaption = QStringLiteral("客户:C002");
    get(nullptr, w);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 1, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 5, 20));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-01-01 到 2024-05-20"));
    // Every partner is listed: the print names no partner; the edit keeps
    // its text for the next search.
    EXPECT_TRUE(w->CondCaption.isEmpty());
    EXPECT_EQ(w->EditPartner->text(), QStringLiteral("C002"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 101);
    delete w;

    auto* p = new TFrmPay;
    pay(nullptr, p);
    ASSERT_EQ(p->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(p->ADOQueryBill.valueAt(0, "Supplier").toString(), "S01");
    delete p;
}

}  // namespace
