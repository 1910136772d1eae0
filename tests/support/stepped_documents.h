#pragma once

#include <QDate>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

// What the tests of reads in steps share: documents of a few lines over some
// days, and another program's connection to the same file.
namespace qvtest::stepped {

constexpr int kDays = 20;
constexpr int kBillsPerDay = 10;
constexpr int kLines = 3;

// Bill b's number and date: ten bills a day from 2026-01-01.
inline QString billNo(int b) { return QStringLiteral("XS%1").arg(b, 5, 10, QLatin1Char('0')); }
inline QString billDate(int b) { return QDate(2026, 1, 1).addDays(b / kBillsPerDay).toString(Qt::ISODate); }

// A second program's connection to the same file, in the file's journal,
// that never waits for a lock: a save it cannot make at once fails.
struct OtherConnection {
    sqlite3* db = nullptr;
    explicit OtherConnection(const QString& file) {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 0);
    }
    ~OtherConnection() { sqlite3_close(db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // The statements in one transaction; the result code of the commit (or
    // of the first statement that failed, after a rollback).
    int save(const std::string& statements) {
        int rc = sqlite3_exec(db, ("BEGIN IMMEDIATE;" + statements).c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return rc;
        }
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    // Folds the log back into the file; true when no reader was in the way.
    bool checkpointWhole() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &s, nullptr);
        const bool ok = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0;
        sqlite3_finalize(s);
        return ok;
    }
};

}  // namespace qvtest::stepped
