/*
 * Reads a typed time by normalising its characters, trying the colon form, then the bare digits,
 * and letting QTime judge the ranges.
 */
#include "components/controls/time_typing.h"

#include <QRegularExpression>

#include "foundation/common.h"

namespace qv {

std::optional<QTime> parseTypedTime(const QString& text) {
    static const QRegularExpression withColons(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2})?$"));
    const QString t = HalfWidthCode(text).trimmed();
    QRegularExpressionMatch m = withColons.match(t);
    if (!m.hasMatch()) m = digitsOnly.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    // The seconds group is optional in both patterns; "0830" leaves it empty, so the second is 0.
    const int second = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    if (!QTime::isValid(hour, minute, second)) return std::nullopt;
    return QTime(hour, minute, second);
}

}  // namespace qv
