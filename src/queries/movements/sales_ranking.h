#pragma once

#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/query_openers.h"

namespace qv {

// The sales rankings: net sales and gross profit of a period per goods, per
// client or per clerk, each with its share of the period's totals.
enum class RankingBy { Goods, Client, Operationer };

struct RankingKind {
    QString module;      // "FrmOutGoodsList", ...
    QString keys;        // the key columns, in order
    QString labelField;  // the column that labels the chart's points
};
RankingKind rankingKind(RankingBy by);

// The period's net sales (Sums − BackSum) and gross profit of the rows of
// the condition.
struct RankingTotals {
    double net = 0;
    double gain = 0;
};
RankingTotals rankingTotals(Database& db, const Condition& cond);

// The ranking: per key the net quantity and sales, SumRate (share of the
// net sales), GainSum and GainRate (share of the gross profit), the shares
// rounded to four decimals of the fraction and shown as percentages; both
// shares 0 when the gross profit total is 0. The totals are bound into
// `cond`, which the statement is run with. Key order.
QueryStatement rankingStatement(RankingBy by, const RankingTotals& totals, Condition& cond);

}  // namespace qv
