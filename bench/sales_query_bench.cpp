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

constexpr auto exec = &qvbench::sqlExec;
constexpr auto prepare = &qvbench::sqlPrepare;
constexpr auto code = &qvbench::numbered;

struct BenchSet {
    QTemporaryDir dir;
    QString file;

    void open() {
        const QString acct = qvbench::copyAccountSet(dir.path(), file);
        fill();

        qv::setMessages(std::make_shared<qv::MessageRecorder>());
        auto& s = qv::session();
        s.WorkDate = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
        s.QuantityDecimals = 2;
        s.PriceDecimals = 2;
        s.AmountDecimals = 2;
        s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
        qv::DMData().open(acct);
    }

    // The sales issues written straight into the file: bills of ten lines
    // over 400 days from 2023-01-01.
    void fill() {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the set");
        exec(db, "BEGIN");
        exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W01', '一号仓'), ('W02', '二号仓')");
        exec(db, "INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三'), ('E02', '李四'), ('E03', '王五')");
        sqlite3_stmt* g = prepare(db, "INSERT INTO Goods (Id, Name, Unit, Model, Standard, Brand, Factory, SortCode, "
                                      "Barcode) VALUES (?1, ?2, '个', 'M', 'S', 'B', 'F', ?3, ?4)");
        for (int i = 0; i < kGoods; ++i) {
            const std::string id = code("G", i, 5);
            const std::string name = "商品" + std::to_string(i);
            const std::string sort = code("0", 1 + i % 9, 1) + code("", i % 7, 2);
            const std::string bar = code("69", i, 8);
            sqlite3_bind_text(g, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 4, bar.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(g);
            sqlite3_reset(g);
        }
        sqlite3_finalize(g);
        sqlite3_stmt* c = prepare(db, "INSERT INTO Client (Id, Name, SortCode, IsClient) VALUES (?1, ?2, '01', 1)");
        for (int i = 0; i < kClients; ++i) {
            const std::string id = code("C", i, 4);
            const std::string name = "客户" + std::to_string(i);
            sqlite3_bind_text(c, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(c, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(c);
            sqlite3_reset(c);
        }
        sqlite3_finalize(c);

        std::mt19937 rng(7);
        std::uniform_int_distribution<int> goods(0, kGoods - 1), client(0, kClients - 1), qty(1, 20);
        sqlite3_stmt* m = prepare(db, "INSERT INTO GoodsOut (BillNo, Dates, Operator, Operationer, Department, Client, "
                                      "TotalSum, isRk) VALUES (?1, ?2, 'admin', ?3, ?4, ?5, ?6, 1)");
        sqlite3_stmt* l = prepare(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
                                      "Sums, CostPrice, CostSum, TaxSums) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)");
        const QDate start(2023, 1, 1);
        for (int b = 0; b < kBills; ++b) {
            const QDate day = start.addDays(b * kDays / kBills);
            const std::string no = "XS" + day.toString(QStringLiteral("yyMMdd")).toStdString() + code("", b, 5);
            const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            double total = 0;
            for (int i = 0; i < kLinesPerBill; ++i) {
                const int gi = goods(rng);
                const double q = qty(rng), price = 1 + gi % 90, sums = q * price;
                total += sums;
                const std::string gid = code("G", gi, 5);
                sqlite3_bind_text(l, 1, no.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(l, 2, i + 1);
                sqlite3_bind_text(l, 3, gid.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(l, 4, (gi % 2) ? "W01" : "W02", -1, SQLITE_STATIC);
                sqlite3_bind_double(l, 5, q);
                sqlite3_bind_double(l, 6, price);
                sqlite3_bind_double(l, 7, sums);
                sqlite3_bind_double(l, 8, price * 0.7);
                sqlite3_bind_double(l, 9, sums * 0.7);
                sqlite3_step(l);
                sqlite3_reset(l);
            }
            const std::string cl = code("C", client(rng), 4);
            const char* clerk = b % 3 == 0 ? "E01" : b % 3 == 1 ? "E02" : "E03";
            sqlite3_bind_text(m, 1, no.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m, 3, clerk, -1, SQLITE_STATIC);
            sqlite3_bind_text(m, 4, b % 2 ? "销售一部" : "销售二部", -1, SQLITE_STATIC);
            sqlite3_bind_text(m, 5, cl.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(m, 6, total);
            sqlite3_step(m);
            sqlite3_reset(m);
        }
        sqlite3_finalize(m);
        sqlite3_finalize(l);
        exec(db, "COMMIT");
        exec(db, "ANALYZE");
        sqlite3_close(db);
    }

    void close() {
        qv::DMData().close();
        qv::setMessages(nullptr);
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
        for (auto it = q.Where.params.cbegin(); it != q.Where.params.cend(); ++it) {
            const std::string name = ":" + it.key().toStdString();
            const std::string value = it.value().toString().toStdString();
            sqlite3_bind_text(s, sqlite3_bind_parameter_index(s, name.c_str()), value.c_str(), -1, SQLITE_TRANSIENT);
        }
        rows = 0;
        const int columns = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    checksum += sqlite3_column_double(s, c);
                    break;
                case SQLITE_TEXT:
                    checksum += sqlite3_column_bytes(s, c);
                    break;
                default:
                    break;
                }
            }
        }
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
