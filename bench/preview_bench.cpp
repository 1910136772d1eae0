// "打印预览" of a query window over a three-year sales detail: about
// 700,000 rows of 12 columns held by the window's dataset, printed as the
// window's table report (over 15,000 pages). Measured: the time from the
// command to the first page painted, the memory the open preview takes
// beyond the window's rows while every page is made and the first, a
// middle and the last page (the totals) are shown, and the resident size
// after it closed against the size before it opened; beside them, for
// information, the time until every page is made and the time the last
// page (the totals of all rows) takes to show.
//
//   build/bench/qv_bench_preview
//
// prints the figures and exits with 1 when the first page takes more than
// 2 s, the open preview more than 256 MB, or the size after closing is more
// than 1.1 times the size before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

#include "bench_ratio.h"
#include "components/report/grid_print_ui.h"
#include "components/report/report_preview_window.h"
#include "components/report/table_report.h"
#include "detail_rows.h"

namespace {

using namespace qv::report;

qvbench::DetailRows* g_set = nullptr;
QTableView* g_view = nullptr;

void BM_PreviewLongReport(benchmark::State& state) {
    double firstPage = 0, open = 0, afterClose = 0, pages = 0, allPages = 0, lastPage = 0;
    for (auto _ : state) {
        QApplication::processEvents();
        const double before = qvbench::residentMb();
        QElapsedTimer clock;
        clock.start();
        // What the query window's command does: the grid as a table report
        // (amounts summed), its pages made as the preview shows them.
        const GridTable table = gridTable(*g_view, {9, 10, 11});
        TableReportOptions o;
        o.title = QStringLiteral("商品销售明细");
        o.subtitle = QStringLiteral("日期: 2021-01-01 至 2023-12-31");
        auto pager = std::make_unique<ReportPager>(buildTableReport(table.columns, o), table.data);
        auto* preview = new TfrmNetScapePreview;
        preview->resize(1200, 900);
        const PageSetup page = pager->pageSetup();
        preview->generate(o.title, page, pagerSource(std::move(pager)));
        preview->show();
        while (preview->PageCount() == 0) QApplication::processEvents();
        preview->grab();  // the first page painted
        firstPage = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(firstPage / 1000);

        double most = qvbench::residentMb();
        while (preview->state() != TfrmNetScapePreview::State::Finished) {
            QApplication::processEvents();
            most = std::max(most, qvbench::residentMb());
        }
        pages = preview->PageCount();
        allPages = std::max(allPages, double(clock.nsecsElapsed()) / 1e6);
        for (int page : {1, preview->PageCount() / 2, preview->PageCount()}) {
            QElapsedTimer shown;
            shown.start();
            preview->ShowPage(page);
            preview->grab();
            if (page == preview->PageCount()) lastPage = std::max(lastPage, double(shown.nsecsElapsed()) / 1e6);
            most = std::max(most, qvbench::residentMb());
        }
        open = std::max(open, most - before);
        preview->close();
        delete preview;
        QApplication::processEvents();
        afterClose = std::max(afterClose, qvbench::residentMb() / before);
    }
    state.counters["first_page_ms"] = firstPage;
    state.counters["open_mb"] = open;
    state.counters["after_close_ratio"] = afterClose;
    state.counters["pages"] = pages;
    state.counters["all_pages_ms"] = allPages;
    state.counters["last_page_ms"] = lastPage;
}

QV_BENCHMARK_REPEATED(BM_PreviewLongReport, kMillisecond, 1, 3);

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
    const bool ok = qvbench::runAndCompare(
        {}, {{"BM_PreviewLongReport", 2000, "first_page_ms", "ms", qvbench::Of::Largest},
             {"BM_PreviewLongReport", 256, "open_mb", "MB", qvbench::Of::Largest},
             {"BM_PreviewLongReport", 1.1, "after_close_ratio", "", qvbench::Of::Largest}});
    g_view = nullptr;
    view.setModel(nullptr);
    set.close();
    return ok ? 0 : 1;
}
