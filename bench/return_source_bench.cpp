// The returns' bill chooser on 200,000 stored receipt lines (5,000 receipts
// of 40 lines over 250 days): the business month's list and a search by
// goods, each through the chooser's query against the same rows read by one
// plain SQLite statement on the tables.
//
//   build/bench/qv_bench_return_source
//
// prints the processor times and the two ratios, and exits with 1 when one
// is above 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/return_source.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace {

// 5,000 bills over 250 days make 20 a day when spread evenly, so the six days of September 2024
// that get searched hold about 120 bills.
constexpr int kGoods = 3000;
constexpr int kSuppliers = 200;
constexpr int kBills = 5000;
constexpr int kLinesPerBill = 40;
constexpr int kDays = 250;
const QDate kStart(2024, 1, 1);
const QDate kWork = kStart.addDays(kDays - 1);  // 2024-09-06
// The lines draw goods numbers from 0 to kGoods - 1, so 1234 must stay below kGoods for the goods
// search to have lines to find. Each goods item averages about 67 of the 200,000 lines.
const char* kGoodsSought = "G01234";

using qvbench::exec;
using qvbench::prepare;
using qvbench::Statement;
constexpr auto code = &qvbench::numbered;

// Builds the account set that the chooser and the plain statement both read. The order in open()
// matters: the template supplies the tables, fill() writes them through its own SQLite connection
// and closes it, and only then does the session open on the finished rows, with kWork as its
// business day.
struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = kWork});
    }

    // The warehouses, the goods and the suppliers.
    static void writeMasters(sqlite3* db) {
        exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W01', '一号仓'), ('W02', '二号仓')");
        Statement g(db, "INSERT INTO Goods (Id, Name, Unit) VALUES (?1, ?2, '个')");
        qvbench::insertNumbered(g, kGoods, "G", 5, "商品");
        Statement c(db, "INSERT INTO Client (Id, Name, IsSupplier) VALUES (?1, ?2, 1)");
        qvbench::insertNumbered(c, kSuppliers, "S", 4, "供应商");
    }

    void fill() {
        sqlite3* db = qvbench::openFile(file);
        // One transaction covers all the inserts; without it SQLite would commit each of the
        // 200,000 lines on its own.
        exec(db, "BEGIN");
        writeMasters(db);
        {
            // The fixed seed repeats the same rows every run. All three distributions share this
            // generator, so adding, dropping or reordering a draw changes every value after it.
            std::mt19937 rng(11);
            std::uniform_int_distribution<int> goods(0, kGoods - 1), supplier(0, kSuppliers - 1), qty(1, 30);
            Statement m(db, "INSERT INTO GoodsIn (BillNo, Dates, Supplier, OriginalNo, TotalSum, isRk) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, 1)");
            Statement l(db, "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                            "VALUES (?1, ?2, ?3, 'W01', ?4, ?5, ?6)");
            for (int b = 0; b < kBills; ++b) {
                const qvbench::SpreadBill bill("JH", kStart, b, kBills, kDays);
                double total = 0;
                for (int i = 0; i < kLinesPerBill; ++i) {
                    const int gi = goods(rng);
                    // The price follows from the goods number and lies between 1 and 50: goods
                    // 1234 gives 1 + 34 = 35, so a quantity of 3 adds 105 to the total.
                    const double q = qty(rng), price = 1 + gi % 50;
                    total += q * price;
                    l.text(1, bill.no).integer(2, i + 1).text(3, code("G", gi, 5)).real(4, q).real(5, price)
                        .real(6, q * price).run();
                }
                // The master row comes after its lines because only then is the total known.
                m.text(1, bill.no).text(2, bill.date).text(3, code("S", supplier(rng), 4)).text(4, code("T", b, 6))
                    .real(5, total).run();
            }
        }
        exec(db, "COMMIT");
        // Gathers the planner's statistics once all rows are in, so that query plans rest on the
        // filled tables.
        exec(db, "ANALYZE");
        sqlite3_close(db);
    }
};

// runPlain() takes the file's path through this pointer, so it must be set before the benchmarks
// run.
BenchSet* g_set = nullptr;

// Both sides of a ratio take their search from here, so they cover the same range: 2024-09-01 to
// 2024-09-06.
qv::ReturnSourceSearch search(bool byGoods) {
    qv::ReturnSourceSearch s;
    s.from = QDate(kWork.year(), kWork.month(), 1);
    s.to = kWork;
    if (byGoods) {
        s.goodsText = QString::fromLatin1(kGoodsSought);
        s.goodsCode = s.goodsText;
    }
    return s;
}

// The query object and the search are made before the loop, so only the bills() call is timed. The
// row count is reported to be compared with that of runPlain().
void runChooser(benchmark::State& state, bool byGoods) {
    qv::ReturnSourceQuery q(qv::db(), qv::ReturnSourceKind::PurchaseReceipts);
    const qv::ReturnSourceSearch s = search(byGoods);
    size_t rows = 0;
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        rows = q.bills(s).size();
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    state.counters["rows"] = double(rows);
}

// The same bills read straight from the tables.
void runPlain(benchmark::State& state, bool byGoods) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(g_set->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the account set");
        return;
    }
    // The join yields one row per receipt line, 40 for a bill, and DISTINCT folds them back into
    // one. Dates compare correctly as text because yyyy-MM-dd sorts by time. The LEFT JOIN keeps a
    // bill whose supplier has no Client row.
    std::string sql = "SELECT DISTINCT m.Dates, m.BillNo, m.Supplier, p.Name, m.TotalSum, m.OriginalNo "
                      "FROM DetailGsIn a JOIN GoodsIn m ON m.BillNo = a.BillNo LEFT JOIN Client p ON p.Id = m.Supplier "
                      "WHERE m.Dates >= ?1 AND m.Dates <= ?2";
    // ?3 and ?4 exist only in this form of the statement, which is why they are bound under the
    // same condition below.
    if (byGoods) sql += " AND (a.GoodsId = ?3 OR a.GoodsId LIKE ?4 ESCAPE '\\')";
    sql += " ORDER BY m.BillNo DESC";
    const qv::ReturnSourceSearch s = search(byGoods);
    const std::string from = s.from.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string to = s.to.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string like = std::string("%") + kGoodsSought + "%";
    int rows = 0;
    double checksum = 0;
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        // Preparing, binding and finalizing fall inside the timed span, so each iteration pays for
        // the whole statement and not just for its steps.
        sqlite3_stmt* st = prepare(db, sql);
        sqlite3_bind_text(st, 1, from.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, to.c_str(), -1, SQLITE_TRANSIENT);
        if (byGoods) {
            sqlite3_bind_text(st, 3, kGoodsSought, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, like.c_str(), -1, SQLITE_TRANSIENT);
        }
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Reads all six selected columns, so the cost of fetching them is counted; the bound
            // must follow the SELECT list.
            for (int c = 0; c < 6; ++c) checksum += sqlite3_column_bytes(st, c);
        }
        sqlite3_finalize(st);
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

void BM_MonthChooser(benchmark::State& state) { runChooser(state, false); }
void BM_MonthPlain(benchmark::State& state) { runPlain(state, false); }
void BM_GoodsChooser(benchmark::State& state) { runChooser(state, true); }
void BM_GoodsPlain(benchmark::State& state) { runPlain(state, true); }

// UseManualTime makes the library use the thread times passed to SetIterationTime. The minimum of
// five repetitions is the figure least disturbed by other load.
#define QV_CHOOSER_BENCHMARK(f)                                                                                \
    BENCHMARK(f)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics(          \
        "min", qvbench::minimum)
QV_CHOOSER_BENCHMARK(BM_MonthChooser);
QV_CHOOSER_BENCHMARK(BM_MonthPlain);
QV_CHOOSER_BENCHMARK(BM_GoodsChooser);
QV_CHOOSER_BENCHMARK(BM_GoodsPlain);

}  // namespace

// The pairs name the benchmarks by their function names as strings, so renaming a function means
// changing its string here too.
int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_MonthChooser", "BM_MonthPlain", 2.0}, {"BM_GoodsChooser", "BM_GoodsPlain", 2.0}});
}
