#include "sms/sms_text.h"

#include "foundation/code_page.h"
#include "foundation/common.h"

namespace qv {

int smsCharCount(const QString& text) {
    int visible = 0;
    int high = 0;
    for (const char ch : toCodePage(text)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 33 && b <= 126)
            ++visible;
        else if (b >= 127)
            ++high;
    }
    return visible + high / 2;
}

QStringList splitMobiles(const QString& joined) {
    QStringList out;
    const auto isBlank = [](QChar c) { return c.unicode() <= 32; };
    qsizetype i = 0;
    const qsizetype n = joined.size();
    while (i < n) {
        // Separators between entries: blanks and control characters, commas.
        while (i < n && (isBlank(joined.at(i)) || joined.at(i) == QLatin1Char(','))) ++i;
        if (i >= n) break;
        QString entry;
        if (joined.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (joined.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && joined.at(i + 1) == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += joined.at(i++);
            }
        } else {
            while (i < n && !isBlank(joined.at(i)) && joined.at(i) != QLatin1Char(',')) entry += joined.at(i++);
        }
        if (!entry.isEmpty()) out << entry;
    }
    return out;
}

QStringList mobileEntries(const QStringList& numbers) {
    QStringList present;
    for (const QString& n : numbers)
        if (!n.isEmpty()) present << HalfWidthPhone(n);
    return splitMobiles(present.join(QLatin1Char(',')));
}

}  // namespace qv
