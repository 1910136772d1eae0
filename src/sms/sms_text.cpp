/*
 * Counts message length and turns the recipient list's number fields into entries that can be
 * checked and sent to. Number fields pass through mobileEntries, which joins them into one text
 * for splitMobiles to cut up. implausibleRecipientsText does this row by row, puts the entries to
 * plausiblePhoneNumber and builds the refusal from those that fail. The functions keep no state
 * between calls apart from one constant pattern.
 */
#include "sms/sms_text.h"

#include <QRegularExpression>

#include "foundation/code_page.h"
#include "foundation/common.h"

namespace qv {

int smsCharCount(const QString& text) {
    int visible = 0;
    int high = 0;
    for (const char ch : toCodePage(text)) {
        // Plain char may be signed; without the cast a byte from 128 up could be negative and be
        // counted in neither branch.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 33 && b <= 126)
            ++visible;
        else if (b >= 127)
            ++high;
    }
    // For "短信 OK" there are four high bytes and two visible ones, so 2 + 4 / 2 = 4.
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
        // A quote opens a quoted part only at the start of an entry; further in it is an ordinary
        // character. Without a closing quote the entry runs to the end of the text.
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
        if (!n.isEmpty()) present << HalfWidthCode(n);
    return splitMobiles(present.join(QLatin1Char(',')));
}

bool plausiblePhoneNumber(const QString& entry) {
    static const QRegularExpression form(QStringLiteral("^\\+?[0-9]+(-[0-9]+)*$"));
    if (!form.match(entry).hasMatch()) return false;
    int digits = 0;
    // The pattern has already limited the digits to ASCII, so only '+' and '-' are left out:
    // "010-12345678" counts 11.
    for (const QChar c : entry)
        if (c.isDigit()) ++digits;
    return digits >= 7 && digits <= 15;
}

QString implausibleRecipientsText(const QStringList& numbers, const QStringList& names) {
    QStringList lines;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers.at(i);
        if (number.isEmpty()) continue;
        QStringList bad;
        // Rows are split one at a time so that a bad entry can be traced to its row. "138 0001
        // 2345" gives three entries of 3, 4 and 4 digits, all refused.
        for (const QString& entry : mobileEntries({number}))
            if (!plausiblePhoneNumber(entry)) bad << QLatin1Char('\'') + entry + QLatin1Char('\'');
        if (bad.isEmpty()) continue;
        const QString name = i < names.size() ? names.at(i) : QString();
        QString line = QStringLiteral("第%1行").arg(i + 1);
        if (!name.isEmpty()) line += QLatin1Char(' ') + name;
        line += QStringLiteral(" \"%1\"").arg(number);
        // A number typed in groups is told by its groups.
        if (bad.size() > 1 || bad.first() != QLatin1Char('\'') + number + QLatin1Char('\''))
            line += QStringLiteral(": ") + bad.join(QStringLiteral("、"));
        lines << line;
    }
    if (lines.isEmpty()) return {};
    return QStringLiteral("以下手机号码无效,短信没有发送:\n") + lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n空格和逗号分开多个号码,一个号码中间请不要加空格。");
}

}  // namespace qv
