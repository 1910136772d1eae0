// What the benchmarks that fill an account set straight through SQLite
// share: statements run or prepared on the raw handle, numbered codes, and a
// fresh copy of the program's account-set template.
#pragma once

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace qvbench {

inline void sqlExec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

inline sqlite3_stmt* sqlPrepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return s;
}

// "G00042" for numbered("G", 42, 5).
inline std::string numbered(const char* prefix, int i, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, i);
    return buf;
}

// Copies the account-set template of the program folder (QV_PROGRAM_DIR, or
// the build's) into `root`/Data/001; returns the account-set folder and puts
// the database file into `file`.
inline QString copyAccountSet(const QString& root, QString& file) {
    QString programDir = qEnvironmentVariable("QV_PROGRAM_DIR");
    if (programDir.isEmpty()) programDir = QStringLiteral(QV_PROGRAM_DIR);
    const QString acct = QDir(root).filePath(QStringLiteral("Data/001"));
    QDir().mkpath(acct);
    file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
    if (!QFile::copy(QDir(programDir).filePath(QStringLiteral("ZevodAvuzod.mdb")), file))
        throw std::runtime_error("the account-set template is missing; build the program first");
    return acct;
}

}  // namespace qvbench
