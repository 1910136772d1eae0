/*
 * Checks how an amount of money is spread over open bills. Bills are offered through TmpSelBill,
 * FundAllocation takes them into TmpFund under its own owner key, and its methods then fill in
 * ThisPay row by row. Several tests read TmpFund directly, to see that a figure was stored and not
 * just held in the data set. The rows last as long as the FundAllocation object.
 */
#include "fund_fixture.h"
#include "funds/fund_allocation.h"

using qv::FundAllocation;

namespace {

class AllocationTest : public qvtest::FundFixture {
protected:
    // Rows of the allocation as the open-bill dialog would add them.
    void offer(FundAllocation& a, const QList<double>& notPay) {
        // Earlier selections are cleared first, so a second allocation in the same test is offered
        // only its own bills. They are named JH1, JH2 and so on in the order given, and the tests
        // look them up by that name.
        db().execute("DELETE FROM TmpSelBill");
        int i = 0;
        for (double n : notPay)
            db().execute("INSERT INTO TmpSelBill (IsSettle, BillNo, TotalSum, NotPay) VALUES (1, :b, :n, :n)",
                         {{"b", QStringLiteral("JH%1").arg(++i)}, {"n", n}});
        a.addSelected();
    }
    // Rows count from 1. The row is left in edit, not posted; the caller posts it or calls a
    // method that does.
    void setRow(FundAllocation& a, int row, double thisPay, double thisDec = 0) {
        qv::DataSet& ds = a.rows();
        ds.setRecNo(row);
        ds.edit();
        ds.setValue("ThisPay", thisPay);
        ds.setValue("ThisDecSum", thisDec);
    }
};

TEST_F(AllocationTest, EnterCapsThisPayAtWhatIsLeftAfterTheDiscount) {
    struct Case {
        double thisPay, notPay, thisDec, expected;
    };
    // The cap is NotPay less ThisDecSum, 300 - 20 = 280: 500 comes down to it, while 280, 100 and
    // 0 stay as entered.
    for (const Case c : {Case{500, 300, 20, 280}, Case{100, 300, 20, 100}, Case{0, 300, 20, 0}, Case{280, 300, 20, 280}}) {
        FundAllocation a(db());
        // The second bill is there only so that there is a next row to move to.
        offer(a, {c.notPay, 50});
        setRow(a, 1, c.thisPay, c.thisDec);
        EXPECT_TRUE(a.capThisPay());
        // Posted and stored, and the next row is current.
        EXPECT_EQ(a.rows().recNo(), 2);
        EXPECT_DOUBLE_EQ(value("SELECT ThisPay FROM TmpFund WHERE Owner = :o AND BillNo = 'JH1'", {{"o", a.owner()}}),
                         c.expected);
    }
}

TEST_F(AllocationTest, AutoPayPaysEveryRowInFull) {
    FundAllocation a(db());
    offer(a, {10, 20, 30});
    // The return value is the total put on the rows, 10 + 20 + 30.
    EXPECT_DOUBLE_EQ(a.autoPay(), 60);
    EXPECT_DOUBLE_EQ(a.sum("ThisPay"), 60);
    EXPECT_DOUBLE_EQ(value("SELECT SUM(ThisPay) FROM TmpFund WHERE Owner = :o", {{"o", a.owner()}}), 60);
}

// A set-off pays the bills in their order until the advance is spent.
TEST_F(AllocationTest, AutoPayWithALimitPaysRowsInOrderUntilItIsSpent) {
    struct Case {
        const char* what;
        double limit;
        QList<double> paid;
    };
    // With 25, the first bill takes 10 and the second the remaining 15 of its 20. The bill at -4
    // gets 0 and adds nothing to what is left, so 60 covers the other three exactly. With 100 the
    // surplus stays unspent and 60 is returned. A limit of zero or less pays nothing.
    const Case cases[] = {
        {"part of the second row", 25, {10, 15, 0, 0}},
        {"every row", 100, {10, 20, 0, 30}},
        {"exactly the open total", 60, {10, 20, 0, 30}},
        {"no advance", 0, {0, 0, 0, 0}},
        {"a balance below zero", -5, {0, 0, 0, 0}},
        {"cents", 10.01, {10, 0.01, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FundAllocation a(db());
        // The third bill owes nothing (returned more than it cost).
        offer(a, {10, 20, -4, 30});
        double total = 0;
        for (double p : c.paid) total += p;
        EXPECT_DOUBLE_EQ(a.autoPay(c.limit), total);
        for (int i = 0; i < c.paid.size(); ++i)
            EXPECT_DOUBLE_EQ(value("SELECT ThisPay FROM TmpFund WHERE Owner = :o AND BillNo = :b",
                                   {{"o", a.owner()}, {"b", QStringLiteral("JH%1").arg(i + 1)}}),
                             c.paid[i])
                << "row " << i + 1;
    }
}

TEST_F(AllocationTest, DoubleClickSpendsTheRestOfTheAmount) {
    // NotPay 50 with 30 already on the row; the window passes the total
    // allocated so far.
    struct Case {
        double amount;
        bool receipt;
        double expected;
    };
    // Of 100, 70 is left after the 30 already allocated, more than the 50 owed, so both modes put
    // 50 on the row. Of 60, 30 is left, and there the receipt flag decides the result.
    for (const Case c : {Case{100, false, 50}, Case{100, true, 50}, Case{60, false, 60}, Case{60, true, 30}}) {
        FundAllocation a(db());
        offer(a, {50});
        setRow(a, 1, 30);
        // Posted before the sum is taken, so the 30 is an ordinary stored row when the total is
        // passed in.
        a.rows().post();
        a.fillFromAmount(c.amount, a.sum("ThisPay"), c.receipt);
        // The row stays in edit after the fill, so the figure is read from the data set and not
        // from TmpFund.
        EXPECT_TRUE(a.rows().isEditing());
        EXPECT_DOUBLE_EQ(a.rows().value("ThisPay").toDouble(), c.expected) << c.amount << " " << c.receipt;
    }
}

TEST_F(AllocationTest, RowsDeletedFromTheGridLeaveTheWorkingTable) {
    FundAllocation a(db());
    offer(a, {10, 20});
    a.rows().first();
    a.rows().remove();
    EXPECT_EQ(count("TmpFund", "Owner = :o", {{"o", a.owner()}}), 1);
    {
        // Its row goes when the object is destroyed at the end of this block. The one row counted
        // afterwards belongs to the first allocation, which must not lose it.
        FundAllocation gone(db());
        offer(gone, {5});
    }
    // A window that closes takes its rows along.
    EXPECT_EQ(count("TmpFund"), 1);
}

}  // namespace
