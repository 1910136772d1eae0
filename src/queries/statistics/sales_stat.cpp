/*
 * Supplies the SQL and the row conditions for sales statistics by day, by month and by goods
 * across twelve months, plus the cost gain rate worked out per row. salesStatCondition turns the
 * user's input into bound clauses and caption text, while the statement functions give a select
 * and a grouping tail between which a where clause fits. Money is added through Fixed4::exactSql,
 * and the lists of money fields repeat the aliases used in the selects, so the two have to change
 * together.
 */
#include "queries/statistics/sales_stat.h"

#include <cfenv>
#include <cmath>

#include <QDate>
#include <QStringList>

#include "foundation/common.h"
#include "queries/fixed4.h"
#include "queries/movements/gross_profit.h"

namespace qv {

namespace {

// The sums of a day or month, each added up exactly (Fixed4::exactSql):
// sales, returns, their costs, the gross profit sum(Sums) - sum(CostSum) -
// sum(BackSum) + sum(BCostSum) and the net sales sum(Sums) - sum(BackSum).
QString statSums() {
    // Each term after the first carries its own sign, and the name becomes the column alias. With
    // Sums 1000, CostSum 600, BackSum 100 and BCostSum 60, GainSum is 1000 - 600 - 100 + 60 = 360
    // and NetSum is 900.
    const auto sum = [](const QStringList& terms, const char* name) {
        return Fixed4::exactSql(terms, true) + QStringLiteral(" as ") + QLatin1String(name);
    };
    return QStringList{sum({QStringLiteral("Sums")}, "Sums"), sum({QStringLiteral("BackSum")}, "BackSum"),
                       sum({QStringLiteral("CostSum")}, "CostSum"), sum({QStringLiteral("BCostSum")}, "BCostSum"),
                       sum({QStringLiteral("Sums"), QStringLiteral("-CostSum"), QStringLiteral("-BackSum"),
                            QStringLiteral("+BCostSum")},
                           "GainSum"),
                       sum({QStringLiteral("Sums"), QStringLiteral("-BackSum")}, "NetSum")}
        .join(QLatin1Char(','));
}

}  // namespace

Condition salesStatCondition(const SalesStatInput& in) {
    Condition c;
    const QString gap = QStringLiteral("  ");
    if (in.year) {
        c.addClause(QStringLiteral("cyear = %1").arg(c.bind(*in.year)));
        c.addCaption(QStringLiteral(" 年=%1").arg(*in.year));
    }
    // A month without a year selects that month in all years, and no date range is added below.
    if (in.month) {
        c.addClause(QStringLiteral("cmonth = %1").arg(c.bind(*in.month)));
        c.addCaption(QStringLiteral(" 月=%1").arg(*in.month));
    }
    // The same rows by their dates, so that the statistics read only the
    // year's (or month's) documents, in short steps by date, instead of
    // every document of the set in one read.
    if (in.year && *in.year >= 1 && *in.year <= 9998) {
        // A month outside 1 to 12 would make an invalid QDate, so the range then covers the whole
        // year and the cmonth clause alone decides. The year stops at 9998 because the end bound
        // may fall in the next year, which must keep four digits.
        const bool monthly = in.month && *in.month >= 1 && *in.month <= 12;
        const QDate first(*in.year, monthly ? *in.month : 1, 1);
        // The end is the first day after the period: February 2024 gives 2024-02-01 up to but not
        // including 2024-03-01, and December 2024 ends before 2025-01-01.
        const QDate next = monthly ? first.addMonths(1) : first.addYears(1);
        c.addClause(QStringLiteral("Dates >= %1 AND Dates < %2")
                        .arg(c.bind(first.toString(QStringLiteral("yyyy-MM-dd"))),
                             c.bind(next.toString(QStringLiteral("yyyy-MM-dd")))));
    }
    if (!in.client.isEmpty()) {
        addCodeTextOrName(c, QStringLiteral("Client"), QStringLiteral("ClientName"), in.client);
        c.addCaption(QStringLiteral("客户:") + in.client.text + gap);
    }
    if (!in.goods.isEmpty()) {
        // A category is matched by its code alone, whereas a single item may also be matched by
        // name. The caption shows the entered text in both cases.
        if (in.goodsByCategory)
            addCategory(c, QStringLiteral("SortCode"), in.goods.code);
        else
            addCodeTextOrName(c, QStringLiteral("GoodsId"), QStringLiteral("GoodsName"), in.goods);
        c.addCaption(QStringLiteral("商品:") + in.goods.text + gap);
    }
    if (!in.operationer.isEmpty()) {
        addCodeTextOrName(c, QStringLiteral("Operationer"), QStringLiteral("OperationerName"), in.operationer);
        c.addCaption(QStringLiteral("业务员:") + in.operationer.text + gap);
    }
    if (!in.storage.isEmpty()) {
        addCodeTextOrName(c, QStringLiteral("StorageNo"), QStringLiteral("StorageName"), in.storage);
        c.addCaption(QStringLiteral("仓库:") + in.storage.text);
    }
    addContains(c, QStringLiteral("Model"), in.model);
    addContains(c, QStringLiteral("Standard"), in.standard);
    return c;
}

QueryStatement dailySalesStatement() {
    return {QStringLiteral("SELECT cyear,cmonth,cDay,%1 FROM QueryDateStat").arg(statSums()),
            QStringLiteral(" group by cyear,cmonth,cDay order by cyear,cmonth,cDay")};
}

QueryStatement monthlySalesStatement() {
    return {QStringLiteral("SELECT cyear,cmonth,%1 FROM QueryDateStat").arg(statSums()),
            QStringLiteral(" group by cyear,cmonth order by cyear,cmonth")};
}

// Rounds to the given decimals with ties going to the even digit: 0.125 at two decimals becomes
// 12.5, then 12, so 0.12, while 0.375 becomes 0.38. Infinite and NaN values come back unchanged.
double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const double f = std::pow(10.0, decimals);
    // nearbyint follows the thread's current rounding mode, so the mode is set to nearest for this
    // one call and put back afterwards, leaving other calculations as they were.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * f) / f;
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

// Gives the gain as a percentage of cost, not of sales: gain 360 on cost 600 is 60. A zero or null
// cost, or a null gain, gives an empty value instead of a division by zero.
QVariant costGainRate(const QVariant& gainSum, const QVariant& costSum) {
    const double cost = costSum.toDouble();
    if (cost == 0 || gainSum.isNull() || !gainSum.isValid()) return QVariant();
    return roundHalfEven(gainSum.toDouble() / cost * 100, 2);
}

// The rows must have GainSum and CostSum columns, as the daily and monthly statements do.
void addCostGainRateField(SqlDataSet& rows) {
    addCalculatedField(rows, QStringLiteral("GainRate"), [](CalcRecord& r) {
        return costGainRate(r.value(QStringLiteral("GainSum")), r.value(QStringLiteral("CostSum")));
    }, DecimalMask(2));
}

QStringList salesStatMoneyFields() {
    return {QStringLiteral("Sums"),     QStringLiteral("BackSum"), QStringLiteral("CostSum"),
            QStringLiteral("BCostSum"), QStringLiteral("GainSum"), QStringLiteral("NetSum")};
}

QStringList monthGoodsMoneyFields() {
    QStringList out;
    for (int m = 1; m <= 12; ++m) out << QStringLiteral("OutSum%1").arg(m);
    return out << QStringLiteral("OutSumhj");
}

QueryStatement monthGoodsSalesStatement() {
    QStringList sums, qtys, sumTotal, qtyTotal;
    // One pass fills the twelve monthly columns and the term lists for the two yearly totals.
    // Amounts go through exactSql, while quantities use a plain SQL sum.
    for (int m = 1; m <= 12; ++m) {
        sums << Fixed4::exactSql({QStringLiteral("OutSum%1").arg(m)}, true) + QStringLiteral(" as OutSum%1").arg(m);
        qtys << QStringLiteral("sum(OutQty%1) as OutQty%1").arg(m);
        sumTotal << QStringLiteral("OutSum%1").arg(m);
        qtyTotal << QStringLiteral("OutQty%1").arg(m);
    }
    return {QStringLiteral("SELECT GoodsId,GoodsName,Model,Standard,Unit,%1,%2 as OutSumhj,%3,sum(%4) as OutQtyhj "
                           "FROM QueryMonGsSale")
                .arg(sums.join(QLatin1Char(',')), Fixed4::exactSql(sumTotal, true), qtys.join(QLatin1Char(',')),
                     qtyTotal.join(QLatin1Char('+'))),
            QStringLiteral(" group by GoodsId,GoodsName,Model,Standard,Unit order by GoodsId")};
}

// Replaces whatever cond held, so the caller must run the statement with this same object, which
// carries the bound values. Months without rows are absent from the result, so it may have fewer
// than twelve rows.
QueryStatement goodsMonthChartStatement(Condition& cond, const QString& goodsId, int year) {
    cond = Condition{};
    cond.addClause(QStringLiteral("GoodsId = %1").arg(cond.bind(goodsId)));
    // Padding the year to four digits keeps the bounds in date order when compared as text; 2024
    // gives 2024-01-01 up to 2025-01-01.
    cond.addClause(QStringLiteral("Dates >= %1 AND Dates < %2")
                       .arg(cond.bind(QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'))),
                            cond.bind(QStringLiteral("%1-01-01").arg(year + 1, 4, 10, QLatin1Char('0')))));
    // QString::arg leaves %m alone because no digit follows the percent sign. The cast turns the
    // month text 03 into the number 3.
    return {QStringLiteral("SELECT CAST(strftime('%m', Dates) AS INTEGER) AS cMonth, sum(Quantity) AS OutQty, "
                           "%1 AS OutSum FROM QueryOutDlt")
                .arg(Fixed4::exactSql({QStringLiteral("Sums")}, true)),
            QStringLiteral(" GROUP BY CAST(strftime('%m', Dates) AS INTEGER) ORDER BY cMonth")};
}

}  // namespace qv
