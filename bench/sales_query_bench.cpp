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
#include <random>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_queries.h"
#include "shell/query_base.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kClients = 300;
constexpr int kBills = 20000;
constexpr int kLinesPerBill = 10;  // 200,000 lines
constexpr int kDays = 400;         // about 15,000 lines a month

using qvbench::exec;
using qvbench::prepare;
using qvbench::Statement;
constexpr auto code = &qvbench::numbered;

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = QDate(2024, 1, 31), .quantityDecimals = 2, .priceDecimals = 2, .amountDecimals = 2});
    }

    // The sales issues written straight into the file: bills of ten lines
    // over 400 days from 2023-01-01.
    void fill() {
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W01', '一号仓'), ('W02', '二号仓')");
        exec(db, "INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三'), ('E02', '李四'), ('E03', '王五')");
        {
            Statement c(db, "INSERT INTO Client (Id, Name, SortCode, IsClient) VALUES (?1, ?2, '01', 1)");
            qvbench::insertNumbered(c, kClients, "C", 4, "客户");
            Statement g(db, "INSERT INTO Goods (Id, Name, Unit, Model, Standard, Brand, Factory, SortCode, Barcode) "
                            "VALUES (?1, ?2, '个', 'M', 'S', 'B', 'F', ?3, ?4)");
            for (int i = 0; i < kGoods; ++i)
                g.text(1, code("G", i, 5)).text(2, "商品" + std::to_string(i))
                    .text(3, code("0", 1 + i % 9, 1) + code("", i % 7, 2)).text(4, code("69", i, 8)).run();

            Statement m(db, "INSERT INTO GoodsOut (BillNo, Dates, Operator, Operationer, Department, Client, TotalSum, "
                            "isRk) VALUES (?1, ?2, 'admin', ?3, ?4, ?5, ?6, 1)");
            Statement l(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, "
                            "CostPrice, CostSum, TaxSums) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)");
            // The bills' goods, clients and quantities drawn in a fixed order.
            std::mt19937 rng(7);
            std::uniform_int_distribution<int> goods(0, kGoods - 1), client(0, kClients - 1), qty(1, 20);
            for (int b = 0; b < kBills; ++b) {
                const qvbench::SpreadBill bill("XS", QDate(2023, 1, 1), b, kBills, kDays);
                double total = 0;
                for (int i = 0; i < kLinesPerBill; ++i) {
                    const int gi = goods(rng);
                    const double q = qty(rng), price = 1 + gi % 90, sums = q * price;
                    total += sums;
                    l.text(1, bill.no).integer(2, i + 1).text(3, code("G", gi, 5)).text(4, gi % 2 ? "W01" : "W02")
                        .real(5, q).real(6, price).real(7, sums).real(8, price * 0.7).real(9, sums * 0.7).run();
                }
                m.text(1, bill.no).text(2, bill.date).text(3, b % 3 == 0 ? "E01" : b % 3 == 1 ? "E02" : "E03")
                    .text(4, b % 2 ? "销售一部" : "销售二部")
                    .text(5, code("C", client(rng), 4)).real(6, total).run();
            }
        }
        exec(db, "COMMIT");
        exec(db, "ANALYZE");
        sqlite3_close(db);
    }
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
