/*
 * Holds figures, codes and dates to one form between typing, storage and display. RoundTo does the
 * rounding for money, stockQty and formatFixed, while tenThousandths and RoundHalfEven send ties
 * to the even neighbour. Typed text goes through HalfWidthFigure, a pattern and FigureFits before
 * ParseFigure yields a number; RequireFigure applies the same limit by throwing FigureRefused.
 * Code columns are picked by name through isCodeColumn and folded by HalfWidthCode. Nothing is
 * kept between calls but constant lists and one compiled pattern.
 */
#include "foundation/common.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cfenv>
#include <cmath>
#include <iterator>

#include "foundation/dataset.h"

namespace qv {

namespace {

// 10^d for the decimals figures are kept at: every one is a double exactly,
// as pow gives it, without pow's cost in walks that round every row.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// A negative count rounds left of the decimal point: RoundTo(-2, 1250) takes the factor 0.01,
// scales to 12.5, adds the half, truncates to 13 and returns 1300.
double RoundTo(int decimals, double value) {
    if (!std::isfinite(value)) return value;
    const double factor = decimals >= 0 && decimals < int(std::size(kPowersOfTen))
                              ? kPowersOfTen[decimals]
                              : std::pow(10.0, static_cast<double>(decimals));
    long double t = static_cast<long double>(value) * static_cast<long double>(factor);
    // From 2^52 on a double has no fraction left at these places: the value
    // is as rounded as it can be. Adding the half there could also carry the
    // product to the next integer, and truncating through a 64-bit integer
    // would overflow from 2^63 on.
    if (std::fabs(t) >= 4503599627370496.0L) return value;
    // Zero takes the second branch and becomes -0.5, which truncates to -0; the + 0.0 at the end
    // turns that into 0.
    if (value > 0)
        t += 0.5L;
    else
        t -= 0.5L;
    // Truncation must see the double, not t: narrowing rounds to nearest, so a sum a hair below a
    // whole number can still reach it.
    const double stored = static_cast<double>(t);
    // + 0.0: what rounds to nothing is 0, never -0.
    return std::trunc(stored) / factor + 0.0;
}

bool FigureFits(double value) { return std::isfinite(value) && std::fabs(value) < kFigureLimit; }

bool FigureFits(const QVariant& value) {
    const int t = value.typeId();
    if (t != QMetaType::Double && t != QMetaType::Float) return true;
    return FigureFits(value.toDouble());
}

bool FiguresFit(const QVariantMap& row) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (!FigureFits(it.value())) return false;
    return true;
}

namespace {

// The full-width forms U+FF01..U+FF5E stand for ASCII 0x21..0x7E, in order.
constexpr char16_t kFullWidthFirst = 0xFF01;
constexpr char16_t kFullWidthLast = 0xFF5E;
constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kIdeographicFullStop = 0x3002;

// Holds only for a character isFullWidth accepts: U+FF11 - U+FF01 + 0x21 is 0x31, the digit 1.
QChar halfWidth(char16_t u) { return QChar(char16_t(u - kFullWidthFirst + 0x21)); }

bool isFullWidth(char16_t u) { return u >= kFullWidthFirst && u <= kFullWidthLast; }

}  // namespace

// Letters stay full-width here, so a full-width exponent sign is still refused by ParseFigure's
// pattern.
QString HalfWidthFigure(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (!isFullWidth(u)) {
            if (u == kIdeographicFullStop) c = QLatin1Char('.');
            continue;
        }
        const QChar h = halfWidth(u);
        if (h.isDigit() || h == QLatin1Char('.') || h == QLatin1Char('-') || h == QLatin1Char('+')) c = h;
    }
    return out;
}

// Unlike HalfWidthFigure, this leaves the ideographic full stop alone, as it lies outside the
// full-width range.
QString HalfWidthCode(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (isFullWidth(u))
            c = halfWidth(u);
        else if (u == kIdeographicSpace)
            c = QLatin1Char(' ');
    }
    return out;
}

bool isCodeColumn(const QString& column) {
    static const QStringList kCodes{
        QStringLiteral("Barcode"), QStringLiteral("PostCode"), QStringLiteral("TaxNo"),   QStringLiteral("BankNo"),
        QStringLiteral("QQ"),      QStringLiteral("CardId"),   QStringLiteral("Yearmonth"), QStringLiteral("Email"),
        QStringLiteral("ItlAdd"),  QStringLiteral("Tel"),      QStringLiteral("HTel"),    QStringLiteral("HandTel"),
        QStringLiteral("Fax")};
    return kCodes.contains(column, Qt::CaseInsensitive);
}

void HalfWidthCodes(QVariantMap& row) {
    // Only values are replaced, never keys, so the iterator stays valid. Numbers and other
    // non-text values keep their type.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (isCodeColumn(it.key()) && it.value().typeId() == QMetaType::QString)
            it.value() = HalfWidthCode(it.value().toString());
}

void HalfWidthCodes(DataSet& data) {
    if (!data.isEditing()) return;
    for (int f = 0; f < data.fieldCount(); ++f) {
        if (!isCodeColumn(data.fieldDef(f).name)) continue;
        const QVariant v = data.value(f);
        if (v.isNull()) continue;
        const QString folded = HalfWidthCode(v.toString());
        // Writing only on a difference spares a record whose codes are already plain any setValue
        // call.
        if (folded != v.toString()) data.setValue(f, folded);
    }
}

std::optional<double> ParseFigure(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = HalfWidthFigure(text).trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "1e400" matches the pattern but overflows, and "1e13" converts yet equals the limit, so both
    // are refused.
    if (!ok || !FigureFits(v)) return std::nullopt;
    return v;
}

QString NotANumberText(const QString& text) { return QStringLiteral("'%1'不是有效的数值").arg(text); }

// 17 significant digits are enough to tell any two doubles apart, so the message shows the very
// value refused.
FigureRefused::FigureRefused(double value)
    : DbError(NotANumberText(QString::number(value, 'g', 17))), value_(value) {}

void RequireFigure(double value) {
    if (!FigureFits(value)) throw FigureRefused(value);
}

void RequireFigure(const QVariant& value) {
    if (!FigureFits(value)) throw FigureRefused(value.toDouble());
}

// Differs from RoundTo only in how ties and near-ties fall: 0.25 at 1 place scales to 2.5, goes to
// 2 and gives 0.2, where RoundTo gives 0.3.
double RoundHalfEven(int decimals, double value) {
    const long double factor = std::pow(10.0L, static_cast<long double>(decimals));
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return static_cast<double>(std::nearbyint(static_cast<long double>(value) * factor) / factor);
}

double money(double value) { return RoundTo(4, value); }

double stockQty(double value) { return RoundTo(kQuantityDecimals, value); }

std::int64_t tenThousandths(double value) {
    if (!std::isfinite(value)) return 0;
    // nearbyint rounds in the current mode, which is to nearest with ties to
    // even unless someone changed it; say so rather than rely on it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    // Ties go to the even number: 0.03125 scales to 312.5 and gives 312, 0.09375 scales to 937.5
    // and gives 938.
    const double scaled = std::nearbyint(value * 10000.0);
    // The rounding mode belongs to the whole thread, so it is put back before returning.
    if (mode != FE_TONEAREST) std::fesetround(mode);
    // 2^63 is the first double past the 64-bit range.
    constexpr double kEnd = 9223372036854775808.0;
    // A product that overflowed to infinity is caught here as well.
    if (scaled >= kEnd) return INT64_MAX;
    // The test is strict because -2^63 itself fits in 64 bits.
    if (scaled < -kEnd) return INT64_MIN;
    return static_cast<std::int64_t>(scaled);
}

double quantityShortBy(double have, double need) {
    // Both sides are rounded first, then the difference again, since subtracting rounded doubles
    // leaves a new residue: need 5.2, have 4.9 gives 0.2999999999999998, kept as 0.3. Need
    // 1.0000004, have 1 gives no gap at all.
    const double gap = stockQty(stockQty(need) - stockQty(have));
    return gap > 0 ? gap : 0.0;
}

bool quantityShort(double have, double need) { return quantityShortBy(have, need) > 0; }

bool isQuantityColumn(const QString& column) {
    static const QStringList kQuantities{
        QStringLiteral("Quantity"), QStringLiteral("Quantity1"),  QStringLiteral("Quantity2"), QStringLiteral("BackQty"),
        QStringLiteral("BeQuantity"), QStringLiteral("ProcQty"), QStringLiteral("InQty"),     QStringLiteral("OutQty"),
        QStringLiteral("FirstQty"),  QStringLiteral("OrdInQty"),  QStringLiteral("OrdOutQty"), QStringLiteral("NetQty"),
        QStringLiteral("QtyUnit")};
    return kQuantities.contains(column, Qt::CaseInsensitive);
}

bool IsAllDigits(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString DecimalMask(int decimals) {
    if (decimals == 0) return QStringLiteral("0");
    QString mask = QStringLiteral("0.");
    for (int i = 0; i < decimals; ++i) mask += QLatin1Char('0');
    return mask;
}

QString formatNumber(double value) {
    if (std::isnan(value) || std::isinf(value)) return QString();
    if (value == 0) return QStringLiteral("0");
    // Stopping at 15 digits hides binary residue: 17.419999999999998 shows as 17.42.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // Large or tiny magnitudes: write them out in full when reasonable.
        const double a = std::fabs(value);
        if (a >= 1e-6 && a < 1e15) {
            // The number of decimals is chosen to keep 15 significant digits. For 0.00001234 the
            // floor of the logarithm is -5, so 19 decimals are written and the trailing zeros then
            // cut.
            s = QString::number(value, 'f', 15 - static_cast<int>(std::floor(std::log10(a))) - 1);
            // Without a decimal point the trailing zeros belong to the whole number and must stay.
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0'))) s.chop(1);
                if (s.endsWith(QLatin1Char('.'))) s.chop(1);
            }
        }
    }
    return s;
}

QString formatFixed(double value, int decimals) {
    // Rounding comes first so that the printed digits follow RoundTo's rule for halves. A negative
    // count still rounds, but prints no decimals: 1250 at -2 gives "1300".
    return QString::number(RoundTo(decimals, value), 'f', decimals < 0 ? 0 : decimals);
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString dateTimeText(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate parseDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    // The first ten characters are enough for a stored date and time: "2024-03-05 14:30:00" is cut
    // to "2024-03-05". Text neither attempt can read gives an invalid date.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
    return d;
}

QString nowText() { return dateTimeText(QDateTime::currentDateTime()); }

}  // namespace qv
