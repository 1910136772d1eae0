// Pages laid out as they are asked for: the grid printer's first page
// before the rest are laid out, the same as when every page is; the
// preview's stop while pages are laid out leaving those pages; a template
// previewed from a list (or from the designer with the list as its sample)
// showing its first page before its last is made; prepared pages printed
// through the one print loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "components/report/grid_printer.h"
#include "components/report/grid_printer_window.h"
#include "components/report/report_designer_window.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "foundation/messages.h"
#include "grid_setups.h"
#include "long_table.h"
#include "report_fixture.h"

using namespace qv::report;
using qvtest::GridSetup;
using qvtest::pageDigest;

namespace {

// The goods codes a page prints, in order.
QStringList codesOn(const PreparedPage& page) {
    static const QRegularExpression code(QStringLiteral("^G\\d{5}$"));
    QStringList out;
    for (const PreparedElement& e : page.elements)
        if (code.match(e.text).hasMatch()) out << e.text;
    return out;
}

// The codes a set-up prints over all its pages: each master's rows (every
// row without masters) once on each span page.
QStringList codesExpected(const GridSetup& s, const TWZPrintGrid& built) {
    QStringList out;
    const int masters = built.MasterDataSet ? built.MasterDataSet->rowCount() : 1;
    const int code = s.data.columnIndex(QStringLiteral("Code")), shop = s.data.columnIndex(QStringLiteral("Shop"));
    for (int m = 0; m < masters; ++m)
        for (int span = 0; span < built.SpanPageCount(); ++span)
            for (int r = 0; r < s.data.rowCount(); ++r)
                if (!built.MasterDataSet || s.data.value(r, shop).toInt() == m + 1)
                    out << s.data.value(r, code).toString();
    return out;
}

// A page source that counts the steps asked of it.
class StepCounter : public PreviewPageSource {
public:
    StepCounter(std::unique_ptr<PreviewPageSource> inner, int* steps) : inner_(std::move(inner)), steps_(steps) {}
    bool makeMore(int& percent) override {
        ++*steps_;
        return inner_->makeMore(percent);
    }
    int pageCount() const override { return inner_->pageCount(); }
    PreparedPage page(int index) override { return inner_->page(index); }
    void stop() override { inner_->stop(); }

private:
    std::unique_ptr<PreviewPageSource> inner_;
    int* steps_;
};

class GridPrinterStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<qv::MessageRecorder>();
        qv::setMessages(recorder_);
    }
    void TearDown() override { qv::setMessages(nullptr); }
    std::shared_ptr<qv::MessageRecorder> recorder_;
};

}  // namespace

TEST_F(GridPrinterStepsTest, FirstPageComesBeforeTheRestAreLaidOutAndEqualsThePageOfTheWholePlan) {
    for (const GridSetup& s : qvtest::gridSetups()) {
        SCOPED_TRACE(s.name);
        TWZPrintGrid whole;
        s.configure(whole);
        ASSERT_TRUE(whole.BuildReport(s.data, s.columns));
        whole.PreRun();
        ASSERT_TRUE(whole.Planned());
        const int pages = whole.PagesPlanned();
        ASSERT_GT(pages, 2);
        QStringList digests, codes;
        for (int p = 0; p < pages; ++p) {
            const PreparedPage page = whole.PageAt(p);
            digests << pageDigest(page);
            codes << codesOn(page);
        }
        // Each page made from where its laying out began holds its own rows:
        // every row once on each span page, in order, none twice or lost.
        EXPECT_EQ(codes, codesExpected(s, whole));
        // and no page comes out as another one again.
        EXPECT_EQ(QSet<QString>(digests.begin(), digests.end()).size(), pages);

        TWZPrintGrid stepped;
        s.configure(stepped);
        ASSERT_TRUE(stepped.BuildReport(s.data, s.columns));
        if (!stepped.TwoPassReport) {
            // The first page asked for first is laid out alone.
            EXPECT_EQ(pageDigest(stepped.PageAt(0)), digests[0]);
            EXPECT_EQ(stepped.PagesPlanned(), 1);
            EXPECT_FALSE(stepped.Planned());
            // Pages asked for out of turn, before and after the last is laid out.
            for (int p : {2, 1, pages - 1, 0, pages / 2}) EXPECT_EQ(pageDigest(stepped.PageAt(p)), digests[p]) << p;
            EXPECT_TRUE(stepped.Planned());
            EXPECT_EQ(stepped.PagesPlanned(), pages);
            continue;
        }
        // The page count printed: no page shows until every page is laid out,
        // in steps; then each prints the final count.
        auto source = gridPrinterSource(stepped, 0);
        int percent = 0, steps = 0;
        while (source->makeMore(percent)) {
            ++steps;
            EXPECT_EQ(source->pageCount(), 0);
            EXPECT_LT(percent, 100);
        }
        EXPECT_GT(steps, 1);
        EXPECT_EQ(percent, 100);
        ASSERT_EQ(source->pageCount(), pages);
        for (int p : {0, pages - 1}) EXPECT_EQ(pageDigest(source->page(p)), digests[p]) << p;
        EXPECT_TRUE(source->page(0).texts().contains(QStringLiteral("共 %1 页").arg(pages)));
    }
}

TEST_F(GridPrinterStepsTest, StopWhileLayingOutLeavesThePagesLaidOutShown) {
    const auto setups = qvtest::gridSetups();
    for (const char* name : {"rows per page", "page count in a title"}) {
        SCOPED_TRACE(name);
        const GridSetup* s = nullptr;
        for (const GridSetup& g : setups)
            if (QLatin1String(g.name) == QLatin1String(name)) s = &g;
        ASSERT_NE(s, nullptr);
        TWZPrintGrid printer;
        s->configure(printer);
        ASSERT_TRUE(printer.BuildReport(qvtest::gridGoods(5000), s->columns));
        TfrmNetScapePreview preview;
        preview.resize(900, 700);
        preview.show();
        int steps = 0;
        preview.generate(QStringLiteral("库存"), printer.PageSetupOf(),
                         std::make_unique<StepCounter>(gridPrinterSource(printer, 0), &steps));
        while (steps < 3) QApplication::processEvents();
        ASSERT_FALSE(printer.Planned());
        ASSERT_NE(preview.state(), TfrmNetScapePreview::State::Finished);
        if (printer.TwoPassReport) {
            // Nothing shown before the count is known.
            EXPECT_EQ(preview.PageCount(), 0);
            EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在准备..."));
        } else {
            EXPECT_GT(preview.PageCount(), 0);
            EXPECT_EQ(preview.PageNumber(), 1);
        }

        preview.button(QStringLiteral("btnClose"))->click();
        const int made = printer.PagesPlanned();
        ASSERT_GT(made, 1);
        EXPECT_EQ(preview.PageCount(), made);
        EXPECT_EQ(preview.state(), TfrmNetScapePreview::State::Finished);
        EXPECT_EQ(preview.StatusText(), QStringLiteral(" 用户终止"));
        EXPECT_EQ(preview.PageNumber(), 1);
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("库存 - 共 %1 页").arg(made));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(printer.PagesPlanned(), made);  // nothing more is laid out
        // The last page laid out is there with its rows; a page count
        // printed counts the pages laid out.
        preview.ShowPage(made);
        EXPECT_EQ(preview.PageNumber(), made);
        EXPECT_FALSE(codesOn(preview.Page(made)).isEmpty());
        if (printer.TwoPassReport) EXPECT_TRUE(preview.Page(1).texts().contains(QStringLiteral("共 %1 页").arg(made)));
        preview.button(QStringLiteral("btnClose"))->click();
        EXPECT_FALSE(preview.isVisible());
    }
    EXPECT_TRUE(recorder_->shown().isEmpty());
}

TEST_F(GridPrinterStepsTest, DirectPrintOfAPageCountReportPrintsTheFinalCountOnEveryPage) {
    const auto setups = qvtest::gridSetups();
    const GridSetup& s = setups[3];
    ASSERT_EQ(QLatin1String(s.name), QLatin1String("page count in a title"));
    TWZPrintGrid printer;
    s.configure(printer);
    QTemporaryDir dir;
    QPrinter target(QPrinter::HighResolution);
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(dir.filePath(QStringLiteral("count.pdf")));
    // The pre-run lays the pages out under its information window, which
    // paints between the steps.
    QString seenTitle, seenText;
    bool seenBeforePlanned = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("PreRunInfo") || !w->isVisible()) continue;
            seenTitle = w->windowTitle();
            if (auto* label = w->findChild<QLabel*>()) seenText = label->text();
            seenBeforePlanned = seenBeforePlanned || !printer.Planned();
        }
    });
    watch.start(0);
    ASSERT_TRUE(TGridPrintRun::Print(printer, s.data, s.columns, target));
    watch.stop();
    EXPECT_EQ(seenTitle, QStringLiteral("信息"));
    EXPECT_EQ(seenText, QStringLiteral("正在预处理报表..."));
    EXPECT_TRUE(seenBeforePlanned);
    const QStringList printed = qvtest::pdfPages(dir.filePath(QStringLiteral("count.pdf")));
    ASSERT_GT(printed.size(), 2) << "pdftotext missing or failed";
    const int n = int(printed.size());
    // The grid head prints the count on every page, the grid foot on the last.
    EXPECT_TRUE(printed.first().contains(qvtest::squeeze(QStringLiteral("共 %1 页").arg(n))));
    EXPECT_TRUE(printed.last().contains(qvtest::squeeze(QStringLiteral("第 %1 页 共 %1 页").arg(n))));
}

TEST_F(GridPrinterStepsTest, ListTemplatePreviewShowsItsFirstPageBeforeTheLastIsMade) {
    const qvtest::LongTable table(30000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.rmf"));
    QString error;
    ASSERT_TRUE(saveTemplate(file, table.t, &error)) << error.toStdString();
    // The list window's "报表预览", and the designer's preview with the list
    // as its sample.
    const std::pair<const char*, std::function<void()>> previews[] = {
        {"list", [&] { EXPECT_TRUE(previewTemplate(nullptr, file, table.data)); }},
        {"designer", [&] {
             ReportDesignerWindow designer;
             ASSERT_TRUE(designer.openFile(file));
             designer.setSampleData(table.data);
             QAction* action = designer.findChild<QAction*>(QStringLiteral("ActPreview"));
             ASSERT_NE(action, nullptr);
             action->trigger();
         }},
    };
    for (const auto& [name, open] : previews) {
        SCOPED_TRACE(name);
        bool looked = false;
        int firstCount = 0;
        TfrmNetScapePreview::State firstState = TfrmNetScapePreview::State::Finished;
        QStringList firstTexts;
        QTimer::singleShot(0, [&] {
            TfrmNetScapePreview* preview = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TfrmNetScapePreview*>(w); p && p->isVisible()) preview = p;
            ASSERT_NE(preview, nullptr);
            while (preview->PageCount() == 0) QApplication::processEvents();
            looked = true;
            firstCount = preview->PageCount();
            firstState = preview->state();
            firstTexts = preview->Page(1).texts();
            preview->button(QStringLiteral("btnClose"))->click();  // stop
            preview->button(QStringLiteral("btnClose"))->click();  // close
        });
        open();
        ASSERT_TRUE(looked);
        EXPECT_EQ(firstState, TfrmNetScapePreview::State::Generating);
        EXPECT_LT(firstCount, 300);  // of some 700 pages
        EXPECT_TRUE(firstTexts.contains(QStringLiteral("XS00000001")));
    }
    EXPECT_TRUE(recorder_->shown().isEmpty());
}

TEST_F(GridPrinterStepsTest, PreparedPagesPrintThroughTheOneLoopAndAnEmptyReportPrintsABlankPage) {
    QTemporaryDir dir;
    const qvtest::LongTable table(200);
    const PreparedReport report = prepareReport(table.t, table.data);
    const PreparedReport empty{QStringLiteral("空"), table.t.page, {}};
    for (const auto& [name, r] : {std::pair{"full.pdf", &report}, std::pair{"empty.pdf", &empty}}) {
        SCOPED_TRACE(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QLatin1String(name)));
        configurePrinter(printer, r->page);
        ASSERT_TRUE(printPages(*r, printer));
        const QStringList printed = qvtest::pdfPages(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(QFile::exists(dir.filePath(QLatin1String(name))));
        if (r->pages.isEmpty()) continue;
        ASSERT_EQ(printed.size(), r->pages.size()) << "pdftotext missing or failed";
        EXPECT_TRUE(printed.last().contains(QStringLiteral("XS00000200")));
    }
    // Page by page, nothing to print is a failure and writes nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    EXPECT_EQ(printPageRun(printer, {}, [&](int n) { return report.pages.at(n - 1); }), PrintEnd::Failed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}
