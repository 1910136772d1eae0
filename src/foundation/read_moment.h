#pragma once
// Reads of one moment: every statement between its making and its end sees
// the set as one committed state. Deferred, so it locks no more of the set
// than its reads need; keep it short all the same, since it holds the set
// against other computers' saves while it lasts. Inside a transaction
// already open on the connection it begins nothing and the open one rules.
#include <sqlite3.h>

#include "foundation/database.h"
#include "foundation/sqlite_statement.h"

namespace qv {

class ReadMoment {
public:
    explicit ReadMoment(Database& db) : db_(db) {
        sqlite3* c = sqliteConnectionOf(db_);
        if (c && sqlite3_get_autocommit(c)) {
            db_.execute(QStringLiteral("BEGIN DEFERRED"));
            open_ = true;
        }
    }
    // Ended without end() (a job that failed, or reads alone): what it
    // wrote, if anything, goes.
    ~ReadMoment() {
        if (!open_) return;
        try {
            db_.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // SQLite's own rollback of a failed statement ended it.
        }
    }
    ReadMoment(const ReadMoment&) = delete;
    ReadMoment& operator=(const ReadMoment&) = delete;

    // Keeps what was written meanwhile (a copy into an attached file).
    void end() {
        if (!open_) return;
        open_ = false;
        db_.execute(QStringLiteral("COMMIT"));
    }

private:
    Database& db_;
    bool open_ = false;
};

}  // namespace qv
