#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "foundation/condition.h"
#include "foundation/sql_dataset.h"
#include "queries/conditions/condition_clauses.h"
#include "queries/query_openers.h"

namespace qv {

// What the conditions of the daily and monthly sales statistics collect.
// Year and month are numbers (none: not given).
struct SalesStatInput {
    std::optional<int> year;
    std::optional<int> month;  // the daily statistics only
    CodeText client;
    CodeText goods;
    bool goodsByCategory = false;  // "按商品类别": the held code is a category key
    CodeText operationer;
    CodeText storage;
    QString model;
    QString standard;
};

// The condition over QueryDateStat, every value bound: year and month
// equal; client, goods, clerk and warehouse equal to the held code, or to
// the text as a code or a name; a goods category by its key's beginning
// (no key: every row with a category); model and standard anywhere in the
// text. Its caption runs " 年=2024 月=3客户:…  商品:…  业务员:…  仓库:…".
Condition salesStatCondition(const SalesStatInput& in);

// Sales, returns, costs, gross profit (GainSum) and net sales (NetSum) per
// day of a month and per month of a year.
QueryStatement dailySalesStatement();
QueryStatement monthlySalesStatement();

// `value` rounded to `decimals` decimals, a tie going to the even digit.
double roundHalfEven(double value, int decimals);
// GainSum as a percentage of CostSum, two decimals rounded half to even;
// null where CostSum is 0.
QVariant costGainRate(const QVariant& gainSum, const QVariant& costSum);
// Gives a result set the calculated column GainRate, filled per row and
// shown with its two decimals.
void addCostGainRateField(SqlDataSet& rows);
// The columns of the statistics that hold money.
QStringList salesStatMoneyFields();

// Per goods the sales amount and quantity of each month of the computer's
// present year with their totals (OutSum1..12, OutSumhj, OutQty1..12,
// OutQtyhj), ordered by goods code.
QueryStatement monthGoodsSalesStatement();
// Its money columns: the months' amounts and their total.
QStringList monthGoodsMoneyFields();
// One goods' sales of the present year per month: cMonth, OutQty, OutSum.
QueryStatement goodsMonthChartStatement(Condition& cond, const QString& goodsId, int year);

}  // namespace qv
