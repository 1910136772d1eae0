// The moving-average cost repair on sets shaped as a shop's years of data:
// one warehouse, receipts first, then issues whose cost is stale (every
// goods' moves spread over the whole ledger):
//
//   build/bench/qv_bench_cost_repair
//
// - a small set (100 goods, 150 moves each: 15,000 moves) and a large one
//   (1,000 goods, 1,000 moves each: 1,000,000 moves), each written in three
//   ways: in date order; as shops write their ledgers, with a tenth of the
//   receipt documents posted late, dated up to three weeks before documents
//   written before them (every goods holds back-dated rows); and with that
//   tenth of the receipt documents loaded after every other document, at
//   their own dates, before every issue (every goods' late receipts at the
//   end of the file, so that most rows are read before their turn);
// - on each of the six, the repair of every goods in one transaction
//   (committed), with the process's peak resident memory during it, and, in
//   the same run, one ordered read of the same ledger rows, goods by goods
//   as one pair's walk reads them, with the document line of each issue
//   found as the walk finds it, by plain SQLite; times per move. The same
//   read in the order of the file is shown beside them at 1,000,000 moves;
// - on the date-ordered sets, the repair pair by pair as the ledger
//   window's button runs it, one transaction and commit per goods, for a
//   sample of goods; the mean time per goods and the mean commit
//   (commit_ms), beside the same reads and writes of the same goods as
//   plain statements, one commit per goods, through the program's file
//   layer and (shown, no limit) through SQLite's own.
//
// Limits, on each shape: at 1,000,000 moves the repair of every goods takes
// at most 1.5 times the ordered read and at most 1.3 times its own time per
// move at 15,000 moves, and the peak resident memory during it is at most
// 300 MiB. Pair by pair at 1,000,000 moves the whole repair of a goods and
// its mean commit each take at most 1.5 times those of the plain
// statements (the commit is the disk's write and sync of the goods' pages).
// Each ratio is taken within one repetition, against its own reference run
// just before it (the ordered read, the small set's repair, the plain
// statements on the same goods), and the best of three repetitions is held
// to the limit, so that figures of separate runs that met different loads
// are never compared. The repair of every goods and what it is compared
// with work from memory (the page cache), the repair waiting for the disk
// only for its commit's sync: they are compared by processor time, which a
// machine busy with other work does not stretch (their times by the clock
// are shown beside it). Goods by goods, where the commit is the disk's
// write and sync, the clock is compared.
// Prints the times and ratios; exits with 1 when one is over its limit.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "queries/stock/cost_repair.h"

namespace {

using qvbench::exec;
using qvbench::Statement;

std::string goodsCode(int i) { return qvbench::numbered("G", i, 4); }

// How a set's late receipt documents (a tenth of them) were posted.
enum class Posting {
    InDateOrder,  // none late: the file in the order the moves happened
    BackDated,    // in their place, dated up to three weeks before the
                  // documents written before them, as a shop's late postings are
    AtTheEnd,     // loaded after every other document, at their own dates
                  // (before every issue): every goods' late receipts at the
                  // end of the file
};

// One generated set: `goods` goods with `moves` moves each.
struct Shape {
    const char* code;  // the account-set folder
    int goods;
    int moves;
    Posting posting = Posting::InDateOrder;
    long total() const { return long(goods) * moves; }
};
const Shape kSmall{"001", 100, 150};
const Shape kLarge{"002", 1000, 1000};
const Shape kSmallBackDated{"003", 100, 150, Posting::BackDated};
const Shape kLargeBackDated{"004", 1000, 1000, Posting::BackDated};
const Shape kSmallLateAtEnd{"005", 100, 150, Posting::AtTheEnd};
const Shape kLargeLateAtEnd{"006", 1000, 1000, Posting::AtTheEnd};

// Receipts in the first half of the year at document cost, then issues of
// at most the stock at a cost of 0, each with its sales issue line (bills of
// ten lines), in date order across all goods but for the late receipt
// documents (their own generator, so that the moves are the same in every
// shape).
void fill(sqlite3* db, const Shape& shape) {
    exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W1', '仓库')");
    Statement goods(db, "INSERT INTO Goods (Id, Name, Unit, GsProp) VALUES (?1, ?2, '个', '库存商品')");
    Statement stock(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, LastInPrice) "
                        "VALUES (?1, 'W1', 0, 0, 0, 1)");
    for (int g = 0; g < shape.goods; ++g) {
        goods.text(1, goodsCode(g)).text(2, "商品" + std::to_string(g)).run();
        stock.text(1, goodsCode(g)).run();
    }
    Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, Inprice, "
                         "InCostSum, OutQty, OutPrice, OutCostSum, Brief) VALUES (?1, ?2, ?3, ?4, ?5, 'W1', ?6, ?7, ?8, "
                         "?9, 0, 0, '')");
    Statement line(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, CostPrice, "
                       "CostSum) VALUES (?1, ?2, ?3, 'W1', ?4, 10, ?5, 0, 0)");
    // A receipt row, written at once or kept for the end of the file.
    struct Receipt {
        std::string date, bill, goods;
        int item;
        double qty, price;
        void write(Statement& ledger) const {
            ledger.text(1, date).text(2, bill).integer(3, item).text(4, "进货入仓").text(5, goods);
            ledger.real(6, qty).real(7, price).real(8, qv::RoundTo(2, qty * price)).real(9, 0).run();
        }
    };
    std::vector<Receipt> atTheEnd;
    std::vector<double> held(size_t(shape.goods), 0);
    std::mt19937 rng(7), late(82);
    const QDate start(2024, 1, 1);
    for (int k = 0; k < shape.moves; ++k) {
        const bool receipt = k < shape.moves / 2;
        const QDate day = start.addDays(qint64(k) * 360 / shape.moves);
        std::string date;
        bool lateDocument = false;
        for (int g = 0; g < shape.goods; ++g) {
            if (g % 10 == 0) {
                lateDocument = shape.posting != Posting::InDateOrder && receipt && late() % 10 == 0;
                const int back = lateDocument && shape.posting == Posting::BackDated ? int(1 + late() % 21) : 0;
                date = day.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            }
            const std::string bill = qvbench::numbered(receipt ? "JH" : "XS", k * 1000 + g / 10, 9);
            const int item = g % 10 + 1;
            const std::string gc = goodsCode(g);
            double qty = 1 + rng() % 20;
            if (receipt) {
                const Receipt r{date, bill, gc, item, qty, 0.5 + (rng() % 400) / 100.0};
                if (lateDocument && shape.posting == Posting::AtTheEnd)
                    atTheEnd.push_back(r);
                else
                    r.write(ledger);
                held[size_t(g)] += qty;
            } else {
                qty = std::min(qty, held[size_t(g)]);
                held[size_t(g)] -= qty;
                ledger.text(1, date).text(2, bill).integer(3, item).text(4, "销售出仓").text(5, gc);
                ledger.real(6, 0).real(7, 0).real(8, 0).real(9, qty).run();
                line.text(1, bill).integer(2, item).text(3, gc).real(4, qty).real(5, qty * 10).run();
            }
        }
    }
    for (const Receipt& r : atTheEnd) r.write(ledger);
}

// The sets, each written when a benchmark first asks for it (a run of some
// of the benchmarks writes only the sets they use).
struct BenchSet {
    QTemporaryDir dir;
    std::map<const Shape*, QString> files;  // the sets' database files

    void open() { qvbench::startSession(qvbench::documentSession(QDate(2024, 12, 31))); }
    void close() { qvbench::closeSession(); }

    // The set in `file` as the program's connection, its issues' costs
    // made stale again (untimed) so that a repair rewrites every one.
    static void openStale(const QString& file) {
        qv::DMData().close();
        qv::DMData().open(QFileInfo(file).absolutePath());
        qv::Database& db = qv::db();
        qv::Transaction t(db);
        db.execute(QStringLiteral("UPDATE GsInOutDlt SET OutCostSum = 0, OutPrice = 0 WHERE OutQty <> 0"));
        db.execute(QStringLiteral("UPDATE DetailGsO SET CostSum = 0, CostPrice = 0"));
        t.commit();
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString& fileOf(const Shape& s) {
        QString& file = files[&s];
        if (file.isEmpty()) {
            QString written;
            qvbench::copyAccountSet(dir.path(), written, QString::fromLatin1(s.code));
            sqlite3* db = qvbench::openFile(written);
            exec(db, "BEGIN");
            fill(db, s);
            exec(db, "COMMIT");
            sqlite3_close(db);
            file = written;
        }
        return file;
    }
};

BenchSet* g_set = nullptr;

void repairAll(const Shape& shape) {
    qv::Database& db = qv::db();
    qv::Transaction t(db);
    QList<qv::CostRepair::StockPair> pairs;
    for (int g = 0; g < shape.goods; ++g) pairs.append({QString::fromStdString(goodsCode(g)), QStringLiteral("W1")});
    qv::CostRepair(db).repair(pairs);
    t.commit();
}

// The process's resident memory in MiB, as /proc/self/status gives it:
// `field` "VmRSS" for now, "VmHWM" for its peak since the last reset.
double residentMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024;
    return 0;
}

// The peak resident memory of a part of the run: what the allocator holds
// unused is given back first, and the peak starts again from what is
// resident then (Linux's reset of the peak, written to clear_refs).
class PeakMemory {
public:
    PeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = residentMiB("VmRSS");
    }
    // The peak since the start, and its rise over the start.
    double peak() const { return residentMiB("VmHWM"); }
    double rise() const { return peak() - start_; }

private:
    double start_ = 0;
};

// One ordered read of the same rows as the repair reads, with every column
// the walk reads (in the order of the file also the goods and warehouse each
// row belongs to), by plain SQLite; its time, and how many rows it read.
struct Read {
    double seconds = 0;
    double cpuSeconds = 0;  // the thread's processor time
    long rows = 0;
};
Read readOnce(sqlite3* db, bool inFileOrder) {
    Statement s(db, "SELECT Id, BillNo, ItemIndex, OpType, InQty, Inprice, InCostSum, OutQty, OutPrice, OutCostSum, " +
                        qv::CostRepair::lineColumn().toStdString() +
                        (inFileOrder ? ", GoodsId, StorageNo FROM GsInOutDlt WHERE StorageNo = 'W1' ORDER BY Id"
                                     : " FROM GsInOutDlt WHERE StorageNo = 'W1' ORDER BY GoodsId, StorageNo, Dates, Id"));
    Read r;
    const double cpuStart = qvbench::threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    while (s.step()) {
        benchmark::DoNotOptimize(s.text(1));
        benchmark::DoNotOptimize(s.text(3));
        if (inFileOrder) benchmark::DoNotOptimize(s.text(11) + s.text(12));
        sum += s.real(4) + s.real(5) + s.real(6) + s.real(7) + s.real(8) + s.real(9) + s.real(10) +
               double(s.integer(0) + s.integer(2));
        ++r.rows;
    }
    benchmark::DoNotOptimize(sum);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpuSeconds = qvbench::threadSeconds() - cpuStart;
    return r;
}

// The ordered read of the shape's rows, goods by goods.
Read orderedRead(const Shape& shape) {
    sqlite3* db = qvbench::openDirect(g_set->fileOf(shape));
    const Read r = readOnce(db, false);
    sqlite3_close(db);
    return r;
}

// The repair of every goods of a set made stale (untimed), in one
// transaction: its time and its processor time.
struct Repair {
    double seconds = 0;
    double cpuSeconds = 0;
};
Repair timedRepairAll(const Shape& shape) {
    Repair r;
    const double cpuStart = qvbench::threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    repairAll(shape);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpuSeconds = qvbench::threadSeconds() - cpuStart;
    return r;
}

// Every goods in one transaction; the time per move, and the process's
// peak resident memory during the repair (peak_mib, with the connection's
// page cache filled by the preparation) and its rise over the start
// (rise_mib). Each repetition is compared with what it is limited against,
// run just before it: the ordered read of the same rows and, given `small`,
// the repair of the small set of the same shape. They are compared by the
// processor time of the thread (cpu_vs_read, cpu_vs_small): a machine busy
// with other work delays each by how long it waits for its turn, not by
// what it does. Their times by the clock are compared beside them
// (vs_read, vs_small), no limit.
void repairAllPairs(benchmark::State& state, const Shape& shape, const Shape* small = nullptr) {
    for (auto _ : state) {
        state.PauseTiming();
        Repair smallRepair;
        if (small) {
            BenchSet::openStale(g_set->fileOf(*small));
            smallRepair = timedRepairAll(*small);
        }
        BenchSet::openStale(g_set->fileOf(shape));
        const Read read = orderedRead(shape);
        state.ResumeTiming();
        const PeakMemory memory;
        const Repair repair = timedRepairAll(shape);
        const double moves = double(shape.total()), rows = double(std::max(1L, read.rows));
        state.SetIterationTime(repair.seconds / moves);
        state.counters["total_ms"] = repair.seconds * 1000;
        state.counters["peak_mib"] = memory.peak();
        state.counters["rise_mib"] = memory.rise();
        state.counters["read_us"] = read.seconds / rows * 1e6;
        state.counters["vs_read"] = (repair.seconds / moves) / (read.seconds / rows);
        state.counters["cpu_vs_read"] = (repair.cpuSeconds / moves) / (read.cpuSeconds / rows);
        if (small) {
            const double smallMoves = double(small->total());
            state.counters["vs_small"] = (repair.seconds / moves) / (smallRepair.seconds / smallMoves);
            state.counters["cpu_vs_small"] = (repair.cpuSeconds / moves) / (smallRepair.cpuSeconds / smallMoves);
        }
    }
}

// One ordered read of the same rows (in the order of the file also with
// the goods and warehouse of each row), shown beside the repairs.
void plainRead(benchmark::State& state, const Shape& shape, bool inFileOrder) {
    sqlite3* db = qvbench::openDirect(g_set->fileOf(shape));
    for (auto _ : state) {
        const Read r = readOnce(db, inFileOrder);
        state.SetIterationTime(r.seconds / double(std::max(1L, r.rows)));
        state.counters["total_ms"] = r.seconds * 1000;
    }
    sqlite3_close(db);
}
void plainOrderedRead(benchmark::State& state, const Shape& shape) { plainRead(state, shape, false); }
void plainFileOrderedRead(benchmark::State& state, const Shape& shape) { plainRead(state, shape, true); }

// Times goods by goods, for a sample of goods spread over the set: `walk`
// begins a transaction and reads and writes one goods in it, `commit` ends
// it. The mean time per goods, and the mean commit.
struct GoodsByGoods {
    double seconds = 0;
    double commitSeconds = 0;
};
template <class Walk, class Commit>
GoodsByGoods timeGoodsByGoods(const Shape& shape, Walk walk, Commit commit) {
    const int sample = std::min(shape.goods, 100);
    GoodsByGoods t;
    for (int i = 0; i < sample; ++i) {
        const std::string goods = goodsCode(i * shape.goods / sample);
        const auto start = std::chrono::steady_clock::now();
        walk(goods);
        const auto walked = std::chrono::steady_clock::now();
        commit();
        const auto end = std::chrono::steady_clock::now();
        t.seconds += std::chrono::duration<double>(end - start).count();
        t.commitSeconds += std::chrono::duration<double>(end - walked).count();
    }
    t.seconds /= sample;
    t.commitSeconds /= sample;
    return t;
}

// The same reads and writes as plain statements, pair by pair: each goods'
// ledger rows in the order the walk reads them, each issue's running cost
// written to its ledger row and its document line by id, one transaction and
// commit per goods, on a freshly stale set. What a pair's repair costs at
// least on this machine: at 1,000,000 moves one goods' issues and their
// lines lie on about a thousand different pages, and the commit writes and
// syncs every one of them. Through the program's file layer, as the repair
// runs, and through SQLite's own (`layer` "unix"), which writes each page of
// the log in two small writes.
GoodsByGoods plainPairWritesOnce(const Shape& shape, const char* layer) {
    BenchSet::openStale(g_set->fileOf(shape));
    qv::DMData().close();
    sqlite3* db = qvbench::openDirect(g_set->fileOf(shape), layer);
    GoodsByGoods t;
    {
        Statement rows(db, "SELECT Id, InQty, InCostSum, OutQty, " + qv::CostRepair::lineColumn().toStdString() +
                               " FROM GsInOutDlt WHERE GoodsId = ?1 AND StorageNo = 'W1' ORDER BY Dates, Id");
        Statement ledger(db, "UPDATE GsInOutDlt SET OutCostSum = ?1, OutPrice = ?2 WHERE Id = ?3");
        Statement line(db, "UPDATE DetailGsO SET CostSum = ?1, CostPrice = ?2 WHERE Id = ?3");
        t = timeGoodsByGoods(
            shape,
            [&](const std::string& goods) {
                exec(db, "BEGIN IMMEDIATE");
                rows.text(1, goods);
                double qty = 0, sum = 0;
                while (rows.step()) {
                    const double out = rows.real(3);
                    if (out == 0) {
                        qty += rows.real(1);
                        sum += rows.real(2);
                        continue;
                    }
                    const double price = qty > 0 ? qv::RoundTo(4, sum / qty) : 0;
                    const double cost = out == qty ? sum : qv::RoundTo(2, out * price);
                    ledger.real(1, cost).real(2, price).integer(3, rows.integer(0)).run();
                    line.real(1, cost).real(2, price).integer(3, rows.integer(4)).run();
                    qty -= out;
                    sum -= cost;
                }
                rows.reset();
            },
            [&] { exec(db, "COMMIT"); });
    }
    sqlite3_close(db);
    return t;
}

// Goods by goods, each in its own transaction, as the ledger window's
// button runs it: the mean time per goods, and the mean commit (commit_ms).
// Given `againstPlain`, each repetition is compared with the plain
// statements run just before it on the same goods (vs_plain, and
// commit_vs_plain for the commits), as the cost repair's limits are taken.
void repairPairByPair(benchmark::State& state, const Shape& shape, bool againstPlain = false) {
    for (auto _ : state) {
        state.PauseTiming();
        const GoodsByGoods plain = againstPlain ? plainPairWritesOnce(shape, nullptr) : GoodsByGoods{};
        BenchSet::openStale(g_set->fileOf(shape));
        state.ResumeTiming();
        qv::Database& db = qv::db();
        qv::CostRepair repair(db);
        std::optional<qv::Transaction> t;
        const GoodsByGoods own = timeGoodsByGoods(
            shape,
            [&](const std::string& goods) {
                t.emplace(db);
                repair.repair(QString::fromStdString(goods), QStringLiteral("W1"));
            },
            [&] {
                t->commit();
                t.reset();
            });
        state.SetIterationTime(own.seconds);
        state.counters["commit_ms"] = own.commitSeconds * 1000;
        if (againstPlain) {
            state.counters["plain_ms"] = plain.seconds * 1000;
            state.counters["plain_commit_ms"] = plain.commitSeconds * 1000;
            state.counters["vs_plain"] = own.seconds / plain.seconds;
            state.counters["commit_vs_plain"] = own.commitSeconds / plain.commitSeconds;
        }
    }
}

// The plain statements alone (shown, no limit).
void plainPairWrites(benchmark::State& state, const Shape& shape, const char* layer) {
    for (auto _ : state) {
        const GoodsByGoods t = plainPairWritesOnce(shape, layer);
        state.SetIterationTime(t.seconds);
        state.counters["commit_ms"] = t.commitSeconds * 1000;
    }
}

void BM_RepairAllPairs15k(benchmark::State& state) { repairAllPairs(state, kSmall); }
void BM_PlainOrderedRead15k(benchmark::State& state) { plainOrderedRead(state, kSmall); }
void BM_RepairAllPairs1M(benchmark::State& state) { repairAllPairs(state, kLarge, &kSmall); }
void BM_PlainOrderedRead1M(benchmark::State& state) { plainOrderedRead(state, kLarge); }
void BM_PlainFileOrderedRead1M(benchmark::State& state) { plainFileOrderedRead(state, kLarge); }
void BM_RepairAllPairsBackDated15k(benchmark::State& state) { repairAllPairs(state, kSmallBackDated); }
void BM_PlainOrderedReadBackDated15k(benchmark::State& state) { plainOrderedRead(state, kSmallBackDated); }
void BM_RepairAllPairsBackDated1M(benchmark::State& state) { repairAllPairs(state, kLargeBackDated, &kSmallBackDated); }
void BM_PlainOrderedReadBackDated1M(benchmark::State& state) { plainOrderedRead(state, kLargeBackDated); }
void BM_PlainFileOrderedReadBackDated1M(benchmark::State& state) { plainFileOrderedRead(state, kLargeBackDated); }
void BM_RepairAllPairsLateAtEnd15k(benchmark::State& state) { repairAllPairs(state, kSmallLateAtEnd); }
void BM_PlainOrderedReadLateAtEnd15k(benchmark::State& state) { plainOrderedRead(state, kSmallLateAtEnd); }
void BM_RepairAllPairsLateAtEnd1M(benchmark::State& state) { repairAllPairs(state, kLargeLateAtEnd, &kSmallLateAtEnd); }
void BM_PlainOrderedReadLateAtEnd1M(benchmark::State& state) { plainOrderedRead(state, kLargeLateAtEnd); }
void BM_PlainFileOrderedReadLateAtEnd1M(benchmark::State& state) { plainFileOrderedRead(state, kLargeLateAtEnd); }
void BM_RepairPairByPair15k(benchmark::State& state) { repairPairByPair(state, kSmall); }
void BM_RepairPairByPair1M(benchmark::State& state) { repairPairByPair(state, kLarge, true); }
void BM_PlainPairWritesSystemLayer1M(benchmark::State& state) { plainPairWrites(state, kLarge, "unix"); }

QV_BENCHMARK_REPEATED(BM_RepairAllPairs15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedRead15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairAllPairs1M, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedRead1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedRead1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsBackDated15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadBackDated15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsBackDated1M, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadBackDated1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedReadBackDated1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsLateAtEnd15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadLateAtEnd15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsLateAtEnd1M, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadLateAtEnd1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedReadLateAtEnd1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairPairByPair15k, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairPairByPair1M, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainPairWritesSystemLayer1M, kMillisecond, 1, 2);

}  // namespace

int main(int argc, char** argv) {
    // Each limit on the best repetition's own pair (see repairAllPairs).
    return qvbench::benchMain(argc, argv, g_set, {},
                              {{"BM_RepairAllPairs1M", 1.5, "cpu_vs_read", "x"},
                               {"BM_RepairAllPairs1M", 1.3, "cpu_vs_small", "x"},
                               {"BM_RepairAllPairsBackDated1M", 1.5, "cpu_vs_read", "x"},
                               {"BM_RepairAllPairsBackDated1M", 1.3, "cpu_vs_small", "x"},
                               {"BM_RepairAllPairsLateAtEnd1M", 1.5, "cpu_vs_read", "x"},
                               {"BM_RepairAllPairsLateAtEnd1M", 1.3, "cpu_vs_small", "x"},
                               {"BM_RepairPairByPair1M", 1.5, "vs_plain", "x"},
                               {"BM_RepairPairByPair1M", 1.5, "commit_vs_plain", "x"},
                               {"BM_RepairAllPairs1M", 300, "peak_mib", "MiB"},
                               {"BM_RepairAllPairsBackDated1M", 300, "peak_mib", "MiB"},
                               {"BM_RepairAllPairsLateAtEnd1M", 300, "peak_mib", "MiB"}});
}
