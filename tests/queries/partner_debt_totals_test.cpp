// The receivable and payable totals of the business year, and the menu's
// opening that fills their window (a stand-in window with the same fields
// until the partner debt windows are registered).
#include <QDateEdit>
#include <QLabel>
#include <gtest/gtest.h>

#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/funds/partner_debt_opening_ui.h"
#include "queries/funds/partner_debt_totals.h"
#include "queries/query_registration_ui.h"
#include "shell/command_registry.h"
#include "shell/query_base_window.h"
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

TEST_F(PartnerDebtTotalsTest, YearTotalsListEveryPartnerWithSomethingInCodeOrder) {
    const QDate to = session().workDay();
    const QDate from = PartnerDebtTotals::yearStart(to);
    EXPECT_EQ(from, QDate(2024, 1, 1));
    SqlDataSet rows;
    rows.open(db(), PartnerDebtTotals::statement(PartnerDebtTotals::Side::Receivable),
              PartnerDebtTotals::params(from, to));
    rows.setFilter(PartnerDebtTotals::filter());
    ASSERT_EQ(rows.recordCount(), 101);
    EXPECT_EQ(rows.valueAt(0, "Client").toString(), "C001");
    EXPECT_EQ(rows.valueAt(100, "Client").toString(), "C101");
    // C001: 5 + 100 before; 10 + 7 sold and 30 received in the period; the
    // sale after the business date is left out.
    EXPECT_DOUBLE_EQ(rows.valueAt(0, "lastnotpay").toDouble(), 105);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, "TotalSum").toDouble(), 17);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, "Bepay").toDouble(), 30);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, "Thisnotpay").toDouble(), 92);

    SqlDataSet pay;
    pay.open(db(), PartnerDebtTotals::statement(PartnerDebtTotals::Side::Payable), PartnerDebtTotals::params(from, to));
    pay.setFilter(PartnerDebtTotals::filter());
    ASSERT_EQ(pay.recordCount(), 1);
    EXPECT_EQ(pay.valueAt(0, "Supplier").toString(), "S01");
    EXPECT_DOUBLE_EQ(pay.valueAt(0, "Thisnotpay").toDouble(), 12);
}

// A query window with the totals windows' date pickers.
class DebtWindow : public TMDIBaseQuery {
public:
    DebtWindow() {
        setObjectName(QStringLiteral("FrmGet"));
        for (const char* name : {"DateFrom", "DateTo"}) {
            auto* d = new QDateEdit(this);
            d->setObjectName(QString::fromLatin1(name));
        }
    }
};

TEST_F(PartnerDebtTotalsTest, MenuOpeningFillsTheWindowForTheBusinessYear) {
    DebtWindow w;
    w.CondCaption = QStringLiteral("kept");
    w.LbCaption->setText(QStringLiteral("label"));
    ASSERT_TRUE(openPartnerDebtTotals(&w, PartnerDebtTotals::Side::Receivable));
    EXPECT_EQ(w.findChild<QDateEdit*>("DateFrom")->date(), QDate(2024, 1, 1));
    EXPECT_EQ(w.findChild<QDateEdit*>("DateTo")->date(), QDate(2024, 5, 20));
    EXPECT_EQ(w.DateCaption, QStringLiteral("日期: 从2024-01-01 到 2024-05-20"));
    EXPECT_EQ(w.CondCaption, QStringLiteral("kept"));
    EXPECT_EQ(w.LbCaption->text(), QStringLiteral("label"));
    EXPECT_EQ(w.ADOQueryBill.recordCount(), 101);

    // The menu commands drive the window through the same opening.
    registerQueryWindows();
    const QueryFill fill = commands().queryFill(QStringLiteral("NQryPayTotal"));
    commands().clearRegistrations();
    ASSERT_TRUE(fill);
    fill(nullptr, &w);
    ASSERT_EQ(w.ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(w.ADOQueryBill.valueAt(0, "Supplier").toString(), "S01");
}

}  // namespace
