#include "foundation/statement_rows.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <cstring>
#include <sqlite3.h>
#include <vector>

#include "foundation/db_error.h"

namespace qv {

namespace {

// The SQLite statement under a query of the SQLite driver that hands its
// values over as doubles (the driver's default), else null.
sqlite3_stmt* sqliteStatement(const QSqlQuery& q) {
    if (!q.driver() || q.driver()->dbmsType() != QSqlDriver::SQLite || !q.result()) return nullptr;
    if (q.numericalPrecisionPolicy() != QSql::LowPrecisionDouble && q.numericalPrecisionPolicy() != QSql::HighPrecision)
        return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The last text read in one column, as stored (UTF-8) and as handed over:
// lists repeat their units, warehouses, dates and names row after row, and
// a repeated text then costs neither a conversion nor an allocation.
struct LastText {
    std::vector<char> bytes;
    QVariant value;
    bool valid = false;
};

// A column of the statement's current row as the driver gives it.
QVariant columnValue(sqlite3_stmt* st, int i, LastText& last) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
        // Read as stored: the driver's UTF-16 form would make SQLite convert
        // (and allocate) in the statement first. The text the program writes
        // is valid UTF-8, which reads to the same characters either way.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        if (last.valid && last.bytes.size() == size_t(size) && (size == 0 || std::memcmp(last.bytes.data(), text, size) == 0))
            return last.value;
        last.bytes.assign(text, text + size);
        last.valid = true;
        last.value = QVariant(QString::fromUtf8(text, size));
        return last.value;
    }
    }
}

// Steps the query's rows; newRow() gives the place of each row's values.
// The value of result column `sideColumn` (when there is a `side`) goes to
// `side`.
template <typename NewRow>
void stepRows(QSqlQuery& q, const QList<int>& columns, const QString& sql, NewRow newRow, int sideColumn = -1,
              QVariantList* side = nullptr) {
    const int n = columns.size();
    if (!side) sideColumn = -1;
    auto read = [&](auto&& valueOf) {
        QVariant* out = newRow();
        for (int k = 0; k < n; ++k)
            if (columns.at(k) >= 0) out[k] = valueOf(k, columns.at(k));
        if (sideColumn >= 0) side->append(valueOf(n, sideColumn));
    };
    sqlite3_stmt* st = sqliteStatement(q);
    // The driver has fetched the first row while running the statement (or
    // reset it when there was none: it must not be stepped then).
    if (!q.next()) return;
    if (!st) {
        do read([&](int, int c) { return q.value(c); });
        while (q.next());
        return;
    }
    // The statement stands on that first row: it is read from there too.
    std::vector<LastText> last(n + 1);
    const auto fromStatement = [&](int k, int c) { return columnValue(st, c, last[k]); };
    read(fromStatement);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) read(fromStatement);
    if (rc != SQLITE_DONE)
        throw sqliteFailure(QStringLiteral("执行失败"), sql, sqlite3_db_handle(st));
}

}  // namespace

QList<QVariantList> readQueryRows(QSqlQuery& q, const QList<int>& columns, const QString& sql) {
    QList<QVariantList> rows;
    const int n = columns.size();
    stepRows(q, columns, sql, [&] {
        rows.append(QVariantList(n));
        return rows.last().data();
    });
    return rows;
}

RecordRows readQueryRecords(QSqlQuery& q, const QList<int>& columns, const QString& sql, int sideColumn,
                            QVariantList* side) {
    RecordRows rows(int(columns.size()));
    stepRows(q, columns, sql, [&] { return rows.appendRow(); }, sideColumn, side);
    return rows;
}

}  // namespace qv
