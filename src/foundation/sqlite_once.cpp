/*
 * Runs a single statement on a raw connection and packs result code, first value and error text
 * into one SqliteOutcome. runSqliteExpecting builds on runSqlite and turns an unwanted answer into
 * a failure.
 */
#include "foundation/sqlite_once.h"

#include <sqlite3.h>

namespace qv {

bool SqliteOutcome::ok() const { return rc == SQLITE_OK; }

// The low byte is the primary code, so extended codes count too: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF is 5, SQLITE_BUSY.
bool SqliteOutcome::busy() const { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

QString sqliteText(sqlite3* c) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(c))).arg(sqlite3_extended_errcode(c));
}

SqliteOutcome runSqlite(sqlite3* c, const char* sql) {
    SqliteOutcome o;
    o.sql = QString::fromLatin1(sql);
    sqlite3_stmt* statement = nullptr;
    o.rc = sqlite3_prepare_v2(c, sql, -1, &statement, nullptr);
    if (o.rc == SQLITE_OK && statement) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(statement, 0))
                o.value = QString::fromUtf8(reinterpret_cast<const char*>(text));
            // Further rows are stepped through unread, since an error may still come after the
            // first.
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            }
        }
        o.rc = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (!o.ok()) o.error = sqliteText(c);
    sqlite3_finalize(statement);
    return o;
}

SqliteOutcome runSqliteExpecting(sqlite3* c, const char* sql, const char* want) {
    SqliteOutcome o = runSqlite(c, sql);
    if (o.ok() && o.value.compare(QLatin1String(want), Qt::CaseInsensitive) != 0) {
        o.rc = SQLITE_ERROR;
        o.answeredOtherwise = true;
        o.error = QStringLiteral("journal mode %1").arg(o.value);
    }
    return o;
}

}  // namespace qv
