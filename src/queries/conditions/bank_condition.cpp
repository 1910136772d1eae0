/*
 * Turns the bank transfer dialog's values into a Condition, binding the entered values instead of
 * writing them into the SQL text.
 */
#include "queries/conditions/bank_condition.h"

namespace qv {

// With code C01 and text Li the clause reads Clerk = C01 OR Clerk = Li OR ClerkName = Li, with
// bound values. The text is bound once and used twice.
void addClerkClause(Condition& c, const CodeText& clerk) {
    if (clerk.isEmpty()) return;
    QStringList alternatives;
    if (!clerk.code.isEmpty()) alternatives << QStringLiteral("Clerk = %1").arg(c.bind(clerk.code));
    const QString text = c.bind(clerk.text);
    alternatives << QStringLiteral("Clerk = %1").arg(text) << QStringLiteral("ClerkName = %1").arg(text);
    c.addClause(QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
}

Condition bankCondition(const QDate& from, const QDate& to, const CodeText& clerk, const QString& fromAccount,
                        const QString& toAccount) {
    Condition c;
    addDateRange(c, from, to);
    addClerkClause(c, clerk);
    if (!fromAccount.isEmpty()) c.addClause(QStringLiteral("AccountNo1 = %1").arg(c.bind(fromAccount)));
    if (!toAccount.isEmpty()) c.addClause(QStringLiteral("AccountNo2 = %1").arg(c.bind(toAccount)));
    return c;
}

}  // namespace qv
