#include "components/controls/caption_language.h"

#include <QFile>
#include <QTextCodec>

#include "foundation/spell_codes.h"

namespace qv {

int CaptionLanguage = 0;

bool TWZGB2BIG::loadFromFile(const QString& path) {
    table_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    table_ = f.readAll();
    return true;
}

QByteArray TWZGB2BIG::GBToBig5(const QByteArray& gb) const {
    QByteArray out;
    out.reserve(gb.size());
    for (qsizetype i = 0; i < gb.size();) {
        const auto lead = static_cast<unsigned char>(gb.at(i));
        if (lead <= 0xA0) {
            out.append(static_cast<char>(lead));
            ++i;
            continue;
        }
        const unsigned char trail = i + 1 < gb.size() ? static_cast<unsigned char>(gb.at(i + 1)) : 0;
        i += 2;
        // The index is taken as a 16-bit value, so codes below 0xA1A1 wrap
        // far past the table's end and add nothing.
        const quint16 index = static_cast<quint16>(lead * 256 + trail - kFirstCode);
        const qsizetype pos = qsizetype(index) * 2;
        if (pos + 2 > table_.size()) continue;
        for (int k = 0; k < 2; ++k) {
            const char b = table_.at(pos + k);
            if (b == 0) break;
            out.append(b);
        }
    }
    return out;
}

TWZGB2BIG& gb2Big() {
    static TWZGB2BIG table = [] {
        TWZGB2BIG t;
        t.loadFromFile(AppFilePath(QStringLiteral("GB2BIG.tbl")));
        return t;
    }();
    return table;
}

QString toTraditional(const QString& text) {
    static QTextCodec* gb = QTextCodec::codecForName("GB2312");
    static QTextCodec* big5 = QTextCodec::codecForName("Big5");
    if (!gb || !big5 || gb2Big().isEmpty()) return text;
    // Characters GB2312 lacks would come out as "?": they are kept as they
    // are by converting the text one run of GB2312 characters at a time.
    QString out;
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        out += big5->toUnicode(gb2Big().GBToBig5(gb->fromUnicode(run)));
        run.clear();
    };
    for (const QChar ch : text) {
        // Only ASCII and GB2312's own double-byte codes go through the table
        // (the codec also gives single bytes above 0x7F for a few characters).
        const QByteArray code = ch.unicode() < 0x80 ? QByteArray() : gb->fromUnicode(QString(ch));
        const bool gb2312 = code.size() == 2 && static_cast<unsigned char>(code[0]) >= 0xA1 &&
                            static_cast<unsigned char>(code[1]) >= 0xA1;
        if (ch.unicode() < 0x80 || gb2312) {
            run += ch;
        } else {
            flush();
            out += ch;
        }
    }
    flush();
    return out;
}

QString TranslateText(const QString& text) { return CaptionLanguage == 3 ? toTraditional(text) : text; }

}  // namespace qv
