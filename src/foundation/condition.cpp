/*
 * Builds the WHERE text of a query clause by clause while the values travel apart from it in
 * params. A caller takes placeholders from bind, writes them into addClause or merges a finished
 * condition with append, and then passes whereClause and params on together. The counter next_
 * numbers the generated names for bind and append alike.
 */
#include "foundation/condition.h"

#include <QRegularExpression>

#include "foundation/messages.h"

namespace qv {

QString Condition::bind(const QVariant& value) {
    QString name;
    do {
        // Names the caller chose may look like generated ones, so numbers already taken are
        // skipped.
        name = QStringLiteral("qc%1").arg(++next_);
    } while (params.contains(name));
    params.insert(name, value);
    return QLatin1Char(':') + name;
}

void Condition::addClause(const QString& clause) {
    if (clause.trimmed().isEmpty()) return;
    if (isEmpty())
        whereText = QLatin1Char('(') + clause.trimmed() + QLatin1Char(')');
    else
        whereText += QStringLiteral(" AND (") + clause.trimmed() + QLatin1Char(')');
}

void Condition::addClause(const QString& clause, const Params& values) {
    // Every name is checked before the first is inserted, so a refusal leaves the condition
    // unchanged.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (params.contains(it.key())) throw DbError(QStringLiteral("查询条件参数重名"), clause, it.key());
    for (auto it = values.cbegin(); it != values.cend(); ++it) params.insert(it.key(), it.value());
    addClause(clause);
}

QString Condition::whereClause() const {
    if (isEmpty()) return {};
    return QStringLiteral(" WHERE ") + whereText;
}

void Condition::append(const Condition& other) {
    // Placeholders the two conditions share are renamed in the other's text
    // so each value keeps its own name.
    QString text = other.whereText;
    Params values;
    for (auto it = other.params.cbegin(); it != other.params.cend(); ++it) {
        QString name = it.key();
        if (params.contains(name) || values.contains(name)) {
            QString fresh;
            do {
                fresh = QStringLiteral("qc%1").arg(++next_);
            } while (params.contains(fresh) || values.contains(fresh) || other.params.contains(fresh));
            // Without the look-ahead, renaming :qc1 would also change the front of :qc10.
            static const QString tail = QStringLiteral("(?![A-Za-z0-9_])");
            text.replace(QRegularExpression(QLatin1Char(':') + QRegularExpression::escape(name) + tail),
                         QLatin1Char(':') + fresh);
            name = fresh;
        }
        values.insert(name, it.value());
    }
    // All names are distinct by now, so this call does not refuse them. The other text goes in as
    // one clause, keeping its own ORs inside the parentheses.
    addClause(text, values);
    caption += other.caption;
}

QString reversedDateRangeText() { return QStringLiteral("开始日期不能大于结束日期"); }

bool checkDateRange(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid() || from <= to) return true;
    ShowInfoMsg(reversedDateRangeText());
    return false;
}

}  // namespace qv
