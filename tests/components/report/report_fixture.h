#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include "components/report/library_functions.h"
#include "components/report/report_data.h"

namespace qvtest {

// A file kept beside these tests.
inline QString reportTestFile(const QString& name) { return QStringLiteral(QV_TEST_DATA_DIR "/") + name; }

// A text file written in GBK, or "<missing>".
inline QString readGbk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return qv::report::fromGbk(f.readAll());
}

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

// Text without its spaces: pdftotext guesses spaces from the gaps between
// glyphs, so comparisons ignore them.
inline QString squeeze(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// The text of a PDF file as pdftotext reads it, one string per page,
// without spaces.
inline QStringList pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QStringList pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) pages << squeeze(page);
    if (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace qvtest
