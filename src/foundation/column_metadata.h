#pragma once

#include <QMetaType>
#include <QString>

namespace qv {

// What a column's SQL type does not say. SQLite keeps dates as TEXT and
// text without a length, so the program keeps, for the columns of its own
// tables, which hold a date or a date and time, and how many characters a
// text column holds. Datasets load dates as date fields from here
// (SqlDataSet), and edits bound to a column limit typing to its width, so
// text is never cut or refused after it was typed.
//
// The widths are the schema's; where it leaves one open, the program's own
// choice (codes 30, names and remarks as their dialogs show them). Columns
// common to every stock document's master or lines have one width wherever
// they stand; a table's own entry comes first.
struct ColumnMeta {
    // QMetaType::QDate or QMetaType::QDateTime for a date column; otherwise
    // UnknownType (the SQL type decides).
    int type = QMetaType::UnknownType;
    // Most characters a text column holds; 0 when not limited.
    int width = 0;

    bool isDate() const { return type == QMetaType::QDate || type == QMetaType::QDateTime; }
};

// Table and column are matched without regard to letter case. Unknown
// tables and columns have no entry (type UnknownType, width 0).
ColumnMeta columnMeta(const QString& table, const QString& column);

}  // namespace qv
