// The sales queries on 200,000 sales lines: one month of "商品销售明细"
// (about 15,000 rows) read through the query window's logic, against the
// same statement with the same values stepped by plain SQLite; and one
// month of "商品销售汇总" against its plain grouped statement.
//
//   build/bench/qv_bench_sales_query
//
// prints the processor times and the two ratios, and exits with 1 when the detail
// takes more than three times, or the summary more than 1.5 times, as long
// as the plain statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "sales_detail_set.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_queries.h"
#include "shell/query_base.h"

namespace {

// 200,000 lines, about 15,000 a month.
const qvbench::SalesShape kSales{
    .goods = 2000, .clients = 300, .bills = 20000, .lines = 200000, .days = 400, .first = QDate(2023, 1, 1)};

using qvbench::prepare;

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = QDate(2024, 1, 31), .quantityDecimals = 2, .priceDecimals = 2, .amountDecimals = 2});
    }

    // The sales issues written straight into the file: bills of ten lines
    // over 400 days from 2023-01-01.
    void fill() { qvbench::fillSalesSet(file, kSales); }
};

BenchSet* g_set = nullptr;

// January 2024: the month the window is asked for.
qv::Condition january() {
    qv::SalesConditionInput in;
    in.from = QDate(2024, 1, 1);
    in.to = QDate(2024, 1, 31);
    return qv::salesCondition(in);
}


// The window's logic: statement, bound condition, rows loaded for the grid.
void runWindow(benchmark::State& state, const qv::QueryStatement& statement) {
    qv::QueryWindowLogic q;
    q.SelectText = statement.select;
    q.OrderText = statement.order;
    q.Where = january();
    int rows = 0;
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        q.runQuery();
        rows = q.ADOQueryBill.recordCount();
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    state.counters["rows"] = rows;
}

// The same statement text and values stepped by SQLite, every value read.
void runPlain(benchmark::State& state, const qv::QueryStatement& statement) {
    qv::QueryWindowLogic q;
    q.SelectText = statement.select;
    q.OrderText = statement.order;
    q.Where = january();
    const std::string sql = q.statementText().toStdString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(g_set->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    int rows = 0;
    double checksum = 0;
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        sqlite3_stmt* s = prepare(db, sql);
        qvbench::bindNamedTexts(s, q.Where.params);
        rows = int(qvbench::stepEveryValue(s, checksum));
        sqlite3_finalize(s);
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

void BM_DetailWindow(benchmark::State& state) { runWindow(state, qv::salesDetailStatement()); }
void BM_DetailPlain(benchmark::State& state) { runPlain(state, qv::salesDetailStatement()); }
void BM_SummaryWindow(benchmark::State& state) { runWindow(state, qv::salesGoodsSummaryStatement()); }
void BM_SummaryPlain(benchmark::State& state) { runPlain(state, qv::salesGoodsSummaryStatement()); }

// Each measured five times; the ratios compare the fastest runs.
#define QV_QUERY_BENCHMARK(f)                                                                                  \
    BENCHMARK(f)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics(          \
        "min", qvbench::minimum)
QV_QUERY_BENCHMARK(BM_DetailWindow);
QV_QUERY_BENCHMARK(BM_DetailPlain);
QV_QUERY_BENCHMARK(BM_SummaryWindow);
QV_QUERY_BENCHMARK(BM_SummaryPlain);


}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_DetailWindow", "BM_DetailPlain", 3.0}, {"BM_SummaryWindow", "BM_SummaryPlain", 1.5}});
}
