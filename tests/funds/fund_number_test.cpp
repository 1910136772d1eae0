#include "documents/fund_bill_number.h"
#include "fund_fixture.h"

using qv::BillNoError;
using qv::NextFundBillNo;

namespace {

class FundNumberTest : public qvtest::FundFixture {
protected:
    void pay(const QString& no, const QString& date = "2026-01-01") {
        db().execute("INSERT INTO GoodsPay (FundBillNo, Dates) VALUES (:n, :d)", {{"n", no}, {"d", date}});
    }
};

TEST_F(FundNumberTest, CountsPerPrefixAndBusinessDate) {
    const QDate jan5(2026, 1, 5);
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", jan5), "FK260105001");
    // Numbered by the business date, whatever date the stored bill carries.
    pay("FK260105001", "2025-12-31");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", jan5), "FK260105002");
    pay("FK260105002");
    // Another day, another kind, a fixed prefix: each counts on its own.
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2026, 1, 6)), "FK260106001");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsGet", jan5), "SK260105001");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsFare", jan5), "FY260105001");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsBank", jan5, "YH"), "YH260105001");
    // A year of the first decade still gives 11 characters.
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2005, 3, 9)), "FK050309001");
    pay("FK050309007");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2005, 3, 9)), "FK050309008");
}

TEST_F(FundNumberTest, PrefixIsTheExactKindAndForeignNumbersAreIgnored) {
    // GoodsIncome begins with GoodsIn and GoodsOutcome with GoodsOut: each
    // takes its own prefix, not the purchase or sales one.
    EXPECT_EQ(NextFundBillNo(db(), "GoodsIncome", QDate(2026, 4, 2)), "QS260402001");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsOutcome", QDate(2026, 4, 2)), "QZ260402001");
    // Numbers of another shape within the day's range do not count.
    pay("FK2604020x9");
    pay("FK26040200A");
    pay("fk260402004");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2026, 4, 2)), "FK260402005");
    db().execute("DELETE FROM BillType WHERE BillCode = 'GoodsPay'");
    EXPECT_THROW(NextFundBillNo(db(), "GoodsPay", QDate(2026, 4, 2)), BillNoError);
}

TEST_F(FundNumberTest, TheThousandthNumberOfADayIsRefused) {
    pay("FK261214998");
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2026, 12, 14)), "FK261214999");
    pay("FK261214999");
    try {
        NextFundBillNo(db(), "GoodsPay", QDate(2026, 12, 14));
        FAIL() << "a 1000th number was given";
    } catch (const BillNoError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("本日单据编号已用完,不能保存!"));
    }
    // The next day is untouched.
    EXPECT_EQ(NextFundBillNo(db(), "GoodsPay", QDate(2026, 12, 15)), "FK261215001");
}

}  // namespace
