#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace qv {

// SQLite's own words for a failed statement. Qt adds its driver's text
// ("Unable to fetch row") to every error of a statement, which tells a user
// nothing; it stands alone only where SQLite said nothing.
QString sqliteErrorText(const QSqlError& e);

// The one exception a failed statement raises: it carries the statement and
// the driver's own text so the top-level handler can show both.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, const QString& driverText = {});

    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QString& driverText() const { return driverText_; }
    // Message plus driver text, for the error box.
    QString fullText() const;
    // Why the statement failed in one line for a user: SQLite's own words,
    // or the message where SQLite said nothing.
    QString reason() const { return driverText_.isEmpty() ? message_ : driverText_; }

private:
    QString message_;
    QString sql_;
    QString driverText_;
};

}  // namespace qv
