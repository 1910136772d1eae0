/*
 * Converts loose values into the one QVariant form each field type is stored in, and compares two
 * stored values of a type. The comparison reads both sides with the QVariant accessor of the type,
 * so it expects values that went through the conversion first. Number input for date and time
 * fields passes through the day-number functions here, which count from a fixed day zero. No
 * function keeps state, so they can be called in any order.
 */
#include "components/memtable/memtable_types.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace qv {

namespace {
// Indexed by TFieldType ordinal, so the order must follow the enum exactly: ftDate is 9 and entry
// 9 is "Date". A type added to the enum alone would leave a null pointer at the end.
const char* const kTypeNames[kFieldTypeCount] = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
    "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo",
    "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString", "LargeInt", "ADT",
    "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "Dispatch", "Guid",
    "SQLTimeStamp", "FMTBcdField"};

// Day 0 of the numbers; 31 December 1899 is day 1.
const QDate kDayZero(1899, 12, 30);

int sign(qint64 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

// An ordinal outside the enum gives "Unknown", which keeps the array access in range.
QString FieldTypeName(TFieldType type) {
    if (type < 0 || type >= kFieldTypeCount) return QString::fromLatin1(kTypeNames[0]);
    return QString::fromLatin1(kTypeNames[type]);
}

// The text "Unknown" is itself found and gives ftUnknown, so only nullopt signals a failed lookup.
std::optional<TFieldType> FieldTypeByName(const QString& name) {
    for (int i = 0; i < kFieldTypeCount; ++i)
        if (name == QLatin1String(kTypeNames[i])) return TFieldType(i);
    return std::nullopt;
}

bool isStringType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftWideString; }

// ftBytes is not counted here, although coerceValue stores it as a QByteArray like ftVarBytes.
bool isBlobType(TFieldType t) {
    switch (t) {
    case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

bool isTextBlobType(TFieldType t) { return t == ftMemo || t == ftFmtMemo; }

// A primary index that has a name keeps it; an unnamed index that is not primary shows an empty
// text.
QString TIndexDef::displayName() const {
    if (name.isEmpty() && options.testFlag(ixPrimary)) return QStringLiteral("<Primary>");
    return name;
}

// An invalid date gives 0.0, the same number as midnight of day zero. 29 December 1899 06:00 has
// days = -1 and frac = 0.25 and becomes -1.25, while 31 December 1899 06:00 becomes 1.25.
double dateTimeToNumber(const QDateTime& dt) {
    if (!dt.isValid()) return 0.0;
    const qint64 days = kDayZero.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction counts away from zero, as the number's
    // sign applies to the day and not to the time.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime numberToDateTime(double value) {
    // Truncation, not floor, undoes the sign rule of dateTimeToNumber: -1.25 splits into day -1
    // and 0.25, which is 29 December 1899 06:00. Floor would give day -2 and 0.75.
    const double whole = std::trunc(value);
    const double frac = std::fabs(value - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    // Rounding can reach a full day, which is no valid time of day: 0.999999999999 gives 86400000
    // ms and turns into midnight of day 1.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QVariant coerceValue(TFieldType type, const QVariant& value, bool* ok) {
    bool good = true;
    QVariant out;
    // Null is a success with an invalid result, so a caller can tell it from a failed conversion
    // only through `ok`.
    if (!value.isValid() || value.isNull()) {
        if (ok) *ok = true;
        return {};
    }
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo:
        if (value.typeId() == QMetaType::QDate) out = value.toDate().toString(Qt::ISODate);
        else out = value.toString();
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        qint64 v = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            v = qint64(std::llround(d));
        } else if (value.typeId() == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else {
            // Other values are read through their text, which must be a whole number: " 42 " is
            // taken, "4.2" and an empty text fail.
            v = value.toString().trimmed().toLongLong(&good);
        }
        if (good) {
            // Checked before narrowing to int, so 40000 is refused for ftSmallint instead of
            // wrapping around. ftInteger and ftAutoInc keep the full 32-bit range.
            qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
            if (type == ftSmallint) lo = -32768, hi = 32767;
            if (type == ftWord) lo = 0, hi = 65535;
            good = v >= lo && v <= hi;
        }
        if (good) out = int(v);
        break;
    }
    case ftLargeint: {
        qint64 v = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            v = qint64(std::llround(value.toDouble()));
        else
            v = value.toString().trimmed().toLongLong(&good);
        if (good) out = qlonglong(v);
        break;
    }
    case ftBoolean:
        if (value.typeId() == QMetaType::Bool) out = value.toBool();
        else if (value.typeId() == QMetaType::QString) {
            // Accepts any beginning of the two words in any case, such as "T" or "fal". The empty
            // test is needed because every text starts with an empty one.
            const QString s = value.toString().trimmed().toLower();
            if (!s.isEmpty() && QStringLiteral("true").startsWith(s)) out = true;
            else if (!s.isEmpty() && QStringLiteral("false").startsWith(s)) out = false;
            else good = false;
        } else {
            out = value.toLongLong(&good) != 0;
        }
        break;
    case ftFloat: case ftCurrency: case ftBCD: {
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&good)
                                                              : value.toDouble(&good);
        if (good) out = d;
        break;
    }
    case ftDate:
        if (value.typeId() == QMetaType::QDateTime) out = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QDate) out = value.toDate();
        else if (value.typeId() == QMetaType::Double) out = numberToDateTime(value.toDouble()).date();
        else {
            // Only the first ten characters count, so "2024-03-05 14:30:00" gives 2024-03-05.
            QDate d = QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
            if (d.isValid()) out = d;
            else good = false;
        }
        break;
    // From a number only the day fraction is used: 1.25 gives 06:00.
    case ftTime:
        if (value.typeId() == QMetaType::QDateTime) out = value.toDateTime().time();
        else if (value.typeId() == QMetaType::QTime) out = value.toTime();
        else if (value.typeId() == QMetaType::Double) out = numberToDateTime(value.toDouble()).time();
        else {
            QTime t = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            if (t.isValid()) out = t;
            else good = false;
        }
        break;
    case ftDateTime:
        if (value.typeId() == QMetaType::QDateTime) out = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate) out = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::Double) out = numberToDateTime(value.toDouble());
        else {
            // Each form is tried only if the one before gave no valid value; the last reads a date
            // alone and sets midnight.
            const QString s = value.toString().trimmed();
            QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
            }
            if (dt.isValid()) out = dt;
            else good = false;
        }
        break;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary:
        out = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        break;
    // Types without a storage form, ftUnknown among them, refuse every value except null, which
    // has returned above.
    default:
        good = false;
        break;
    }
    if (ok) *ok = good;
    // The number branch of ftBoolean fills `out` before its success is known, so a failed result
    // is dropped here.
    return good ? out : QVariant();
}

// Only the string types look at `options`, and mtcoDescending is not applied here. Memo, bytes and
// blob types fall to the default and always compare equal, so they cannot order records.
int compareFieldValues(TFieldType type, const QVariant& a, const QVariant& b,
                       TWzMemTableCompareOptions options) {
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: {
        QString x = a.toString();
        QString y = b.toString();
        // The sides are not interchangeable: key "ab" against "abcd" cuts the latter to "ab" and
        // matches, while key "abcd" against "ab" does not.
        if (options.testFlag(mtcoPartialKey)) y.truncate(x.size());
        // Both sides are folded in place, so the character comparison below cannot bring the
        // difference in case back: "AB" and "ab" give 0.
        if (options.testFlag(mtcoCaseInsensitive)) {
            x = x.toCaseFolded();
            y = y.toCaseFolded();
        }
        const int c = QString::localeAwareCompare(x, y);
        if (c != 0) return c < 0 ? -1 : 1;
        // Texts the locale ranks equal still differ by their characters.
        const int raw = QString::compare(x, y);
        return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return sign(a.toLongLong() - b.toLongLong());
    case ftDate:
        return sign(a.toDate().toJulianDay() - b.toDate().toJulianDay());
    case ftTime:
        return sign(qint64(a.toTime().msecsSinceStartOfDay()) - b.toTime().msecsSinceStartOfDay());
    case ftBoolean:
        return int(a.toBool()) - int(b.toBool());
    case ftFloat: case ftCurrency: case ftBCD:
        return sign(a.toDouble() - b.toDouble());
    case ftDateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return 0;
    }
}

}  // namespace qv
