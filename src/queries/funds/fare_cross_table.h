#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

// The expense cross tables: one row per expense item of Fare (in code
// order, items without lines included, all 0), one column per department
// (by code) or per employee (by name), "其他" for lines whose department or
// clerk's name matches no column exactly (case counts), and "合计", the
// row's total. Employees of the same name share one column. Cells are the
// unrounded sums of the lines' ItemSum under the condition (QueryFare).
struct FareCrossTable {
    enum class By { Department, Employee };

    QStringList columns;  // the department codes or employee names, in order
    struct Line {
        QString item;
        QList<double> cells;  // one per column
        double other = 0;
        double total = 0;
    };
    QList<Line> lines;

    // The columns as they stand now (read once, when a window opens).
    static QStringList columnsOf(Database& db, By by);
    // Fills the table for `columns` with one grouped statement.
    static FareCrossTable build(Database& db, By by, const QStringList& columns, const Condition& cond);
};

}  // namespace qv
