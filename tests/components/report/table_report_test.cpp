/*
 * Checks how a Qt table view turns into a printed report, from picking its columns to laying out
 * pages and writing a PDF. The grid tests send one sixty-row view through gridTable and
 * prepareGridReport, then inspect the texts of the prepared pages, or write them with writePdf and
 * read them back through pdftotext. Other tests call buildTableReport, or prepare a template with
 * automatic columns, and look at item rectangles in millimetres. Two tests measure text with
 * QFontMetricsF on a 600 dpi image, so that the layout is held against what the fonts really need.
 */
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/report/grid_print_ui.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/table_report.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

// A grid of 60 goods: code, name, amount (1.25 n), with a hidden cost column
// between them that must not print.
struct GoodsGrid {
    // Declared before the view and so destroyed after it: setModel takes no ownership, and this
    // order keeps the model alive for the view's whole life.
    QStandardItemModel model{60, 4};
    QTableView view;
    GoodsGrid() {
        model.setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("成本"), QStringLiteral("商品名称"),
                                         QStringLiteral("金额")});
        for (int r = 0; r < 60; ++r) {
            model.setData(model.index(r, 0), QStringLiteral("SP%1").arg(r + 1, 3, 10, QLatin1Char('0')));
            model.setData(model.index(r, 1), 99.0);
            model.setData(model.index(r, 2), QStringLiteral("商品%1").arg(r + 1));
            model.setData(model.index(r, 3), 1.25 * (r + 1));
        }
        // The model goes in before the column calls below, because the header has no sections to
        // hide or resize until it knows the model's columns.
        view.setModel(&model);
        view.setColumnHidden(1, true);
        view.setColumnWidth(0, 100);
        view.setColumnWidth(2, 200);
        view.setColumnWidth(3, 100);
    }
};

// Counts pages, not occurrences: a page holding the text twice adds one. The match is against a
// whole printed text, so a longer text that merely includes it does not count.
int pagesWith(const PreparedReport& r, const QString& text) {
    int n = 0;
    for (const auto& p : r.pages) n += p.texts().contains(text) ? 1 : 0;
    return n;
}

}  // namespace

TEST(TableReport, SixtyRowsSpanPagesWithTheTitlesOnEachPage) {
    GoodsGrid g;
    // The 3 is the model's column number for the amount. With column 1 hidden, the same column
    // comes out at index 2 of t.columns.
    const GridTable t = gridTable(g.view, {3});
    ASSERT_EQ(t.columns.size(), 3);  // the hidden column is left out
    EXPECT_EQ(t.columns[1].title, QStringLiteral("商品名称"));
    EXPECT_EQ(t.columns[2].align, HAlign::Right);
    EXPECT_EQ(t.columns[2].format, QStringLiteral("0.00"));
    EXPECT_TRUE(t.columns[2].sum);

    const PreparedReport r = prepareGridReport(g.view, QStringLiteral("商品列表"), QStringLiteral("日期: 从 2026-03-01 到 2026-03-31"),
                                               {3});
    // A single page would make the repeated-title checks below meaningless, so the test stops here
    // unless the rows really spill over.
    ASSERT_GE(r.pages.size(), 2);
    const int pages = static_cast<int>(r.pages.size());
    for (const char16_t* title : {u"商品编码", u"商品名称", u"金额"})
        EXPECT_EQ(pagesWith(r, QString::fromUtf16(title)), pages) << QString::fromUtf16(title).toStdString();
    EXPECT_EQ(pagesWith(r, QStringLiteral("成本")), 0);
    EXPECT_EQ(pagesWith(r, QStringLiteral("商品列表")), 1);  // the heading prints once
    EXPECT_TRUE(r.pages[0].texts().contains(QStringLiteral("SP001")));
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("SP060")));
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("2287.50")));  // 1.25 * (1 + ... + 60)
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("合计")));
    // Codes are the texts starting with "SP", one per row, so a total of 60 over the pages shows
    // that no page break dropped or repeated a row.
    int rows = 0;
    for (const auto& p : r.pages)
        for (const QString& s : p.texts()) rows += s.startsWith(QStringLiteral("SP")) ? 1 : 0;
    EXPECT_EQ(rows, 60);
    for (int i = 0; i < pages; ++i)
        EXPECT_TRUE(r.pages[i].texts().contains(QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages)));

    // Column order follows what the user sees after moving columns.
    g.view.horizontalHeader()->moveSection(3, 0);
    // moveSection changes the visual position alone; the amount is still column 3 in the model.
    // Finding it first here shows that gridTable walks the header's visual order.
    const GridTable moved = gridTable(g.view);
    EXPECT_EQ(moved.columns[0].title, QStringLiteral("金额"));
}

TEST(TableReport, PdfOfTheTableRepeatsTheTitles) {
    GoodsGrid g;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    ASSERT_TRUE(writePdf(prepareGridReport(g.view, QStringLiteral("商品列表"), QString(), {3}), pdf));
    const QStringList pages = qvtest::pdfPages(pdf);
    // pdfPages gives an empty list when pdftotext fails or times out, so this also stops the test
    // before pages.last() is called on nothing.
    ASSERT_GE(pages.size(), 2);
    for (const QString& p : pages) {
        EXPECT_TRUE(p.contains(QStringLiteral("商品编码")));
        EXPECT_TRUE(p.contains(QStringLiteral("商品名称")));
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("SP060")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("合计")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("2287.50")));
}

TEST(TableReport, WideTablesTurnSidewaysAndShrinkToThePaper) {
    QList<TableColumn> cols;
    // Twelve columns of 150 pixels are 1800 pixels; at 96 to the inch that is 476.25 mm, too wide
    // even for the 297 mm side of the paper.
    for (int i = 0; i < 12; ++i) cols << TableColumn{QStringLiteral("c%1").arg(i), QStringLiteral("列%1").arg(i), 150};
    TableReportOptions o;
    o.title = QStringLiteral("宽表");
    const ReportTemplate t = buildTableReport(cols, o);
    EXPECT_TRUE(t.page.landscape);
    EXPECT_DOUBLE_EQ(t.page.width, 297);
    double right = 0;
    // The rightmost edge has to meet the content width exactly: falling short would mean the
    // columns shrank too far, going past it that they run into the margin.
    for (const auto& it : t.band(BandKind::Detail)->items) right = std::max(right, it.rect.right());
    EXPECT_NEAR(right, t.page.contentWidth(), 1e-6);

    // Narrow tables keep their proportions and the portrait page.
    const ReportTemplate narrow = buildTableReport({TableColumn{QStringLiteral("a"), QStringLiteral("A"), 96}}, o);
    EXPECT_FALSE(narrow.page.landscape);
    // 96 pixels make one inch, 25.4 mm. A lone narrow column is thus converted and not stretched
    // to fill the page.
    EXPECT_NEAR(narrow.band(BandKind::Detail)->items[0].rect.width(), 25.4, 1e-6);
}

TEST(TableReport, AutoColumnsPrintWhateverColumnsTheLinesHave) {
    ReportTemplate t;
    t.detailDataset = QStringLiteral("Rprintdlt");
    t.ensureBand(BandKind::ColumnHeader);
    // Neither band gets any items, so the titles and values expected below can come from the
    // dataset's columns alone.
    t.ensureBand(BandKind::Detail).autoColumns = true;
    const ReportData data = qvtest::documentData(3);
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pages.size(), 1);
    const QStringList texts = r.pages[0].texts();
    // The third line has quantity 3, price 1.5 and amount 4.5; price and amount are expected with
    // two decimals.
    for (const char16_t* s : {u"商品名称", u"数量", u"单价", u"金额", u"螺丝 3", u"1.50", u"4.50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
}

TEST(TableReport, AnAutoColumnTextLongerThanItsColumnWrapsInARowThatGrows) {
    ReportTemplate t;
    t.detailDataset = QStringLiteral("Rprintdlt");
    t.ensureBand(BandKind::ColumnHeader);
    t.ensureBand(BandKind::Detail).autoColumns = true;
    ReportDataset lines(QStringLiteral("Rprintdlt"), {QStringLiteral("商品名称"), QStringLiteral("数量")});
    const QString longName = QStringLiteral("防水涂料（聚氨酯 双组份 二十公斤装）配 专用底漆 与 无纺布 加强层，"
                                            "按工地要求分三批送货，每批随货附检测报告与合格证明");
    lines.addRow({QStringLiteral("螺丝"), 3.0});
    lines.addRow({longName, 12.5});
    lines.addRow({QStringLiteral("垫片"), 4.0});
    ReportData data;
    data.add(lines);
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pages.size(), 1);
    // Its four pixels are never painted. The image exists to give the font metrics a resolution:
    // 600 dots per inch, set in dots per metre, which is what k converts millimetres to.
    QImage device(4, 4, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(600 / 0.0254));
    device.setDotsPerMeterY(int(600 / 0.0254));
    const double k = 600 / 25.4;
    // Starting at zero makes a text that was not found fail the comparisons after the loop, since
    // both heights must then be above zero.
    double shortRow = 0, longRow = 0;
    for (const PreparedElement& e : r.pages[0].elements) {
        if (e.text == QStringLiteral("螺丝")) shortRow = e.rect.height();
        if (e.text != longName) continue;
        longRow = e.rect.height();
        EXPECT_TRUE(e.wordWrap);
        const QFontMetricsF fm(toQFont(e.font), &device);
        // The cell in device dots, less 0.6 mm on the left and right for the padding beside the
        // text. Without that the wrap would be measured in a wider box than the text gets.
        const QRectF inside = QRectF(e.rect.topLeft() * k, e.rect.size() * k).adjusted(0.6 * k, 0, -0.6 * k, 0);
        // The huge height leaves the width as the one limit, so the result is the full height the
        // wrapped text needs, to be compared with the row's.
        const QRectF need = fm.boundingRect(QRectF(0, 0, inside.width(), 1e6), Qt::TextWordWrap, e.text);
        EXPECT_LE(need.height(), inside.height());
        EXPECT_LE(need.width(), inside.width());
    }
    EXPECT_GT(shortRow, 0);
    EXPECT_GT(longRow, shortRow);
    // The rows below start under the grown one.
    double longTop = 0, nextTop = 0;
    for (const PreparedElement& e : r.pages[0].elements) {
        if (e.text == longName) longTop = e.rect.top();
        if (e.text == QStringLiteral("垫片")) nextTop = e.rect.top();
    }
    // Exact contact is expected: a smaller value would print the next row over the wrapped text, a
    // larger one would leave a gap.
    EXPECT_NEAR(nextTop, longTop + longRow, 1e-6);
}

namespace {

// The printed text sizes a table is laid out by are never smaller than what
// the report's fonts print: a column sized by them holds its values whole.
TEST(PrintedTextSizes, NeverSmallerThanTheFontsPrintThem) {
    QImage device(4, 4, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(600 / 0.0254));
    device.setDotsPerMeterY(int(600 / 0.0254));
    const double dotsPerMm = 600 / 25.4;
    const QStringList texts{QStringLiteral("12808162552.90"), QStringLiteral("-1942096967.32"),
                            QStringLiteral("XS23120100021"), QStringLiteral("2023-12-01"), QStringLiteral("合计:"),
                            QStringLiteral("WMW@%#mmm"), QStringLiteral("Ⅱ级 瓷砖 600×600mm（抛光）"),
                            QStringLiteral("iiiljt.,;")};
    // Sizes and weights are crossed because the estimate scales linearly with the point size,
    // while real glyph widths at a given size and weight need not.
    for (const bool bold : {false, true})
        for (const double points : {6.0, 9.0, 12.0}) {
            FontSpec font;
            font.pointSize = points;
            font.bold = bold;
            const QFontMetricsF fm(toQFont(font), &device);
            for (const QString& t : texts) {
                const double printed = fm.horizontalAdvance(t) / dotsPerMm;
                // Ems become millimetres by the point size and 25.4 / 72; one em at 9 points is
                // 3.175 mm. The estimate may be too wide but not too narrow, or a value would be
                // cut or wrapped.
                EXPECT_GE(textEms(t, bold) * points * 25.4 / 72, printed) << t.toStdString() << " " << points;
                EXPECT_GE(printedLineHeight(font), fm.lineSpacing() / dotsPerMm);
            }
        }
    // Only blanks and Chinese characters break a line.
    EXPECT_DOUBLE_EQ(unbreakableEms(QStringLiteral("XS23120100021 销售")), textEms(QStringLiteral("XS23120100021")));
    // A line may break between the two characters, so the widest piece that must stay together is
    // one character, one em wide.
    EXPECT_DOUBLE_EQ(unbreakableEms(QStringLiteral("瓷砖")), 1.0);
    FontSpec nine;
    nine.pointSize = 9;
    const double em = 9 * 25.4 / 72;
    EXPECT_EQ(printedLineCount(QStringLiteral("瓷砖瓷砖"), 4 * em, nine), 1);
    // Three characters fit into 3.5 ems and the fourth moves down, giving two lines; at 1.5 ems
    // each character takes its own line, giving four.
    EXPECT_EQ(printedLineCount(QStringLiteral("瓷砖瓷砖"), 3.5 * em, nine), 2);
    EXPECT_EQ(printedLineCount(QStringLiteral("瓷砖瓷砖"), 1.5 * em, nine), 4);
    // Both halves would fit into ten ems together, so the second line comes from the newline
    // alone.
    EXPECT_EQ(printedLineCount(QStringLiteral("第一行\n第二行"), 10 * em, nine), 2);
    // A word too long for the box stays whole on its own line.
    EXPECT_EQ(printedLineCount(QStringLiteral("ab XS23120100021 cd"), 3 * em, nine), 3);
}

// Columns too wide for the paper give up the room they have to spare; the
// values that no longer fit wrap, numbers never do.
TEST(TableReportWidths, TooWideColumnsShrinkTheirTextsAndKeepTheirNumbers) {
    QList<TableColumn> columns;
    for (int i = 0; i < 8; ++i) {
        // Even columns are texts 40 ems wide that can break down to pieces of 4 ems; odd ones are
        // numbers whose 14 ems cannot be split, so widestEm and unbreakableEm agree there.
        TableColumn c;
        c.field = QStringLiteral("c%1").arg(i);
        c.title = QStringLiteral("摘要%1").arg(i);
        c.width = 300;
        c.widestEm = i % 2 ? 14 : 40;  // numbers, long texts
        c.unbreakableEm = i % 2 ? 14 : 4;
        c.align = i % 2 ? HAlign::Right : HAlign::Left;
        columns << c;
    }
    TableReportOptions o;
    const ReportTemplate t = buildTableReport(columns, o);
    // At 9 points the four numbers need 177.8 mm and the four texts at least 50.8 mm. Together
    // that stays below 297 mm, so shrinking the texts is enough and the font size can remain 9.
    EXPECT_TRUE(t.page.landscape);
    const ReportBand* detail = t.band(BandKind::Detail);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->items.size(), 8);
    double right = 0;
    for (int i = 0; i < 8; ++i) {
        const ReportItem& it = detail->items[i];
        EXPECT_EQ(it.wordWrap, i % 2 == 0) << i;
        // 14 ems at 9 points are 44.45 mm, the least width that keeps a number on one line.
        if (i % 2) EXPECT_GE(it.rect.width(), 14 * 9 * 25.4 / 72) << i;
        EXPECT_DOUBLE_EQ(it.font.pointSize, 9);
        right = it.rect.right();
    }
    EXPECT_LE(right, t.page.contentWidth() + 1e-6);

    // Not even the numbers fit side by side: everything prints smaller.
    for (TableColumn& c : columns) c.unbreakableEm = c.widestEm = 30;
    const ReportTemplate small = buildTableReport(columns, o);
    const ReportBand* rows = small.band(BandKind::Detail);
    EXPECT_LT(rows->items.first().font.pointSize, 9);
    EXPECT_LE(rows->items.last().rect.right(), small.page.contentWidth() + 1e-6);
    // The need is recomputed with the reduced size, so the column must still hold its 30 ems at
    // the font it actually prints in.
    EXPECT_GE(rows->items.last().rect.width(), 30 * rows->items.last().font.pointSize * 25.4 / 72);
}

}  // namespace
