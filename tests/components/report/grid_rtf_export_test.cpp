// The grid printer's RTF document against a golden file: the header lines,
// colour codes, padded cells and the page breaks every so many rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "components/report/grid_printer.h"
#include "components/report/library_functions.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

// Fixed text sizes: "Wg" 14 pixels high, "X" 6 pixels wide, 96 pixels per
// inch, two font families.
GridMeasure fixedMeasure() {
    GridMeasure m;
    m.textHeight = [](const FontSpec&) { return 14; };
    m.xWidth = [](const FontSpec&) { return 6; };
    m.pixelsPerInch = 96;
    m.fontFamilies = {{QStringLiteral("宋体"), 0}, {QStringLiteral("DejaVu Sans"), 2}, {QStringLiteral("DejaVu Sans"), 2}};
    return m;
}

using qvtest::readGbk;

}  // namespace

TEST(GridRtfExport, ThreeColumnsWithPageBreaks) {
    TWZPrintGrid printer;
    printer.Measure = fixedMeasure();
    printer.PageTitle1 = QStringLiteral("商品{清单}");
    printer.PageTitle1Font.family = QStringLiteral("宋体");
    printer.PageTitle1Font.color = 0x000080;  // navy
    printer.DataFont.bold = true;
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
    printer.Page.TopMargin = printer.Page.BottomMargin = 133;  // leaves room for 2 rows a page
    ReportDataset data(QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty")});
    data.addRow({QStringLiteral("A01"), QStringLiteral("螺丝"), 12345});
    data.addRow({QStringLiteral("A02"), QString(), 7});
    data.addRow({QStringLiteral("A03"), QStringLiteral("垫片"), 1.5});
    const QList<GridPrintColumn> columns = {{QStringLiteral("Code"), QStringLiteral("编号"), 60},
                                            {QStringLiteral("Name"), QStringLiteral("名称"), 80},
                                            {QStringLiteral("Qty"), QStringLiteral("数量"), 100, true, HAlign::Right}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.rtf"));
    printer.ExportToRTF(file, data, columns);
    const QString text = readGbk(file);
    QFile golden(qvtest::reportTestFile(QStringLiteral("grid_export.rtf")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, fromGbk(golden.readAll())) << QString(text).replace(QLatin1Char('\r'), QStringLiteral("<CR>")).toStdString();

    // A dataset alone (no grid columns) writes no file.
    const QString none = dir.filePath(QStringLiteral("none.rtf"));
    printer.ExportToRTF(none, data, {});
    EXPECT_FALSE(QFile::exists(none));

    // Read back by a word processor when one is installed.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) return;
    QProcess p;
    p.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                     QStringLiteral("--outdir"), dir.path(), file});
    if (!p.waitForFinished(120000)) return;
    QFile txt(dir.filePath(QStringLiteral("grid.txt")));
    if (!txt.open(QIODevice::ReadOnly)) return;
    const QString plain = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(plain.contains(QStringLiteral("商品{清单}"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("螺丝")));
    EXPECT_TRUE(plain.contains(QStringLiteral("12345")));
}

// A printer set up in code has no screen font list: the font table still
// names every font the document's codes refer to.
TEST(GridRtfExport, APrinterSetUpInCodeWritesTheFontsItUses) {
    TWZPrintGrid printer;
    printer.PageTitle1 = QStringLiteral("商品");
    printer.PageTitle1Font.family = QStringLiteral("宋体");
    printer.DataFont.family = QStringLiteral("文泉驿等宽正黑");
    ReportDataset data(QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Qty")});
    data.addRow({QStringLiteral("A01"), 12});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.rtf"));
    printer.ExportToRTF(file, data,
                        {{QStringLiteral("Code"), QStringLiteral("编号"), 60},
                         {QStringLiteral("Qty"), QStringLiteral("数量"), 60, true, HAlign::Right}});
    const QString text = readGbk(file);
    const QString head = text.section(QStringLiteral("\r\n"), 0, 0);
    const int table = int(head.indexOf(QStringLiteral("{\\fonttbl")));
    ASSERT_GE(table, 0) << head.toStdString();
    EXPECT_EQ(head.mid(table), QStringLiteral("{\\fonttbl{\\f0\\fnil DejaVu Sans;}{\\f1\\fnil 宋体;}"
                                              "{\\f2\\fnil 文泉驿等宽正黑;}}"));
    // Each font code used names an entry of the table.
    QSet<int> used;
    const QRegularExpression code(QStringLiteral("\\\\f(-?\\d+)\\\\fs"));
    for (auto it = code.globalMatch(text); it.hasNext();) used.insert(it.next().captured(1).toInt());
    EXPECT_EQ(used, (QSet<int>{0, 1, 2})) << text.toStdString();
}
