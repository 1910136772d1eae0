#include "foundation/db_error.h"

#include <QSqlError>

namespace qv {

QString sqliteErrorText(const QSqlError& e) {
    const QString own = e.databaseText();
    return own.isEmpty() ? e.text() : own;
}

DbError::DbError(const QString& message, const QString& sql, const QString& driverText)
    : std::runtime_error((message + (driverText.isEmpty() ? QString() : QStringLiteral(": ") + driverText)).toStdString()),
      message_(message), sql_(sql), driverText_(driverText) {}

QString DbError::fullText() const {
    QString t = message_;
    if (!driverText_.isEmpty()) t += QStringLiteral("\n") + driverText_;
    return t;
}

}  // namespace qv
