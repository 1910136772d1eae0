/*
 * Fills the working table TmpSelBill with the bills a partner still owes or is owed and checks
 * which are offered and with what amounts. Simple cases write bills and payments straight into the
 * tables; the cases about returns post them through the real stores, so that the offer can be
 * compared with the outstanding-bills query on the same data. Later tests take ticked rows on into
 * a window's allocation and pin down the rounding by which a bill counts as settled. Each fill
 * must come after the bills and payments it is to see, since the tests read its result from the
 * table.
 */
#include "foundation/common.h"
#include "fund_fixture.h"
#include "funds/fund_allocation.h"
#include "funds/open_bills.h"
#include "funds/partner_debt.h"
#include "funds/partner_fund.h"
#include "posted_bills.h"

using qv::FundAllocation;
using qv::OpenBillSelection;
using qv::PartnerFundSide;

namespace {

class OpenBillsTest : public qvtest::FundFixture {
protected:
    // A stored payment applying amounts to bills.
    void paid(const QString& fundNo, const QString& supplier, const QList<std::pair<QString, double>>& rows) {
        // The rows go in without the payment store, so no account balance or ledger entry is made
        // for them; the tests built on this helper compare only what is offered.
        db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType) VALUES (:n, '2026-12-01', :s, '应付款')",
                     {{"n", fundNo}, {"s", supplier}});
        for (const auto& [bill, amount] : rows)
            db().execute("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES (:n, :b, :a)",
                         {{"n", fundNo}, {"b", bill}, {"a", amount}});
    }
    QList<qv::Row> offered() { return db().rows("SELECT * FROM TmpSelBill ORDER BY Id"); }
    // The tests take the result as the number of rows offered, 0 when nothing is open.
    int fill(const QString& partner, const PartnerFundSide& side = PartnerFundSide::payment()) {
        return OpenBillSelection(db(), side).fill(partner, 2, workDate_);
    }
};

TEST_F(OpenBillsTest, OpeningDebtIsOfferedUntilPaidInFull) {
    // The opening debt is a field of the supplier, not a bill; a payment applies to it by carrying
    // the text 期初欠付 in place of a bill number.
    db().execute("UPDATE Supplier SET FirstOwe = 1000 WHERE Id = 'S01'");
    paid("FK1", "S01", {{QStringLiteral("期初欠付"), 400}});
    // Counted for S01 by mistake, it would make 400 + 999 = 1399 paid against 1000, and the debt
    // would no longer be offered.
    paid("FK2", "S02", {{QStringLiteral("期初欠付"), 999}});  // another supplier's
    ASSERT_EQ(fill("S01"), 1);
    const qv::Row r = offered()[0];
    EXPECT_EQ(r.value("BillNo").toString(), QStringLiteral("期初欠付"));
    EXPECT_EQ(r.value("Dates").toString(), "2026-12-14");
    EXPECT_DOUBLE_EQ(r.value("TotalSum").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(r.value("BePay").toDouble(), 400);
    EXPECT_DOUBLE_EQ(r.value("NotPay").toDouble(), 600);
    EXPECT_EQ(r.value("IsSettle").toInt(), 0);

    // This brings the paid amount to 400 + 600 = 1000, the whole debt, so the row is dropped
    // instead of being offered with 0.
    paid("FK3", "S01", {{QStringLiteral("期初欠付"), 600}});
    EXPECT_EQ(fill("S01"), 0);
    EXPECT_TRUE(offered().isEmpty());
}

TEST_F(OpenBillsTest, BillsAreOfferedWithWhatIsStillOpen) {
    // What stays open is sums - back - discount - paidAmount, while bePay is the amount paid less
    // what was returned. For 500 with 100 returned, 20 discount and 300 paid, that gives 80 open
    // and 200 as paid. The last two values are not looked at when the bill is not listed.
    struct Case {
        const char* name;
        double sums, back, discount, paidAmount;
        bool listed;
        double bePay, notPay;
    };
    const Case cases[] = {
        {"discount and rest paid: settled", 500, 0, 20, 480, false, 0, 0},
        {"discount, part paid", 500, 0, 20, 300, true, 300, 180},
        // What was returned is not to be paid, as the outstanding list has it.
        {"returns, rest paid: settled", 500, 100, 0, 400, false, 0, 0},
        {"returns and discount, part paid", 500, 100, 20, 300, true, 200, 80},
        {"nothing paid", 250, 0, 0, 0, true, 0, 250},
        {"a cent short", 250, 0, 0, 249.99, true, 249.99, 0.01},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString no = QStringLiteral("JH%1").arg(++i);
        // The previous case's bill and payment have to go, or a bill left open there would be
        // offered beside this one and rows[0] could be the wrong bill.
        db().execute("DELETE FROM GoodsIn");
        db().execute("DELETE FROM DetailGsIn");
        db().execute("DELETE FROM GoodsPay");
        db().execute("DELETE FROM DetailPay");
        // The bill is split over two lines, 400 and 100 for a total of 500, so the total is right
        // only if the lines are summed. Totals in the table must therefore stay above 100.
        purchaseBill(no, {2026, 12, 2}, "S01", {c.sums - 100, 100}, c.back, c.discount);
        // With nothing paid no payment row is written at all, so that case also covers a bill
        // without a match among the payments.
        if (c.paidAmount > 0) paid("FK" + no, "S01", {{no, c.paidAmount}});
        fill("S01");
        const QList<qv::Row> rows = offered();
        ASSERT_EQ(rows.size(), c.listed ? 1 : 0) << c.name;
        if (!c.listed) continue;
        EXPECT_DOUBLE_EQ(rows[0].value("TotalSum").toDouble(), c.sums) << c.name;
        EXPECT_DOUBLE_EQ(rows[0].value("BackSum").toDouble(), c.back) << c.name;
        EXPECT_DOUBLE_EQ(rows[0].value("DecSum").toDouble(), c.discount) << c.name;
        // Differences such as 250 - 249.99 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(rows[0].value("BePay").toDouble(), c.bePay, 1e-9) << c.name;
        EXPECT_NEAR(rows[0].value("NotPay").toDouble(), c.notPay, 1e-9) << c.name;
    }
}

// A sale of 500 returned in part (100) through a sales return, a receipt
// of 300 with a discount of 20 applied to it: the dialog offers what the
// outstanding-bills list shows still due, 80; once 80 more is received it
// offers nothing, as the list shows 0.
TEST_F(OpenBillsTest, ReturnsCountAsTheOutstandingListCountsThem) {
    db().execute("INSERT INTO Goods (Id, Name) VALUES ('G1', '螺丝')");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('W1', '一号仓')");
    qvtest::PostedBills bills(db());
    ASSERT_FALSE(bills.purchase({2026, 12, 1}, "S01", "E01", {{"G1", "W1", 10, 50}}).isEmpty());
    const QString sale = bills.sale({2026, 12, 2}, "C01", "E01", {{"G1", "W1", 5, 100}});
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_FALSE(bills.salesReturn({2026, 12, 3}, "C01", "E01", sale, {{"G1", "W1", 1, 100}}).isEmpty());

    const qv::PartnerDebtSide& clients = qv::PartnerDebtSide::of(qv::PartnerDebtSide::Clients);
    // The query runs afresh at each call, so it shows the receipts stored up to that moment.
    const auto listed = [&] {
        return db().row(qv::outstandingBillsSelect(clients) + " WHERE BillNo = :b", {{"b", sale}});
    };
    const PartnerFundSide& side = PartnerFundSide::receiptSide();
    // Stores a receipt that settles the sale, without going through the dialog. The applied amount
    // and discount are written to TmpFund under this allocation's owner, and the allocation is
    // opened before the save.
    const auto receive = [&](double amount, double discount) {
        FundAllocation allocation(db());
        qv::PartnerFundStore receipt(db(), side, allocation);
        receipt.header.date = QDate(2026, 12, 10);
        receipt.header.partnerCode = "C01";
        receipt.header.partnerName = QStringLiteral("东方商场");
        receipt.header.amountText = qv::formatNumber(amount);
        receipt.header.accountNo = "A";
        receipt.PayKind = qv::PayKind::Settle;
        db().execute("INSERT INTO TmpFund (Owner, BillNo, ThisPay, ThisDecSum) VALUES (:o, :b, :p, :d)",
                     {{"o", allocation.owner()}, {"b", sale}, {"p", amount}, {"d", discount}});
        allocation.open();
        EXPECT_TRUE(receipt.Save(qv::FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();
    };

    receive(300, 20);
    ASSERT_DOUBLE_EQ(listed().value("NotPaySum").toDouble(), 80);
    ASSERT_EQ(fill("C01", side), 1);
    // The local variable hides the method of the same name even in its own initializer, so this->
    // is needed to reach the method.
    const qv::Row offered = this->offered().first();
    EXPECT_EQ(offered.value("BillNo").toString(), sale);
    EXPECT_DOUBLE_EQ(offered.value("TotalSum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(offered.value("BackSum").toDouble(), 100);
    EXPECT_DOUBLE_EQ(offered.value("DecSum").toDouble(), 20);
    // 300 received less the 100 returned.
    EXPECT_DOUBLE_EQ(offered.value("BePay").toDouble(), 200);
    EXPECT_DOUBLE_EQ(offered.value("NotPay").toDouble(), listed().value("NotPaySum").toDouble());

    receive(80, 0);
    EXPECT_DOUBLE_EQ(listed().value("NotPaySum").toDouble(), 0);
    EXPECT_EQ(fill("C01", side), 0);
    EXPECT_TRUE(moneyHolds());
}

// Several returns against one line count together, on both sides: a bill
// of 5 x 100 = 500, returns of 1 at 60 and 1 at 40 naming it, 380 applied
// with a discount of 20: nothing is offered, as the outstanding list shows
// 0. With the return of 40 deleted, 40 is offered (returned 60, applied
// 380 - 60 = 320), as the list shows.
TEST_F(OpenBillsTest, SeveralReturnsAgainstOneLineCountTogether) {
    db().execute("INSERT INTO Goods (Id, Name) VALUES ('G1', '螺丝')");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('W1', '一号仓')");
    msgs().setFallback(qv::Messages::Button::Ok);
    qvtest::PostedBills bills(db());
    ASSERT_FALSE(bills.purchase({2026, 12, 1}, "S01", "E01", {{"G1", "W1", 20, 50}}).isEmpty());

    // The same steps run for a client and for a supplier, so a new expectation in the loop has to
    // hold for both sides.
    for (const PartnerFundSide* side : {&PartnerFundSide::receiptSide(), &PartnerFundSide::payment()}) {
        const bool sales = side->receipt;
        SCOPED_TRACE(sales ? "sales" : "purchases");
        // S01 will not do for the purchases: its stocking purchase of 20 x 50 is unpaid and would
        // be offered too, upsetting the counts of 0 and 1 below.
        const QString partner = sales ? "C01" : "S02";
        const QString bill = sales ? bills.sale({2026, 12, 2}, partner, "E01", {{"G1", "W1", 5, 100}})
                                   : bills.purchase({2026, 12, 2}, partner, "E01", {{"G1", "W1", 5, 100}});
        ASSERT_FALSE(bill.isEmpty()) << msgs().lastText().toStdString();
        // Returns one unit of the bill at the given price and gives the return's number, which is
        // empty when it was not stored.
        const auto giveBack = [&](int day, double price) {
            return sales ? bills.salesReturn({2026, 12, day}, partner, "E01", bill, {{"G1", "W1", 1, price}})
                         : bills.purchaseReturn({2026, 12, day}, partner, "E01", bill, {{"G1", "W1", 1, price}});
        };
        ASSERT_FALSE(giveBack(3, 60).isEmpty()) << msgs().lastText().toStdString();
        const QString second = giveBack(4, 40);
        ASSERT_FALSE(second.isEmpty()) << msgs().lastText().toStdString();

        FundAllocation allocation(db());
        qv::PartnerFundStore fund(db(), *side, allocation);
        fund.header.date = QDate(2026, 12, 10);
        fund.header.partnerCode = partner;
        fund.header.partnerName = db().scalar("SELECT Name FROM Client WHERE Id = :c", {{"c", partner}}).toString();
        fund.header.amountText = "380";
        fund.header.accountNo = "A";
        fund.PayKind = qv::PayKind::Settle;
        // With both returns counted, 500 - 60 - 40 leaves 400, which 380 and the discount of 20
        // cover exactly. If only one return counted, 40 or 60 would seem open.
        db().execute("INSERT INTO TmpFund (Owner, BillNo, ThisPay, ThisDecSum) VALUES (:o, :b, 380, 20)",
                     {{"o", allocation.owner()}, {"b", bill}});
        allocation.open();
        ASSERT_TRUE(fund.Save(qv::FundState::Add, qv::kNewFundBillNo)) << msgs().lastText().toStdString();

        const qv::PartnerDebtSide& debts =
            qv::PartnerDebtSide::of(sales ? qv::PartnerDebtSide::Clients : qv::PartnerDebtSide::Suppliers);
        const auto listed = [&] {
            return db().row(qv::outstandingBillsSelect(debts) + " WHERE BillNo = :b", {{"b", bill}});
        };
        EXPECT_DOUBLE_EQ(listed().value("BackSum").toDouble(), 100);
        EXPECT_NEAR(listed().value("NotPaySum").toDouble(), 0, 1e-9);
        EXPECT_EQ(fill(partner, *side), 0);

        // Only the return of 40 goes; the one of 60 and the payment stay, which leaves 500 - 60 -
        // 380 - 20 = 40.
        ASSERT_TRUE(sales ? bills.deleteReturn<qv::SalesReturn>(second)
                          : bills.deleteReturn<qv::PurchaseReturn>(second))
            << msgs().lastText().toStdString();
        EXPECT_NEAR(listed().value("NotPaySum").toDouble(), 40, 1e-9);
        ASSERT_EQ(fill(partner, *side), 1);
        const qv::Row offered = this->offered().first();
        EXPECT_EQ(offered.value("BillNo").toString(), bill);
        EXPECT_DOUBLE_EQ(offered.value("BackSum").toDouble(), 60);
        EXPECT_DOUBLE_EQ(offered.value("BePay").toDouble(), 320);
        EXPECT_NEAR(offered.value("NotPay").toDouble(), listed().value("NotPaySum").toDouble(), 1e-9);
    }
    EXPECT_TRUE(moneyHolds());
}

TEST_F(OpenBillsTest, SalesBillsShowTheirDueDateAndOnlyThePartnersBillsInDateOrder) {
    salesBill("XS2", {2024, 3, 5}, "C01", {80});
    // This bill has 30 days to run, so it is shown with 2024-03-31 instead of its own date. It
    // still comes before XS2, whose date shown is earlier: the order follows the bill date, not
    // the due date. It is also stored after XS2, so the order of entry would give the wrong
    // result.
    salesBill("XS1", {2024, 3, 1}, "C01", {120}, 30);
    salesBill("XS3", {2024, 3, 1}, "C02", {50});
    // The bill belongs to the right partner, yet the count of 2 below leaves it out, as there is
    // no amount to settle.
    db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS4', '2024-03-01', 'C01')");  // no lines
    ASSERT_EQ(fill("C01", PartnerFundSide::receiptSide()), 2);
    const QList<qv::Row> rows = offered();
    EXPECT_EQ(rows[0].value("BillNo").toString(), "XS1");
    EXPECT_EQ(rows[0].value("Dates").toString(), "2024-03-31");
    EXPECT_EQ(rows[1].value("BillNo").toString(), "XS2");
    EXPECT_EQ(rows[1].value("Dates").toString(), "2024-03-05");
}

TEST_F(OpenBillsTest, TiesOfTheSettledTestGoToTheEvenCent) {
    // 10.125 and 10.375 are exact in binary and so are true ties: 1012.5 cents go down to 1012 and
    // 1037.5 up to 1038. The negative tie goes to the even -2, and 3.14159 is no tie and rounds as
    // usual.
    EXPECT_DOUBLE_EQ(qv::roundHalfEven(2, 10.125), 10.12);
    EXPECT_DOUBLE_EQ(qv::roundHalfEven(2, 10.375), 10.38);
    EXPECT_DOUBLE_EQ(qv::roundHalfEven(0, -2.5), -2.0);
    EXPECT_DOUBLE_EQ(qv::roundHalfEven(2, 3.14159), 3.14);
}

TEST_F(OpenBillsTest, TickedBillsJoinTheWindowsAllocationOnce) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    purchaseBill("JH2", {2026, 12, 2}, "S01", {200});
    FundAllocation mine(db());
    FundAllocation other(db());
    fill("S01");
    // IsSettle is the tick in the dialog; rows without it are not taken over.
    db().execute("UPDATE TmpSelBill SET IsSettle = 1 WHERE BillNo = 'JH1'");
    // The result counts the bills newly added, not those ticked.
    EXPECT_EQ(mine.addSelected(), 1);
    db().execute("UPDATE TmpSelBill SET IsSettle = 1");
    // JH1 is already there: only JH2 joins.
    EXPECT_EQ(mine.addSelected(), 1);
    const QList<qv::Row> rows = mine.allocationRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("BillNo").toString(), "JH1");
    // A joined bill brings its open amount along, but nothing is applied to it yet: ThisPay starts
    // at 0.
    EXPECT_DOUBLE_EQ(rows[1].value("NotPay").toDouble(), 200);
    EXPECT_DOUBLE_EQ(rows[1].value("ThisPay").toDouble(), 0);

    // Another window's allocation is its own: emptying it leaves mine.
    other.addSelected();
    other.clear();
    EXPECT_EQ(mine.allocationRows().size(), 2);
    EXPECT_TRUE(other.isEmpty());
}

}  // namespace

namespace {

TEST_F(OpenBillsTest, ABillIsSettledWhenBothAmountsMeetAtTheEvenCent) {
    // 10.125 goes to 10.12 (the even cent), so 10.12 settles it and 10.13
    // does not; 10.135 (a hair below, a half once in cents) goes to 10.14.
    struct Case {
        double sums, paid;
        bool listed;
    };
    for (const Case c : {Case{10.125, 10.12, false}, Case{10.125, 10.13, true}, Case{10.135, 10.14, false},
                         Case{10.0, 10.01, true}}) {
        // Every case uses the same bill and payment numbers, so the rows of the one before must be
        // cleared or their amounts would mix with the new ones.
        db().execute("DELETE FROM GoodsIn");
        db().execute("DELETE FROM DetailGsIn");
        db().execute("DELETE FROM GoodsPay");
        db().execute("DELETE FROM DetailPay");
        purchaseBill("JH1", {2026, 12, 2}, "S01", {c.sums});
        paid("FK1", "S01", {{"JH1", c.paid}});
        EXPECT_EQ(fill("S01"), c.listed ? 1 : 0) << c.sums << " paid " << c.paid;
    }
}

}  // namespace
