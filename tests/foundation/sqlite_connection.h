#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

// A plain SQLite connection to a file in write-ahead-log mode, opened
// through the file layer named `layer` (null: SQLite's default), for tests
// of what lies under the program's own connections.
struct SqliteConnection {
    sqlite3* db = nullptr;
    explicit SqliteConnection(const QString& file, const char* layer = nullptr) {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, layer),
                  SQLITE_OK);
        run("PRAGMA journal_mode=WAL");
    }
    ~SqliteConnection() { sqlite3_close(db); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void run(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // The first value of the first row (-1 / "" without one).
    long long number(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        const long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
    std::string text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        std::string v = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                            : "";
        sqlite3_finalize(s);
        return v;
    }
};
