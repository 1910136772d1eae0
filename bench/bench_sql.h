// Plain SQLite for the benchmarks: the statements that fill an account set
// fast, and the "plain statements" side every program-code benchmark is
// compared with.
#pragma once

#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "foundation/connection_settings.h"

namespace qvbench {

// Runs one statement text, throwing with the driver's message.
inline void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e + " in: " + sql);
    }
}

inline sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
    return s;
}

// "G00042" for numbered("G", 42, 5).
// Binds a condition's named values (":name") as the texts the program's
// statements receive.
template <class Params>
inline void bindNamedTexts(sqlite3_stmt* s, const Params& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const std::string name = ":" + it.key().toStdString();
        const std::string value = it.value().toString().toStdString();
        sqlite3_bind_text(s, sqlite3_bind_parameter_index(s, name.c_str()), value.c_str(), -1, SQLITE_TRANSIENT);
    }
}

// Steps a statement to its end reading every value of every row, as plain
// C++ would (numbers as doubles, texts by their bytes, added to checksum);
// returns the rows.
inline long long stepEveryValue(sqlite3_stmt* s, double& checksum) {
    long long rows = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                checksum += sqlite3_column_double(s, c);
                break;
            case SQLITE_TEXT:
                checksum += sqlite3_column_bytes(s, c);
                break;
            default:
                break;
            }
        }
    }
    return rows;
}

inline std::string numbered(const char* prefix, int i, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, i);
    return buf;
}

// A statement prepared once and run again with new values.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db), stmt_(prepare(db, sql)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Statement& real(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& integer(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // One step: true on a row, false when done; throws on an error.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return false;
    }
    // One step, then ready for the next values: a write, or a read whose
    // first row is all it needs.
    void run() {
        step();
        reset();
    }
    void reset() { sqlite3_reset(stmt_); }
    // The first row's column `col` as a number (0 for no row or NULL).
    double number(int col = 0) {
        const double v = step() ? sqlite3_column_double(stmt_, col) : 0;
        reset();
        return v;
    }
    // The current row's columns.
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    sqlite3_int64 integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) const {
        const auto* t = sqlite3_column_text(stmt_, col);
        return t ? reinterpret_cast<const char*>(t) : std::string();
    }
    int columns() const { return sqlite3_column_count(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// Writes `count` rows through `insert`: ?1 the code `prefix` and the row's
// number in `width` digits, ?2 the name `namePrefix` and the number.
inline void insertNumbered(Statement& insert, int count, const char* prefix, int width, const std::string& namePrefix) {
    for (int i = 0; i < count; ++i) insert.text(1, numbered(prefix, i, width)).text(2, namePrefix + std::to_string(i)).run();
}

// Opens a database file as it is, for writing the benchmark's data into it,
// through SQLite's default file layer (the program's own once it has opened
// a file) or the one named by `layer`.
inline sqlite3* openFile(const std::string& file, const char* layer = nullptr) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, layer) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    return db;
}
inline sqlite3* openFile(const QString& file, const char* layer = nullptr) { return openFile(file.toStdString(), layer); }

// Opens the account set with the settings the program's own connection
// runs with, so the plain statements pay for the same journal and syncs and
// have the same caches.
inline sqlite3* openDirect(const std::string& file, const char* layer = nullptr) {
    sqlite3* db = openFile(file, layer);
    const QStringList settings = qv::settingStatements(qv::connectionSettingsFor(QString::fromStdString(file)));
    for (const QString& statement : settings) exec(db, statement.toUtf8().constData());
    sqlite3_busy_timeout(db, 15000);
    return db;
}
inline sqlite3* openDirect(const QString& file, const char* layer = nullptr) { return openDirect(file.toStdString(), layer); }

// Bill `b` of `bills` written over `days` days from `first`: its date
// ("yyyy-MM-dd") and number (`prefix`, yyMMdd and `b` in five digits).
struct SpreadBill {
    std::string no, date;
    SpreadBill(const char* prefix, const QDate& first, int b, int bills, int days) {
        const QDate day = first.addDays(qint64(b) * days / bills);
        no = prefix + day.toString(QStringLiteral("yyMMdd")).toStdString() + numbered("", b, 5);
        date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    }
};

}  // namespace qvbench
