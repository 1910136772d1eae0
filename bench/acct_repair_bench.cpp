// The repair of the account set ("修复数据") through the code the menu item
// runs, on 10,000 goods in 20 warehouses (200,000 stock rows, some of them
// damaged or doubled) and 1,000,000 stock-ledger rows, against the least any
// repair must do written plainly: a compacted copy, its integrity check and
// one set-based UPDATE of GoodsStock from grouped FirstStock and GsInOutDlt
// sums in one transaction.
//
//   build/bench/qv_bench_acct_repair
//
// prints both times and their ratio and exits with 1 when the repair takes
// more than three times as long.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "admin/acct_file_maintenance.h"
#include "bench_ratio.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "bench_set.h"
#include "period_data.h"

namespace {

using Clock = std::chrono::steady_clock;
// Together these give 10,000 × 20 = 200,000 goods and warehouse pairs, so a pair gets about five
// ledger rows on average.
constexpr int kGoods = 10000;
constexpr int kStorages = 20;
constexpr int kLedgerRows = 1000000;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The offsets keep the ids at one width, G100000 to G109999 and CK10 to CK29, so text order equals
// number order.
std::string goodsId(int i) { return "G" + std::to_string(100000 + i); }
std::string storageId(int i) { return "CK" + std::to_string(10 + i); }

// Writes the goods, stock rows (every 97th with wrong figures, every 1000th
// doubled), the opening stock and the ledger straight into the file.
void buildRepairData(const std::string& file) {
    sqlite3* db = qvbench::openDirect(file);
    // The loop below writes a second stock row for some pairs, so this index has to go first.
    qvbench::exec(db, "DROP INDEX ux_GoodsStock");
    // One transaction around some 1.26 million inserts; otherwise each would commit on its own.
    qvbench::exec(db, "BEGIN");
    // The fixed seed gives the same ledger on every run, which keeps runs comparable.
    std::mt19937 rng(20261214);
    {
        // Each block ends its statements' lifetime, because sqlite3_close refuses to close a
        // connection that still has unfinalized statements.
        qvbench::Statement g(db, "INSERT INTO Goods (Id, Name, LastInPrice) VALUES (?1, ?1, ?2)");
        for (int i = 0; i < kGoods; ++i) g.text(1, goodsId(i)).real(2, 1 + i % 50).run();
    }
    {
        qvbench::Statement s(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                 "VALUES (?1, ?2, ?3, 1, ?3)");
        qvbench::Statement f(db, "INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Sums) VALUES (?1, ?2, ?3, ?4)");
        int n = 0;
        for (int i = 0; i < kGoods; ++i)
            for (int k = 0; k < kStorages; ++k, ++n) {
                // n numbers the pairs as i * 20 + k: n = 97 is goods 4 in warehouse 17, so G100004
                // in CK27 starts with 12345.
                s.text(1, goodsId(i)).text(2, storageId(k)).real(3, n % 97 == 0 ? 12345 : 0).run();
                // As 1000 is a multiple of 20, the doubled rows all fall in CK10, one for every
                // 50th goods, 200 in all.
                if (n % 1000 == 0) s.text(1, goodsId(i)).text(2, storageId(k)).real(3, 1).run();
                // Opening stock costs 10 a unit, as the ledger's moves do, so a pair's right cost
                // sum is ten times its right quantity.
                if (n % 4 == 0) f.text(1, goodsId(i)).text(2, storageId(k)).real(3, 10).real(4, 100).run();
            }
    }
    {
        qvbench::Statement l(db, "INSERT INTO GsInOutDlt (Dates, BillNo, GoodsId, StorageNo, InQty, InCostSum, "
                                 "OutQty, OutCostSum, Optype) VALUES ('2024-06-01', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        for (int r = 0; r < kLedgerRows; ++r) {
            const int g = static_cast<int>(rng() % kGoods);
            const int k = static_cast<int>(rng() % kStorages);
            // Two rows in three are receipts; the side not used is bound as 0, since bindings
            // outlast a statement's reset.
            const bool in = r % 3 != 0;
            const double qty = 1 + rng() % 9;
            l.text(1, "JH" + std::to_string(r)).text(2, goodsId(g)).text(3, storageId(k))
                .real(4, in ? qty : 0).real(5, in ? qty * 10 : 0).real(6, in ? 0 : qty).real(7, in ? 0 : qty * 10)
                .text(8, in ? "进货入仓" : "销售出仓").run();
        }
    }
    qvbench::exec(db, "COMMIT");
    sqlite3_close(db);
}

// The damaged set is built once in pristine, outside Data/001, and file is the working copy that
// each iteration spoils and reset() replaces.
struct BenchSet {
    QTemporaryDir dir;
    QString acct;
    QString file;
    QString pristine;

    void open() {
        qv::setMessages(std::make_shared<qv::MessageRecorder>());
        acct = QDir(dir.path()).filePath(QStringLiteral("Data/001"));
        QDir().mkpath(acct);
        file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
        pristine = QDir(dir.path()).filePath(QStringLiteral("pristine.mdb"));
        qvbench::copyTemplate(pristine);
        const auto start = Clock::now();
        buildRepairData(pristine.toStdString());
        std::printf("data written in %.1f s\n", seconds(start));
    }
    void close() { qv::setMessages(nullptr); }
    // Every measurement starts from the same damaged set.
    void reset() const {
        // QFile::copy does not overwrite an existing file, so the old copy must go first.
        QFile::remove(file);
        QFile::copy(pristine, file);
    }
};

// Set by benchMain after open() succeeds and cleared after close(); the benchmarks may use it only
// in between.
BenchSet* g_set = nullptr;

void BM_Repair(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_set->reset();
        state.ResumeTiming();
        const auto start = Clock::now();
        qv::AcctFileMaintenance m(g_set->acct);
        if (m.compact() != qv::AcctFileMaintenance::Result::Done) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the compaction failed");
            break;
        }
        qv::Database db;
        db.open(g_set->file);
        qv::repairGoodsStock(db, 2);
        // Closed before the time is taken, so the cost of closing counts, as it does in BM_Plain.
        db.close();
        state.SetIterationTime(seconds(start));
    }
}

void BM_Plain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_set->reset();
        state.ResumeTiming();
        const auto start = Clock::now();
        const std::string copy = (g_set->acct + QStringLiteral("/plain.mdb")).toStdString();
        // VACUUM INTO fails when its target exists and is not empty.
        std::remove(copy.c_str());
        sqlite3* src = qvbench::openDirect(g_set->file.toStdString());
        qvbench::exec(src, ("VACUUM INTO '" + copy + "'").c_str());
        sqlite3_close(src);
        sqlite3* db = qvbench::openDirect(copy);
        // Run for its cost alone; the rows it returns are not read.
        qvbench::exec(db, "PRAGMA integrity_check");
        qvbench::exec(db, "BEGIN");
        // SUM over no rows is NULL, so IFNULL lets a pair without opening stock or moves count as
        // 0. With opening stock 10, receipts 5 and issues 3, Quantity becomes 12 and CostSum 120.
        qvbench::exec(db,
                      "UPDATE GoodsStock SET "
                      " Quantity = IFNULL((SELECT SUM(Quantity) FROM FirstStock f WHERE f.GoodsId = GoodsStock.GoodsId "
                      "   AND f.StorageNo = GoodsStock.StorageNo), 0) "
                      " + IFNULL((SELECT SUM(InQty) - SUM(OutQty) FROM GsInOutDlt l WHERE l.GoodsId = GoodsStock.GoodsId "
                      "   AND l.StorageNo = GoodsStock.StorageNo), 0), "
                      " CostSum = IFNULL((SELECT SUM(Sums) FROM FirstStock f WHERE f.GoodsId = GoodsStock.GoodsId "
                      "   AND f.StorageNo = GoodsStock.StorageNo), 0) "
                      " + IFNULL((SELECT SUM(InCostSum) - SUM(OutCostSum) FROM GsInOutDlt l "
                      "   WHERE l.GoodsId = GoodsStock.GoodsId AND l.StorageNo = GoodsStock.StorageNo), 0)");
        qvbench::exec(db, "COMMIT");
        sqlite3_close(db);
        std::remove(copy.c_str());
        state.SetIterationTime(seconds(start));
    }
}

BENCHMARK(BM_Repair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Plain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// The names must match the benchmark functions, as the reporter keeps times by function name.
// Times of 6,000 and 2,500 ms give a ratio of 2.4 and exit code 0.
int main(int argc, char** argv) { return qvbench::benchMain(argc, argv, g_set, {{"BM_Repair", "BM_Plain", 3.0}}); }

