// A long report previewed through its pager: pages made in steps while the
// window paints, made again when shown, and the stop button ending the
// making with the pages made so far.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <optional>

#include "components/report/report_engine.h"
#include "components/report/report_pages.h"
#include "components/report/report_preview_window.h"
#include "components/report/table_report.h"
#include "long_table.h"
#include "foundation/messages.h"

using namespace qv::report;
using qvtest::LongTable;

namespace {

QStringList textsOf(const PreparedPage& p) { return p.texts(); }

class PreviewPagerTest : public ::testing::Test {
protected:
    void SetUp() override { qv::setMessages(std::make_shared<qv::MessageRecorder>()); }
    void TearDown() override { qv::setMessages(nullptr); }
};

}  // namespace

TEST_F(PreviewPagerTest, PagesMadeOneAtATimeInAnyOrderAreThePagesOfTheWholeReport) {
    const LongTable table(500);
    const QDateTime now(QDate(2027, 3, 1), QTime(9, 30));
    ReportEngine engine(table.t, table.data);
    engine.setNow(now);
    const PreparedReport whole = engine.prepare();
    ASSERT_GT(whole.pages.size(), 5);

    ReportPager pager(table.t, table.data);
    pager.setNow(now);
    // A step limited to two pages lays out two pages, not the report.
    EXPECT_TRUE(pager.layOut(-1, 2));
    EXPECT_EQ(pager.pageCount(), 2);
    EXPECT_FALSE(pager.finished());
    while (pager.layOut(-1, 2)) {
    }
    EXPECT_EQ(pager.percent(), 100);
    ASSERT_EQ(pager.pageCount(), whole.pages.size());
    // The last page first (the totals), then the first, then one between.
    for (int p : {int(whole.pages.size()) - 1, 0, 3})
        EXPECT_EQ(textsOf(pager.page(p)), textsOf(whole.pages[p])) << p;
    EXPECT_TRUE(textsOf(pager.page(int(whole.pages.size()) - 1)).contains(QStringLiteral("187875.00")));
}

TEST_F(PreviewPagerTest, StopEndsTheMakingWithThePagesMadeSoFarShown) {
    const LongTable table(30000);  // several hundred pages
    auto pager = std::make_unique<ReportPager>(table.t, table.data);
    TfrmNetScapePreview preview;
    preview.resize(900, 700);
    preview.show();
    preview.generate(QStringLiteral("销售明细"), table.t.page, pagerSource(std::move(pager)));
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("停止"));
    // A few turns of the event loop: the first pages are there and shown,
    // the making goes on.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(preview.state(), TfrmNetScapePreview::State::Generating);
    ASSERT_GT(preview.PageCount(), 0);
    EXPECT_EQ(preview.PageNumber(), 1);
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在生成..."));

    preview.button(QStringLiteral("btnClose"))->click();
    const int made = preview.PageCount();
    EXPECT_EQ(preview.state(), TfrmNetScapePreview::State::Finished);
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 用户终止"));
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("退出"));
    EXPECT_TRUE(preview.button(QStringLiteral("btnPrint"))->isEnabled());
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(preview.PageCount(), made);
    EXPECT_LT(made, 1000);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("销售明细 - 共 %1 页").arg(made));

    // The pages made are all there, each printing the count made: the last
    // one ends with the rows laid out on it, and nothing lies beyond it.
    preview.button(QStringLiteral("btnLast"))->click();
    EXPECT_EQ(preview.PageNumber(), made);
    const QStringList last = textsOf(preview.Page(made));
    EXPECT_TRUE(last.contains(QStringLiteral("第 %1 页 共 %1 页").arg(made))) << last.join('|').toStdString();
    EXPECT_FALSE(last.filter(QStringLiteral("XS")).isEmpty());
    EXPECT_FALSE(preview.button(QStringLiteral("btnNextPage"))->isEnabled());
    preview.ShowPage(made + 1);
    EXPECT_EQ(preview.PageNumber(), made);
    EXPECT_EQ(preview.WholeReport().pages.size(), made);

    preview.button(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.PageCount(), 0);
}

// "保存" while the pages are still being laid out would write the pages made
// so far, each counting those: it waits, as printing does, and once the
// layout is done it writes the whole report, each page counting them all.
TEST_F(PreviewPagerTest, SaveWaitsForTheLayoutAndThenWritesTheWholeReport) {
    const LongTable table(30000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.QRP"));
    TfrmNetScapePreview preview;
    preview.resize(900, 700);
    preview.show();
    preview.generate(QStringLiteral("销售明细"), table.t.page,
                     pagerSource(std::make_unique<ReportPager>(table.t, table.data)));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(preview.state(), TfrmNetScapePreview::State::Generating);
    EXPECT_FALSE(preview.button(QStringLiteral("btnSave"))->isEnabled());
    EXPECT_FALSE(preview.button(QStringLiteral("btnPrint"))->isEnabled());
    EXPECT_FALSE(preview.SaveFile(file, false));
    EXPECT_FALSE(preview.SaveFile(dir.filePath(QStringLiteral("report.TXT")), true));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    while (preview.state() != TfrmNetScapePreview::State::Finished) QApplication::processEvents();
    EXPECT_TRUE(preview.button(QStringLiteral("btnSave"))->isEnabled());
    const int pages = preview.PageCount();
    ASSERT_TRUE(preview.SaveFile(file, false));
    EXPECT_TRUE(preview.button(QStringLiteral("btnSave"))->isEnabled());
    const auto saved = LoadReportPages(file);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->pages.size(), pages);
    for (int p : {0, pages - 1})
        EXPECT_TRUE(textsOf(saved->pages[p]).contains(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages))) << p;
    // The last page ends with the total of every row.
    EXPECT_TRUE(textsOf(saved->pages.last()).contains(QStringLiteral("675022500.00")));
}

TEST_F(PreviewPagerTest, RowsGrownByWrappedTextsArePagedAlikeWhenMadeOneAtATime) {
    // Every third name far wider than the paper: its rows grow to hold it.
    std::optional<ReportData> data(std::in_place);
    const QString longName = QStringLiteral("本月第二批 瓷砖 地板 石膏板 防水涂料 水泥 钢筋 按合同分三次送货到工地 余款月底结清 "
                                            "第三批 门窗 五金 电线 管材 涂料 腻子 按合同随工期送货 验收后付款");
    {
        ReportDataset ds(QStringLiteral("RPrint"), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount")});
        for (int r = 1; r <= 120; ++r)
            ds.addRow({QStringLiteral("XS%1").arg(r, 8, 10, QLatin1Char('0')), r % 3 ? QStringLiteral("商品") : longName,
                       r * 1.5});
        data->add(ds);
    }
    QList<TableColumn> cols = {{QStringLiteral("Code"), QStringLiteral("单号"), 120},
                               {QStringLiteral("Name"), QStringLiteral("名称"), 120},
                               {QStringLiteral("Amount"), QStringLiteral("金额"), 80, HAlign::Right, QStringLiteral("0.00"), true}};
    cols[1].widestEm = textEms(longName);
    cols[1].unbreakableEm = unbreakableEms(longName);
    const ReportTemplate t = buildTableReport(cols, TableReportOptions{});
    const QDateTime now(QDate(2027, 3, 1), QTime(9, 30));
    ReportEngine engine(t, *data);
    engine.setNow(now);
    const PreparedReport whole = engine.prepare();

    // The pager keeps its own share of the rows: the caller's copy may go.
    ReportPager pager(t, *data);
    data.reset();
    pager.setNow(now);
    while (pager.layOut(-1, 1)) {
    }
    ASSERT_EQ(pager.pageCount(), whole.pages.size());
    const double rowHeight = t.band(BandKind::Detail)->height;
    int grown = 0;
    for (int p = pager.pageCount() - 1; p >= 0; --p) {
        const PreparedPage made = pager.page(p);
        ASSERT_EQ(made.elements.size(), whole.pages[p].elements.size()) << p;
        for (int i = 0; i < made.elements.size(); ++i) {
            const PreparedElement& e = made.elements[i];
            EXPECT_EQ(e.text, whole.pages[p].elements[i].text);
            EXPECT_EQ(e.rect, whole.pages[p].elements[i].rect) << p << ' ' << i;
            if (e.text == longName) {
                EXPECT_TRUE(e.wordWrap);
                EXPECT_GT(e.rect.height(), rowHeight);
                ++grown;
            }
        }
    }
    EXPECT_EQ(grown, 40);
}
