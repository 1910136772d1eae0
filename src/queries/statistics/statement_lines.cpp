/*
 * Stores the lines of a statement in the table TmpMonstat and supplies the query that reads them
 * back, along with the condition for a span of days.
 */
#include "queries/statistics/statement_lines.h"

#include "foundation/common.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

namespace {
// A missing amount becomes a null QVariant of type double, so it is kept apart from an amount of
// 0.
QVariant amountValue(const std::optional<Fixed4>& v) {
    return v ? QVariant(v->toDouble()) : QVariant(QMetaType::fromType<double>());
}
}  // namespace

void writeStatementLines(Database& db, const QList<StatementLine>& lines) {
    Transaction tx(db);
    // Inside the transaction, so that a failing insert also brings the deleted rows back.
    db.execute(QStringLiteral("DELETE FROM TmpMonstat"));
    for (const StatementLine& l : lines)
        db.execute(QStringLiteral("INSERT INTO TmpMonstat (ItemName, ItemSum, TotalSum) VALUES (:n, :s, :t)"),
                   {{QStringLiteral("n"), l.caption}, {QStringLiteral("s"), amountValue(l.amount)},
                    {QStringLiteral("t"), amountValue(l.total)}});
    tx.commit();
}

// The rowid grows with every insert, so it gives the order of writing.
QString statementLinesSelect() {
    return QStringLiteral("SELECT ItemName, ItemSum, TotalSum FROM TmpMonstat ORDER BY rowid");
}

Condition periodDays(const QDate& from, const QDate& to) {
    Condition c;
    addCalendarDays(c, from, to);
    return c;
}

}  // namespace qv
