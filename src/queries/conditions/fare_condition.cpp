/*
 * Builds the clauses and the readable caption side by side from the same inputs, so an empty clerk
 * or item is also left out of the caption.
 */
#include "queries/conditions/fare_condition.h"

#include "queries/conditions/bank_condition.h"

namespace qv {

Condition fareCondition(const QDate& from, const QDate& to, const CodeText& clerk, const QString& item,
                        const QString& itemCaption) {
    Condition c;
    addDateRange(c, from, to);
    addClerkClause(c, clerk);
    if (!item.isEmpty()) c.addClause(QStringLiteral("FareId = %1").arg(c.bind(item)));
    if (!clerk.isEmpty()) c.addCaption(QStringLiteral("经办人：") + clerk.text);
    if (!item.isEmpty()) c.addCaption(itemCaption + item);
    return c;
}

}  // namespace qv
