#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/condition.h"
#include "queries/query_openers.h"

namespace qv {

// The month tables shown row by row: the month business totals written by
// month closing (Monstat), and the month profit and asset tables.
enum class MonthTable { Monstat, MonGainStat, MonAcctStat };

struct MonthViewKind {
    QString module;              // "FrmMonstat", ...
    QueryStatement statement;    // every row (its order)
    QStringList unsummed;        // columns without a footer sum (exact names)
    bool footers = true;         // false: the query base's footers only
    QStringList money;           // columns holding money
};
MonthViewKind monthViewKind(MonthTable table);

// Years and Months equal to the given numbers (none given: every row).
Condition monthCondition(std::optional<int> year, std::optional<int> month);
// "年份:2024 月份:3", each part only when given.
QString monthCaption(std::optional<int> year, std::optional<int> month);

}  // namespace qv
