/*
 * Parses a display format into its decimal limits and grouping, then edits the text of an already
 * rounded number to match. Both public functions share one parse, so the decimals a caller rounds
 * to are the ones trimmed here.
 */
#include "foundation/number_format.h"

namespace qv {

namespace {

struct NumberFormatParts {
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

NumberFormatParts numberFormatParts(const QString& format) {
    NumberFormatParts p;
    // Only the part before the first ";" counts.
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    const int dot = section.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        for (int i = dot + 1; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (c == QLatin1Char('0')) {
                ++p.minDecimals;
                ++p.maxDecimals;
            } else if (c == QLatin1Char('#')) {
                ++p.maxDecimals;
            }
        }
    p.grouped = section.contains(QLatin1Char(','));
    return p;
}

}  // namespace

int numberFormatDecimals(const QString& format) { return numberFormatParts(format).maxDecimals; }

QString applyNumberFormat(const QString& fixed, const QString& format) {
    const NumberFormatParts p = numberFormatParts(format);
    QString text = fixed;
    if (p.maxDecimals > p.minDecimals) {
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0) {
            int keep = text.size();
            while (keep > point + 1 + p.minDecimals && text.at(keep - 1) == QLatin1Char('0')) --keep;
            // With no decimals left the point goes too: "5.00" in "0.##" becomes "5".
            if (keep == point + 1) keep = point;
            text.truncate(keep);
        }
    }
    if (p.grouped) {
        int point = text.indexOf(QLatin1Char('.'));
        if (point < 0) point = text.size();
        const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Working leftwards keeps the positions still to visit valid: "-1234567.5" has its point
        // at 8 and gets commas at 5 and 2, giving "-1,234,567.5". Stopping above start keeps a
        // comma from following the minus sign.
        for (int i = point - 3; i > start; i -= 3) text.insert(i, QLatin1Char(','));
    }
    return text;
}

}  // namespace qv
