#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/dataset_rows.h"

class QSqlQuery;

namespace qv {

// The rows of a forward-only query that has just run, each as the values of
// `columns` (result column numbers) in that order, exactly as the SQLite
// driver hands them over: by the value's storage class (text, integer,
// double, blob), NULL as a null text. A column number of -1 leaves an
// empty (invalid) value at its place, so a caller can read rows straight
// into lists wider than the statement (a dataset's records). After the
// first row, which the driver fetched while running the statement, the rows
// are stepped straight from the SQLite statement, without the driver's copy
// of every row (queries of another driver are read through the query); a
// text equal to the one above it in its column shares that one's storage. A
// step that fails throws DbError with `sql`; what was read is then dropped.
QList<QVariantList> readQueryRows(QSqlQuery& q, const QList<int>& columns, const QString& sql);
// The same rows, read into the large blocks of RecordRows (one row as wide
// as `columns`) instead of a list each: for loaders of many records. With
// `side`, the
// values of result column `sideColumn` are read into it, one a row, and
// not into the rows (a key the loader needs while it reads, but does not
// keep).
RecordRows readQueryRecords(QSqlQuery& q, const QList<int>& columns, const QString& sql, int sideColumn = -1,
                            QVariantList* side = nullptr);

}  // namespace qv
