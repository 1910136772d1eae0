#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class Database;

// The SQLite connection under an open Database; null when there is none.
sqlite3* sqliteConnectionOf(Database& db);

// One statement prepared on the SQLite connection under a Database and run
// many times with values bound by position (?1, ?2, ...). For walks over
// many thousands of rows, where wrapping every bound and read value in a
// variant would cost more than the statement itself. It runs inside the
// database's transaction like every other statement of the connection.
//
// Every failure throws DbError with the statement. The object must not
// outlive the connection it was prepared on: keep it for one job.
class SqliteStatement {
public:
    SqliteStatement(Database& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binding starts the statement afresh when it is in the middle of a walk.
    SqliteStatement& bind(int index, const QString& value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, qint64 value);
    SqliteStatement& bindNull(int index);
    // A value in the storage class Qt's SQLite driver gives it: text,
    // integer (a bool as 0/1), real, blob, or NULL for an invalid or null
    // variant and for a null string, byte array, date or time inside one;
    // dates and other types as their text.
    SqliteStatement& bind(int index, const QVariant& value);
    // The value of a column of another statement's current row, with its
    // storage class (text, integer, real, blob or null) kept. Text and
    // blobs are bound where that row holds them, without a copy: run this
    // statement before `from` steps, resets or is bound again.
    SqliteStatement& bindColumn(int index, const SqliteStatement& from, int column);
    // A pointer handed to a function of the program that the statement
    // calls (sqlite3_bind_pointer): SQL sees NULL, the function gets the
    // pointer back only under the same `type`, a string that must outlive
    // the statement. The object pointed at must outlive the run.
    SqliteStatement& bindPointer(int index, void* pointer, const char* type);

    // Steps to the next row: false at the end, when the statement is reset
    // and ready to run again (bound values stay).
    bool next();
    // Runs a statement that returns no rows; the rows it changed.
    int run();
    // Stops a walk before its end.
    void reset();

    // What a statement asks for and gives back: its placeholders, and its
    // result columns with their names.
    int parameterCount() const;
    // The name of a placeholder (":name"), empty for a "?" one.
    QString parameterName(int index) const;
    int columnCount() const;
    QString columnName(int column) const;
    // The column of the current row as Qt's driver hands it out: qint64,
    // double, QString, QByteArray, or a null QString-typed variant for NULL.
    QVariant value(int column) const;

    bool isNull(int column) const;
    double real(int column) const;  // null and text that is no number: 0
    qint64 integer(int column) const;
    QString text(int column) const;
    // The column's UTF-8 text, valid until the next step.
    QByteArrayView utf8(int column) const;

private:
    [[noreturn]] void fail() const;
    void rewind();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

}  // namespace qv
