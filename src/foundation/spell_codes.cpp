#include "foundation/spell_codes.h"

#include "foundation/code_page.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include "foundation/session.h"

namespace qv {

namespace {

constexpr int kWbColumn = 7;
constexpr int kWbhColumn = 13;
constexpr int kPyColumn = 37;

QList<QByteArray> loadLines(const QString& path) {
    QList<QByteArray> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return lines;
    lines = f.readAll().split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

// The byte at a 1-based column, when it is a letter worth keeping: blanks and
// control characters (and columns past the end of the line) add nothing.
void appendColumn(QByteArray& out, const QByteArray& line, int column) {
    if (line.size() < column) return;
    const auto b = static_cast<unsigned char>(line.at(column - 1));
    if (b > 0x20) out.append(static_cast<char>(b));
}

}  // namespace

namespace {
// Up to two bytes as one key, their count included (a line or text shorter
// than two bytes keys on what it has).
quint32 pairKey(const char* p, qsizetype available) {
    const quint32 a = available > 0 ? static_cast<unsigned char>(p[0]) : 0;
    const quint32 b = available > 1 ? static_cast<unsigned char>(p[1]) : 0;
    return quint32(available) << 16 | a << 8 | b;
}
// Codes are letters; only a byte above ASCII needs the GBK decoder.
QString decode(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return fromCodePage(bytes);
    return QString::fromLatin1(bytes);
}
}  // namespace

SpellDictionary::SpellDictionary(const QString& dictFile) : lines_(loadLines(dictFile)) {
    firstLine_.reserve(lines_.size());
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const quint32 key = pairKey(lines_[i].constData(), std::min<qsizetype>(2, lines_[i].size()));
        if (!firstLine_.contains(key)) firstLine_.insert(key, i);
    }
}

void SpellDictionary::codes(const QString& text, QString& PY, QString& WBH, QString& WB) const {
    PY.clear();
    WBH.clear();
    WB.clear();
    if (!hasCodePage()) return;
    const QByteArray bytes = toCodePage(text);
    QByteArray py, wbh, wb;
    for (qsizetype pos = 0; pos < bytes.size(); pos += 2) {
        const auto it =
            firstLine_.constFind(pairKey(bytes.constData() + pos, std::min<qsizetype>(2, bytes.size() - pos)));
        if (it == firstLine_.constEnd()) continue;
        const QByteArray& line = lines_[*it];
        appendColumn(wbh, line, kWbhColumn);
        appendColumn(py, line, kPyColumn);
        appendColumn(wb, line, kWbColumn);
    }
    PY = decode(py);
    WBH = decode(wbh);
    WB = decode(wb);
}

void spellCodesFromFile(const QString& dictFile, const QString& text, QString& PY, QString& WBH,
                        QString& WB) {
    SpellDictionary(dictFile).codes(text, PY, WBH, WB);
}

QString spellDictionaryFile() { return session().AppPath + QStringLiteral("Ime.DCT"); }

void GetSpellCodes(const QString& text, QString& PY, QString& WBH, QString& WB) {
    spellCodesFromFile(spellDictionaryFile(), text, PY, WBH, WB);
}

void GetImeCodes(const QString& text, QString& PY, QString& WBH, QString& WB) {
    spellCodesFromFile(AppFilePath(QStringLiteral("Ime.DCT")), text, PY, WBH, WB);
}

QString AppFilePath(const QString& fileName) {
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/') + fileName;
}

}  // namespace qv
