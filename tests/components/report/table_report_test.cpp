#include <QHeaderView>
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
        view.setModel(&model);
        view.setColumnHidden(1, true);
        view.setColumnWidth(0, 100);
        view.setColumnWidth(2, 200);
        view.setColumnWidth(3, 100);
    }
};

int pagesWith(const PreparedReport& r, const QString& text) {
    int n = 0;
    for (const auto& p : r.pages) n += p.texts().contains(text) ? 1 : 0;
    return n;
}

}  // namespace

TEST(TableReport, SixtyRowsSpanPagesWithTheTitlesOnEachPage) {
    GoodsGrid g;
    const GridTable t = gridTable(g.view, {3});
    ASSERT_EQ(t.columns.size(), 3);  // the hidden column is left out
    EXPECT_EQ(t.columns[1].title, QStringLiteral("商品名称"));
    EXPECT_EQ(t.columns[2].align, HAlign::Right);
    EXPECT_EQ(t.columns[2].format, QStringLiteral("0.00"));
    EXPECT_TRUE(t.columns[2].sum);

    const PreparedReport r = prepareGridReport(g.view, QStringLiteral("商品列表"), QStringLiteral("日期: 从 2026-03-01 到 2026-03-31"),
                                               {3});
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
    int rows = 0;
    for (const auto& p : r.pages)
        for (const QString& s : p.texts()) rows += s.startsWith(QStringLiteral("SP")) ? 1 : 0;
    EXPECT_EQ(rows, 60);
    for (int i = 0; i < pages; ++i)
        EXPECT_TRUE(r.pages[i].texts().contains(QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages)));

    // Column order follows what the user sees after moving columns.
    g.view.horizontalHeader()->moveSection(3, 0);
    const GridTable moved = gridTable(g.view);
    EXPECT_EQ(moved.columns[0].title, QStringLiteral("金额"));
}

TEST(TableReport, PdfOfTheTableRepeatsTheTitles) {
    GoodsGrid g;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    ASSERT_TRUE(writePdf(prepareGridReport(g.view, QStringLiteral("商品列表"), QString(), {3}), pdf));
    const QStringList pages = qvtest::pdfPages(pdf);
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
    for (int i = 0; i < 12; ++i) cols << TableColumn{QStringLiteral("c%1").arg(i), QStringLiteral("列%1").arg(i), 150};
    TableReportOptions o;
    o.title = QStringLiteral("宽表");
    const ReportTemplate t = buildTableReport(cols, o);
    EXPECT_TRUE(t.page.landscape);
    EXPECT_DOUBLE_EQ(t.page.width, 297);
    double right = 0;
    for (const auto& it : t.band(BandKind::Detail)->items) right = std::max(right, it.rect.right());
    EXPECT_NEAR(right, t.page.contentWidth(), 1e-6);

    // Narrow tables keep their proportions and the portrait page.
    const ReportTemplate narrow = buildTableReport({TableColumn{QStringLiteral("a"), QStringLiteral("A"), 96}}, o);
    EXPECT_FALSE(narrow.page.landscape);
    EXPECT_NEAR(narrow.band(BandKind::Detail)->items[0].rect.width(), 25.4, 1e-6);
}

TEST(TableReport, AutoColumnsPrintWhateverColumnsTheLinesHave) {
    ReportTemplate t;
    t.detailDataset = QStringLiteral("Rprintdlt");
    t.ensureBand(BandKind::ColumnHeader);
    t.ensureBand(BandKind::Detail).autoColumns = true;
    const ReportData data = qvtest::documentData(3);
    const PreparedReport r = prepareReport(t, data);
    ASSERT_EQ(r.pages.size(), 1);
    const QStringList texts = r.pages[0].texts();
    for (const char16_t* s : {u"商品名称", u"数量", u"单价", u"金额", u"螺丝 3", u"1.50", u"4.50"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
}
