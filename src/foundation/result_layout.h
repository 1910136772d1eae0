#pragma once

#include <QList>

#include "foundation/dataset.h"

class QSqlRecord;

namespace qv {

// How a statement's result columns become a dataset's fields, for the
// readers that load them (SqlDataSet, SteppedRead).
struct ResultLayout {
    QList<FieldDef> defs;
    QList<int> source;  // result column of each field, -1 for calculated ones
    QList<int> byRows;  // fields whose kind their rows decide
};

// The fields of a result: each column once (a repeated name keeps its first
// column), as `declared` defines it when it names the column, else as the
// result tells; then the calculated fields of `declared`. A declared data
// field the result has not throws DataSetError.
ResultLayout resultLayout(const QSqlRecord& rec, const QList<FieldDef>& declared);

// The kinds of the fields a statement's values go to, for its reader: none
// yet for a field whose kind its rows decide.
QList<int> readTypes(const QList<FieldDef>& defs, const QList<int>& byRows);

// Gives a field whose kind its rows decide the kind the rows of `column`
// hold.
void typeFromRows(FieldDef& def, const PackedRows& rows, int column);

}  // namespace qv
