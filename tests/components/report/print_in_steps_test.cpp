// Printing and saving a long report a page at a time: from the preview's
// print and save buttons, from the progress window of a direct print, and
// the grid printer's pages made when shown. The window turns its event loop
// throughout, its stop ends the work with what was made, and no page is
// kept beyond the one being printed or shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "components/report/grid_printer.h"
#include "components/report/grid_printer_window.h"
#include "components/report/report_engine.h"
#include "components/report/report_pages.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/table_report.h"
#include "long_table.h"
#include "foundation/messages.h"
#include "report_fixture.h"

using namespace qv::report;
using qvtest::LongTable;

namespace {

// A pager's pages, counting how often a page is made.
class CountingSource : public PreviewPageSource {
public:
    explicit CountingSource(std::unique_ptr<PreviewPageSource> inner, int* made) : inner_(std::move(inner)), made_(made) {}
    bool makeMore(int& percent) override { return inner_->makeMore(percent); }
    int pageCount() const override { return inner_->pageCount(); }
    PreparedPage page(int index) override {
        ++*made_;
        return inner_->page(index);
    }

private:
    std::unique_ptr<PreviewPageSource> inner_;
    int* made_;
};

// The longest stretch without a turn of the event loop, from start() to
// done(), turns told by turn().
struct TurnWatch {
    QElapsedTimer clock;
    qint64 longest = 0;
    int turns = 0;
    void start() { clock.start(); }
    void turn() {
        longest = std::max(longest, clock.restart());
        ++turns;
    }
    void done() { longest = std::max(longest, clock.elapsed()); }
};

// A preview of a long table with all its pages made; `made` counts the
// pages made from then on.
struct MadePreview {
    explicit MadePreview(int rows) : table(rows) {
        auto pager = std::make_unique<ReportPager>(table.t, table.data);
        preview.resize(900, 700);
        preview.show();
        preview.generate(QStringLiteral("销售明细"), table.t.page,
                         std::make_unique<CountingSource>(pagerSource(std::move(pager)), &made));
        while (preview.state() != TfrmNetScapePreview::State::Finished) QApplication::processEvents();
        made = 0;
        pages = preview.PageCount();
    }
    const LongTable table;
    TfrmNetScapePreview preview;
    int made = 0;
    int pages = 0;
};

class PrintInStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<qv::MessageRecorder>();
        qv::setMessages(recorder_);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { qv::setMessages(nullptr); }
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }


    // The print button, its dialog accepted as it stands (all pages, one
    // copy), printing to `pdf`.
    void printAll(TfrmNetScapePreview& preview, QPrinter& printer, const QString& pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        preview.PrinterFactory = [&printer] { return &printer; };
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<TRptPrintForm*>(QApplication::activeModalWidget())) d->accept();
        });
        preview.button(QStringLiteral("btnPrint"))->click();
    }

    std::shared_ptr<qv::MessageRecorder> recorder_;
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PrintInStepsTest, PreviewPrintsEachPageOnceWithTheWindowTurningAndSavesAlike) {
    MadePreview whole(6000);
    auto& [table, preview, made, pages] = whole;
    ASSERT_GT(pages, 100);

    TurnWatch watch;
    preview.OnTurn = [&] {
        watch.turn();
        EXPECT_TRUE(preview.Busy());
        EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在打印..."));
        EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("停止"));
    };
    QPrinter printer(QPrinter::HighResolution);
    watch.start();
    printAll(preview, printer, file("all.pdf"));
    watch.done();
    // Each page made once as it printed, none kept by the preview; the
    // window painted at least every half second.
    EXPECT_EQ(made, pages);
    EXPECT_TRUE(preview.report().pages.isEmpty());
    EXPECT_GT(watch.turns, 0);
    EXPECT_LT(watch.longest, 500);
    EXPECT_FALSE(preview.Busy());
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("退出"));
    const QStringList printed = qvtest::pdfPages(file("all.pdf"));
    ASSERT_EQ(printed.size(), pages) << "pdftotext missing or failed";
    // The text reads as printed (no radical for 页) although the preview
    // drew Chinese text on screen before.
    EXPECT_TRUE(printed.last().contains(QStringLiteral("合计27004500.00")));
    EXPECT_TRUE(printed.last().contains(qvtest::squeeze(QStringLiteral("第 %1 页 共 %1 页").arg(pages))))
        << printed.last().toStdString();

    // Saved as a page file a page at a time: the same pages read back.
    made = 0;
    preview.OnTurn = [&] { EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在保存...")); };
    ASSERT_TRUE(preview.SaveFile(file("all.qrp"), false));
    EXPECT_EQ(made, pages);
    EXPECT_EQ(ReportFilePageCount(file("all.qrp")), pages);
    const auto loaded = LoadReportPages(file("all.qrp"));
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->pages.size(), pages);
    EXPECT_EQ(loaded->pages.last().texts(), preview.Page(pages).texts());
    EXPECT_EQ(loaded->name, QStringLiteral("销售明细"));
}

TEST_F(PrintInStepsTest, StopDuringAPrintEndsTheJobWithThePagesPrintedSoFar) {
    MadePreview whole(20000);
    auto& [table, preview, made, pages] = whole;
    preview.TurnMs = 0;
    // The close button stops the print at its second turn; the window
    // stays open meanwhile.
    int turns = 0;
    preview.OnTurn = [&] {
        if (++turns == 2) {
            preview.close();
            EXPECT_TRUE(preview.isVisible());
            preview.button(QStringLiteral("btnClose"))->click();
        }
    };
    QPrinter printer(QPrinter::HighResolution);
    printAll(preview, printer, file("stopped.pdf"));
    EXPECT_EQ(turns, 2);
    EXPECT_LT(made, pages);
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 用户终止"));
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("退出"));
    EXPECT_TRUE(preview.button(QStringLiteral("btnPrint"))->isEnabled());
    // A whole file of the pages printed.
    const QStringList printed = qvtest::pdfPages(file("stopped.pdf"));
    EXPECT_EQ(printed.size(), made) << "pdftotext missing or failed";
    EXPECT_TRUE(printed.first().contains(QStringLiteral("XS00000001")));
    preview.button(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(PrintInStepsTest, StopDuringASaveLeavesNoFileAndAnOldFileAsItWas) {
    MadePreview whole(20000);
    auto& [table, preview, made, pages] = whole;
    preview.TurnMs = 0;
    preview.OnTurn = [&] { preview.button(QStringLiteral("btnClose"))->click(); };

    // A page file saved over keeps what it held; a new one is not made.
    const PreparedReport old{QStringLiteral("旧报表"), PageSetup(), {PreparedPage()}};
    ASSERT_TRUE(SaveReportPages(old, file("old.qrp")));
    EXPECT_FALSE(preview.SaveFile(file("old.qrp"), false));
    EXPECT_EQ(ReportFilePageCount(file("old.qrp")), 1);
    EXPECT_FALSE(preview.SaveFile(file("new.qrp"), false));
    EXPECT_FALSE(QFile::exists(file("new.qrp")));
    // A text export stopped part way is removed.
    EXPECT_FALSE(preview.SaveFile(file("new.txt"), true));
    EXPECT_FALSE(QFile::exists(file("new.txt")));
    EXPECT_LT(made, 3 * pages);
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 用户终止"));
    EXPECT_TRUE(recorder_->shown().isEmpty());
    EXPECT_TRUE(dir_.isValid());
}

TEST_F(PrintInStepsTest, DirectPrintLaysOutThenPrintsUnderTheProgressWindowAndCancelStops) {
    const LongTable table(3000);
    {
        // Every page printed, each carrying the final page count.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("direct.pdf"));
        ASSERT_TRUE(PrintPages(std::make_unique<ReportPager>(table.t, table.data), nullptr, &printer));
        const QStringList printed = qvtest::pdfPages(file("direct.pdf"));
        ASSERT_GT(printed.size(), 10) << "pdftotext missing or failed";
        const int n = int(printed.size());
        EXPECT_TRUE(printed.first().contains(qvtest::squeeze(QStringLiteral("第 1 页 共 %1 页").arg(n))));
        EXPECT_TRUE(printed.last().contains(qvtest::squeeze(QStringLiteral("第 %1 页 共 %1 页").arg(n))));
    }
    {
        // "取 消" once pages print: the job ends with those pages.
        const LongTable longer(30000);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("cancelled.pdf"));
        configurePrinter(printer, longer.t.page);
        TPrintProgressForm form(pagerSource(std::make_unique<ReportPager>(longer.t, longer.data)), printer);
        form.TurnMs = 0;
        TurnWatch watch;
        form.OnTurn = [&] {
            watch.turn();
            if (form.PagesPrinted() > 0) form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        };
        watch.start();
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        watch.done();
        EXPECT_TRUE(form.Cancelled());
        EXPECT_FALSE(form.Finished());
        EXPECT_LT(watch.longest, 500);
        EXPECT_GT(watch.turns, 1);
        ASSERT_GT(form.PagesPrinted(), 0);
        EXPECT_EQ(qvtest::pdfPages(file("cancelled.pdf")).size(), form.PagesPrinted());
    }
}

TEST(GridPrinterPages, PagesMadeAloneInAnyOrderAreThePagesMadeInTurnAndThePreviewKeepsNone) {
    ReportDataset ds(QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty")});
    for (int i = 1; i <= 200; ++i) ds.addRow({QStringLiteral("G%1").arg(i), QStringLiteral("螺丝%1").arg(i), i * 2});
    const QList<GridPrintColumn> columns = {{QStringLiteral("Code"), QStringLiteral("编号"), 400},
                                            {QStringLiteral("Name"), QStringLiteral("名称"), 400},
                                            {QStringLiteral("Qty"), QStringLiteral("数量"), 400, true, HAlign::Right}};
    TWZPrintGrid printer;
    printer.RowsPerPage = 10;
    printer.SumOnEachPage = true;
    printer.SumPageColumn = {QStringLiteral("Qty")};
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
    ASSERT_TRUE(printer.BuildReport(ds, columns));
    const PreparedReport whole = printer.AllPages();
    ASSERT_GT(whole.pages.size(), 20);
    // Pages asked for out of turn (span pages, page sums and numbers).
    for (int p : {int(whole.pages.size()) - 1, 0, 7, 1})
        EXPECT_EQ(printer.PageAt(p).texts(), whole.pages[p].texts()) << p;

    TfrmNetScapePreview* preview = TGridPrintRun::Preview(printer, ds, columns);
    ASSERT_NE(preview, nullptr);
    for (int i = 0; i < 50 && preview->state() != TfrmNetScapePreview::State::Finished; ++i)
        QApplication::processEvents();
    ASSERT_EQ(preview->PageCount(), whole.pages.size());
    EXPECT_EQ(preview->PageNumber(), 1);
    EXPECT_EQ(preview->Page(1).texts(), whole.pages[0].texts());
    EXPECT_TRUE(preview->report().pages.isEmpty());
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TGridPrintRun::Printing());
}
