#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// The receivable (clients) and payable (suppliers) totals of a period: per
// partner its code (column Client or Supplier), Name, Tel, Addr, the debt
// before the period (lastnotpay: the opening debt plus the unpaid bill
// totals dated before `from`), the period's bill totals (TotalSum) and
// payments (Bepay) and the debt at its end (Thisnotpay); missing values
// count as 0. Every partner, in code order.
struct PartnerDebtTotals {
    enum class Side { Receivable, Payable };

    // The statement, with the placeholders of params().
    static QString statement(Side side);
    static Params params(const QDate& from, const QDate& to);
    // Hides the partners with nothing: no debt before or after the period,
    // no bill and no payment in it.
    static bool shown(const RecordRef& row);
    static DataSet::Filter filter() { return &PartnerDebtTotals::shown; }
    // The period of the menu's opening: 1 January of the business date's
    // year to the business date.
    static QDate yearStart(const QDate& workDate) { return QDate(workDate.year(), 1, 1); }
};

}  // namespace qv
