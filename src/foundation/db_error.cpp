#include "foundation/db_error.h"

namespace qv {

DbError::DbError(const QString& message, const QString& sql, const QString& driverText)
    : std::runtime_error((message + (driverText.isEmpty() ? QString() : QStringLiteral(": ") + driverText)).toStdString()),
      message_(message), sql_(sql), driverText_(driverText) {}

QString DbError::fullText() const {
    QString t = message_;
    if (!driverText_.isEmpty()) t += QStringLiteral("\n") + driverText_;
    return t;
}

}  // namespace qv
