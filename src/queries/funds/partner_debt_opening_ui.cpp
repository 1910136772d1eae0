/*
 * Fills a query window with the partner totals of the year so far by opening its dataset directly,
 * with statement, parameters and filter all taken from PartnerDebtTotals.
 */
#include "queries/funds/partner_debt_opening_ui.h"

#include <QDateEdit>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "shell/please_wait_window.h"
#include "shell/query_base_window.h"

namespace qv {

bool openPartnerDebtTotals(QWidget* window, PartnerDebtTotals::Side side) {
    auto* w = qobject_cast<TMDIBaseQuery*>(window);
    if (!w) return false;
    PleaseWait wait;
    const QDate to = session().workDay();
    const QDate from = PartnerDebtTotals::yearStart(to);
    // Each picker is looked up by object name and may be absent; the query uses from and to, not
    // the pickers.
    if (auto* d = w->findChild<QDateEdit*>(QStringLiteral("DateFrom"))) d->setDate(from);
    if (auto* d = w->findChild<QDateEdit*>(QStringLiteral("DateTo"))) d->setDate(to);
    w->DateCaption = dateRangeCaption(from, to);
    return guardedAction([&] {
        w->ADOQueryBill.open(db(), PartnerDebtTotals::statement(side), PartnerDebtTotals::params(from, to));
        w->ADOQueryBill.setFilter(PartnerDebtTotals::filter());
    });
}

}  // namespace qv
