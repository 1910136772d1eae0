/*
 * Reads and writes single settings, with the type of the caller's default deciding how the stored
 * text is converted. A read fetches the raw text, cuts off a trailing comment, trims it and then
 * converts it. Text that does not fit the type raises an error instead of falling back to the
 * default.
 */
#include "components/controls/ini_file.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

#include "foundation/plain_ini_file.h"

namespace qv {

namespace {

// Spaces and control characters off both ends.
QString trimControls(const QString& s) {
    // Text of blanks alone ends with b equal to e and gives an empty string. A full-width space
    // (U+3000) lies above the limit and stays.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

[[noreturn]] void refuse(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1'不是有效的%2").arg(text, QString::fromUtf8(what)));
}

// Parses in 64 bits and checks the range before the caller narrows the result, so 256 for a uchar
// is refused rather than wrapped to 0. Empty text is refused too.
qlonglong toInteger(const QString& text, qlonglong lo, qlonglong hi) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi) refuse(text, "整数");
    return v;
}

}  // namespace

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

bool WriteIniString(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    return PlainIniFile::write(fileName, section, key, value);
}

QVariant ReadIniValue(const QString& fileName, const QString& section, const QString& key, const QVariant& def) {
    const QString raw = PlainIniFile::read(fileName, section, key);
    // Tested before the comment is cut: a value such as "# note" passes, becomes empty below, and
    // then gives an empty string for a text default or an error for a number.
    if (raw.isEmpty()) return def;
    QString text = raw;
    qsizetype cut = text.size();
    // The earlier of the two marks wins, whichever it is: "7 * 2 # x" is cut at the "*" and leaves
    // "7".
    for (QChar mark : {QLatin1Char('#'), QLatin1Char('*')}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0 && at < cut) cut = at;
    }
    text = trimControls(text.left(cut));

    switch (def.typeId()) {
        // 0 or 5 gives false, while a word such as "true" is no integer and raises the error.
        case QMetaType::Bool: return toInteger(text, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()) == 1;
        case QMetaType::UChar: return QVariant::fromValue(static_cast<uchar>(toInteger(text, 0, 255)));
        case QMetaType::SChar:
        case QMetaType::Char: return QVariant::fromValue(static_cast<signed char>(toInteger(text, -128, 127)));
        case QMetaType::Short: return QVariant::fromValue(static_cast<short>(toInteger(text, -32768, 32767)));
        case QMetaType::UShort: return QVariant::fromValue(static_cast<ushort>(toInteger(text, 0, 65535)));
        case QMetaType::Int:
            return static_cast<int>(toInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        case QMetaType::UInt: return static_cast<uint>(toInteger(text, 0, std::numeric_limits<uint>::max()));
        case QMetaType::LongLong:
            return toInteger(text, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max());
        case QMetaType::Float:
        case QMetaType::Double: {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (!ok || !std::isfinite(v)) refuse(text, "数值");
            return def.typeId() == QMetaType::Float ? QVariant(static_cast<float>(v)) : QVariant(v);
        }
        case QMetaType::QDate: {
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) refuse(text, "日期");
            return d;
        }
        case QMetaType::QDateTime: {
            QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                // A date without a time is accepted as the start of that day.
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) dt = d.startOfDay();
            }
            if (!dt.isValid()) refuse(text, "日期");
            return dt;
        }
        // Types without a case above, an unset default among them, get the trimmed text as a
        // string.
        default: return text;
    }
}

}  // namespace qv
