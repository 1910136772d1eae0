#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "foundation/database.h"

namespace qv {

// What a condition dialog hands to its query window: the condition without
// the word WHERE, written with named placeholders, the values bound to them,
// and a readable list of the chosen conditions for the window and the print.
// It never carries text typed by the user inside the SQL.
//
//   Condition c;
//   c.addClause(QStringLiteral("Dates >= %1 AND Dates <= %2")
//                   .arg(c.bind(dateText(from)), c.bind(dateText(to))));
//   if (!client.isEmpty()) {
//       c.addClause(QStringLiteral("Client = %1").arg(c.bind(client)));
//       c.addCaption(QStringLiteral("客户:") + client);
//   }
//   db.rows(QStringLiteral("SELECT * FROM QueryOut") + c.whereClause() + order, c.params);
struct Condition {
    QString whereText;  // without "WHERE"; empty: every row
    Params params;      // values by placeholder name, without the colon
    QString caption;    // readable list of the chosen conditions

    bool isEmpty() const { return whereText.trimmed().isEmpty(); }

    // Stores `value` under a fresh placeholder name and returns the
    // placeholder (":qc1", ":qc2", ...) to write into the clause.
    QString bind(const QVariant& value);

    // Appends a clause, joined to what is there with AND; the clause keeps
    // its own parentheses so an OR inside it stays inside.
    void addClause(const QString& clause);
    // The same, with values bound under names of the caller's choosing.
    // Names already present are refused (DbError): two clauses must never
    // silently share one value.
    void addClause(const QString& clause, const Params& values);
    // Appends a readable part to the caption.
    void addCaption(const QString& part) { caption += part; }

    // " WHERE (...)" for appending to a SELECT, or empty when no condition.
    QString whereClause() const;
    // Joins another condition to this one with AND (values and captions
    // included); its placeholders must not collide with ours.
    void append(const Condition& other);

private:
    int next_ = 0;
};

// The refusal of a date range that ends before it starts:
// "开始日期不能大于结束日期".
QString reversedDateRangeText();
// Whether a condition's date range from..to can hold a row. A range that
// ends before it starts would only give an empty list; it is refused with
// reversedDateRangeText (ShowInfoMsg) and false comes back, so the caller
// keeps its dialog open and runs nothing. A range of one day (from == to)
// holds, and so does a range with an end not given (an invalid date).
bool checkDateRange(const QDate& from, const QDate& to);

}  // namespace qv
