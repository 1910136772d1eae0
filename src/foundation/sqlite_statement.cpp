/*
 * Wraps one prepared SQLite statement on the connection beneath a Qt database, bypassing Qt's
 * query classes. The constructor prepares it, the bind calls fill its placeholders, next or run
 * steps it, and the column readers look at the current row. Failing binds and steps all go through
 * fail, which resets the statement and throws. A finished walk resets itself with its bindings
 * kept, so the next round needs to bind just what differs.
 */
#include "foundation/sqlite_statement.h"

#include <QDateTime>
#include <QSqlDriver>
#include <sqlite3.h>

#include "foundation/database.h"

namespace qv {

sqlite3* sqliteConnectionOf(Database& db) {
    const QSqlDatabase h = db.handle();
    const QVariant v = h.driver() ? h.driver()->handle() : QVariant();
    // The type name is checked before the cast below, which would misread the handle of any other
    // driver. The variant holds the pointer itself, hence the extra dereference.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {

sqlite3* connectionOf(Database& db, const QString& sql) {
    // A connection its folder's drop left lost is opened afresh first, as
    // for every statement of the program.
    db.reopenIfLost();
    sqlite3* c = sqliteConnectionOf(db);
    if (!c) throw DbError(QStringLiteral("语句准备失败"), sql, QStringLiteral("not an open SQLite connection"));
    return c;
}

}  // namespace

// connectionOf gets the parameter, not sql_: db_ is declared first and so initialised before sql_
// exists.
SqliteStatement::SqliteStatement(Database& db, const QString& sql) : db_(connectionOf(db, sql)), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        // The error is taken before finalize, while the connection still holds its message. A
        // throwing constructor runs no destructor, so the statement is finalized here.
        const DbError err = sqliteFailure(QStringLiteral("语句准备失败"), sql_, db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw err;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::fail() const {
    // Built before the reset, so that the message is that of the failed call.
    const DbError err = sqliteFailure(QStringLiteral("执行失败"), sql_, db_);
    sqlite3_reset(stmt_);
    throw err;
}

void SqliteStatement::rewind() {
    // SQLite refuses to bind to a statement in mid-walk. One that is finished or not yet started
    // needs no reset.
    if (sqlite3_stmt_busy(stmt_)) sqlite3_reset(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, const QString& value) {
    rewind();
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the local array is gone on return.
    if (sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail();
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    rewind();
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 value) {
    rewind();
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    rewind();
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail();
    return *this;
}

namespace {

// Whether Qt's driver binds the value as NULL.
bool bindsNull(const QVariant& v) {
    if (v.isNull()) return true;
    // QVariant does not call itself null merely for holding a null string or date, so the held
    // value is asked.
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return false;
    }
}

}  // namespace

// Sends each type to the overload of its storage class. An unsigned 3000000000 goes through 64
// bits and keeps its value, which an int could not hold; a QDate has no case of its own and falls
// to the default as text.
SqliteStatement& SqliteStatement::bind(int index, const QVariant& value) {
    if (bindsNull(value)) return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return bind(index, qint64(value.toInt()));
    case QMetaType::Double:
        return bind(index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return bind(index, value.toLongLong());
    case QMetaType::QDateTime:
        return bind(index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bind(index, value.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString:
        return bind(index, *static_cast<const QString*>(value.constData()));
    case QMetaType::QByteArray: {
        rewind();
        const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
        if (sqlite3_bind_blob(stmt_, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    default:
        return bind(index, value.toString());
    }
}

SqliteStatement& SqliteStatement::bindColumn(int index, const SqliteStatement& from, int column) {
    rewind();
    sqlite3_stmt* f = from.stmt_;
    int rc;
    // The type is asked before the value is read, since a conversion by a column call would leave
    // it undefined.
    switch (sqlite3_column_type(f, column)) {
    case SQLITE_INTEGER:
        rc = sqlite3_bind_int64(stmt_, index, sqlite3_column_int64(f, column));
        break;
    case SQLITE_FLOAT:
        rc = sqlite3_bind_double(stmt_, index, sqlite3_column_double(f, column));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(f, column));
        // SQLITE_STATIC means no copy: the bytes stay owned by the row of `from`, so they must
        // still be there when this statement runs.
        rc = sqlite3_bind_text(stmt_, index, text, sqlite3_column_bytes(f, column), SQLITE_STATIC);
        break;
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(f, column);
        rc = sqlite3_bind_blob(stmt_, index, blob, sqlite3_column_bytes(f, column), SQLITE_STATIC);
        break;
    }
    default:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    }
    if (rc != SQLITE_OK) fail();
    return *this;
}

SqliteStatement& SqliteStatement::bindPointer(int index, void* pointer, const char* type) {
    rewind();
    // With no destructor passed, SQLite never frees the object; it stays the caller's.
    if (sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr) != SQLITE_OK) fail();
    return *this;
}

bool SqliteStatement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    // Ends the statement's hold on the database as well as readying it for another run.
    sqlite3_reset(stmt_);
    return false;
}

int SqliteStatement::run() {
    while (next()) {
    }
    // SQLite keeps this count for the connection's latest INSERT, UPDATE or DELETE; after another
    // kind of statement it is still the earlier one's.
    return sqlite3_changes(db_);
}

void SqliteStatement::reset() { sqlite3_reset(stmt_); }

// This is the highest placeholder index, not a tally: a statement using ?5 alone gives 5.
int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

QString SqliteStatement::parameterName(int index) const {
    // Placeholders count from 1, while result columns count from 0.
    return QString::fromUtf8(sqlite3_bind_parameter_name(stmt_, index));
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QVariant SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                          sqlite3_column_bytes(stmt_, column));
    case SQLITE_NULL:
        // NULL keeps the QString type, so it differs from an invalid variant yet still counts as
        // null.
        return QVariant(QMetaType::fromType<QString>());
    default:
        return text(column);
    }
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

double SqliteStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }

qint64 SqliteStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString SqliteStatement::text(int column) const {
    const QByteArrayView t = utf8(column);
    return QString::fromUtf8(t);
}

QByteArrayView SqliteStatement::utf8(int column) const {
    // The text is fetched before its size, because fetching may convert the value: the integer 120
    // becomes "120", and the size is then 3. NULL gives no pointer and so an empty view.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return t ? QByteArrayView(t, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
}

}  // namespace qv
