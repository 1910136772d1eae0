// The stock distribution cross table on 10,000 goods in 20 warehouses
// (200,000 stock rows): the whole build through the program's code, the
// window's memory table filled, against one plain SQLite select of the same
// stock rows with their warehouse names, ordered by goods, every value read.
//
//   build/bench/qv_bench_stock_distribution
//
// prints the processor times and the ratio, and exits with 1 when the build
// takes more than three times as long as the plain select.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "components/memtable/mem_table.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/stock/stock_distribution.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kStorages = 20;

using qvbench::exec;
using qvbench::prepare;
using qvbench::Statement;
constexpr auto code = &qvbench::numbered;

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = QDate(2024, 1, 31)});
    }

    // Every goods in every warehouse, written straight into the file.
    void fill() {
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        {
            Statement w(db, "INSERT INTO Storage (Id, Name) VALUES (?1, ?2)");
            qvbench::insertNumbered(w, kStorages, "W", 2, "仓库");
            Statement g(db, "INSERT INTO Goods (Id, Name, Unit, Model, Standard, SortCode) "
                            "VALUES (?1, ?2, '个', 'M', 'S', '01')");
            Statement s(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                            "VALUES (?1, ?2, ?3, 2, ?4)");
            for (int i = 0; i < kGoods; ++i) {
                const std::string id = code("G", i, 5);
                g.text(1, id).text(2, "商品" + std::to_string(i)).run();
                for (int k = 0; k < kStorages; ++k) {
                    const double qty = (i + k) % 50;
                    s.text(1, id).text(2, code("W", k, 2)).real(3, qty).real(4, qty * 2).run();
                }
            }
        }
        exec(db, "COMMIT");
        exec(db, "ANALYZE");
        sqlite3_close(db);
    }
};

BenchSet* g_set = nullptr;

// As the window builds: its memory table defined once when it opens, then
// each run reads the stock and refills the table.
void BM_DistributionBuild(benchmark::State& state) {
    const QStringList columns = qv::StockDistribution::columnsOf(qv::db());
    qv::TWzMemTable table;
    qv::StockDistribution::defineTable(table, columns);
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        qv::StockDistribution::buildTable(qv::db(), table, columns, {});
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    if (table.recordCount() != kGoods || table.fieldCount() != 5 + 2 * kStorages + 2)
        state.SkipWithError("the table does not hold every goods");
    state.counters["lines"] = table.recordCount();
}

void BM_DistributionPlain(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(g_set->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    int rows = 0;
    double checksum = 0;
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        sqlite3_stmt* s = prepare(db, "SELECT s.GoodsId, w.Name, s.Quantity, s.CostSum FROM GoodsStock s "
                                      "LEFT JOIN Storage w ON w.Id = s.StorageNo ORDER BY s.GoodsId");
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            checksum += sqlite3_column_bytes(s, 0) + sqlite3_column_bytes(s, 1) + sqlite3_column_double(s, 2) +
                        sqlite3_column_double(s, 3);
        }
        sqlite3_finalize(s);
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

#define QV_DISTRIBUTION_BENCHMARK(f)                                                                          \
    BENCHMARK(f)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics(          \
        "min", qvbench::minimum)
QV_DISTRIBUTION_BENCHMARK(BM_DistributionBuild);
QV_DISTRIBUTION_BENCHMARK(BM_DistributionPlain);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_DistributionBuild", "BM_DistributionPlain", 3.0}});
}
