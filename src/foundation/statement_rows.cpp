#include "foundation/statement_rows.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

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

// A column of the statement's current row as the driver gives it.
QVariant columnValue(sqlite3_stmt* st, int i) {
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
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, i));
        return QVariant(QString(text, sqlite3_column_bytes16(st, i) / int(sizeof(QChar))));
    }
    }
}

}  // namespace

QList<QVariantList> readQueryRows(QSqlQuery& q, const QList<int>& columns, const QString& sql) {
    QList<QVariantList> rows;
    const int n = columns.size();
    auto read = [&](auto&& valueOf) {
        QVariantList values;
        values.reserve(n);
        for (int c : columns) values.append(valueOf(c));
        rows.append(std::move(values));
    };
    sqlite3_stmt* st = sqliteStatement(q);
    // The driver has fetched the first row while running the statement (or
    // reset it when there was none: it must not be stepped then).
    if (!q.next()) return rows;
    read([&](int c) { return q.value(c); });
    if (!st) {
        while (q.next()) read([&](int c) { return q.value(c); });
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) read([&](int c) { return columnValue(st, c); });
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("执行失败"), sql, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
    return rows;
}

}  // namespace qv
