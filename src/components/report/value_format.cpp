/*
 * Turns a report value into its printed text under a number or date pattern. formatValue settles
 * errors, nulls and empty patterns first, then lets isNumberFormat choose between
 * formatNumberPattern and a Qt date format. A value that cannot be read as the number or date the
 * pattern wants falls back to valueText. No state is kept between calls.
 */
#include "components/report/value_format.h"

#include <QDateTime>
#include <cmath>

#include "components/report/expression.h"
#include "foundation/common.h"

namespace qv::report {

namespace {

bool isPatternChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

QString groupThousands(const QString& digits) {
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Commas are counted from the right: of four digits the one at index 1 has three left, so
        // 1234 becomes 1,234. The caller passes whole digits without a sign.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString formatNumberPattern(double v, const QString& pattern) {
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i)
        if (isPatternChar(section[i]) && (section[i] != QLatin1Char(',') || first >= 0)) {
            // A comma counts as part of the pattern only once a digit place or dot has been seen;
            // before that it stays in the prefix.
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return section;
    const QString prefix = section.left(first);
    const QString core = section.mid(first, last - first + 1);
    const QString suffix = section.mid(last + 1);
    // Scaling comes before the rounding: under "0.0%" 0.1256 becomes 12.56 and prints as 12.6%.
    if (suffix.contains(QLatin1Char('%'))) v *= 100;

    const int dot = static_cast<int>(core.indexOf(QLatin1Char('.')));
    int minDec = 0, maxDec = 0;
    if (dot >= 0)
        for (QChar c : core.mid(dot + 1)) {
            if (c == QLatin1Char('0')) ++minDec, ++maxDec;
            else if (c == QLatin1Char('#')) ++maxDec;
        }
    const QString intPart = dot >= 0 ? core.left(dot) : core;
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = static_cast<int>(intPart.count(QLatin1Char('0')));

    // -1234.5 under "￥#,##0.00" gives maxDec 2, s "1234.50", ip "1,234" and the text -￥1,234.50.
    // The sign is taken from the rounded value, so -0.001 prints without a minus.
    const double r = RoundTo(maxDec, v);
    QString s = QString::number(std::fabs(r), 'f', maxDec);
    QString ip = s, fp;
    const int sdot = static_cast<int>(s.indexOf(QLatin1Char('.')));
    if (sdot >= 0) {
        ip = s.left(sdot);
        fp = s.mid(sdot + 1);
    }
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    // Under "#.##" 0.5 prints as .5, while a plain 0 keeps its digit because no decimals are left.
    if (ip == QLatin1String("0") && minInt == 0 && !fp.isEmpty()) ip.clear();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    if (grouping) ip = groupThousands(ip);
    QString out = ip;
    if (!fp.isEmpty()) out += QLatin1Char('.') + fp;
    if (out.isEmpty()) out = QStringLiteral("0");
    const bool negative = r < 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() != QMetaType::QString) return {};
    // Strings are tried from the exact layouts to general ISO; if none fits, the result is invalid
    // and formatValue prints the plain text.
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
    return dt;
}

}  // namespace

bool isNumberFormat(const QString& format) {
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

QString formatValue(const QVariant& value, const QString& format) {
    if (isError(value)) return QStringLiteral("#错误");
    if (value.isNull()) return {};
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // A time of exactly midnight is taken as a date without a time.
            return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateTimeText(dt);
        }
        return valueText(value);
    }
    if (isNumberFormat(format)) {
        double d = 0;
        if (!toNumber(value, &d)) return valueText(value);
        return formatNumberPattern(d, format);
    }
    const QDateTime dt = asDateTime(value);
    if (!dt.isValid()) return valueText(value);
    return dt.toString(format);
}

}  // namespace qv::report
