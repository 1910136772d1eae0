/*
 * Describes database failures: sorts SQLite result codes into a few kinds, words advice for the
 * user, and carries message, SQL and driver text in an exception. sqliteFailure() fills such an
 * error from a connection and tells a process-wide observer when the file can't be reached. The
 * error's texts are put together on request, with advice() as the base of fullText() and reason().
 */
#include "foundation/db_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>
#include <sqlite3.h>

namespace qv {

QString sqliteErrorText(const QSqlError& e) {
    const QString own = e.databaseText();
    return own.isEmpty() ? e.text() : own;
}

// The low byte is the primary code, so extended codes fall in with their family: SQLITE_IOERR_READ
// is 266, and 266 & 0xFF is 10, SQLITE_IOERR.
DbFailure failureOfSqliteCode(int code) {
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbFailure::Busy;
    // A descriptor the file server no longer honours fails every read and
    // write; a file whose folder is gone cannot be opened (nor its journal
    // made beside it).
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DbFailure::Unreachable;
    // The whole code is compared here, so a moved file is recognised only when the caller passes
    // the extended code.
    case SQLITE_READONLY:
        // The file was renamed or removed under the open connection.
        return code == SQLITE_READONLY_DBMOVED ? DbFailure::Unreachable : DbFailure::Other;
    default:
        return DbFailure::Other;
    }
}

QString busyFileAdvice() { return QStringLiteral("帐套数据正被其他用户使用,请稍后再试。"); }

QString unreachableFileAdvice(const QString& folder) {
    // The space belongs to the folder, so that without one the sentence has no gap.
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" ") + QDir::toNativeSeparators(folder);
    return QStringLiteral("无法访问数据文件所在的文件夹%1(网络文件夹可能已断开)。"
                          "请检查网络连接;连接恢复后再操作一次,程序会重新打开帐套,窗口中未保存的内容仍在。")
        .arg(where);
}

QString unreachableFileAtExitAdvice(const QString& folder) {
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" ") + QDir::toNativeSeparators(folder);
    return QStringLiteral("无法访问数据文件所在的文件夹%1(网络文件夹可能已断开)。"
                          "程序将退出;请检查网络连接,连接恢复后再启动程序。")
        .arg(where);
}

DbError::DbError(const QString& message, const QString& sql, const QString& driverText)
    : std::runtime_error((message + (driverText.isEmpty() ? QString() : QStringLiteral(": ") + driverText)).toStdString()),
      message_(message), sql_(sql), driverText_(driverText) {}

DbError::DbError(const QString& message, const QString& sql, const QString& driverText, int sqliteCode,
                 const QString& file)
    : DbError(message, sql, driverText) {
    // Assigned in the body because a delegating constructor can't also initialise members.
    sqliteCode_ = sqliteCode;
    file_ = file;
}

// Empty when the kind of failure has no advice; fullText() and reason() rely on that.
QString DbError::advice() const {
    switch (failure()) {
    case DbFailure::Busy:
        return busyFileAdvice();
    case DbFailure::Unreachable:
        return unreachableFileAdvice(file_.isEmpty() ? QString() : QFileInfo(file_).absolutePath());
    case DbFailure::Other:
        break;
    }
    return {};
}

QString DbError::fullText() const {
    QString t = advice();
    // Advice replaces the message here, while reason() puts it before the driver's text.
    if (t.isEmpty()) t = message_;
    if (!driverText_.isEmpty()) t += QStringLiteral("\n") + driverText_;
    return t;
}

QString DbError::reason() const {
    const QString own = driverText_.isEmpty() ? message_ : driverText_;
    const QString first = advice();
    return first.isEmpty() ? own : first + QStringLiteral("\n") + own;
}

namespace {
// Atomic, so the observer can be set while another thread is reporting a failure.
std::atomic<void (*)(sqlite3*)> g_unreachableObserver{nullptr};
}  // namespace

void setUnreachableConnectionObserver(void (*observer)(sqlite3* connection)) { g_unreachableObserver = observer; }

DbError sqliteFailure(const QString& message, const QString& sql, sqlite3* connection) {
    if (!connection) return DbError(message, sql);
    const char* file = sqlite3_db_filename(connection, "main");
    // The error text and code belong to the connection's latest call, so they are copied before
    // the observer gets to use the connection.
    DbError e(message, sql, QString::fromUtf8(sqlite3_errmsg(connection)), sqlite3_extended_errcode(connection),
              file ? QString::fromUtf8(file) : QString());
    if (e.failure() == DbFailure::Unreachable)
        if (const auto observer = g_unreachableObserver.load()) observer(connection);
    return e;
}

}  // namespace qv
