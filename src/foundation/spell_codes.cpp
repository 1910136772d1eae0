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

void spellCodesFromFile(const QString& dictFile, const QString& text, QString& PY, QString& WBH,
                        QString& WB) {
    const QList<QByteArray> lines = loadLines(dictFile);
    QByteArray bytes = hasCodePage() ? toCodePage(text) : QByteArray();
    PY.clear();
    WBH.clear();
    WB.clear();
    if (!hasCodePage()) return;

    // The first line of each leading pair of bytes; later lines of the same
    // character are never consulted.
    QHash<QByteArray, qsizetype> firstLine;
    firstLine.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray key = lines[i].left(2);
        if (!firstLine.contains(key)) firstLine.insert(key, i);
    }

    QByteArray py, wbh, wb;
    for (qsizetype pos = 0; pos < bytes.size(); pos += 2) {
        const auto it = firstLine.constFind(bytes.mid(pos, 2));
        if (it == firstLine.constEnd()) continue;
        const QByteArray& line = lines[*it];
        appendColumn(wbh, line, kWbhColumn);
        appendColumn(py, line, kPyColumn);
        appendColumn(wb, line, kWbColumn);
    }
    PY = fromCodePage(py);
    WBH = fromCodePage(wbh);
    WB = fromCodePage(wb);
}

void GetSpellCodes(const QString& text, QString& PY, QString& WBH, QString& WB) {
    spellCodesFromFile(session().AppPath + QStringLiteral("Ime.DCT"), text, PY, WBH, WB);
}

void GetImeCodes(const QString& text, QString& PY, QString& WBH, QString& WB) {
    spellCodesFromFile(AppFilePath(QStringLiteral("Ime.DCT")), text, PY, WBH, WB);
}

QString AppFilePath(const QString& fileName) {
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/') + fileName;
}

}  // namespace qv
