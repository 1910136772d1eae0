// "打印预览" of the query window "商品销售明细" over a three-year sales
// detail: 700,000 sales lines of an account set read into the window as a
// user's query does, and the window's own print preview as a click on its
// menu item runs it (the grid as the window's table report, over 15,000
// pages). Measured: the time from the click to the first page painted, the
// longest the program goes without a turn of its event loop from the click
// until the preview stands with its first page (the window must paint
// throughout), the memory the open preview takes beyond the window's rows
// while its first page and its totals are shown, and the resident size
// after it closed against the size before it opened. Then the same kind of
// report (700,000 rows of 12 columns held by a dataset) printed onto a PDF
// printer a page at a time (its first 400 pages and the last): the time a
// page takes and the memory the print takes; and the grid printer's preview
// of those rows.
//
//   build/bench/qv_bench_preview
//
// prints the figures and exits with 1 when the window's first page takes
// more than 2 s, the window stops painting for more than 0.5 s, the open
// preview takes more than 256 MB, or the size after closing is more than
// 1.1 times the size before; or when a printed page takes more than 40 ms,
// the print more than 256 MB, or its pages after the first tenth more than
// 64 MB; or when the grid printer's first page takes more than 2 s, it goes
// more than 0.5 s without a turn of its event loop, or its layout takes
// more than 64 MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bench_ratio.h"
#include "bench_set.h"
#include "components/report/grid_print_ui.h"
#include "components/report/grid_printer.h"
#include "components/report/grid_printer_window.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/table_report.h"
#include "detail_rows.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_detail_window.h"
#include "queries/movements/sales_queries.h"

namespace {

// Shows the first, middle and last pages of a finished preview: the time the
// last one takes (its totals read every row) and the most resident memory.
void showFirstMiddleLast(qv::report::TfrmNetScapePreview& preview, double& lastPage, double& most) {
    for (int page : {1, preview.PageCount() / 2, preview.PageCount()}) {
        QElapsedTimer shown;
        shown.start();
        preview.ShowPage(page);
        preview.grab();
        if (page == preview.PageCount()) lastPage = std::max(lastPage, double(shown.nsecsElapsed()) / 1e6);
        most = std::max(most, qvbench::residentMb());
    }
}

using namespace qv::report;

// The sales of the window's account set: 70,000 bills of ten lines over
// three years from 2021-01-01.
const qvbench::SalesShape kSales{.goods = 8000, .clients = 600, .bills = 70000, .lines = 700000, .days = 1095};

qvbench::DetailRows* g_set = nullptr;
QTableView* g_view = nullptr;
qv::TFrmOutGoodsDlt* g_window = nullptr;

// The preview standing on the screen, if any.
TfrmNetScapePreview* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmNetScapePreview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

void BM_PreviewLongReport(benchmark::State& state) {
    double firstPage = 0, longestStall = 0, open = 0, afterClose = 0, pages = 0, lastPage = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        const double before = qvbench::residentMb();
        double most = before, shownAt = -1, stall = 0;
        bool closed = false;
        QElapsedTimer clock, sinceTurn;
        // A timer that fires at every turn of the event loop: the longest
        // time between two of its ticks is the longest the windows could not
        // paint.
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            stall = std::max(stall, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
            TfrmNetScapePreview* preview = openPreview();
            if (!preview || closed) return;
            most = std::max(most, qvbench::residentMb());
            if (shownAt < 0 && preview->PageCount() > 0) {
                preview->grab();  // the first page painted
                shownAt = double(clock.nsecsElapsed()) / 1e6;
                longestStall = std::max(longestStall, stall);
                // The totals of every row, on the last page made so far,
                // then the preview closed (its stop button first).
                QElapsedTimer last;
                last.start();
                preview->ShowPage(preview->PageCount());
                preview->grab();
                lastPage = std::max(lastPage, double(last.nsecsElapsed()) / 1e6);
                pages = preview->PageCount();
                most = std::max(most, qvbench::residentMb());
                closed = true;
                preview->CloseClick();
                if (preview->isVisible()) preview->CloseClick();
            }
        });
        clock.start();
        sinceTurn.start();
        turns.start();
        // The click on "打印预览": it returns when the preview has closed.
        g_window->N4->trigger();
        turns.stop();
        QApplication::processEvents();
        if (shownAt < 0) state.SkipWithError("no preview came");
        firstPage = shownAt;
        state.SetIterationTime(shownAt / 1000);
        open = std::max(open, most - before);
        afterClose = std::max(afterClose, qvbench::residentMb() / before);
    }
    state.counters["first_page_ms"] = firstPage;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["open_mb"] = open;
    state.counters["after_close_ratio"] = afterClose;
    state.counters["pages_made"] = pages;
    state.counters["last_page_ms"] = lastPage;
}

QV_BENCHMARK_REPEATED(BM_PreviewLongReport, kMillisecond, 1, 3);

// Printing the same report (its pages laid out, as the preview's print
// button finds them) onto a PDF printer, a page made, printed and dropped
// at a time: the time a page takes and the memory the print takes beyond
// the laid-out report, over the first kPrinted pages and the last one.
constexpr int kPrinted = 400;

void BM_PrintLongReport(benchmark::State& state) {
    double perPage = 0, printMb = 0, growthMb = 0, printed = 0;
    for (auto _ : state) {
        const GridTable table = gridTable(*g_view, {9, 10, 11});
        TableReportOptions o;
        o.title = QStringLiteral("商品销售明细");
        o.subtitle = QStringLiteral("日期: 2021-01-01 至 2023-12-31");
        ReportPager pager(buildTableReport(table.columns, o), table.data);
        pager.layOut(-1);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
        configurePrinter(printer, pager.pageSetup());
        QList<int> pages;
        for (int p = 1; p <= std::min(kPrinted, pager.pageCount() - 1); ++p) pages << p;
        pages << pager.pageCount();
        const double before = qvbench::residentMb();
        double most = before, atTenth = before;
        QElapsedTimer clock;
        clock.start();
        const PrintEnd end = printPageRun(
            printer, pages, [&](int n) { return pager.page(n - 1); },
            [&](int done, int total) {
                if (done % 20 == 0 || done == total) most = std::max(most, qvbench::residentMb());
                if (done == total / 10) atTenth = qvbench::residentMb();
                return true;
            });
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (end != PrintEnd::Printed) state.SkipWithError("the print failed");
        state.SetIterationTime(ms / 1000);
        printed = double(pages.size());
        perPage = std::max(perPage, ms / printed);
        printMb = std::max(printMb, most - before);
        // What the pages after the first tenth added: pages do not pile up.
        growthMb = std::max(growthMb, most - atTenth);
    }
    state.counters["print_ms_per_page"] = perPage;
    state.counters["print_mb"] = printMb;
    state.counters["print_growth_mb"] = growthMb;
    state.counters["printed_pages"] = printed;
}

QV_BENCHMARK_REPEATED(BM_PrintLongReport, kMillisecond, 1, 2);

// The grid printer over the same 700,000 rows (its rows read from the
// window's dataset, 12 columns over two span pages, the amounts totalled on
// the last page), previewed: the time to the first page painted, the
// longest the window goes without a turn of its event loop while the rest
// are laid out, the time and the memory to lay every page out, the time the
// last page (the totals) takes to show and the resident size after the
// preview and the printer are gone against the size before.
class DetailSource : public ReportRowSource {
public:
    explicit DetailSource(const qv::DataSet& rows) : rows_(rows) {}
    int rowCount() const override { return rows_.recordCount(); }
    QVariant value(int row, int column) const override { return rows_.valueAt(row, column); }

private:
    const qv::DataSet& rows_;
};

void BM_GridPrinterLongPreview(benchmark::State& state) {
    double firstPage = 0, longestTurn = 0, planAll = 0, planMb = 0, afterClose = 0, pages = 0, lastPage = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        const double before = qvbench::residentMb();
        {
            QElapsedTimer clock;
            clock.start();
            const qv::DataSet& rows = *g_set->rows;
            QStringList fields;
            QList<GridPrintColumn> columns;
            for (int f = 0; f < rows.fieldCount(); ++f) {
                const QString name = rows.fieldDef(f).name;
                fields << name;
                columns << GridPrintColumn{name, name, 95, true, f >= 7 ? HAlign::Right : HAlign::Left};
            }
            TWZPrintGrid printer;
            printer.PageTitle1 = QStringLiteral("商品销售明细");
            printer.SumTotalColumn = {QStringLiteral("Sums,SUM(Sums)"), QStringLiteral("Profit,SUM(Profit)")};
            if (!printer.BuildReport(ReportDataset(QStringLiteral("Grid"), fields, std::make_shared<DetailSource>(rows)),
                                     columns))
                state.SkipWithError("nothing built");
            if (printer.SpanPageCount() != 2) state.SkipWithError("not two span pages");
            auto* preview = new TfrmNetScapePreview;
            preview->resize(1200, 900);
            preview->generate(printer.PageTitle1, printer.PageSetupOf(), gridPrinterSource(printer));
            preview->show();
            while (preview->PageCount() == 0) QApplication::processEvents();
            preview->grab();
            firstPage = double(clock.nsecsElapsed()) / 1e6;
            state.SetIterationTime(firstPage / 1000);

            double most = qvbench::residentMb();
            while (preview->state() != TfrmNetScapePreview::State::Finished) {
                QElapsedTimer turn;
                turn.start();
                QApplication::processEvents();
                longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
                most = std::max(most, qvbench::residentMb());
            }
            planAll = std::max(planAll, double(clock.nsecsElapsed()) / 1e6);
            pages = preview->PageCount();
            showFirstMiddleLast(*preview, lastPage, most);
            planMb = std::max(planMb, most - before);
            preview->close();
            delete preview;
            QApplication::processEvents();
        }
        afterClose = std::max(afterClose, qvbench::residentMb() / before);
    }
    state.counters["first_page_ms"] = firstPage;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["plan_all_ms"] = planAll;
    state.counters["plan_mb"] = planMb;
    state.counters["after_close_ratio"] = afterClose;
    state.counters["pages"] = pages;
    state.counters["last_page_ms"] = lastPage;
}

QV_BENCHMARK_REPEATED(BM_GridPrinterLongPreview, kMillisecond, 1, 3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::DetailRows set;
    try {
        set.open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    g_set = &set;
    QTableView view;
    view.setModel(set.model.get());
    g_view = &view;
    // The account set of the window: the same three years of sales lines
    // (QV_BENCH_FILLED names a file the filled set is kept in and taken
    // from on the next run).
    qvbench::AccountSetBase acct;
    try {
        acct.copyTemplate();
        const QString filled = qEnvironmentVariable("QV_BENCH_FILLED");
        if (!filled.isEmpty() && QFile::exists(filled)) {
            QFile::remove(acct.file);
            if (!QFile::copy(filled, acct.file)) throw std::runtime_error("cannot copy the filled set");
        } else {
            qvbench::fillSalesSet(acct.file, kSales);
            if (!filled.isEmpty()) QFile::copy(acct.file, filled);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    qvbench::openSession(acct.acct, {.day = QDate(2024, 1, 31), .quantityDecimals = 2, .priceDecimals = 2,
                                     .amountDecimals = 2, .superUser = true});
    auto window = std::make_unique<qv::TFrmOutGoodsDlt>();
    window->resize(1200, 800);
    window->show();
    qv::SalesConditionInput years;
    years.from = QDate(2021, 1, 1);
    years.to = QDate(2023, 12, 31);
    window->showCondition(window->OwnStatement, qv::salesCondition(years),
                          QStringLiteral("日期: 从2021-01-01 到 2023-12-31"), QString());
    while (window->ADOQueryBill.isReading()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("the window holds %d rows, %.0f MB resident\n", window->ADOQueryBill.recordCount(),
                qvbench::residentMb());
    g_window = window.get();
    const bool ok = qvbench::runAndCompare(
        {}, {{"BM_PreviewLongReport", 2000, "first_page_ms", "ms", qvbench::Of::Largest},
             {"BM_PreviewLongReport", 500, "longest_stall_ms", "ms", qvbench::Of::Largest},
             {"BM_PreviewLongReport", 256, "open_mb", "MB", qvbench::Of::Largest},
             {"BM_PreviewLongReport", 1.1, "after_close_ratio", "", qvbench::Of::Largest},
             {"BM_PrintLongReport", 40, "print_ms_per_page", "ms", qvbench::Of::Largest},
             {"BM_PrintLongReport", 256, "print_mb", "MB", qvbench::Of::Largest},
             {"BM_PrintLongReport", 64, "print_growth_mb", "MB", qvbench::Of::Largest},
             {"BM_GridPrinterLongPreview", 2000, "first_page_ms", "ms", qvbench::Of::Largest},
             {"BM_GridPrinterLongPreview", 500, "longest_turn_ms", "ms", qvbench::Of::Largest},
             {"BM_GridPrinterLongPreview", 64, "plan_mb", "MB", qvbench::Of::Largest},
             {"BM_GridPrinterLongPreview", 1.1, "after_close_ratio", "", qvbench::Of::Largest}});
    g_window = nullptr;
    window.reset();
    acct.close();
    g_view = nullptr;
    view.setModel(nullptr);
    set.close();
    return ok ? 0 : 1;
}
