/*
 * Supplies the functions that report expressions can call: page counters, money, dates, times,
 * text and rounding. RegisterReportFunctions passes one lambda per function name to
 * registerReportFunction, and each call then receives its arguments as QVariants plus a context
 * holding the page numbers. A lambda that takes arguments checks their count and types first and
 * answers bad input with an error value instead of throwing. The work is done by shared helpers
 * that parse dates, format patterns or do day arithmetic. Text is measured in GBK bytes, not
 * characters, and results sent through text() are cut to a fixed byte limit.
 */
#include "components/report/library_functions.h"

#include <QDateTime>
#include <QTextCodec>
#include <cmath>

#include "components/report/report_functions.h"

namespace qv::report {

namespace {

const QString kVendor = QStringLiteral("VedEzi");
// This limit counts encoded bytes, so a text of Chinese characters, at two bytes each in GBK,
// holds at most 127 of them.
constexpr int kMaxTextBytes = 255;

// The codec is looked up once and kept. It is null when Qt has no codec of that name, so callers
// must test it, as gbkBytes and fromGbk do before falling back to the local 8-bit encoding.
QTextCodec* gbk() {
    static QTextCodec* c = QTextCodec::codecForName("GBK");
    return c;
}

// The test is on the stored type, not on whether the value could be converted. The text "12" is
// therefore no integer here, although QVariant would convert it on request.
bool isInt(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong;
}
bool isFloat(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }
bool isNum(const QVariant& v) { return isInt(v) || isFloat(v); }
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// Builds the common argument error, for example "TRIM: 参数不对". The result is an ordinary return
// value, so a lambda can return it from any check.
QVariant err(const char* name) { return makeError(QString::fromLatin1(name) + QStringLiteral(": 参数不对")); }
QVariant text(const QString& s) { return cutToBytes(s, kMaxTextBytes); }

// Texts read as dates and times under the program's formats.
std::optional<QDateTime> readDateTime(const QString& s) {
    // Formats are tried in order and the first one that matches the whole trimmed text wins. The
    // strict two-digit forms come first, the one-digit forms such as "2024-3-5 8:05" later.
    const QString t = s.trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-M-d H:mm:ss",
                          "yyyy-M-d H:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    // A text without a time becomes midnight of that day. The "c" token of formatDateTimePattern
    // relies on this to leave the time out.
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

// Unlike readDateTime, this rejects a text that carries a time part. DATEDIFF uses it, so
// "2024-03-05 08:00" is an error there while LongDate accepts it.
std::optional<QDate> readDate(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

std::optional<QTime> readTime(const QString& s) {
    const QString t = s.trimmed();
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm:ss.zzz", "HH:mm", "H:mm"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid()) return tm;
    }
    return std::nullopt;
}

// Day and month names as a Chinese system gives them; the weekday tables
// begin with Sunday.
const QStringList& longDayNames() {
    // Qt numbers Monday 1 to Sunday 7, so callers holding a QDate index this with dayOfWeek() % 7,
    // which turns Sunday into 0. DAYSTRING, which counts Sunday as 1, subtracts 1 instead.
    static const QStringList names = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                      QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                      QStringLiteral("星期六")};
    return names;
}
const QStringList& shortDayNames() {
    static const QStringList names = {QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                                      QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                                      QStringLiteral("周六")};
    return names;
}
// A Chinese system's short month names are its long ones.
const QStringList& monthNames() {
    static const QStringList names = {
        QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),   QStringLiteral("四月"),
        QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),   QStringLiteral("八月"),
        QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return names;
}

// The length of the am/pm marker ("am/pm", "ampm" or "a/p", in any case)
// that starts at `at`; 0 when none does.
int amPmMarker(const QString& pattern, int at) {
    // The three lengths 5, 4 and 3 differ, which lets the caller recognise a/p by the result 3.
    // Near the end of the pattern mid() gives a shorter piece, which then matches nothing.
    for (const QLatin1String marker : {QLatin1String("am/pm"), QLatin1String("ampm"), QLatin1String("a/p")})
        if (QStringView(pattern).mid(at, marker.size()).compare(marker, Qt::CaseInsensitive) == 0)
            return int(marker.size());
    return 0;
}

// The hour is on the 12-hour clock when the next "a" outside quotes, before
// any further "h", starts an am/pm marker.
bool twelveHourAhead(const QString& pattern, int from) {
    // A null quote means the scan is outside a literal; otherwise it holds the character that must
    // close it. In "hh 'at' am/pm" the quoted "a" is therefore skipped and the marker behind it is
    // found.
    QChar quote;
    for (int i = from; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c.toLower() == QLatin1Char('h')) {
            return false;
        } else if (c.toLower() == QLatin1Char('a')) {
            return amPmMarker(pattern, i) > 0;
        }
    }
    return false;
}

// The width is a minimum: 5 with width 2 gives "05", while 12 with width 1 still gives "12". No
// digit is ever cut off.
QString number(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// The class library's date-time pattern, letters in any case: y (yy, yyyy),
// m/mm month number, mmm/mmmm month name, d/dd day, ddd/dddd weekday name,
// ddddd/dddddd short/long date, h/hh hour (m/mm right after an hour are the
// minutes), n/nn minutes, s/ss seconds, z/zzz milliseconds, t/tt short/long
// time, c date and time, am/pm and ampm 上午/下午, a/p as written, quoted
// literals; anything else is copied.
QString formatDateTimePattern(const QDateTime& dt, const QString& pattern, int depth = 0) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Remembers the last ASCII letter token so that m after an hour means minutes. Punctuation,
    // quoted literals and Chinese characters leave it alone, so both "hh:mm" and "hh时mm分" print
    // minutes.
    QChar lastLetter;
    // Once an am/pm marker was written, later hours are on the 12-hour clock too.
    bool twelveHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote that is never closed takes the rest of the pattern as literal text and ends
            // the loop.
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(pattern.size()) : end + 1;
            continue;
        }
        QChar token = c.toLower();
        if (token == QLatin1Char('a')) {
            const bool pm = t.hour() >= 12;
            const int marker = amPmMarker(pattern, i);
            twelveHour = twelveHour || marker > 0;
            if (marker == 3)  // a/p: the letter as written
                out += pattern.at(pm ? i + 2 : i);
            else if (marker > 0)
                out += pm ? QStringLiteral("下午") : QStringLiteral("上午");
            else
                out += c;
            // An "a" that starts no marker is copied as it stands, and the step of at least 1
            // keeps the loop moving past it.
            i += std::max(marker, 1);
            lastLetter = token;
            continue;
        }
        // The run is counted ignoring case, and before m may be turned into n below. Counting
        // afterwards would compare the written m with n and stop at one character.
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == token) ++run;
        if (c.unicode() < 0x80 && c.isLetter()) {
            // The replaced token is what gets remembered, so only the first m group after an hour
            // is minutes: in "hh:mm mm" the second group is the month.
            if (token == QLatin1Char('m') && lastLetter == QLatin1Char('h')) token = QLatin1Char('n');
            lastLetter = token;
        }
        switch (token.unicode()) {
            // One or two letters give the year within its century, such as 24 for 2024; three or
            // more give four digits.
            case 'y': out += run <= 2 ? number(d.year() % 100, 2) : number(d.year(), 4); break;
            case 'm':
                if (run <= 2) out += number(d.month(), run);
                else out += monthNames().at(d.month() - 1);
                break;
            case 'd':
                // Runs of five letters expand to the short date and longer ones to the long date,
                // through the nested call.
                if (run <= 2) out += number(d.day(), run);
                else if (run == 3) out += shortDayNames().at(d.dayOfWeek() % 7);
                else if (run == 4) out += longDayNames().at(d.dayOfWeek() % 7);
                else if (depth == 0)
                    out += formatDateTimePattern(dt, run == 5 ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy年m月d日"), 1);
                break;
            case 'h': {
                int h = t.hour();
                // The hour is written before a marker that follows it, so the rest of the pattern
                // must be searched now. The search starts behind this run, because an h would end
                // it at once.
                twelveHour = twelveHour || twelveHourAhead(pattern, i + run);
                // Midnight becomes 12, noon stays 12 and 13 becomes 1.
                if (twelveHour) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
                out += number(h, std::min(run, 2));
                break;
            }
            case 'n': out += number(t.minute(), std::min(run, 2)); break;
            case 's': out += number(t.second(), std::min(run, 2)); break;
            case 'z': out += number(t.msec(), std::min(run, 3)); break;
            case 't':
                // The nested call starts with its own 12-hour flag and a pattern without a marker,
                // so t and tt print the 24-hour clock even beside an am/pm in the outer pattern.
                if (depth == 0) out += formatDateTimePattern(dt, run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), 1);
                break;
            case 'c':
                if (depth == 0)
                    out += formatDateTimePattern(
                        dt, t == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss"), 1);
                break;
            default: out += pattern.mid(i, run); break;
        }
        // Steps over the whole run, including letters beyond those a token uses: "hhh" prints two
        // digits and leaves no h behind.
        i += run;
    }
    return out;
}

// The general float format: up to 15 significant digits, no trailing zeros.
QString generalFloat(double v) {
    // Fifteen digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3. Very large or small
    // values come out with an exponent, for example 1e+15.
    QString s = QString::number(v, 'g', 15);
    return s;
}

// Pads by bytes until the length is reached; a longer text stays.
QString padText(QString s, int length, QChar fill, bool left) {
    while (gbkBytes(s).size() < length) s = left ? QString(fill) + s : s + fill;
    // Callers pass a one-byte fill, so the loop above ends exactly on the length. A Chinese
    // character counts as two bytes: "中" padded to 4 gains two spaces. A zero or negative length
    // adds nothing.
    return s;
}

// A value that is neither text nor number gives an empty string. PADLEFT and PADRIGHT then return
// pure padding, while PADLEFTZERO has already refused such a value.
QString padSource(const QVariant& v) {
    if (isText(v)) return v.toString();
    if (isFloat(v)) return generalFloat(v.toDouble());
    if (isInt(v)) return QString::number(v.toLongLong());
    return QString();
}

// Day numbers from 1900-01-01 (day 0), months counted from March.
qint64 encodeDayNumber(int day, int month, int year) {
    // January and February 1900 are handled apart because 1900 has no 29 February, which the
    // four-year cycle below would not account for.
    if (year == 1900 && month == 1) return day - 1;
    if (year == 1900 && month == 2) return day + 30;
    // With March as month 0, the leap day falls at the end of the counted year, so January and
    // February belong to the year before. The term (153 * m + 2) / 5 gives the days before month
    // m. For 1901-01-01, m is 10 and y is 1900: 1 + 306 + 0 + 58 = 365.
    int m = month - 3;
    int y = year;
    if (m < 0) {
        m = month + 9;
        y = year - 1;
    }
    // The day is simply added and not checked against the month's length, so 31 February yields
    // the number of a day in March. CalcDate depends on this.
    return day + (qint64(m) * 153 + 2) / 5 + (qint64(y - 1900) * 1461) / 4 + 58;
}

void decodeDayNumber(qint64 n, int& day, int& month, int& year) {
    // Days 0 to 58 are January and February 1900, matching the special cases in encodeDayNumber;
    // 59 is 1 March.
    if (n <= 58) {
        year = 1900;
        if (n > 30) {
            month = 2;
            day = int(n - 30);
        } else {
            month = 1;
            day = int(n + 1);
        }
        return;
    }
    // This is 4 * (n - 59) + 3, quarter days counted from 1 March 1900, so dividing by 1461 gives
    // the year. For n = 365, t is 1227, q is 306 and u is 1532; the month comes out as 13, which
    // the step below turns into January 1901.
    const qint64 t = 4 * n - 233;
    year = int(1900 + t / 1461);
    const qint64 q = (t % 1461) / 4;
    const qint64 u = 5 * q + 2;
    month = int(u / 153 + 3);
    if (month > 12) {
        month -= 12;
        ++year;
    }
    day = int((u % 153) / 5 + 1);
}

// C++ division rounds toward zero, which would give wrong borrows for negative values. Here
// floorDiv(-1, 60) is -1, leaving a remainder of 59.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

using Args = QVariantList;
using Ctx = FunctionContext;

// Only the description is decoded as UTF-8, because it holds Chinese text; names and argument
// strings must stay within Latin-1. The argument string is just passed on, and the lambdas check
// the actual values themselves.
void add(const char* name, const char* description, const char* argList, ReportFunctionImpl impl) {
    registerReportFunction(QString::fromLatin1(name), QString::fromUtf8(description), kVendor,
                           QString::fromLatin1(argList), std::move(impl));
}

}  // namespace

QByteArray gbkBytes(const QString& text) { return gbk() ? gbk()->fromUnicode(text) : text.toLocal8Bit(); }

QString fromGbk(const QByteArray& bytes) { return gbk() ? gbk()->toUnicode(bytes) : QString::fromLocal8Bit(bytes); }

// Works character by character and stops at the first one that does not fit, so a two-byte
// character is never halved. With 254 bytes used and a limit of 255, a Chinese character is
// dropped and the result stays at 254.
QString cutToBytes(const QString& text, int max) {
    if (gbkBytes(text).size() <= max) return text;
    QString out;
    int used = 0;
    for (const QChar c : text) {
        const int n = gbkBytes(QString(c)).size();
        if (used + n > max) break;
        out += c;
        used += n;
    }
    return out;
}

// The two empty outcomes differ: nullopt means the amount is negative or not finite, while an
// empty string means it is zero after rounding or needs more than ten digits, that is,
// 100,000,000.00 or more.
std::optional<QString> AmountToCapitals(double amount) {
    if (!std::isfinite(amount)) return std::nullopt;
    const qint64 fen = std::llround(amount * 100.0);
    if (fen < 0) return std::nullopt;
    const QString s = QString::number(fen);
    if (fen == 0 || s.size() > 10) return QString();
    static const QString units = QStringLiteral("仟佰拾万仟佰拾元角分");
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // The digits line up with the right end of the ten unit characters. For 12.34 the digits are
    // 1234 and k is 4, so the five leading units are written blank, then comes "￥佰" and then
    // "壹拾贰元叁角肆分".
    const int k = s.size();
    QString out;
    for (int p = 1; p <= 9 - k; ++p) out += QLatin1Char(' ') + units.at(p - 1);
    // A ten-digit amount has no place before its first digit: no mark then.
    if (k < 10) out += QStringLiteral("￥") + units.at(10 - k - 1);
    for (int i = 0; i < k; ++i) out += QString(digits.at(s.at(i).digitValue())) + units.at(10 - k + i);
    return out;
}

QString YuanText(double value) {
    // Rounding is done on the absolute value and the sign is decided afterwards, so -0.004 prints
    // as "￥0.00" without a minus, and -1234.5 as "￥-1,234.50".
    const qint64 cents = std::llround(std::fabs(value) * 100.0);
    QString whole = QString::number(cents / 100);
    // Working from the right keeps the remaining positions valid after each insertion: 1234567
    // gets its first comma at 4 and its second at 1.
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    const QString frac = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral("￥") + (value < 0 && cents != 0 ? QStringLiteral("-") : QString()) + whole +
           QLatin1Char('.') + frac;
}

std::optional<QDate> CalcDate(const QDate& date, int days, int months, int years) {
    if (!date.isValid()) return std::nullopt;
    const qint64 start = encodeDayNumber(date.day(), date.month(), date.year());
    // Day numbers must lie between 0 and 65535, that is 1900-01-01 to 2079-06-06. The same bound
    // applies to the result further down.
    if (start < 0 || start > 65535) return std::nullopt;
    int d, m, y;
    decodeDayNumber(start, d, m, y);
    // The month is made zero-based so that whole years can be split off. January minus one month
    // gives total -1, hence a year less and month 12.
    const qint64 total = qint64(m) + months - 1;
    y += int(years + floorDiv(total, 12));
    m = int(total - floorDiv(total, 12) * 12) + 1;
    // Months and years are applied first, days last. A day the target month lacks runs over
    // instead of being clamped: 2024-01-31 plus one month is encoded as 31 February and decodes to
    // 2024-03-02.
    const qint64 n = encodeDayNumber(d, m, y) + days;
    if (n < 0 || n > 65535) return std::nullopt;
    decodeDayNumber(n, d, m, y);
    const QDate out(y, m, d);
    if (!out.isValid()) return std::nullopt;
    return out;
}

// A positive n counts decimal places, a negative one places left of the point; beyond 9 either way
// there is no result. Under the default rounding mode nearbyint sends halves to the even
// neighbour, so 2.5 at 0 gives 2.
std::optional<double> RoundAt(double x, int n) {
    if (std::abs(n) > 9 || !std::isfinite(x)) return std::nullopt;
    qint64 p = 1;
    for (int i = 0; i < std::abs(n); ++i) p *= 10;
    if (n >= 0) return std::nearbyint(x * double(p)) / double(p);
    // For 126.12 and -1, p is 10: 12.612 rounds to 13, and multiplying back gives 130.
    return double(qint64(std::nearbyint(x / double(p))) * p);
}

QString StretchText(const QString& text, int spaces) {
    // Characters stay whole: the halves of a Chinese character are never
    // pulled apart.
    QString out;
    // With zero or negative spaces the gap is empty and the text comes back unchanged. Otherwise
    // the gap after the last character is removed again, so "ab" with 2 becomes "a  b".
    const QString gap(std::max(0, spaces), QLatin1Char(' '));
    for (int i = 0; i < text.size(); ++i) {
        out += text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) out += text.at(++i);
        out += gap;
    }
    while (out.endsWith(QLatin1Char(' ')) && spaces > 0) out.chop(1);
    return out;
}

void RegisterReportFunctions() {
    // The page functions read their counters from the context of the current call, so nothing
    // about pages is stored here.
    add("PAGENUM", "PageNum|取当前正确的页码(主要是拼页时使用)", "3",
        [](const Args& a, const Ctx& c) -> QVariant { return a.isEmpty() ? QVariant(qlonglong(c.pageNumber)) : err("PAGENUM"); });
    add("PAGECOUNT", "PageCount|总页数", "3",
        [](const Args& a, const Ctx& c) -> QVariant { return a.isEmpty() ? QVariant(qlonglong(c.pageCount)) : err("PAGECOUNT"); });
    add("SPANPAGENUM", "SpanPageNum|当前属于第几个拼页", "3", [](const Args& a, const Ctx& c) -> QVariant {
        return a.isEmpty() ? QVariant(qlonglong(c.spanPageNumber)) : err("SPANPAGENUM");
    });
    add("SPANPAGECOUNT", "SpanPageCount|共有多少个拼页", "3", [](const Args& a, const Ctx& c) -> QVariant {
        return a.isEmpty() ? QVariant(qlonglong(c.spanPageCount)) : err("SPANPAGECOUNT");
    });
    add("RMBDX", "RMBDx(<F>)|将整数或浮点数转换成人民币大写", "3N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isNum(a[0])) return err("RMBDX");
        const auto t = AmountToCapitals(a[0].toDouble());
        // A negative amount has no capitals: the error result, not an
        // aborted report.
        return t ? text(*t) : makeError(QStringLiteral("RMBDX: 金额不能为负数"));
    });
    add("RMB", "RMB(<F>)|将整数或浮点数转换为货币格式(￥#,##0.00)", "2N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isNum(a[0])) return err("RMB");
        return text(YuanText(a[0].toDouble()));
    });
    add("LongDate", "LongDate(<F>)|格式化日期为: yyyy年mm月dd日", "1S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("LongDate");
        const auto dt = readDateTime(a[0].toString());
        return dt ? text(dt->date().toString(QStringLiteral("yyyy年MM月dd日"))) : err("LongDate");
    });
    add("LongDate1", "LongDate1(<F>)|格式化日期为: yyyy-mm-dd", "1S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("LongDate1");
        const auto dt = readDateTime(a[0].toString());
        return dt ? text(dt->date().toString(QStringLiteral("yyyy-MM-dd"))) : err("LongDate1");
    });
    add("CURRENCY", "CURRENCY|取当前缺省货币符号", "7",
        [](const Args&, const Ctx&) -> QVariant { return QStringLiteral("￥"); });
    add("STRTOINT", "STRTOINT(<X>)|将字符串转换成整数", "7S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("STRTOINT");
        bool ok = false;
        // The whole trimmed text must be an integer, so both "12.5" and an empty text are errors.
        // STRTONUM differs in taking an empty text as 0.
        const qlonglong v = a[0].toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : err("STRTOINT");
    });
    add("STRTONUM", "STRTONUM(<X>)|将字符串转换成数字", "7S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("STRTONUM");
        const QString s = a[0].toString().trimmed();
        if (s.isEmpty()) return 0.0;
        bool ok = false;
        const double v = s.toDouble(&ok);
        // Qt also parses words such as "inf" and "nan", and the finite check turns those into the
        // error result.
        return ok && std::isfinite(v) ? QVariant(v) : err("STRTONUM");
    });
    add("DATEDIFF", "DATEDIFF(<D1>,<D2>)|计算日期< D1 >与< D2 >之间的差值", "1SS",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isText(a[0]) || !isText(a[1])) return err("DATEDIFF");
            const auto d1 = readDate(a[0].toString()), d2 = readDate(a[1].toString());
            if (!d1 || !d2) return err("DATEDIFF");
            // The difference is positive when the second date is later. It is returned as a
            // double, so functions that insist on an integer, such as DAYSTRING, do not accept it
            // directly.
            return double(d1->daysTo(*d2));
        });
    add("FORMATDATETIME", "FORMATDATETIME(<D>,<F>)|用格式<F>格式化日期与时间<D>", "1SS",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isText(a[0]) || !isText(a[1])) return err("FORMATDATETIME");
            const auto dt = readDateTime(a[0].toString());
            if (!dt) return err("FORMATDATETIME");
            return text(formatDateTimePattern(*dt, a[1].toString()));
        });
    add("CALCDATE", "CALCDATE( DT, D, M, Y )|日期<DT>加上< D >日,< M >月,< Y >年", "1SNNN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 4 || !isText(a[0]) || !isInt(a[1]) || !isInt(a[2]) || !isInt(a[3])) return err("CALCDATE");
            const auto dt = readDateTime(a[0].toString());
            if (!dt) return err("CALCDATE");
            const auto d = CalcDate(dt->date(), int(a[1].toLongLong()), int(a[2].toLongLong()), int(a[3].toLongLong()));
            return d ? text(d->toString(QStringLiteral("yyyy-MM-dd"))) : err("CALCDATE");
        });
    // Makes the lambda for functions that extract one number from a date. It keeps the name
    // pointer after registration ends, so the name must be a string literal or live equally long.
    auto datePart = [](const char* name, int (*part)(const QDate&)) {
        return [name, part](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 1 || !isText(a[0])) return err(name);
            const auto dt = readDateTime(a[0].toString());
            return dt ? QVariant(qlonglong(part(dt->date()))) : err(name);
        };
    };
    add("EXTRACTDAY", "EXTRACTDAY(<DATE>)|取日期<DATE>的日(Day)", "1S",
        datePart("EXTRACTDAY", [](const QDate& d) { return d.day(); }));
    add("EXTRACTMONTH", "EXTRACTMONTH(<DATE>)|取日期<DATE>的月份", "1S",
        datePart("EXTRACTMONTH", [](const QDate& d) { return d.month(); }));
    add("EXTRACTYEAR", "EXTRACTYEAR(<DATE>)|取日期<DATE>的年份", "1S",
        datePart("EXTRACTYEAR", [](const QDate& d) { return d.year(); }));
    // Sunday, 7 in Qt, becomes 1 and Saturday becomes 7, the same numbering DAYSTRING expects.
    add("DAYOFWEEK", "DAYOFWEEK(<DATE>)|日期<DATE>是星期几(1..7)", "1S",
        datePart("DAYOFWEEK", [](const QDate& d) { return d.dayOfWeek() % 7 + 1; }));
    add("DAYSTRING", "DAYSTRING(<D>)|取数字<D>(1..7, 1为星期日)的星期名", "1N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isInt(a[0])) return err("DAYSTRING");
        const qlonglong n = a[0].toLongLong();
        return n >= 1 && n <= 7 ? QVariant(longDayNames().at(int(n - 1))) : err("DAYSTRING");
    });
    add("MONTHSTRING", "MONTHSTRING(<M>)|取数字<M>(1..12)的月份名", "1N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isInt(a[0])) return err("MONTHSTRING");
        const qlonglong n = a[0].toLongLong();
        return n >= 1 && n <= 12 ? QVariant(monthNames().at(int(n - 1))) : err("MONTHSTRING");
    });
    add("CALCTIME", "CALCTIME( T, H, M, S )|时间< T > 增加 H 小时, M 分钟 , S 秒", "1SNNN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 4 || !isText(a[0]) || !isInt(a[1]) || !isInt(a[2]) || !isInt(a[3])) return err("CALCTIME");
            const auto t = readTime(a[0].toString());
            if (!t) return err("CALCTIME");
            // Each unit passes its carry up before being reduced, so the order of these lines
            // matters. 23:59:50 plus 15 seconds gives 65 seconds, then 60 minutes, then hour 24,
            // and ends as 00:00:05. Negative amounts borrow the same way, and the change of day is
            // dropped.
            qint64 s = t->second() + a[3].toLongLong();
            qint64 m = t->minute() + a[2].toLongLong() + floorDiv(s, 60);
            s -= floorDiv(s, 60) * 60;
            qint64 h = t->hour() + a[1].toLongLong() + floorDiv(m, 60);
            m -= floorDiv(m, 60) * 60;
            h -= floorDiv(h, 24) * 24;
            return QTime(int(h), int(m), int(s), t->msec()).toString(QStringLiteral("HH:mm:ss"));
        });
    add("TRIM", "TRIM(<S>)|去除字符串< S >的前后空格", "7S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("TRIM");
        QString s = a[0].toString();
        // Only the plain space is removed; tabs and full-width spaces stay, which trimmed() would
        // take as well.
        int b = 0, e = s.size();
        while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
        while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
        return text(s.mid(b, e - b));
    });
    add("STRLEN", "STRLEN(<S>)|返回< S >的字符长度", "7S", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isText(a[0])) return err("STRLEN");
        // Counts bytes, so "中a" has length 3, consistent with the padding functions.
        return qlonglong(gbkBytes(a[0].toString()).size());
    });
    add("STRETCHSTR", "STRETCHSTR(<S>,<L>)|在字符串< S >的每个字符之间添加< L >个空格", "7SN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isText(a[0]) || !isInt(a[1])) return err("STRETCHSTR");
            return text(StretchText(a[0].toString(), int(std::min<qlonglong>(a[1].toLongLong(), 255))));
        });
    add("CHR", "CHR(<I>)|将ASCII码转换成字符", "7N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isInt(a[0])) return err("CHR");
        // Only the low eight bits count, so 321 gives "A" like 65. Values above 127 become Latin-1
        // characters, not parts of a Chinese one.
        return QString(QChar(ushort(a[0].toLongLong() & 0xFF)));
    });
    add("ABS", "ABS(<I>)|返回< I >的绝对值", "2N", [](const Args& a, const Ctx&) -> QVariant {
        if (a.size() != 1 || !isNum(a[0])) return err("ABS");
        // Integers stay integers, so the result can still go to functions that demand one.
        if (isInt(a[0])) return qlonglong(std::llabs(a[0].toLongLong()));
        return std::fabs(a[0].toDouble());
    });
    add("PADLEFT", "PADLEFT(<S>,<Len>)|在字符串< S >前添加空格,直至长度为< Len >", "7SN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isInt(a[1])) return err("PADLEFT");
            // Capping the length at the byte limit before padding matters on the left side: a
            // larger length would put so many spaces in front that the cut in text() removed the
            // source text itself.
            return text(padText(padSource(a[0]), int(std::min<qlonglong>(a[1].toLongLong(), 255)), QLatin1Char(' '), true));
        });
    add("PADRIGHT", "PADRIGHT(<S>,<Len>)|在字符串< S >后添加空格,直至长度为< Len >", "7SN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isInt(a[1])) return err("PADRIGHT");
            return text(padText(padSource(a[0]), int(std::min<qlonglong>(a[1].toLongLong(), 255)), QLatin1Char(' '), false));
        });
    add("PADLEFTZERO", "PADLEFTZERO(<S>,<Len>)|在字符串或整数< S >前添加\"0\",直至长度为< Len >", "7SN",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !(isText(a[0]) || isInt(a[0])) || !isInt(a[1])) return err("PADLEFTZERO");
            return text(padText(padSource(a[0]), int(std::min<qlonglong>(a[1].toLongLong(), 255)), QLatin1Char('0'), true));
        });
    add("INSERTSTR", "INSERTSTR(<Source>,<Insert>)|在字符串<Source>包含\"%s\"的地方，用<Insert>代替", "7SS",
        [](const Args& a, const Ctx&) -> QVariant {
            if (a.size() != 2 || !isText(a[0]) || !isText(a[1])) return err("INSERTSTR");
            const QString pattern = a[0].toString();
            QString out;
            bool used = false;
            for (int i = 0; i < pattern.size(); ++i) {
                if (pattern.at(i) != QLatin1Char('%')) {
                    out += pattern.at(i);
                    continue;
                }
                // A doubled percent sign stands for one, so "50%% of %s" with "x" gives "50% of
                // x". A lone % at the end is an error.
                if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('%')) {
                    out += QLatin1Char('%');
                    ++i;
                    continue;
                }
                // One string argument: one "%s", nothing else.
                if (used || i + 1 >= pattern.size() || pattern.at(i + 1).toLower() != QLatin1Char('s'))
                    return err("INSERTSTR");
                // The inserted text is not scanned again, so percent signs in it are kept. A
                // source without "%s" is also valid and leaves the argument unused.
                out += a[1].toString();
                used = true;
                ++i;
            }
            return text(out);
        });
    add("ROUND",
        "ROUND(<浮点数>,<第几位取整>)|<浮点数>按<第几位取整>取整，round(126.12,1) ==> 126.1 ; round(126.12,-1) ==> 130 ",
        "7NN", [](const Args& a, const Ctx&) -> QVariant {
            // The first argument must be a floating-point value; an integer is refused, not
            // converted.
            if (a.size() != 2 || !isFloat(a[0]) || !isInt(a[1])) return err("ROUND");
            const auto r = RoundAt(a[0].toDouble(), int(a[1].toLongLong()));
            return r ? QVariant(*r) : err("ROUND");
        });
}

}  // namespace qv::report
