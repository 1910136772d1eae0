#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;
struct sqlite3;

namespace qv {

// SQLite's own words for a failed statement. Qt adds its driver's text
// ("Unable to fetch row") to every error of a statement, which tells a user
// nothing; it stands alone only where SQLite said nothing.
QString sqliteErrorText(const QSqlError& e);

// What a failure SQLite reports means for the user, by its result code:
// another program holds the file (the statement waited its whole busy wait
// in vain), the file cannot be reached (its folder is gone, a network
// folder dropped, the program's open file is dead), or anything else, which
// SQLite's own words say.
enum class DbFailure { Other, Busy, Unreachable };
DbFailure failureOfSqliteCode(int code);

// The one exception a failed statement raises: it carries the statement and
// the driver's own text so the top-level handler can show both.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, const QString& driverText = {});
    // A failure SQLite reported with `sqliteCode` (its extended result code
    // where known) on the database file `file`.
    DbError(const QString& message, const QString& sql, const QString& driverText, int sqliteCode,
            const QString& file);

    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QString& driverText() const { return driverText_; }
    int sqliteCode() const { return sqliteCode_; }
    // The database file the statement ran on, where known.
    const QString& file() const { return file_; }
    DbFailure failure() const { return failureOfSqliteCode(sqliteCode_); }
    // What a user can do about a busy or unreachable file, in a sentence
    // (naming the file's folder); empty for any other failure.
    QString advice() const;
    // Message plus driver text, for the error box; for a busy or
    // unreachable file the advice stands in the message's place.
    QString fullText() const;
    // Why the statement failed for a user, after a refusal's own first
    // line: the advice where there is one, then SQLite's own words, or the
    // message where SQLite said nothing.
    QString reason() const;

private:
    QString message_;
    QString sql_;
    QString driverText_;
    int sqliteCode_ = 0;
    QString file_;
};

// The failure of the last call on a bare SQLite connection, with SQLite's
// words, its extended result code and the connection's main file. A file
// that cannot be reached is told to the observer (the data layer, which
// opens that connection again once it can).
DbError sqliteFailure(const QString& message, const QString& sql, sqlite3* connection);
void setUnreachableConnectionObserver(void (*observer)(sqlite3* connection));

// The advice of a busy file, and of a file that cannot be reached in
// `folder`.
QString busyFileAdvice();
QString unreachableFileAdvice(const QString& folder);
// The same told as the program ends: nothing to mend by logging in again.
QString unreachableFileAtExitAdvice(const QString& folder);

}  // namespace qv
