// The grid printer over 100,000 rows of 12 columns, two span pages wide:
// reading the rows, laying the columns and pages out and preparing every
// page; and the RTF export of the same rows. Each against reading the rows
// by one plain SQLite statement and formatting their cell texts once per
// span page (at most 4 times).
//
//   build/bench/qv_bench_grid_printer
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_sql.h"
#include "components/report/grid_printer.h"
#include "foundation/database.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 12;

using qvbench::exec;

struct BenchSet {
    QTemporaryDir dir;
    QString file;
    QString sql;

    void open() {
        file = QDir(dir.path()).filePath(QStringLiteral("grid.db"));
        sqlite3* db = qvbench::openFile(file);
        std::string create = "CREATE TABLE T (";
        for (int c = 0; c < kColumns; ++c) create += (c ? ", c" : "c") + std::to_string(c) + (c % 3 == 0 ? " TEXT" : " REAL");
        exec(db, (create + ")").c_str());
        exec(db, "BEGIN");
        std::string insert = "INSERT INTO T VALUES (";
        for (int c = 0; c < kColumns; ++c) insert += c ? ", ?" : "?";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                if (c % 3 == 0) {
                    const std::string t = "商品" + std::to_string(r * 7 + c);
                    sqlite3_bind_text(st, c + 1, t.c_str(), -1, SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(st, c + 1, r * 1.25 + c);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(db, "COMMIT");
        sqlite3_close(db);
        sql = QStringLiteral("SELECT * FROM T ORDER BY rowid");
    }
    void close() {}
};

BenchSet* g_set = nullptr;

// Twelve columns of 110 pixels: two span pages of an A4 page turned sideways.
QList<qv::report::GridPrintColumn> columns() {
    QList<qv::report::GridPrintColumn> out;
    for (int c = 0; c < kColumns; ++c)
        out << qv::report::GridPrintColumn{QStringLiteral("c%1").arg(c), QStringLiteral("列%1").arg(c), 110, true,
                                           c % 3 ? qv::report::HAlign::Right : qv::report::HAlign::Left};
    return out;
}

qv::report::ReportDataset readRows() {
    qv::Database db;
    db.open(g_set->file);
    return qv::report::ReportDataset::fromQuery(db, QStringLiteral("T"), g_set->sql);
}

void BM_GridPrinterPages(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qv::report::TWZPrintGrid printer;
        if (!printer.BuildReport(readRows(), columns())) throw std::runtime_error("nothing built");
        if (printer.SpanPageCount() != 2) throw std::runtime_error("not two span pages");
        qv::report::PreparedPage page;
        int percent = 0, pages = 0;
        while (printer.NextPage(page, percent)) ++pages;
        benchmark::DoNotOptimize(pages);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_GridPrinterRtf(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qv::report::TWZPrintGrid printer;
        printer.ExportToRTF(QDir(g_set->dir.path()).filePath(QStringLiteral("grid.rtf")), readRows(), columns());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The same rows read by one statement, every cell's text formatted once per
// span page.
void BM_PlainRowsFormatted(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        sqlite3_open(g_set->file.toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM T ORDER BY rowid", -1, &st, nullptr);
        QList<QVariantList> rows;
        rows.reserve(kRows);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < kColumns; ++c)
                row << (sqlite3_column_type(st, c) == SQLITE_TEXT
                            ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))))
                            : QVariant(sqlite3_column_double(st, c)));
            rows << row;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        qsizetype length = 0;
        for (int span = 0; span < 2; ++span)
            for (const QVariantList& row : rows)
                for (int c = span * kColumns / 2; c < (span + 1) * kColumns / 2; ++c)
                    length += (row[c].typeId() == QMetaType::Double ? QString::number(row[c].toDouble(), 'g', 15)
                                                                     : row[c].toString())
                                  .size();
        benchmark::DoNotOptimize(length);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

BENCHMARK(BM_GridPrinterPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GridPrinterRtf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainRowsFormatted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_GridPrinterPages", "BM_PlainRowsFormatted", 4.0},
                               {"BM_GridPrinterRtf", "BM_PlainRowsFormatted", 4.0}});
}
