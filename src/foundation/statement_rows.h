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

// The same rows held compactly (PackedRows, one row as wide as `columns`),
// for loaders of many rows whose values are not written in place. `types`
// (QMetaType ids, one for each of `columns`; empty or 0 for one not known
// yet) are the fields the values go to: a date field takes a "yyyy-MM-dd"
// text as a date, a number field of fractions an integer as a double, and
// any other field a NULL as no value; everything else is held as read, for
// the loader to make its field's kind (see PackedRows::replace). `side` as
// readQueryRecords has it.
// With `maxRows` (0 or more), no more rows than that are read: the
// statement is left standing after them (finish the query to let it go).
// With a `keyColumn` as well, the rows after those go on to the end of the
// last one's group (the rows whose value of the key column equals its,
// texts without regard to the case of ASCII letters, or that follow a NULL
// there), and `more` says whether the statement had rows after them.
// With `sideLookup` (SQLite only), the side column holds what that
// statement's one parameter takes, and a row's side value is the first
// column of its first row (NULL without one): it runs while the statement
// stands on the row, in the same read of the file, and once for each run of
// rows with the same value.
PackedRows readQueryPacked(QSqlQuery& q, const QList<int>& columns, const QList<int>& types, const QString& sql,
                           int sideColumn = -1, QVariantList* side = nullptr, qsizetype maxRows = -1,
                           int keyColumn = -1, bool* more = nullptr, const QString& sideLookup = {});

}  // namespace qv
