/*
 * Runs report templates against small datasets and checks the text and position of what lands on
 * each page. Most cases go from a template and a ReportData through prepareReport, or through
 * ReportEngine directly, to a PreparedReport whose pages are searched by text. Some take the
 * template from the fixture file, others build bands in code so that the expected output can be
 * worked out by hand. The last case writes the prepared report to a PDF and reads it back with
 * pdftotext, so the writer is checked along with the engine.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. If
// loading fails, the test is marked as failed but still goes on with whatever t holds.
ReportTemplate fixtureTemplate() {
    ReportTemplate t;
    QString error;
    EXPECT_TRUE(loadTemplate(qvtest::reportTestFile(QStringLiteral("document_fixture.rmf")), &t, &error))
        << error.toStdString();
    return t;
}

// The expected text goes through squeeze before it is looked up in a PDF page. There the page is
// one string, so contains finds a part of it.
QString S(const char16_t* s) { return qvtest::squeeze(QString::fromUtf16(s)); }

// Compares whole element texts, not parts of them: "螺丝 3" would not be found in "螺丝 34". Expected
// strings must therefore be the complete text of one element.
bool pageHas(const PreparedPage& page, const QString& text) { return page.texts().contains(text); }

}  // namespace

// 40 lines: the first page holds title, header, column titles and 34 lines;
// the second the column titles again, lines 35 to 40 and the summary.
TEST(ReportEngine, DocumentBreaksPagesWithPageAndReportTotals) {
    const ReportData data = qvtest::documentData(40);
    ReportEngine engine(fixtureTemplate(), data);
    const PreparedReport r = engine.prepare();
    // An ASSERT, since the two references below need both pages to exist.
    ASSERT_EQ(r.pages.size(), 2);
    const PreparedPage& p1 = r.pages[0];
    const PreparedPage& p2 = r.pages[1];

    EXPECT_TRUE(pageHas(p1, QStringLiteral("测试贸易有限公司")));  // RTitle at its current row
    EXPECT_TRUE(pageHas(p1, QStringLiteral("JH26030500001")));
    EXPECT_TRUE(pageHas(p1, QStringLiteral("2026年03月05日")));
    EXPECT_TRUE(pageHas(p1, QStringLiteral("供应商: 华东五金")));
    EXPECT_TRUE(pageHas(p1, QStringLiteral("螺丝 34")));
    EXPECT_FALSE(pageHas(p1, QStringLiteral("螺丝 35")));
    EXPECT_TRUE(pageHas(p1, QStringLiteral("本页小计 892.50")));  // 1.5 * (1 + ... + 34)
    EXPECT_TRUE(pageHas(p1, QStringLiteral("第 1 页 共 2 页")));
    EXPECT_FALSE(pageHas(p1, QStringLiteral("合计 1,230.00")));

    EXPECT_FALSE(pageHas(p2, QStringLiteral("进货入库单")));  // the title prints once
    EXPECT_TRUE(pageHas(p2, QStringLiteral("商品名称")));     // column titles again
    EXPECT_TRUE(pageHas(p2, QStringLiteral("螺丝 35")));
    EXPECT_TRUE(pageHas(p2, QStringLiteral("40")));
    EXPECT_TRUE(pageHas(p2, QStringLiteral("本页小计 337.50")));  // 1.5 * (35 + ... + 40)
    // The same sum shows up in two elements: here with grouping and two decimals, in the next
    // check as the plain number 1230.
    EXPECT_TRUE(pageHas(p2, QStringLiteral("合计 1,230.00")));
    EXPECT_TRUE(pageHas(p2, QStringLiteral("合计金额: 1230")));
    EXPECT_TRUE(pageHas(p2, QStringLiteral("第 2 页 共 2 页")));

    // The page footer sits at the bottom of every page, the detail rows never
    // run into it.
    for (const PreparedPage& p : r.pages) {
        // With 1e9 as the start value, a page without a subtotal text fails the footer check
        // instead of passing unnoticed.
        double lowestRow = 0, footerTop = 1e9;
        for (const auto& e : p.elements) {
            // The subtotal text starts 1 below the top of its band, so 1 is taken off to get the
            // band's own top. The expected 270 means the text itself starts at 271.
            if (e.text.startsWith(QStringLiteral("本页小计"))) footerTop = e.rect.top() - 1;
            if (e.text.startsWith(QStringLiteral("螺丝"))) lowestRow = std::max(lowestRow, e.rect.bottom());
        }
        EXPECT_NEAR(footerTop, 297 - 15 - 12, 0.01);
        EXPECT_LE(lowestRow, footerTop + 1e-6);
    }
}

TEST(ReportEngine, EmptyDocumentAndMissingDatasetsStillPrintOnePage) {
    // With zero lines the page footer still prints, and its subtotal is a formatted 0.00 rather
    // than blank or an error.
    ReportData empty = qvtest::documentData(0);
    PreparedReport r = prepareReport(fixtureTemplate(), empty);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(pageHas(r.pages[0], QStringLiteral("本页小计 0.00")));
    EXPECT_TRUE(pageHas(r.pages[0], QStringLiteral("第 1 页 共 1 页")));

    // Without any dataset the fields print "#错误" instead of failing.
    ReportData none;
    r = prepareReport(fixtureTemplate(), none);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(pageHas(r.pages[0], QStringLiteral("#错误")));
}

TEST(ReportEngine, MasterRowsLinkTheirOwnDetailRowsAndTotals) {
    ReportTemplate t;
    t.masterDataset = QStringLiteral("M");
    t.detailDataset = QStringLiteral("D");
    ReportBand& m = t.ensureBand(BandKind::Master);
    // In the master band SUM covers the detail rows linked to that master: 1 + 2 = 3 for A and 10
    // + 20 = 30 for B, known before those rows are printed.
    m.items << ReportItem{ItemKind::Expression, QRectF(0, 0, 100, 6), QStringLiteral("No + ':' + SUM(Qty)")};
    ReportBand& d = t.ensureBand(BandKind::Detail);
    // In the detail band the same SUM runs along with the rows and starts again for each master:
    // a1=1, a2=3, then b1=10, not 13.
    d.items << ReportItem{ItemKind::Expression, QRectF(0, 0, 100, 6), QStringLiteral("Item + '=' + SUM(Qty)")};
    ReportData data;
    data.add(ReportDataset(QStringLiteral("M"), {QStringLiteral("No")}, {{QStringLiteral("A")}, {QStringLiteral("B")}}));
    // The rows of A and B alternate on purpose. The engine has to pick them by the link field and
    // cannot rely on a master's rows lying together.
    data.add(ReportDataset(QStringLiteral("D"), {QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Qty")},
                           {{QStringLiteral("A"), QStringLiteral("a1"), 1},
                            {QStringLiteral("B"), QStringLiteral("b1"), 10},
                            {QStringLiteral("A"), QStringLiteral("a2"), 2},
                            {QStringLiteral("B"), QStringLiteral("b2"), 20}}));
    data.setLink(QStringLiteral("No"), QStringLiteral("No"));
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pages.size(), 1);
    // Compares the full list in order, so a stray, missing or misplaced element fails as well.
    EXPECT_EQ(r.pages[0].texts(), (QStringList{QStringLiteral("A:3"), QStringLiteral("a1=1"), QStringLiteral("a2=3"),
                                               QStringLiteral("B:30"), QStringLiteral("b1=10"), QStringLiteral("b2=30")}));
}

TEST(ReportEngine, BandTallerThanThePagePrintsWithoutLooping) {
    ReportTemplate t;
    t.detailDataset = QStringLiteral("D");
    // No row of this height fits, not even on an empty page, so moving on to a new page until it
    // fits would go on forever. The row has to be printed anyway; three rows give three pages,
    // with no blank page before the first.
    t.ensureBand(BandKind::Detail).height = 400;
    // A Field item carries its column name in the fifth member, while the Expression items above
    // carry their text in the third.
    t.band(BandKind::Detail)->items << ReportItem{ItemKind::Field, QRectF(0, 0, 50, 6), {}, {}, QStringLiteral("X")};
    ReportData data;
    data.add(ReportDataset(QStringLiteral("D"), {QStringLiteral("X")}, {{1}, {2}, {3}}));
    const PreparedReport r = prepareReport(t, data);
    EXPECT_EQ(r.pages.size(), 3);
}

// The same document through the PDF writer: what pdftotext reads back.
TEST(ReportPdf, DocumentPdfCarriesItsTextsPageNumbersAndTotals) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    const ReportData data = qvtest::documentData(40);
    QString error;
    ASSERT_TRUE(writePdf(prepareReport(fixtureTemplate(), data), pdf, &error)) << error.toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    // The temporary directory is deleted with dir, so this copy is the way to look at the PDF
    // afterwards. It comes before the page check so that it is also made when that check fails.
    // QFile::copy does not overwrite, so an existing target file stays as it is.
    if (qEnvironmentVariableIsSet("QV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("QV_KEEP_PDF"));
    ASSERT_EQ(pages.size(), 2) << "pdftotext missing or failed";
    EXPECT_TRUE(pages[0].contains(S(u"测试贸易有限公司")));
    EXPECT_TRUE(pages[0].contains(S(u"进货入库单")));
    EXPECT_TRUE(pages[0].contains(S(u"JH26030500001")));
    EXPECT_TRUE(pages[0].contains(S(u"螺丝 34")));
    EXPECT_TRUE(pages[0].contains(S(u"本页小计 892.50")));
    EXPECT_TRUE(pages[0].contains(S(u"第 1 页 共 2 页")));
    EXPECT_TRUE(pages[1].contains(S(u"商品名称")));
    EXPECT_TRUE(pages[1].contains(S(u"螺丝 40")));
    EXPECT_TRUE(pages[1].contains(S(u"本页小计 337.50")));
    EXPECT_TRUE(pages[1].contains(S(u"合计 1,230.00")));
    EXPECT_TRUE(pages[1].contains(S(u"第 2 页 共 2 页")));
}
