#include "components/report/pdf_fonts_ui.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <memory>

#include "components/report/pdf_text_map.h"

namespace qv::report {

namespace {

// CJK Radicals Supplement and Kangxi Radicals.
constexpr char16_t kFirstRadical = 0x2E80, kLastRadical = 0x2FDF;

quint16 word(const QByteArray& t, qsizetype at) {
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

// The PostScript name of a font (name 6 of its naming table), as a PDF
// writer names the font.
QByteArray postScriptName(const QRawFont& font) {
    const QByteArray t = font.fontTable("name");
    const int count = word(t, 2);
    const int storage = word(t, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const int platform = word(t, r), nameId = word(t, r + 6), length = word(t, r + 8), offset = word(t, r + 10);
        if (nameId != 6 || storage + offset + length > t.size()) continue;
        const QByteArray raw = t.mid(storage + offset, length);
        if (platform == 1) return raw;
        QString s;
        for (qsizetype k = 0; k + 1 < raw.size(); k += 2) s += QChar(word(raw, k));
        return s.toLatin1();
    }
    return {};
}

QByteArray withoutSpaces(QByteArray s) { return s.replace(' ', QByteArray()); }

// Each radical of `font` whose glyph is also an ideograph's, to the first
// such ideograph (the unified block before extension A).
PdfCharMap radicalsOf(const QRawFont& font) {
    QString radicals;
    for (char16_t c = kFirstRadical; c <= kLastRadical; ++c) radicals += QChar(c);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    QHash<quint32, char32_t> ideographOf;
    for (quint32 g : radicalGlyphs)
        if (g != 0) ideographOf.insert(g, 0);
    QString ideographs;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) ideographs += QChar(c);
    for (char16_t c = 0x3400; c <= 0x4DBF; ++c) ideographs += QChar(c);
    const QList<quint32> glyphs = font.glyphIndexesForString(ideographs);
    for (qsizetype i = 0; i < glyphs.size() && i < ideographs.size(); ++i) {
        const auto it = ideographOf.find(glyphs[i]);
        if (it != ideographOf.end() && it.value() == 0) it.value() = ideographs[i].unicode();
    }
    PdfCharMap out;
    for (qsizetype i = 0; i < radicalGlyphs.size() && i < radicals.size(); ++i)
        if (const char32_t c = ideographOf.value(radicalGlyphs[i], 0)) out.insert(radicals[i].unicode(), c);
    return out;
}

// For the fonts printed with: each radical to the ideograph that shares its
// glyph in the font the PDF names.
PdfCharMapper radicalMapper(const QList<QFont>& fonts) {
    // The faces the text was drawn with: each font's own and the one it
    // falls back to for Chinese.
    struct Face {
        QRawFont font;
        QByteArray name;
    };
    auto faces = std::make_shared<QList<Face>>();
    for (const QFont& f : fonts) {
        for (const auto system : {QFontDatabase::Any, QFontDatabase::SimplifiedChinese,
                                  QFontDatabase::TraditionalChinese, QFontDatabase::Japanese, QFontDatabase::Korean}) {
            const QRawFont raw = QRawFont::fromFont(f, system);
            if (!raw.isValid()) continue;
            const QByteArray name = withoutSpaces(postScriptName(raw));
            if (name.isEmpty() || std::any_of(faces->begin(), faces->end(), [&](const Face& x) { return x.name == name; }))
                continue;
            faces->append({raw, name});
        }
    }
    return [faces](const QByteArray& baseFont) {
        const QByteArray name = withoutSpaces(baseFont);
        for (const Face& f : *faces)
            if (f.name == name) return radicalsOf(f.font);
        // A face the text fell back to that the look-up above missed: which
        // face a font falls back to for a writing system can change once
        // the screen has drawn such text. It is found among the installed
        // families by the PostScript name the PDF gives it.
        const qsizetype dash = name.indexOf('-');
        const QByteArray family = dash > 0 ? name.left(dash) : name;
        for (const QString& candidate : QFontDatabase::families()) {
            if (withoutSpaces(candidate.toLatin1()).compare(family, Qt::CaseInsensitive) != 0) continue;
            for (const QString& style : QFontDatabase::styles(candidate)) {
                const QRawFont raw = QRawFont::fromFont(QFontDatabase::font(candidate, style, 12));
                if (!raw.isValid() || withoutSpaces(postScriptName(raw)) != name) continue;
                faces->append({raw, name});
                return radicalsOf(raw);
            }
        }
        return PdfCharMap();
    };
}

}  // namespace

bool mendPdfTextLayer(const QString& fileName, const QList<QFont>& fonts, QString* error) {
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    // The file is read through a mapping and written out piece by piece:
    // the print of a long report is mended in the memory of its maps.
    const qint64 size = in.size();
    uchar* mapped = size > 0 ? in.map(0, size) : nullptr;
    QByteArray whole;
    if (!mapped) whole = in.readAll();
    const QByteArray pdf = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : whole;
    QSaveFile out(fileName);
    bool opened = false;
    const PdfRemap r = remapPdfTextTo(pdf, radicalMapper(fonts), [&](const char* data, qsizetype n) {
        if (!opened && !(opened = out.open(QIODevice::WriteOnly))) return false;
        return out.write(data, n) == n;
    });
    if (r == PdfRemap::Unchanged) return true;
    if (r == PdfRemap::Failed || !out.commit()) {
        if (error) *error = out.errorString();
        if (out.isOpen()) out.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace qv::report
