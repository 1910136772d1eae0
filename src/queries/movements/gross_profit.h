#pragma once

#include <QStringList>
#include <QVariant>
#include <functional>

#include "foundation/sql_dataset.h"
#include "queries/query_openers.h"

namespace qv {

// The gross profit of sales issues (QueryOutGain): GainSum = amount issued
// − amount returned − issue cost + returned cost.

// The detail rows, and the sums per goods and per client (where CostSum is
// the net cost).
QueryStatement gainDetailStatement();
QueryStatement gainGoodsStatement();
QueryStatement gainClientStatement();

// GainRate: GainSum as a percentage of the net amount (Sums − BackSum),
// rounded half away from zero to two decimals; null when the net amount is
// exactly 0 or GainSum is null.
QVariant gainRate(const QVariant& sums, const QVariant& backSum, const QVariant& gainSum);

// Gives a result set the calculated column GainRate, filled per row and
// shown with its two decimals.
void addGainRateField(SqlDataSet& rows);
// Gives a result set a calculated number column `name`, filled per row by
// `value` from the row's other columns, shown in `format` (none: as the
// grid shows numbers).
void addCalculatedField(SqlDataSet& rows, const QString& name, std::function<QVariant(CalcRecord&)> value,
                        const QString& format = {});
// The columns of the gross profit windows that hold money: the detail's
// (with the returned cost) or the summaries'.
QStringList gainMoneyFields(bool detail);

}  // namespace qv
