#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"

namespace qv {

// What a condition dialog's edit holding a code hands over: the text shown
// (a name, a code or what the user typed) and the code a picker put into
// the edit's hint (empty when typed by hand).
struct CodeText {
    QString text;
    QString code;
    bool isEmpty() const { return text.isEmpty(); }
};

// The clauses condition dialogs are built from. Every value is bound; typed
// text reaches no SQL, and % and _ typed into a LIKE search match
// themselves. `column` is a column name of the program's own.

// Calendar days from..to, both included, whatever the time of day stored in
// Dates: "Dates >= from AND Dates < the day after to".
void addCalendarDays(Condition& c, const QDate& from, const QDate& to, const QString& column = QStringLiteral("Dates"));
// "Dates >= from AND Dates <= to" on the stored text: a date and time on the
// last day falls outside, as the dialogs other than the sales one compare.
void addDateRange(Condition& c, const QDate& from, const QDate& to, const QString& column = QStringLiteral("Dates"));
// The column equals the held code or the text (a code typed by hand); a held
// code that is empty is not compared, so a typed code never also lists the
// rows without a value.
void addCodeOrText(Condition& c, const QString& column, const CodeText& value);
// The code column equals the held code, or the text as a code (code
// column) or as a name (name column).
void addCodeTextOrName(Condition& c, const QString& codeColumn, const QString& nameColumn, const CodeText& value);
// Goods read by code: the held code, the typed text anywhere in GoodsId, or
// the whole bar code.
void addGoodsByCode(Condition& c, const CodeText& goods);
// The column contains the text anywhere.
void addContains(Condition& c, const QString& column, const QString& text);
// The column begins with the key: a category with every category below it.
// An empty key matches every row that has a value in the column.
void addCategory(Condition& c, const QString& column, const QString& key);
// The column equals the value; an empty or null value matches the rows
// whose column is empty or null (a summary row without a key).
void addKeyEquals(Condition& c, const QString& column, const QVariant& value);

}  // namespace qv
