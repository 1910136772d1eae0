#pragma once

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QString>

#include "components/report/report_data.h"

namespace qvtest {

// A file kept beside these tests.
inline QString reportTestFile(const QString& name) { return QStringLiteral(QV_TEST_DATA_DIR "/") + name; }

// A purchase receipt of `lines` lines: line n is "螺丝 n", quantity n,
// price 1.5, amount 1.5 n; the header and the account-set title beside it,
// under the dataset names document templates use.
inline qv::report::ReportData documentData(int lines) {
    using qv::report::ReportDataset;
    qv::report::ReportData data;
    double total = 0;
    ReportDataset dlt(QStringLiteral("Rprintdlt"),
                      {QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")});
    for (int n = 1; n <= lines; ++n) {
        dlt.addRow({QStringLiteral("螺丝 %1").arg(n), n, 1.5, 1.5 * n});
        total += 1.5 * n;
    }
    ReportDataset mst(QStringLiteral("RPrintmst"),
                      {QStringLiteral("单号"), QStringLiteral("录单日期"), QStringLiteral("供应商"), QStringLiteral("总金额")});
    mst.addRow({QStringLiteral("JH26030500001"), QStringLiteral("2026-03-05"), QStringLiteral("华东五金"), total});
    ReportDataset title(QStringLiteral("RTitle"), {QStringLiteral("AcctName"), QStringLiteral("ReportTitle")});
    title.addRow({QStringLiteral("其他帐套"), QStringLiteral("别的公司")});
    title.addRow({QStringLiteral("测试帐套"), QStringLiteral("测试贸易有限公司")});
    title.setCurrentRow(1);
    data.add(mst);
    data.add(dlt);
    data.add(title);
    return data;
}

// Qt's PDF writer names each CJK glyph by the lowest code point the font
// maps to it, so characters that share their glyph with a radical (页, 金,
// 入 ...) read back as that radical. Maps such radicals back to the
// ideograph drawn with the same glyph.
inline QString unifyRadicals(const QString& text) {
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        QHash<quint32, QChar> byGlyph;
        for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
            const auto g = font.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && g[0] != 0 && !byGlyph.contains(g[0])) byGlyph.insert(g[0], QChar(c));
        }
        for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) {
            const auto g = font.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && byGlyph.contains(g[0])) m.insert(QChar(c), byGlyph.value(g[0]));
        }
        return m;
    }();
    QString out = text;
    for (QChar& c : out) c = map.value(c, c);
    return out;
}

// Text without its spaces: pdftotext guesses spaces from the gaps between
// glyphs, so comparisons ignore them.
inline QString squeeze(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// The text of a PDF file as pdftotext reads it, one string per page, with
// radicals read back as their ideographs and without spaces.
inline QStringList pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QString text = unifyRadicals(QString::fromUtf8(p.readAllStandardOutput()));
    QStringList pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) pages << squeeze(page);
    if (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace qvtest
