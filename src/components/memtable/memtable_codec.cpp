/*
 * Turns strings and raw bytes into text for a line-based, comma-separated file, and reads such
 * text back. The work comes in pairs whose halves must change together: EncodeCSVString with
 * DecodeCSVString, EncodeBinaryText with DecodeBinaryText, QuoteCSVValue with SplitCSVLine, toAnsi
 * with fromAnsi. No function keeps state between calls, and none reports malformed input.
 */
#include "components/memtable/memtable_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qv {

QString EncodeCSVString(const QString& value) {
    bool plain = true;
    for (QChar c : value) {
        if (c == QChar(0) || c == u'\n' || c == u'\r' || c == u'%') {
            plain = false;
            break;
        }
    }
    if (plain) return value;
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        if (c == QChar(0)) out += u"%0";
        else if (c == u'\n') out += u"%n";
        else if (c == u'\r') out += u"%c";
        else if (c == u'%') out += u"%%";
        else out += c;
    }
    return out;
}

QString DecodeCSVString(const QString& value) {
    if (!value.contains(u'%')) return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'%' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(i + 1);
        if (n == u'%') out += u'%';
        else if (n == u'0') out += QChar(0);
        else if (n == u'c') out += u'\r';
        else if (n == u'n') out += u'\n';
        else {
            out += c;
            continue;  // not an escape: keep the "%" and read the next one as it is
        }
        // The pair is used up as a whole. In "%%n" the first two characters give "%" and the "n"
        // stays plain; reading the second "%" again would produce a line feed.
        ++i;
    }
    return out;
}

QString EncodeBinaryText(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    if (n == 0) return {};
    // This is 8n / 6 rounded up: 1 byte gives 6 / 3 = 2 characters, 3 bytes give 14 / 3 = 4.
    const qsizetype count = (4 * n + 2) / 3;
    QString out;
    out.reserve(count);
    quint16 acc = 0;
    int bits = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        // Low bits go out first, and each new byte is placed above the bits left over. After three
        // bytes six bits are left, enough for a fourth character without reading another byte.
        if (bits < 6) {
            const quint16 b = next < n ? quint8(bytes.at(next)) : 0;
            ++next;
            acc = quint16((b << bits) | (acc >> 6));
            bits += 2;
        } else {
            bits -= 6;
            acc = quint16(acc >> 6);
        }
        out += QChar(char16_t((acc & 63) + 32));
    }
    // The last character takes the remaining high bits. The byte 0xFF gives 63 + 32 = 95, "_", in
    // the loop and 3 + 32 = 35, "#", here.
    out += QChar(char16_t((acc >> 6) + 32));
    return out;
}

QByteArray DecodeBinaryText(const QString& text) {
    const qsizetype limit = (3 * text.size()) / 4;
    QByteArray out;
    out.reserve(limit);
    quint32 acc = 0;
    int bits = 0;
    for (QChar c : text) {
        // Six more bits go above those waiting. For "_#" the first character leaves 63 waiting,
        // the second adds 3 << 6 = 192, and the byte 255 comes out.
        acc |= quint32(quint32(c.unicode() - 32) & 0xFFFF) << bits;
        if (bits >= 2) {
            if (out.size() < limit) out += char(acc & 0xFF);
            acc >>= 8;
            bits -= 2;
        } else {
            bits += 6;
        }
    }
    return out;
}

QString QuoteCSVValue(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (QChar c : value) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

std::vector<std::optional<QString>> SplitCSVLine(const QString& line) {
    std::vector<std::optional<QString>> tokens;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && line.at(i) != u'"' && line.at(i) != u',') ++i;
        if (i >= n) break;
        // A quoted value takes its own comma with it below, so a comma met here stands for a null.
        // The line "a",,"b" gives a, null and b, while "a", gives one token only.
        if (line.at(i) == u',') {
            tokens.emplace_back(std::nullopt);
            ++i;
            continue;
        }
        ++i;  // opening quote
        QString value;
        while (i < n) {
            if (line.at(i) == u'"') {
                if (i + 1 < n && line.at(i + 1) == u'"') {
                    value += u'"';
                    i += 2;
                    continue;
                }
                break;
            }
            value += line.at(i);
            ++i;
        }
        // If the closing quote is missing, the value runs to the end of the line and is still
        // kept.
        ++i;  // closing quote
        ++i;  // the separating comma
        tokens.emplace_back(value);
    }
    return tokens;
}

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype p) { return p < n && text.at(p).unicode() >= 1 && text.at(p).unicode() <= 32; };
    qsizetype p = 0;
    while (blank(p)) ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == u'"') {
            ++p;
            while (p < n) {
                if (text.at(p) == u'"') {
                    if (p + 1 < n && text.at(p + 1) == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text.at(p);
                ++p;
            }
        } else {
            const qsizetype start = p;
            while (p < n && text.at(p).unicode() > 32 && text.at(p) != u',') ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (blank(p)) ++p;
        if (p < n && text.at(p) == u',') {
            // The loop ends before it could read an item after a final comma, so "a," gets its
            // empty second item here.
            if (p + 1 >= n) items << QString();
            do {
                ++p;
            } while (blank(p));
        }
    }
    return items;
}

std::vector<QByteArray> SplitTextLines(const QByteArray& data) {
    std::vector<QByteArray> lines;
    auto isEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    qsizetype p = 0;
    const qsizetype n = data.size();
    while (p < n) {
        const qsizetype start = p;
        while (p < n && !isEnd(data.at(p))) ++p;
        // Only the first pass can stop here, because the loop below skips the whole run of line
        // ends.
        if (p == start) break;  // an empty line ends the text
        lines.push_back(data.mid(start, p - start));
        while (p < n && isEnd(data.at(p))) ++p;
    }
    return lines;
}

QByteArray toAnsi(const QString& text) {
    QStringEncoder enc("GBK");
    // Qt may lack a GBK codec; fromAnsi falls back to the same local encoding, so both directions
    // agree.
    if (!enc.isValid()) return text.toLocal8Bit();
    return enc.encode(text);
}

QString fromAnsi(const QByteArray& bytes) {
    QStringDecoder dec("GBK");
    if (!dec.isValid()) return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

}  // namespace qv
