// The profit statement, its line detail and the financial position
// statement: figures worked by hand on small ledgers, exact to the fourth
// decimal.
#include <QHash>
#include <array>
#include <gtest/gtest.h>

#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "documents/line_pricing.h"
#include "documents/return_bill.h"
#include "documents/sales_issue.h"
#include "documents/single_stock_bill.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"
#include "golden_csv.h"
#include "queries/statistics/position_statement.h"
#include "queries/statistics/profit_statement.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Writes ledger rows, vouchers or whole bills, builds the profit or the position statement over a
// period, and compares the lines with figures worked by hand or added up again row by row. Amounts
// are Fixed4, counted in units of 0.0001, so totals can be compared exactly where doubles would
// need a tolerance. The fixtures build on each other, from plain rows to saved bills with
// services, and from there to goods on loan; accounts and partner debts have a branch of their
// own. A profit statement is always built through build, which also checks that its groups add up.
const QDate kFrom(2024, 3, 1);
// The end day belongs to the period with all its hours, so a row of 03-31 16:20 still counts and
// one of 04-01 does not.
const QDate kTo(2024, 3, 31);

// The common base. move and voucher write rows straight into the tables, past the bill classes, so
// a test sets each sum and cost itself; build and table then give the statement as returned and as
// stored.
class StatementsTest : public qvtest::StockFixture {
protected:
    // A ledger row with its sums and costs as given.
    void move(const char* date, const char* bill, const char* op, double inSum, double inCost, double outSum,
              double outCost) {
        // Goods, store and item are the same for each row, because the operation type and the
        // columns filled decide which line a movement reaches. The cost columns are separate from
        // the sums: a sale puts its price in OutSum and its cost in OutCostSum.
        db().execute("INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InSum, InCostSum, "
                     "OutSum, OutCostSum) VALUES (:d, :b, 1, :o, 'G1', 'W1', :is, :ic, :os, :oc)",
                     {{"d", date}, {"b", bill}, {"o", QString::fromUtf8(op)}, {"is", inSum}, {"ic", inCost},
                      {"os", outSum}, {"oc", outCost}});
    }
    void voucher(const char* table, const char* no, const char* date, double sum) {
        // A table name cannot be bound as a parameter, so it goes into the text and only the
        // values are bound. This works for GoodsFare, GoodsIncome and GoodsOutcome alike, as all
        // three have the same columns.
        db().execute(QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, FareSum) VALUES (:n, :d, :s)").arg(QLatin1String(table)),
                     {{"n", no}, {"d", date}, {"s", sum}});
    }
    // Suits the profit statement, where each caption occurs once. In a position statement with
    // blank lines the empty captions would fall together into one entry. A line without an amount
    // becomes 0.
    static QHash<QString, double> byCaption(const QList<StatementLine>& lines) {
        QHash<QString, double> out;
        for (const StatementLine& l : lines) out.insert(l.caption, l.amount ? l.amount->toDouble() : 0);
        return out;
    }
    // The caption has to match in full, with the leading spaces that indent it. An unknown caption
    // fails the test and gives 0, so the caller's comparison still runs.
    static Fixed4 amount(const QList<StatementLine>& lines, const char* caption) {
        for (const StatementLine& l : lines)
            if (l.caption == QString::fromUtf8(caption)) return l.amount.value_or(Fixed4());
        ADD_FAILURE() << "no line " << caption;
        return {};
    }
    // Income less expense is the profit, and each group is the sum of its
    // items, to the last of the four decimals.
    static ::testing::AssertionResult balanced(const QList<StatementLine>& l) {
        // Each sum below is taken in Fixed4 and compared with no tolerance, so a difference of a
        // single 0.0001 is reported. The result says which of the rules was broken.
        const auto a = [&](const char* c) { return amount(l, c); };
        if (l.size() != 17) return ::testing::AssertionFailure() << l.size() << " lines";
        if (a("【收入类】") - a("【支出类】") != a("【利润】"))
            return ::testing::AssertionFailure() << "income - expense != profit";
        if (a("     [商品类其他收入]") != a("        其他入库收入") + a("        库存调价收入") + a("        库存盘点收入") +
                                          a("        调拨差价收入") + a("        产品入仓收入"))
            return ::testing::AssertionFailure() << "goods income group";
        if (a("     [商品类其他支出]") != a("        其他出库支出") + a("        领料出库支出"))
            return ::testing::AssertionFailure() << "goods expense group";
        // Only the goods group is added here, not its five items; they are already in the group
        // and would count twice.
        if (a("【收入类】") != a("     [销售收入]") + a("     [商品类其他收入]") + a("     [其他收入]"))
            return ::testing::AssertionFailure() << "income total";
        if (a("【支出类】") != a("     [销售成本]") + a("     [商品类其他支出]") + a("     [费用支出]") + a("     [其他支出]"))
            return ::testing::AssertionFailure() << "expense total";
        return ::testing::AssertionSuccess();
    }
    QList<StatementLine> build(const QDate& from = kFrom, const QDate& to = kTo) {
        const QList<StatementLine> lines = BuildProfitStatement(db(), from, to);
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. The lines are
        // handed back even when they do not balance, and the caller's own checks add to the
        // picture.
        EXPECT_TRUE(balanced(lines));
        return lines;
    }
    // Reads the working table both statements write to, so it holds the lines of whichever was
    // built last.
    QList<Row> table() { return db().rows(statementLinesSelect()); }
};

// --- profit statement --------------------------------------------------------

TEST_F(StatementsTest, PeriodWithoutMovementsGivesSeventeenZeroLines) {
    // The rows lie on the days next to the period on either side, 02-29 and 04-01, so a bound that
    // is one day off would show up as 500 or 9.
    move("2024-02-29", "XS24022900001", "销售出仓", 0, 0, 500, 300);  // before the period
    voucher("GoodsFare", "FY240401001", "2024-04-01", 9);              // after it
    build();
    EXPECT_TRUE(qvtest::rowsMatchCsv(table(), "profit_empty.csv"));
}

TEST_F(StatementsTest, OneSaleOfHundredAtCostSixty) {
    // Income of 100 less a cost of 60 leaves a profit of 40.
    move("2024-03-05", "XS24030500001", "销售出仓", 0, 0, 100, 60);
    build();
    EXPECT_TRUE(qvtest::rowsMatchCsv(table(), "profit_one_sale.csv"));
}

TEST_F(StatementsTest, EachMovementLandsOnItsLine) {
    struct Move {
        const char* op;
        double inSum, inCost, outSum, outCost;
    };
    // One set of movements and vouchers with the lines it must give. A line missing from expected
    // must read 0, so an amount that lands on a wrong line fails as well as one that is missing.
    struct Case {
        const char* name;
        QList<Move> moves;
        QList<std::pair<const char*, double>> voucherSums;  // table, sum
        QHash<QString, double> expected;                   // the lines not 0
    };
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    // For the goods items the price change gives 5 - 1 = 4, the stock check 3 - 1 = 2 and the
    // transfers 52 - 50 = 2. With 7 and 9 this makes an income of 24, and less the issue of 6 a
    // profit of 18. A return with -20 in the Out columns lowers the sales of 100 to 80 and the
    // cost of 60 to 48, leaving 32.
    const QList<Case> cases = {
        {"sales return kept in the Out columns negated",
         {{"销售出仓", 0, 0, 100, 60}, {"销售退货", 0, 0, -20, -12}},
         {},
         {{u("【收入类】"), 80}, {u("     [销售收入]"), 80}, {u("【支出类】"), 48}, {u("     [销售成本]"), 48}, {u("【利润】"), 32}}},
        {"material issue",
         {{"领料出仓", 0, 0, 30, 30}},
         {},
         {{u("【支出类】"), 30}, {u("     [商品类其他支出]"), 30}, {u("        领料出库支出"), 30}, {u("【利润】"), -30}}},
        {"material return in the In columns",
         {{"领料出仓", 0, 0, 30, 30}, {"退料入仓", 10, 10, 0, 0}},
         {},
         {{u("【支出类】"), 20}, {u("     [商品类其他支出]"), 20}, {u("        领料出库支出"), 20}, {u("【利润】"), -20}}},
        {"material return in the Out columns negated",
         {{"领料出仓", 0, 0, 30, 30}, {"退料入仓", 0, 0, -10, -10}},
         {},
         {{u("【支出类】"), 20}, {u("     [商品类其他支出]"), 20}, {u("        领料出库支出"), 20}, {u("【利润】"), -20}}},
        {"goods income items and other issues",
         {{"其他入仓", 7, 7, 0, 0},
          {"成本调价", 5, 5, 1, 1},
          {"调整库存", 3, 3, 0, 0},
          {"调整库存", -1, -1, 0, 0},
          {"调拨出仓", 0, 0, 50, 50},
          {"调拨入仓", 52, 52, 0, 0},
          {"产品入仓", 9, 9, 0, 0},
          {"其他出仓", 0, 0, 6, 6},
          {"进货入仓", 999, 999, 0, 0}},  // purchases are no income
         {},
         {{u("【收入类】"), 24},
          {u("     [商品类其他收入]"), 24},
          {u("        其他入库收入"), 7},
          {u("        库存调价收入"), 4},
          {u("        库存盘点收入"), 2},
          {u("        调拨差价收入"), 2},
          {u("        产品入仓收入"), 9},
          {u("【支出类】"), 6},
          {u("     [商品类其他支出]"), 6},
          {u("        其他出库支出"), 6},
          {u("【利润】"), 18}}},
        {"vouchers",
         {},
         {{"GoodsIncome", 11}, {"GoodsOutcome", 5}, {"GoodsFare", 6.5}},
         {{u("【收入类】"), 11},
          {u("     [其他收入]"), 11},
          {u("【支出类】"), 11.5},
          {u("     [费用支出]"), 6.5},
          {u("     [其他支出]"), 5},
          {u("【利润】"), -0.5}}},
    };
    // Runs on through all cases and is shared by bills and vouchers, so no number is used twice.
    int bill = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Without emptying the ledger and the voucher tables, the
        // amounts of one case would be added to the next.
        db().execute("DELETE FROM GsInOutDlt");
        for (const char* t : {"GoodsFare", "GoodsIncome", "GoodsOutcome"}) db().execute(QStringLiteral("DELETE FROM ") + t);
        for (const Move& m : c.moves)
            move("2024-03-10", QStringLiteral("XX%1").arg(++bill).toLatin1().constData(), m.op, m.inSum, m.inCost,
                 m.outSum, m.outCost);
        for (const auto& [t, sum] : c.voucherSums)
            voucher(t, QStringLiteral("V%1").arg(++bill).toLatin1().constData(), "2024-03-10", sum);
        const QHash<QString, double> got = byCaption(build());
        // Goes through the lines that were built, not through the expected ones; this is what
        // holds the unnamed lines to 0.
        for (auto it = got.begin(); it != got.end(); ++it)
            EXPECT_DOUBLE_EQ(it.value(), c.expected.value(it.key(), 0)) << it.key().toStdString();
    }
}

TEST_F(StatementsTest, AmountsKeepFourDecimalsAndAddUpExactly) {
    // Ten sales of 0.1001 and costs of 0.0001 steps: binary sums would drift,
    // the statement's do not; two decimals of the set round nothing.
    for (int i = 1; i <= 10; ++i)
        move("2024-03-02", "XS24030200001", "销售出仓", 0, 0, 0.1001, 0.0001 * i);
    voucher("GoodsFare", "FY240302001", "2024-03-02", 0.0049);
    const QList<StatementLine> lines = build();
    // Ten times 0.1001 is 1.0010, or 10010 units.
    EXPECT_EQ(amount(lines, "     [销售收入]").units(), 10010);
    // The costs run from 1 to 10 units, and 1 + 2 + ... + 10 = 55.
    EXPECT_EQ(amount(lines, "     [销售成本]").units(), 55);
    // Rounded to two decimals this voucher of 0.0049 would vanish; in four it keeps its 49 units.
    EXPECT_EQ(amount(lines, "     [费用支出]").units(), 49);
    EXPECT_EQ(amount(lines, "【利润】").units(), 10010 - 55 - 49);
    // The working table holds the same figures.
    const QList<Row> rows = table();
    ASSERT_EQ(rows.size(), 17);
    // The profit is the last line: 10010 - 55 - 49 = 9906 units, or 0.9906. TotalSum is null
    // because a profit line has one amount, where the position statement has a start and an end.
    EXPECT_EQ(Fixed4::fromVariant(rows.last().value("ItemSum")).units(), 9906);
    EXPECT_TRUE(rows.last().value("TotalSum").isNull());
}

TEST_F(StatementsTest, StartAfterEndIsNotRefusedAndGivesZeros) {
    move("2024-03-10", "XS24031000001", "销售出仓", 0, 0, 100, 60);
    // The sale of 03-10 lies between the two dates, so a statement that quietly swapped them would
    // show 100 here instead of zeros.
    for (const StatementLine& l : build(QDate(2024, 3, 20), QDate(2024, 3, 1)))
        EXPECT_TRUE(l.amount->isZero()) << l.caption.toStdString();
}

TEST_F(StatementsTest, BothEndDaysBelongToThePeriodWholly) {
    move("2024-03-01", "XS1", "销售出仓", 0, 0, 1, 0);
    move("2024-03-31 16:20:00", "XS2", "销售出仓", 0, 0, 2, 0);
    move("2024-04-01", "XS3", "销售出仓", 0, 0, 4, 0);
    move("2024-02-29 23:59:59", "XS4", "销售出仓", 0, 0, 8, 0);
    // The sums 1, 2, 4 and 8 make the result tell which rows were counted: 3 can only be the first
    // day and the last day with its time. Adding the day after would give 7, the evening before
    // 11.
    EXPECT_EQ(amount(build(), "     [销售收入]").toDouble(), 3);
}

// Figures with a fifth decimal (ties among them) on every operation, on
// dates before, in and after the period, on its last day with a time, and
// without a date: each statement figure is the sum of its rows' figures as
// each row reads in four decimals, worked out here row by row from the
// tables themselves.
TEST_F(StatementsTest, FiguresWithAFifthDecimalSumAsEachRowReads) {
    // Fourteen operations on nine dates make 126 rows. Purchases are among them although no profit
    // line reads them, because they do change the stock value.
    const char* const ops[] = {"销售出仓", "销售退货", "其他出仓", "其他入仓", "成本调价", "调整库存", "调拨出仓",
                               "调拨入仓", "领料出仓", "退料入仓", "产品入仓", "借货出仓", "借货入仓", "进货入仓"};
    // The last two entries stand for a row without a date. Such a row falls in no period and is
    // not later than one either, but it still counts in the sum over all rows that the goods on
    // loan start from.
    const QVariant dates[] = {"2024-02-29", "2024-03-01",          "2024-03-15",          "2024-03-31",
                              "2024-03-31 23:59:59", "2024-04-01", "2024-05-20", QVariant(), QString()};
    // Ties of the fifth decimal either way, and values a fifth decimal only
    // nearly halves.
    const double fifths[] = {0.00005, 0.00015, -0.00025, 1.23455, -7.00035, 2.00004, 0.00006, -0.00005};
    int n = 0;
    for (const char* op : ops)
        for (const QVariant& d : dates) {
            // The remainders by 8, 5 and 3 spread the values: n = 0 gives a = 0.00005 and c =
            // 1.23455 in the Out columns, n = 1 gives a = 0.00015 and c = -7.00035 x 2 in the In
            // columns. As nine dates go to each operation, n % 3 follows the date, and each
            // operation gets both In and Out rows in March and after it.
            const double a = fifths[n % 8], c = fifths[(n + 3) % 8] * (n % 5 + 1);
            const bool in = n % 3 != 0;
            // The counter is raised inside this list, and a braced list is evaluated from left to
            // right. The InCostSum further on thus uses the new n, and moving the bill number
            // behind it would change the figures.
            db().execute("INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InSum, InCostSum, "
                         "OutSum, OutCostSum) VALUES (:d, :b, 1, :o, 'G1', 'W1', :is, :ic, :os, :oc)",
                         {{"d", d}, {"b", QStringLiteral("ZZ%1").arg(++n)}, {"o", QString::fromUtf8(op)},
                          {"is", in ? a : 0.0}, {"ic", in ? c : 0.00005 * n}, {"os", in ? 0.0 : a}, {"oc", in ? 0.0 : c}});
        }
    // Vouchers with an odd i lie in March and those with an even i in April, so each table holds
    // four that count for the month and four that must be left out.
    for (const char* t : {"GoodsFare", "GoodsIncome", "GoodsOutcome"})
        for (int i = 0; i < 8; ++i)
            voucher(t, QStringLiteral("V%1").arg(i).toLatin1().constData(), i % 2 ? "2024-03-09" : "2024-04-09", fifths[i]);
    // This is the present stock, from which the statement works back. The values carry a fifth
    // decimal too, so each row has to be rounded before it is added.
    for (int i = 0; i < 8; ++i)
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES (:g, 'W1', 1, :c)",
                     {{"g", QStringLiteral("G%1").arg(i)}, {"c", 100 + fifths[i]}});

    // Sums of the rows' four-decimal figures, by operation, of the rows
    // within the period, after it, and all of them.
    enum Range { InPeriod, Later, All };
    // Rounding comes before adding, and the order matters: two rows of 0.00006 read as 0.0001 each
    // and give 0.0002, while their plain sum of 0.00012 would round to 0.0001.
    const auto f4 = [](const QVariant& v) { return Fixed4::fromVariant(v); };
    const auto sums = [&](Range range, const QDate& from, const QDate& to) {
        QHash<QString, std::array<Fixed4, 4>> by;  // In, Out, InCost, OutCost
        for (const Row& r : db().rows("SELECT Dates, OpType, InSum, OutSum, InCostSum, OutCostSum FROM GsInOutDlt")) {
            const QVariant d = r.value("Dates");
            const QString day = d.toString();
            // Dates are compared as text, which for year, month, day order is the order of time.
            // The bound is the day after the end: 2024-03-31 23:59:59 sorts before 2024-04-01 and
            // so still belongs to the period, where a comparison with 2024-03-31 itself would lose
            // it.
            const bool later = !d.isNull() && day >= dateText(to.addDays(1));
            const bool within = !d.isNull() && day >= dateText(from) && day < dateText(to.addDays(1));
            if ((range == InPeriod && !within) || (range == Later && !later)) continue;
            // The first access to an operation creates its four sums as zeros; the reference then
            // adds into that entry directly.
            auto& s = by[r.value("OpType").toString()];
            s[0] += f4(r.value("InSum"));
            s[1] += f4(r.value("OutSum"));
            s[2] += f4(r.value("InCostSum"));
            s[3] += f4(r.value("OutCostSum"));
        }
        return by;
    };
    const auto voucherSum = [&](const char* table, const QDate& from, const QDate& to) {
        Fixed4 sum;
        for (const Row& r : db().rows(QStringLiteral("SELECT Dates, FareSum FROM %1").arg(QLatin1String(table))))
            if (r.value("Dates").toString() >= dateText(from) && r.value("Dates").toString() < dateText(to.addDays(1)))
                sum += f4(r.value("FareSum"));
        return sum;
    };
    const auto u = [](const char* s) { return QString::fromUtf8(s); };

    // The periods are the whole month, its last day alone, where one row has a time and one has
    // none, and a start after the end. In the last nothing lies within the period, yet rows from
    // 03-02 on still count as later ones.
    for (const auto& [from, to] : {std::pair{kFrom, kTo}, std::pair{QDate(2024, 3, 31), QDate(2024, 3, 31)},
                                   std::pair{QDate(2024, 4, 1), QDate(2024, 3, 1)}}) {
        SCOPED_TRACE(dateText(from).toStdString() + " .. " + dateText(to).toStdString());
        // Not const, because the lookups below go through operator[], which adds zeros for an
        // operation without rows. In the third period this happens to every operation looked up,
        // and such zeros leave the totals as they are.
        auto p = sums(InPeriod, from, to);
        const auto in = [&](const char* op) { return p[u(op)][0]; };
        const auto out = [&](const char* op) { return p[u(op)][1]; };
        const auto inCost = [&](const char* op) { return p[u(op)][2]; };
        const auto outCost = [&](const char* op) { return p[u(op)][3]; };
        const ProfitFigures f = profitFigures(db(), from, to);
        EXPECT_EQ(f.salesSum, out("销售出仓"));
        EXPECT_EQ(f.salesCost, outCost("销售出仓"));
        // A return may stand in either pair of columns. In less Out treats both alike: 20 in InSum
        // and -20 in OutSum each give a returned sum of 20.
        EXPECT_EQ(f.returnSum, in("销售退货") - out("销售退货"));
        EXPECT_EQ(f.returnCost, inCost("销售退货") - outCost("销售退货"));
        EXPECT_EQ(f.otherOutCost, outCost("其他出仓"));
        EXPECT_EQ(f.otherInCost, inCost("其他入仓"));
        EXPECT_EQ(f.chgCost, inCost("成本调价") - outCost("成本调价"));
        EXPECT_EQ(f.checkCost, inCost("调整库存"));
        // Both kinds of transfer row are netted the same way, In less Out, so that only the
        // difference between what left one store and what entered the other remains.
        EXPECT_EQ(f.moveDiff, inCost("调拨出仓") - outCost("调拨出仓") + inCost("调拨入仓") - outCost("调拨入仓"));
        // The sign is turned round here, Out less In, because material is an expense: an issue of
        // 30 and a return of 10 in the In columns leave 20.
        EXPECT_EQ(f.matCost, outCost("领料出仓") - inCost("领料出仓") + outCost("退料入仓") - inCost("退料入仓"));
        EXPECT_EQ(f.prodCost, inCost("产品入仓"));
        EXPECT_EQ(f.fareTotal, voucherSum("GoodsFare", from, to));
        EXPECT_EQ(f.incomeTotal, voucherSum("GoodsIncome", from, to));
        EXPECT_EQ(f.outcomeTotal, voucherSum("GoodsOutcome", from, to));

        // The stock worked back from the present value, and the goods on
        // loan: everything lent less returned, less what moved after the
        // end, less what moved in the period for the start.
        Fixed4 present;
        for (const Row& r : db().rows("SELECT CostSum FROM GoodsStock")) present += f4(r.value("CostSum"));
        Fixed4 periodIn, periodOut, laterIn, laterOut;
        for (const auto& s : std::as_const(p)) periodIn += s[2], periodOut += s[3];
        for (const auto& s : sums(Later, from, to)) laterIn += s[2], laterOut += s[3];
        // Goods out add to the loan and goods in take from it, for both operations. The map is
        // taken by value, since operator[] may add entries to it.
        const auto loans = [&](QHash<QString, std::array<Fixed4, 4>> by) {
            return by[u("借货出仓")][3] - by[u("借货出仓")][2] + by[u("借货入仓")][3] - by[u("借货入仓")][2];
        };
        // Later receipts are taken off the present value and later issues put back. The start of
        // the period is then reached from the end in the same way, with the movements of the
        // period.
        const Fixed4 stockEnd = present - laterIn + laterOut;
        // Taken as everything less what came later, not as rows dated up to the end, so that rows
        // without a date stay in the figure.
        const Fixed4 loanEnd = loans(sums(All, from, to)) - loans(sums(Later, from, to));
        const QList<StatementLine> position = BuildPositionStatement(db(), from, to, false);
        ASSERT_GE(position.size(), 2);
        EXPECT_EQ(position[0].amount, stockEnd - periodIn + periodOut);
        EXPECT_EQ(position[0].total, stockEnd);
        EXPECT_EQ(position[1].amount, loanEnd - loans(p));
        EXPECT_EQ(position[1].total, loanEnd);
    }
}

// --- line detail -------------------------------------------------------------

TEST_F(StatementsTest, LineDetailOfSalesAndOfExpenses) {
    move("2024-03-05", "XS24030500001", "销售出仓", 0, 0, 100, 60);
    move("2024-03-05", "JH24030500001", "进货入仓", 70, 70, 0, 0);
    voucher("GoodsFare", "FY240320001", "2024-03-20", 12.5);
    voucher("GoodsFare", "FY240303001", "2024-03-03", 7.25);
    voucher("GoodsFare", "FY240401001", "2024-04-01", 1000);
    // Joins the select, the where clause and the order of the detail and runs them with the bound
    // values of its condition. A caption without detail fails the test and gives an empty list.
    const auto rowsOf = [&](const char* caption) {
        const auto d = profitLineDetail(QString::fromUtf8(caption), kFrom, kTo);
        EXPECT_TRUE(d.has_value()) << caption;
        return d ? db().rows(d->statement.select + d->condition.whereClause() + d->statement.order, d->condition.params)
                 : QList<Row>{};
    };
    const QList<Row> sales = rowsOf("     [销售收入]");
    // The purchase of the same day is in the ledger too; a single row shows that the detail picks
    // by operation and not by date alone.
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].value("Dates").toString(), "2024-03-05");
    EXPECT_EQ(sales[0].value("BillNo").toString(), "XS24030500001");
    EXPECT_EQ(sales[0].value("Optype").toString(), "销售出仓");
    EXPECT_DOUBLE_EQ(sales[0].value("AddSum").toDouble(), 100);
    EXPECT_DOUBLE_EQ(sales[0].value("DecSum").toDouble(), 0);
    // value(0) on an empty list gives an empty row, so a missing detail fails the comparison
    // instead of reading past the end.
    EXPECT_DOUBLE_EQ(rowsOf("     [销售成本]").value(0).value("AddSum").toDouble(), 60);

    const QList<Row> fares = rowsOf("     [费用支出]");
    ASSERT_EQ(fares.size(), 2);
    // The voucher of 03-20 was written first, so this order comes from the detail's own sorting.
    // Together the two make 7.25 + 12.5 = 19.75, the amount of the statement's line.
    EXPECT_EQ(fares[0].value("BillNo").toString(), "FY240303001");
    EXPECT_EQ(fares[1].value("BillNo").toString(), "FY240320001");
    EXPECT_EQ(fares[1].value("Optype").toString(), "费用支出");
    EXPECT_DOUBLE_EQ(fares[0].value("AddSum").toDouble() + fares[1].value("AddSum").toDouble(),
                     amount(build(), "     [费用支出]").toDouble());

    // Every line but the totals and goods groups has its detail.
    int details = 0;
    for (const StatementLine& l : build()) {
        const bool total = isProfitTotalLine(l.caption);
        EXPECT_EQ(profitLineDetail(l.caption, kFrom, kTo).has_value(), !total) << l.caption.toStdString();
        details += total ? 0 : 1;
    }
    // Seventeen lines less the three totals and the two goods groups leave twelve.
    EXPECT_EQ(details, 12);
}

// Bills saved the way their windows save them: a sale and a return, each
// with goods and a service line, worked out by hand.
class ServiceSalesTest : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // GsProp makes SV a service, which is sold on a bill but moves no stock.
        db().execute("INSERT INTO Goods (Id, Name, Unit, GsProp) VALUES ('SV', '安装服务', '次', '服务/劳务')");
        db().execute("INSERT INTO Client (Id, Name, IsClient, firstOwe) VALUES ('C1', '甲店', 1, 0)");
        // Ten G1 for 60 fix the cost at 6 each, the figure the hand-worked costs of the tests rest
        // on.
        opening("G1", "W1", 10, 60);
    }
    Row line(const LinePricingProfile& profile, const char* goods, double qty, double price) {
        Row l{{"GoodsId", goods}, {"GoodsName", goods},  {"StorageNo", "W1"}, {"Quantity", qty},
              {"Price", price},   {"Rebate", 0.0},       {"TaxRate", 0.0},    {"CostPrice", 0.0}};
        // Works out the dependent sums as if the quantity had just been entered, by the rules of
        // the profile given. Sale lines therefore need the sales profile and return lines the
        // return profile.
        LinePricing(db(), profile).recompute(l, "Quantity");
        return l;
    }
    // Saves a new bill of client C1 from W1; its number.
    template <class Bill, class Header>
    QString save(const QDate& date, QList<Row> lines, QString Header::*client, QString Header::*clientName) {
        // One routine serves both bill classes. Their headers name the partner differently,
        // clientCode in an issue and partnerCode in a return, so the caller passes the members to
        // fill as pointers.
        Bill bill(db());
        Header h;
        h.*client = "C1";
        h.*clientName = QStringLiteral("甲店");
        h.date = date;
        h.storageCode = "W1";
        h.storageName = QStringLiteral("一号仓");
        bill.header = h;
        bill.CurrentStorageNo = "W1";
        Row master{{"BillNo", kNewBillNo}};
        // The header and the store must be set by now. The bill goes in under the placeholder for
        // new bills, and the number it was given can only be read from CurrentBillNo after the
        // save.
        EXPECT_TRUE(bill.SaveBill(BillState::Add, kNewBillNo, master, lines));
        return bill.CurrentBillNo();
    }
    QString sell(const QDate& date, QList<Row> lines) {
        return save<SalesIssue>(date, std::move(lines), &SalesIssueHeader::clientCode, &SalesIssueHeader::clientName);
    }
    QString takeBack(const QDate& date, QList<Row> lines) {
        return save<SalesReturn>(date, std::move(lines), &ReturnBillHeader::partnerCode, &ReturnBillHeader::partnerName);
    }
    // Stock, goods on loan, cash and what clients owe less what is owed to
    // suppliers.
    static Fixed4 worth(const QList<StatementLine>& position, bool atEnd) {
        // Only the five main lines count. The lines of single accounts are passed over because the
        // cash total already contains them. Blank lines fall out by their empty caption, and
        // payables are taken off instead of added.
        Fixed4 sum;
        for (const StatementLine& l : position) {
            if (l.caption != stockValueCaption() && l.caption != goodsOnLoanCaption() &&
                l.caption != cashTotalCaption() && l.caption != receivablesCaption() &&
                l.caption != payablesCaption())
                continue;
            const Fixed4 v = (atEnd ? l.total : l.amount).value_or(Fixed4());
            sum += l.caption == payablesCaption() ? Fixed4() - v : v;
        }
        return sum;
    }
};

TEST_F(ServiceSalesTest, ServiceLinesCountAsSalesAtNoCostAndAgreeWithThePosition) {
    // Sold: 3 G1 at 10 (cost 3 x 6) and a service of 50; given back: 1 G1 at
    // 10 (cost 6) and 20 of the service.
    const QString sale = sell(QDate(2024, 3, 5), {line(LinePricingProfile::salesIssue(), "G1", 3, 10),
                                                  line(LinePricingProfile::salesIssue(), "SV", 1, 50)});
    const QString back = takeBack(QDate(2024, 3, 8), {line(LinePricingProfile::salesReturn(), "G1", 1, 10),
                                                      line(LinePricingProfile::salesReturn(), "SV", 1, 20)});
    ASSERT_FALSE(sale.isEmpty());
    ASSERT_FALSE(back.isEmpty());
    // The service moved no stock and wrote no ledger row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GsInOutDlt WHERE GoodsId = 'SV'").toInt(), 0);

    const QList<StatementLine> lines = build();
    // This gives 50 of income; less the cost of 12 it leaves the profit of 38. The service adds 30
    // to the income and nothing to the cost.
    EXPECT_DOUBLE_EQ(amount(lines, "     [销售收入]").toDouble(), 30 + 50 - 10 - 20);
    EXPECT_DOUBLE_EQ(amount(lines, "     [销售成本]").toDouble(), 18 - 6);
    EXPECT_DOUBLE_EQ(amount(lines, "【利润】").toDouble(), 38);

    // The business is worth what it earned: stock 60 -> 48, the client
    // owes 80 - 30.
    const QList<StatementLine> position = BuildPositionStatement(db(), kFrom, kTo, false);
    EXPECT_DOUBLE_EQ((worth(position, true) - worth(position, false)).toDouble(), 38);

    // The detail of sales lists both bills with their service lines.
    const auto d = profitLineDetail(QStringLiteral("     [销售收入]"), kFrom, kTo);
    ASSERT_TRUE(d.has_value());
    const QList<Row> rows =
        db().rows(d->statement.select + d->condition.whereClause() + d->statement.order, d->condition.params);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("BillNo").toString(), sale);
    EXPECT_EQ(rows[0].value("Optype").toString(), "销售出仓");
    // One row per bill, although each bill has two lines: 30 for the goods and 50 for the service,
    // which left no ledger row and so has to be read from the bill.
    EXPECT_DOUBLE_EQ(rows[0].value("AddSum").toDouble(), 80);
    EXPECT_EQ(rows[1].value("BillNo").toString(), back);
    EXPECT_EQ(rows[1].value("Optype").toString(), "销售退货");
    // The return shows as a negative AddSum, 10 + 20 below zero, and not as a positive DecSum.
    // Adding up the column gives 80 - 30 = 50, the amount of the statement's line.
    EXPECT_DOUBLE_EQ(rows[1].value("AddSum").toDouble(), -30);
    EXPECT_DOUBLE_EQ(rows[1].value("DecSum").toDouble(), 0);
}

TEST_F(ServiceSalesTest, ServiceLineWithItsOwnLedgerRowOrUnpostedCountsOnce) {
    // A service posted at audit stands in the ledger: read there alone.
    const QString sale = sell(QDate(2024, 3, 5), {line(LinePricingProfile::salesIssue(), "SV", 1, 50)});
    // Gives the service line a ledger row under its own bill and item number. The 50 now stands
    // both in the bill and in the ledger and must be counted from one of them only.
    ledger("2024-03-06", sale, 1, "销售出仓", "SV", "W1", 0, 0, 1, 0);
    db().execute("UPDATE GsInOutDlt SET OutSum = 50 WHERE GoodsId = 'SV'");
    // A bill not yet posted (posting at audit) counts nothing yet.
    const QString waiting = sell(QDate(2024, 3, 7), {line(LinePricingProfile::salesIssue(), "SV", 2, 50)});
    // With isRk at 0 the second bill is unposted. The expected 50 tells the cases apart: counting
    // the first sale twice would give 100, counting the waiting bill of 2 x 50 as well would give
    // 150.
    db().execute("UPDATE GoodsOut SET isRk = 0 WHERE BillNo = :b", {{"b", waiting}});
    EXPECT_DOUBLE_EQ(amount(build(), "     [销售收入]").toDouble(), 50);
}

TEST(ProfitDetailBills, PrefixSelectsWhatOpens) {
    using K = ProfitDetailBill;
    // Small letters count like capitals, as xs and qz show. A text too short for a prefix, an
    // empty one, and prefixes without a window of their own here such as JH and SK give None.
    const QList<std::pair<const char*, K>> cases = {
        {"PD1", K::StockDocument}, {"XS24030500001", K::StockDocument}, {"xs24030500001", K::StockDocument},
        {"XT1", K::StockDocument}, {"QJ1", K::StockDocument},          {"QC1", K::StockDocument},
        {"DB1", K::StockDocument}, {"TJ1", K::StockDocument},          {"LC1", K::StockDocument},
        {"LR1", K::StockDocument}, {"CR1", K::StockDocument},          {"QS240301001", K::Voucher},
        {"qz240301001", K::Voucher}, {"FY240301001", K::Voucher},     {"JH1", K::None},
        {"SK240301001", K::None},  {"X", K::None},                     {"", K::None}};
    for (const auto& [bill, kind] : cases) EXPECT_EQ(profitDetailBill(QString::fromLatin1(bill)), kind) << bill;
}

// --- financial position --------------------------------------------------------

TEST_F(StatementsTest, StockValueIsWorkedBackFromThePresentStock) {
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('G1', 'W1', 10, 600), "
                 "('G2', 'W2', 5, 400)");
    move("2024-04-02", "JH1", "进货入仓", 200, 200, 0, 0);
    move("2024-04-03", "XS1", "销售出仓", 0, 0, 80, 50);
    move("2024-03-10", "JH2", "进货入仓", 300, 300, 0, 0);
    move("2024-03-11", "XS2", "销售出仓", 0, 0, 150, 100);
    // False builds the statement as on opening, true as on request. The second form has the same
    // five lines and two blank ones more, before the cash and before the payables.
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        const QList<StatementLine> lines = BuildPositionStatement(db(), kFrom, kTo, asked);
        ASSERT_EQ(lines.size(), asked ? 7 : 5);
        EXPECT_EQ(lines[0].caption, stockValueCaption());
        // The present stock is 600 + 400 = 1000. Taking back April gives 1000 - 200 + 50 = 850 for
        // the end, and taking back March 850 - 300 + 100 = 650 for the start. The sales count at
        // their costs of 50 and 100, not at their prices of 80 and 150.
        EXPECT_DOUBLE_EQ(lines[0].amount->toDouble(), 650);
        EXPECT_DOUBLE_EQ(lines[0].total->toDouble(), 850);
        // Nothing lent or borrowed: the goods on loan read 0 and 0.
        EXPECT_EQ(lines[1].caption, goodsOnLoanCaption());
        EXPECT_TRUE(lines[1].amount->isZero() && lines[1].total->isZero());
        // No accounts: the cash line reads 0 and 0 and no account lines follow.
        const StatementLine& cash = lines[asked ? 3 : 2];
        EXPECT_EQ(cash.caption, cashTotalCaption());
        EXPECT_TRUE(cash.amount->isZero() && cash.total->isZero());
        EXPECT_EQ(lines[asked ? 4 : 3].caption, receivablesCaption());
        EXPECT_EQ(lines.last().caption, payablesCaption());
        if (asked) {
            // A blank line has no amounts at all, which is not the same as the zeros of a line
            // with nothing in it.
            EXPECT_TRUE(lines[2].caption.isEmpty() && !lines[2].amount && !lines[2].total);
            EXPECT_TRUE(lines[5].caption.isEmpty() && !lines[5].amount);
        }
    }
    // A start after the end: the period is empty, so start equals end.
    const QList<StatementLine> odd = BuildPositionStatement(db(), QDate(2024, 3, 20), QDate(2024, 3, 5), false);
    EXPECT_DOUBLE_EQ(odd[0].amount->toDouble(), odd[0].total->toDouble());
    // The purchases of 200 and 300 are taken off and the costs of 50 and 100 put back, which
    // leaves 650. The rows of 03-10 and 03-11 count as later, because only the end date of 03-05
    // decides that.
    EXPECT_DOUBLE_EQ(odd[0].total->toDouble(), 1000 - 500 + 150);  // everything after 03-05 taken back
}

class PositionTest : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // Two accounts for the cash lines. A01 stands at 1000 + 30 = 1030 when March begins and at
        // 1030 + 200 - 50 = 1180 when it ends; the 7 paid in April stay out. A02 moves by only
        // 0.0001, so a loss of the fourth decimal would show.
        db().execute("INSERT INTO AccountSet (Id, FirstSum) VALUES ('A01', 1000), ('A02', 10)");
        for (const char* f : {"('2024-02-20', 'A01', 30, 0)", "('2024-03-05', 'A01', 200, 0)", "('2024-03-06', 'A01', 0, 50)",
                              "('2024-04-02', 'A01', 0, 7)", "('2024-03-07', 'A02', 0.0001, 0)"})
            db().execute(QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, PaySum) VALUES ") +
                         QLatin1String(f));
        // Written out of code order, so that a list ordered by code cannot come from the order of
        // insertion. C2 owes nothing by the end of March, its only sale being in April, and has to
        // be missing from the list per partner.
        db().execute("INSERT INTO Client (Id, Name, firstOwe, FirstDate) VALUES ('C2', '乙店', 0, NULL), "
                     "('C1', '甲店', 100, '2024-01-01'), ('C3', '丙店', 5, '2024-01-01')");
        // C1 owes 100 + 150 = 250 at the start of March. The sale of 80, the return of 10 and the
        // receipt of 60 make it 260 at the end.
        db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('XS1', '2024-02-10', 'C1', 150), "
                     "('XS2', '2024-03-12', 'C1', 80), ('XS3', '2024-04-02', 'C2', 999)");
        db().execute("INSERT INTO GoodsOutT (BillNo, Dates, Client, TotalSum) VALUES ('XT1', '2024-03-13', 'C1', 10)");
        db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, DecSum, PayType) VALUES "
                     "('SK1', '2024-03-14', 'C1', 60, 0, '现金')");
        db().execute("INSERT INTO Supplier (Id, Name, FirstOwe, FirstDate) VALUES ('S1', '原料厂', 50, '2024-01-01')");
        db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum) VALUES ('JH1', '2024-03-02', 'S1', 234)");
        // One payment lies before the period and lowers the opening debt of 50 to 30; the other
        // lies within it and has a DecSum beside the sum paid.
        db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PaySum, DecSum, PayType) VALUES "
                     "('FK1', '2024-02-15', 'S1', 20, 0, '现金'), ('FK2', '2024-03-20', 'S1', 100, 4, '现金')");
    }
};

TEST_F(PositionTest, AccountsReceivablesAndPayables) {
    BuildPositionStatement(db(), kFrom, kTo, true);
    EXPECT_TRUE(qvtest::rowsMatchCsv(table(), "position_asked.csv"));

    // Per partner, ordered by code, the partners with nothing left out;
    // they add up to the statement's lines.
    for (const auto& [kind, csv] : {std::pair{PartnerDebtSide::Clients, "position_receivables.csv"},
                                    std::pair{PartnerDebtSide::Suppliers, "position_payables.csv"}}) {
        SCOPED_TRACE(csv);
        // The side supplies the partner column and the inner select, so one statement text serves
        // clients and suppliers. The condition's bound values go to the whole statement, the inner
        // select included.
        const PartnerDebtSide& side = PartnerDebtSide::of(kind);
        const Condition c = partnerDebtPeriod(kFrom, kTo);
        EXPECT_TRUE(qvtest::rowsMatchCsv(
            db().rows("SELECT " + side.partnerColumn +
                          ", Name, lastnotpay, TotalSum, Bepay, Thisnotpay FROM (" + partnerDebtSelect(side) + ")" +
                          c.whereClause() + " ORDER BY " + side.partnerColumn,
                      c.params),
            csv));
    }
}

TEST_F(PositionTest, CostLinesAreLeftOutForAUserWhoMayNotSeeCosts) {
    // There is stock worth 600 and a lending at cost 120, so real costs exist that could show up
    // if a line slipped through.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('G1', 'W1', 10, 600)");
    move("2024-03-10", "JC1", "借货出仓", 0, 0, 0, 120);
    // The flag is read while the statement is built, so it must be set before the loop.
    session().CostColumnsHidden = true;
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        const QList<StatementLine> lines = BuildPositionStatement(db(), kFrom, kTo, asked);
        QStringList captions;
        for (const StatementLine& l : lines) captions << l.caption;
        // The statement starts at the cash, with no blank line before it;
        // neither the lines nor the working table hold a cost.
        QStringList expected{cashTotalCaption(), "A01", "A02", receivablesCaption()};
        if (asked) expected << QString();
        expected << payablesCaption();
        EXPECT_EQ(captions, expected);
        // The working table is checked beside the returned lines: a cost left there could still be
        // read by whatever displays the table.
        EXPECT_FALSE(db().exists("SELECT 1 FROM TmpMonstat WHERE ItemName IN (:s, :l)",
                                 {{"s", stockValueCaption()}, {"l", goodsOnLoanCaption()}}));
    }
}

TEST_F(PositionTest, FailedBuildKeepsTheTableAsItWas) {
    BuildPositionStatement(db(), kFrom, kTo, false);
    const QList<Row> before = table();
    // The trigger refuses one named line only, so other lines may already be written when the
    // build breaks off. Finding the earlier rows unchanged then takes a rollback, not merely an
    // early stop.
    db().execute("CREATE TEMP TRIGGER no_lines BEFORE INSERT ON TmpMonstat WHEN NEW.ItemName = '【期末欠付款】' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Another period and the form with blank lines, so that rows left over from this build could
    // not pass for the earlier ones.
    EXPECT_THROW(BuildPositionStatement(db(), kTo, kTo, true), DbError);
    EXPECT_EQ(table(), before);
}

// Bills lent out, returned and borrowed through their own stores beside a
// sale, in March 2024. G2, 100 bags at 22.00, and G1, 10 at 6.00:
//   03-02 sale of 25 G2 at 38.78: 969.50 owed, cost 550.00, profit 419.50
//   03-05 借出 10 G2, cost 220.00                    on loan   220.00
//   03-12 借出还入 4 G2, cost 88.00                  on loan   132.00
//   03-20 借入 50 G1, cost 300.00 (owed back)        on loan  -168.00
//   03-25 借入还出 20 G1, cost 120.00                on loan   -48.00
class GoodsOnLoanTest : public ServiceSalesTest {
protected:
    void SetUp() override {
        ServiceSalesTest::SetUp();
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三')");
        // With the 60 of G1 from the base class this makes the opening stock of 2260. The bags
        // cost 2200 / 100 = 22 each.
        opening("G2", "W1", 100, 2200);
        ASSERT_FALSE(sell(QDate(2024, 3, 2), {line(LinePricingProfile::salesIssue(), "G2", 25, 38.78)}).isEmpty());
        // These two numbers are kept because the reversal test takes the bills back later; the
        // other two bills are only needed for their effect. The bills are saved in order of date,
        // as each draws on the stock the earlier ones left.
        lend = borrowing("JC", QDate(2024, 3, 5), "借出", "G2", 10);
        returned = borrowing("JR", QDate(2024, 3, 12), "借出还入", "G2", 4);
        borrowing("JR", QDate(2024, 3, 20), "借入", "G1", 50);
        borrowing("JC", QDate(2024, 3, 25), "借入还出", "G1", 20);
    }
    // Saves a borrowed-in ("JR") or lent-out ("JC") bill of one line from W1.
    QString borrowing(const char* prefix, const QDate& date, const char* type, const char* goods, double qty) {
        // The kind is looked up by its prefix, and a prefix covers two types: JC stands for
        // lending and for giving back what was borrowed, JR for the two opposite ways. The type
        // text set in the header tells them apart.
        const SingleStockKind* kind = nullptr;
        for (const SingleStockKind& k : singleStockKinds())
            if (k.prefix == QLatin1String(prefix)) kind = &k;
        // The bill is built from the kind by dereferencing the pointer, so an unknown prefix has
        // to end here with a failure and an empty number.
        if (!kind) {
            ADD_FAILURE() << "no kind " << prefix;
            return {};
        }
        SingleStockBill bill(db(), *kind);
        bill.header.date = date;
        bill.header.storageCode = "W1";
        bill.header.storageName = QStringLiteral("一号仓");
        bill.header.clerkCode = "E01";
        bill.header.clerkName = QStringLiteral("张三");
        bill.header.department = QStringLiteral("友邻商行");
        bill.header.type = QString::fromUtf8(type);
        // The price of 1 is deliberately far from the cost. Ten bags at this price would be 10,
        // while the loan must show their cost of 220.
        Row l{{"GoodsId", goods}, {"StorageNo", "W1"}, {"Price", 1.0}};
        // Enters the quantity as text, the way it would be typed, and has to accept it before the
        // line is copied into the list that is saved.
        EXPECT_TRUE(bill.QuantitySetText(l, "Quantity", QString::number(qty)));
        QList<Row> lines{l};
        Row master{{"BillNo", kNewBillNo}};
        EXPECT_TRUE(bill.SaveBill(BillState::Add, kNewBillNo, master, lines)) << msgs().texts().join("|").toStdString();
        return bill.CurrentBillNo();
    }
    // Gives a reference into the list, so the list must live as long as the result is used. A list
    // built within the same expression lasts just until that expression ends.
    static const StatementLine& lineOf(const QList<StatementLine>& lines, const QString& caption) {
        for (const StatementLine& l : lines)
            if (l.caption == caption) return l;
        // Static, so that the reference returned for an unknown caption stays valid after the
        // function has ended.
        static const StatementLine none;
        ADD_FAILURE() << "no line " << caption.toStdString();
        return none;
    }
    QString lend, returned;
};

TEST_F(GoodsOnLoanTest, TheStatementCarriesTheGoodsOnLoanAndNetWorthMovesByTheProfit) {
    // One period with the stock and the goods on loan at its start and end, and the profit that
    // the change in worth must equal.
    struct Case {
        QDate from, to;
        double stockStart, stockEnd, loanStart, loanEnd, profit;
    };
    // Stock 2260.00 at first; the sale takes 550.00, each bill moves its cost.
    const QList<Case> cases = {
        {QDate(2024, 3, 1), QDate(2024, 3, 10), 2260, 1490, 0, 220, 419.5},
        {QDate(2024, 3, 11), QDate(2024, 3, 22), 1490, 1878, 220, -168, 0},
        {QDate(2024, 3, 23), QDate(2024, 3, 31), 1878, 1758, -168, -48, 0},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), 2260, 1758, 0, -48, 419.5},
        {QDate(2024, 3, 5), QDate(2024, 3, 5), 1710, 1490, 0, 220, 0},
    };
    // To 03-10 the stock goes 2260 - 550 - 220 = 1490 and 220 are on loan. To 03-22 the return and
    // the borrowing add 88 + 300, giving 1878, and the loan goes 220 - 88 - 300 = -168. To 03-31
    // giving back 120 leaves 1758 and -48. The neighbouring periods meet: the end figures of one
    // are the start figures of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " .. " + c.to.toString(Qt::ISODate).toStdString());
        const QList<StatementLine> position = BuildPositionStatement(db(), c.from, c.to, true);
        ASSERT_GE(position.size(), 3);
        EXPECT_EQ(position[1].caption, goodsOnLoanCaption());
        EXPECT_TRUE(position[2].caption.isEmpty());
        const StatementLine& stock = lineOf(position, stockValueCaption());
        const StatementLine& loan = lineOf(position, goodsOnLoanCaption());
        EXPECT_DOUBLE_EQ(stock.amount->toDouble(), c.stockStart);
        EXPECT_DOUBLE_EQ(stock.total->toDouble(), c.stockEnd);
        EXPECT_DOUBLE_EQ(loan.amount->toDouble(), c.loanStart);
        EXPECT_DOUBLE_EQ(loan.total->toDouble(), c.loanEnd);
        // What the goods-on-loan line is stored as in the working table.
        const Row stored = db().row("SELECT ItemSum, TotalSum FROM TmpMonstat WHERE ItemName = :n",
                                    {{"n", goodsOnLoanCaption()}});
        EXPECT_DOUBLE_EQ(stored.value("ItemSum").toDouble(), c.loanStart);
        EXPECT_DOUBLE_EQ(stored.value("TotalSum").toDouble(), c.loanEnd);

        const Fixed4 profit = amount(build(c.from, c.to), "【利润】");
        EXPECT_DOUBLE_EQ(profit.toDouble(), c.profit);
        // For the first period the stock falls by 770, the loan rises by 220 and the client owes
        // 969.50 more, which makes 419.50. Borrowing and lending alone change the worth by
        // nothing, so the middle periods give 0.
        EXPECT_EQ(worth(position, true) - worth(position, false), profit);
    }
}

TEST_F(GoodsOnLoanTest, ARedReversalTakesItsBillBackOutOfTheGoodsOnLoan) {
    // Reversing the return (dated the business date, 03-31) puts its 4
    // bags back on loan and takes them out of stock.
    ASSERT_FALSE(BillReversal(db(), DocumentQueryKind::BorrowedIn).reverse(returned).isEmpty());
    const QList<StatementLine> position = BuildPositionStatement(db(), kFrom, kTo, false);
    EXPECT_DOUBLE_EQ(lineOf(position, goodsOnLoanCaption()).total->toDouble(), -48 + 88);
    // The 88 that go back on loan leave the stock, so both figures move by the same amount and the
    // worth, checked next, still changes by the profit of the sale alone.
    EXPECT_DOUBLE_EQ(lineOf(position, stockValueCaption()).total->toDouble(), 1758 - 88);
    EXPECT_DOUBLE_EQ((worth(position, true) - worth(position, false)).toDouble(), 419.5);
    // Reversing the lending as well leaves nothing of it on loan.
    ASSERT_FALSE(BillReversal(db(), DocumentQueryKind::LentOut).reverse(lend).isEmpty());
    // The result of -180 is what remains of the borrowed goods: 50 G1 less the 20 given back are
    // 30, at 6 each owed to their owner.
    EXPECT_DOUBLE_EQ(lineOf(BuildPositionStatement(db(), kFrom, kTo, false), goodsOnLoanCaption()).total->toDouble(),
                     40 - 220);
}

}  // namespace
