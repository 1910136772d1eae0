#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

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

private:
    QString message_;
    QString sql_;
    QString driverText_;
};

}  // namespace qv
