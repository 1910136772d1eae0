// The spreadsheet export ("导出Excel" of the query windows) of a three-year
// sales detail, about 700,000 rows of 12 columns held by the window's
// dataset: the program's export from the grid's model, against
// libxlsxwriter writing the same cells directly from plain C++ rows in its
// constant-memory mode; and the memory the export takes beside the rows.
//
//   build/bench/qv_bench_export
//
// prints the ratio and the memory, and exits with 1 when the export takes
// more than 1.5 times the direct writing, or more than 64 MB beyond the
// rows the window already holds.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <vector>

#include "bench_ratio.h"
#include "components/export/grid_workbook.h"
#include "detail_rows.h"

namespace {

qvbench::DetailRows* g_set = nullptr;

// The export of the query windows: every visible column, no frame, the
// (empty) footer cell after the data.
void BM_ExportGrid(benchmark::State& state) {
    const QString file = QDir(g_set->dir.path()).filePath(QStringLiteral("export.xlsx"));
    const qv::ExportSource source(g_set->model.get());
    qv::GridWorkbookLayout layout;
    layout.frame = false;
    double grown = 0;
    for (auto _ : state) {
        const double before = qvbench::residentMb();
        double most = before;
        const double start = qvbench::threadSeconds();
        int calls = 0;
        const QString error = qv::writeGridWorkbook(source, file, layout, [&](int, int) {
            // Now and then: reading the size costs a file opened.
            if (++calls % 32 == 0) most = std::max(most, qvbench::residentMb());
            return true;
        });
        most = std::max(most, qvbench::residentMb());
        state.SetIterationTime(qvbench::threadSeconds() - start);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        grown = std::max(grown, most - before);
    }
    state.counters["grown_mb"] = grown;
}

// The same cells from plain rows in memory, written by the library in its
// constant-memory mode with the same formats.
struct PlainRow {
    std::string bill, client, goods, name, unit, storage;
    lxw_datetime date{};
    double quantity, price, sums, cost, profit;
};

std::vector<PlainRow> plainRows() {
    std::vector<PlainRow> out;
    out.reserve(qvbench::kDetailRows);
    sqlite3* db = qvbench::openFile(g_set->file);
    qvbench::Statement s(db, qvbench::DetailRows::select());
    while (s.step()) {
        PlainRow r;
        r.bill = s.text(0);
        const std::string d = s.text(1);
        r.date.year = std::stoi(d.substr(0, 4));
        r.date.month = std::stoi(d.substr(5, 2));
        r.date.day = std::stoi(d.substr(8, 2));
        r.client = s.text(2);
        r.goods = s.text(3);
        r.name = s.text(4);
        r.unit = s.text(5);
        r.storage = s.text(6);
        r.quantity = s.real(7);
        r.price = s.real(8);
        r.sums = s.real(9);
        r.cost = s.real(10);
        r.profit = s.real(11);
        out.push_back(std::move(r));
    }
    s.reset();
    sqlite3_close(db);
    return out;
}

void BM_DirectXlsxwriter(benchmark::State& state) {
    const std::vector<PlainRow> rows = plainRows();
    const QByteArray file = QDir(g_set->dir.path()).filePath(QStringLiteral("direct.xlsx")).toUtf8();
    const QByteArray tmp = g_set->dir.path().toUtf8();
    static const char* const titles[] = {"单号", "日期", "客户", "商品编号", "商品名称", "单位",
                                         "仓库", "数量", "单价", "金额", "成本", "毛利"};
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.constData());
        lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* caption = workbook_add_format(wb);
        format_set_bold(caption);
        format_set_align(caption, LXW_ALIGN_CENTER);
        format_set_pattern(caption, LXW_PATTERN_SOLID);
        format_set_bg_color(caption, qv::kCaptionFill);
        lxw_format* text = workbook_add_format(wb);
        format_set_num_format(text, "@");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format* number = workbook_add_format(wb);
        format_set_num_format(number, "#,##0.00_ ");
        for (int c = 0; c < 12; ++c) {
            worksheet_set_column(ws, c, c, 10, nullptr);
            worksheet_write_string(ws, 0, c, titles[c], caption);
        }
        lxw_row_t r = 1;
        for (const PlainRow& row : rows) {
            worksheet_write_string(ws, r, 0, row.bill.c_str(), text);
            worksheet_write_datetime(ws, r, 1, const_cast<lxw_datetime*>(&row.date), date);
            worksheet_write_string(ws, r, 2, row.client.c_str(), text);
            worksheet_write_string(ws, r, 3, row.goods.c_str(), text);
            worksheet_write_string(ws, r, 4, row.name.c_str(), text);
            worksheet_write_string(ws, r, 5, row.unit.c_str(), text);
            worksheet_write_string(ws, r, 6, row.storage.c_str(), text);
            worksheet_write_number(ws, r, 7, row.quantity, number);
            worksheet_write_number(ws, r, 8, row.price, number);
            worksheet_write_number(ws, r, 9, row.sums, number);
            worksheet_write_number(ws, r, 10, row.cost, number);
            worksheet_write_number(ws, r, 11, row.profit, number);
            ++r;
        }
        worksheet_set_selection(ws, r, 1, r, 1);
        workbook_close(wb);
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
}

QV_BENCHMARK_REPEATED(BM_ExportGrid, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_DirectXlsxwriter, kMillisecond, 1, 3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_ExportGrid", "BM_DirectXlsxwriter", 1.5}},
                              {{"BM_ExportGrid", 64, "grown_mb", "MB", qvbench::Of::Largest}});
}
