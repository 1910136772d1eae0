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
// Texts read once and handed out again wherever they come back in a column
// (the goods, clients and warehouses of a long detail), across all the
// statements a reader runs with the same pool: a list of many rows then
// holds each distinct text of a column once instead of once a row. A
// column whose texts hardly repeat (numbers of documents, notes) stops
// being pooled once that shows, and its texts are let go.
class TextPool {
public:
    TextPool();
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // The text of column `column` as read before, or null when it is new
    // (then keep() it).
    const QVariant* find(int column, std::string_view text);
    void keep(int column, std::string_view text, const QVariant& value);

private:
    struct Column;
    Column& column(int c);
    std::vector<std::unique_ptr<Column>> columns_;
};

// The same rows, read into the large blocks of RecordRows (one row as wide
// as `columns`) instead of a list each: for loaders of many records. With
// a pool, repeated texts share one value (see TextPool). With `side`, the
// values of result column `sideColumn` are read into it, one a row, and
// not into the rows (a key the loader needs while it reads, but does not
// keep).
RecordRows readQueryRecords(QSqlQuery& q, const QList<int>& columns, const QString& sql, TextPool* pool = nullptr,
                            int sideColumn = -1, QVariantList* side = nullptr);

}  // namespace qv
