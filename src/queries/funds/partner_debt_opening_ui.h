#pragma once

#include "queries/funds/partner_debt_totals.h"

class QWidget;

namespace qv {

// The menu's opening of the receivable or payable totals window (a query
// window with the date pickers DateFrom and DateTo): under the please-wait
// window its dates become 1 January of the business year to the business
// date, its date caption follows them, and its rows become the totals of
// that period with the partners without anything hidden. Its condition,
// condition caption and caption label stay as they are. False when the
// window is no query window or the rows could not be read.
bool openPartnerDebtTotals(QWidget* window, PartnerDebtTotals::Side side);

}  // namespace qv
