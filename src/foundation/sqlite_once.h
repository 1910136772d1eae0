#pragma once

#include <QString>

struct sqlite3;

namespace qv {

// One statement on a bare SQLite connection, one the program opened for a
// moment's job on a file (taking it out of the log, holding it alone), not
// a Database: SQLite's result code, the first column of its first row, and
// on failure SQLite's text with its extended code.
struct SqliteOutcome {
    int rc = 0;  // SQLITE_OK once the statement ran to its end
    QString value;
    QString error;  // SQLite's text and result code, on failure
    QString sql;
    // The statement ran but answered otherwise than asked (runSqliteExpecting).
    bool answeredOtherwise = false;
    bool ok() const;
    // Another connection holds the lock asked for.
    bool busy() const;
};

SqliteOutcome runSqlite(sqlite3* connection, const char* sql);

// A statement that must answer `want` (a journal mode, say): another answer
// is a failure too, with what SQLite answered.
SqliteOutcome runSqliteExpecting(sqlite3* connection, const char* sql, const char* want);

// SQLite's text of the connection's last failure, with its extended code.
QString sqliteText(sqlite3* connection);

}  // namespace qv
