/*
 * Puts the alias a before every column, so "Client" is compared as a.Client; an empty partner text
 * or bill number adds no clause.
 */
#include "queries/conditions/fund_bill_condition.h"

namespace qv {

Condition fundBillCondition(const QDate& from, const QDate& to, const QString& column, const CodeText& who,
                            const QString& fundBillNo) {
    Condition c;
    addDateRange(c, from, to, QStringLiteral("a.Dates"));
    addCodeOrText(c, QStringLiteral("a.") + column, who);
    if (!fundBillNo.isEmpty()) c.addClause(QStringLiteral("a.FundBillNo = %1").arg(c.bind(fundBillNo)));
    return c;
}

}  // namespace qv
