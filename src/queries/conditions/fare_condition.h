#pragma once

#include <QDate>

#include "queries/conditions/condition_clauses.h"

namespace qv {

// The condition of the voucher line queries (QueryFare, QueryIncome,
// QueryOutcome): the dates from..to, the clerk by the picked code, a typed
// code or a name (a clerk typed by hand never also lists the lines without
// a clerk), and the item code as typed or picked. Its caption reads
// "经办人：" + the clerk's text, then `itemCaption` + the item.
Condition fareCondition(const QDate& from, const QDate& to, const CodeText& clerk, const QString& item,
                        const QString& itemCaption);

}  // namespace qv
