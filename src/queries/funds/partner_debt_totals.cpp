/*
 * Builds the period totals query for one side, its date parameters and the test that drops
 * partners with nothing to show. The three belong together: params() fills the placeholders of
 * statement(), and shown() reads its column aliases.
 */
#include "queries/funds/partner_debt_totals.h"

#include "foundation/common.h"

namespace qv {

QString PartnerDebtTotals::statement(Side side) {
    const bool get = side == Side::Receivable;
    const QString partner = get ? QStringLiteral("Client") : QStringLiteral("Supplier");
    const QString view = get ? QStringLiteral("QueryGetAcct") : QStringLiteral("QueryPayAcct");
    // Both sums are grouped per partner before the join, so bills before and within the period
    // cannot multiply each other. With FirstOwe 100, 30 unpaid from earlier, and 200 billed and 80
    // paid in the period, lastnotpay is 130 and Thisnotpay 250.
    return QStringLiteral(
               "SELECT a.Id AS %1, a.Name, a.Tel, a.Addr, "
               "IFNULL(a.FirstOwe, 0) + IFNULL(b.LastNotPay, 0) AS lastnotpay, "
               "IFNULL(c.TotalSum, 0) AS TotalSum, IFNULL(c.PaySum, 0) AS Bepay, "
               "IFNULL(a.FirstOwe, 0) + IFNULL(b.LastNotPay, 0) + IFNULL(c.TotalSum, 0) - IFNULL(c.PaySum, 0) "
               "AS Thisnotpay "
               "FROM %1 a "
               "LEFT JOIN (SELECT %1, SUM(TotalSum - PaySum) AS LastNotPay FROM %2 WHERE Dates < :from "
               "GROUP BY %1) b ON a.Id = b.%1 "
               "LEFT JOIN (SELECT %1, SUM(TotalSum) AS TotalSum, SUM(PaySum) AS PaySum FROM %2 "
               "WHERE Dates >= :from AND Dates < :after GROUP BY %1) c ON a.Id = c.%1 "
               "ORDER BY a.Id")
        .arg(partner, view);
}

Params PartnerDebtTotals::params(const QDate& from, const QDate& to) {
    // The last day whole, whatever time of day a row carries.
    return {{QStringLiteral("from"), dateText(from)}, {QStringLiteral("after"), dateText(to.addDays(1))}};
}

bool PartnerDebtTotals::shown(const RecordRef& row) {
    // A partner billed 50 and paid 50 may end at 0 but still shows, because TotalSum is not 0.
    for (const char* f : {"TotalSum", "Bepay", "Thisnotpay", "lastnotpay"})
        if (row.value(QString::fromLatin1(f)).toDouble() != 0) return true;
    return false;
}

}  // namespace qv
