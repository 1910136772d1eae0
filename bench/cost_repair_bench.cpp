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
//   (committed), with the process's peak resident memory during it, and
//   beside it, at the same time in a process of its own held to the same
//   processor, a plain SQLite read of the same ledger in the order of the
//   file (the statement the repair reads it with), over and over; both by
//   processor time, the repair's per move and the read's per row. Shown
//   beside them, no limit: one ordered read of the same rows, goods by
//   goods as one pair's walk reads them, and the read in the order of the
//   file alone;
// - on the date-ordered sets, the repair pair by pair as the ledger
//   window's button runs it, one transaction and commit per goods, for a
//   sample of goods; the mean time per goods and the mean commit
//   (commit_ms), beside the same reads and writes of the same goods as
//   plain statements, one commit per goods, through the program's file
//   layer and (shown, no limit) through SQLite's own.
//
// Limits, at 1,000,000 moves on each shape, over five repetitions: the
// repair's processor time per move is at most 4.2 times the read's beside
// it (5.2 with the late receipts at the end, whose rows wait in memory),
// the median of the repetitions (cpu_vs_read); that ratio is at most 1.1
// times the same ratio at 15,000 moves (the median of nine repairs of the
// small set just before), the median of the repetitions (cpu_vs_small);
// the peak resident memory during the repair is at most 300 MiB in every
// repetition (the largest). A busy machine stretches the repair's
// processor time (other programs' work on the same core, the memory both
// wait for; up to twice the quiet figure at a load of 45 on 8 cores), and
// work on a large file more than on a small one; the read sharing the
// processor with the repair moment by moment is stretched alike, so the
// ratios stay where a quiet machine puts them, and the median leaves out a
// repetition disturbed either way. Memory is not made smaller by a quiet
// machine: the worst repetition is the figure. QV_COST_REPAIR_SLOWDOWN=1.5
// makes the repair of the large sets take 1.5 times its processor time
// (read by this program only), to show the limits catch such a slowdown.
// Pair by pair at 1,000,000 moves the whole repair of a goods and its mean
// commit each take at most 1.5 times those of the plain statements run
// just before on the same goods (the commit is the disk's write and sync
// of the goods' pages), the best of three repetitions.
// On the back-dated set of 1,000,000 moves and on one of 2,000 goods with
// 1,000 moves each, the repair of every goods in one transaction against
// one read of the whole ledger in the order the walks visit it, by plain
// SQLite on a connection as SQLite opens a file, run just before on the
// same processor: at most 1.5 times its processor time, the median of five
// (vs_walk_order_read); the same read with the program's connection
// settings is shown beside it.
// Prints the times and ratios; exits with 1 when one is over its limit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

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
const Shape kLarge2MBackDated{"007", 2000, 1000, Posting::BackDated};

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
        makeStale();
    }
    // The open set's issue costs made stale again.
    static void makeStale() {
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

// A read of ledger rows by plain SQLite: its time, its processor time and
// how many rows it read.
struct Read {
    double seconds = 0;
    double cpuSeconds = 0;  // the thread's processor time
    long rows = 0;
};

// Every column the walk reads from a row of `s` (the row's columns in the
// order of kRowColumns, then its document line), taken as the walk takes
// them.
double takeRow(const Statement& s) {
    benchmark::DoNotOptimize(s.text(1));
    benchmark::DoNotOptimize(s.text(3));
    return s.real(4) + s.real(5) + s.real(6) + s.real(7) + s.real(8) + s.real(9) + s.real(10) +
           double(s.integer(0) + s.integer(2));
}

// One ordered read of the same rows as the repair reads, goods by goods as
// one pair's walk reads them, with each issue's document line found as the
// walk finds it (shown beside the repairs, no limit).
Read goodsOrderedRead(sqlite3* db) {
    Statement s(db, "SELECT Id, BillNo, ItemIndex, OpType, InQty, Inprice, InCostSum, OutQty, OutPrice, OutCostSum, " +
                        qv::CostRepair::lineColumn().toStdString() +
                        " FROM GsInOutDlt WHERE StorageNo = 'W1' ORDER BY GoodsId, StorageNo, Dates, Id");
    Read r;
    const double cpuStart = qvbench::threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    while (s.step()) {
        sum += takeRow(s);
        ++r.rows;
    }
    benchmark::DoNotOptimize(sum);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpuSeconds = qvbench::threadSeconds() - cpuStart;
    return r;
}

// The reference of the whole-set repairs: the ledger read once in the order
// of the file by the statement the repair of many goods reads it with
// (each issue with its document line), every column the walk reads taken
// from each row. It stops early, after the row it is on, once `stop`
// returns true. The rows read.
template <class Stop>
long readLedger(Statement& s, Stop stop) {
    long rows = 0;
    double sum = 0;
    s.integer(1, 0);
    while (!stop() && s.step()) {
        sum += takeRow(s);
        ++rows;
    }
    s.reset();
    benchmark::DoNotOptimize(sum);
    return rows;
}

// Holds the calling thread to processor `cpu`.
void holdToProcessor(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The other process of the benchmark, which reads beside the repair (see
// ReadBeside): `kReadBeside` file processor.
constexpr const char* kReadBeside = "--read-beside";
volatile std::sig_atomic_t g_stopReading = 0;
int readBesideMain(const char* file, int cpu) {
    // Ends with the benchmark, also when that is stopped.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 2;
    holdToProcessor(cpu);
    struct sigaction stop {};
    stop.sa_handler = [](int) { g_stopReading = 1; };
    stop.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &stop, nullptr);
    try {
        sqlite3* db = qvbench::openDirect(std::string(file));
        {
            Statement s(db, qv::CostRepair::ledgerStatement().toStdString());
            // Once untimed: the pages the set was made stale by were just
            // written, and the first read after that costs more.
            readLedger(s, [] { return false; });
            std::printf("ready\n");
            std::fflush(stdout);
            char go = 0;
            if (read(0, &go, 1) != 1) return 2;
            const double cpuStart = qvbench::threadSeconds();
            long rows = 0;
            while (!g_stopReading) rows += readLedger(s, [] { return g_stopReading != 0; });
            std::printf("%.9f %ld\n", qvbench::threadSeconds() - cpuStart, rows);
        }
        sqlite3_close(db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// The reference read run beside a repair, in a process of its own (its
// page cache is not the repair's memory) held to the same processor as the
// thread that starts it, so that the two take turns on it: whatever slows
// that processor (another program's work on it or on the core it shares,
// its clock, the memory both wait for) slows both alike, moment by moment.
// Started, it has read the file once; go() starts its reads, stop() ends
// them and gives their processor time and rows.
class ReadBeside {
public:
    ReadBeside(const QString& file, int cpu) {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the read beside");
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            throw std::runtime_error("no pipe for the read beside");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::string self = "qv_bench_cost_repair", flag = kReadBeside, path = file.toStdString(),
                    processor = std::to_string(cpu);
        char* args[] = {self.data(), flag.data(), path.data(), processor.data(), nullptr};
        const int spawned = posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fdopen(fromChild[0], "r");
        if (spawned != 0) pid_ = 0;
        char line[32] = {};
        if (pid_ == 0 || !std::fgets(line, sizeof line, fromChild_) || std::string(line) != "ready\n") {
            end();
            throw std::runtime_error("the read beside the repair did not start");
        }
    }
    ~ReadBeside() { end(); }
    ReadBeside(const ReadBeside&) = delete;
    ReadBeside& operator=(const ReadBeside&) = delete;

    void go() {
        if (write(toChild_, "g", 1) != 1) throw std::runtime_error("the read beside the repair has gone");
    }
    Read stop() {
        kill(pid_, SIGUSR1);
        Read r;
        if (std::fscanf(fromChild_, "%lf %ld", &r.cpuSeconds, &r.rows) != 2)
            throw std::runtime_error("the read beside the repair gave no figures");
        end();
        return r;
    }

private:
    void end() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
        if (fromChild_) std::fclose(fromChild_);
        fromChild_ = nullptr;
    }
    pid_t pid_ = 0;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
};

// Holds the calling thread to the processor it runs on, until destroyed.
class OnThisProcessor {
public:
    OnThisProcessor() : cpu_(sched_getcpu()) {
        sched_getaffinity(0, sizeof before_, &before_);
        holdToProcessor(cpu_);
    }
    ~OnThisProcessor() { sched_setaffinity(0, sizeof before_, &before_); }
    OnThisProcessor(const OnThisProcessor&) = delete;
    OnThisProcessor& operator=(const OnThisProcessor&) = delete;
    int cpu() const { return cpu_; }

private:
    int cpu_;
    cpu_set_t before_;
};

// The factor QV_COST_REPAIR_SLOWDOWN names (1 when unset): the repair of
// every goods of the 1,000,000-move sets is made to take that many times
// its processor time, the thread working on after it for the rest, so that
// a run shows the limits catch a repair slowed so much (1.5 must fail).
// Only this program reads it.
double slowdown() {
    static const double factor = [] {
        bool ok = false;
        const double f = qEnvironmentVariable("QV_COST_REPAIR_SLOWDOWN").toDouble(&ok);
        return ok && f > 1 ? f : 1.0;
    }();
    return factor;
}

// The repair of every goods of the open set, made stale (untimed), in one
// transaction, beside the reference read (ReadBeside) on the same
// processor: the repair's processor time, stretched `slowedBy` times (see
// slowdown()), and the read's processor time per row; the process's peak
// resident memory during the repair and its rise over the start (with the
// connection's page cache filled by the preparation).
struct Beside {
    double cpuSeconds = 0;
    double readCpuPerRow = 0;
    double peakMiB = 0;
    double riseMiB = 0;
    // The repair's processor time per move over the read's per row.
    double ratio(const Shape& shape) const { return cpuSeconds / double(shape.total()) / readCpuPerRow; }
};
Beside repairBesideRead(const Shape& shape, double slowedBy = 1) {
    const OnThisProcessor pinned;
    ReadBeside read(g_set->fileOf(shape), pinned.cpu());
    const PeakMemory memory;
    read.go();
    const double cpuStart = qvbench::threadSeconds();
    repairAll(shape);
    const double repairEnd = qvbench::threadSeconds();
    Beside b;
    const Read r = read.stop();
    b.readCpuPerRow = r.cpuSeconds / double(std::max(1L, r.rows));
    b.peakMiB = memory.peak();
    b.riseMiB = memory.rise();
    // The slowed repair's extra work comes after the read has stopped: the
    // read measures the machine as the repair itself found it (after the
    // commit it would read the rewritten pages from the log, slower).
    const double until = repairEnd + (repairEnd - cpuStart) * (slowedBy - 1);
    while (qvbench::threadSeconds() < until) {
    }
    b.cpuSeconds = qvbench::threadSeconds() - cpuStart;
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The small set's repair against the reference read, `kSmallPairs` times
// (the set made stale again before each): the median of their ratios.
constexpr int kSmallPairs = 9;
double smallAgainstRead(const Shape& small) {
    BenchSet::openStale(g_set->fileOf(small));
    std::vector<double> ratios;
    for (int i = 0; i < kSmallPairs; ++i) {
        if (i > 0) BenchSet::makeStale();
        ratios.push_back(repairBesideRead(small).ratio(small));
    }
    return median(ratios);
}

// Every goods in one transaction, beside the reference read: the
// processor time per move (the benchmark's time: sharing its processor
// with the read, the repair's time by the clock is no measure of it), the
// read's per row (read_us), their ratio (cpu_vs_read) and the peak
// resident memory (peak_mib, rise_mib). Given `small`, the small set of
// the same shape is measured the same way before it, and cpu_vs_small is
// the large set's ratio over the small set's (small_cpu_vs_read): how much
// more the repair's time per move grows from 15,000 to 1,000,000 moves
// than the read's. Its own time per move at 15,000 moves, measured seconds
// before, would carry whatever changed on the machine in between, and a
// busy machine stretches the processor time of work on a large file
// (memory it waits for) more than that of work on a small one (in the
// processor's caches): the read of the same file, measured alongside, takes
// both out. The limits hold the median of the repetitions.
void repairAllPairs(benchmark::State& state, const Shape& shape, const Shape* small = nullptr) {
    for (auto _ : state) {
        state.PauseTiming();
        const double smallRatio = small ? smallAgainstRead(*small) : 0;
        BenchSet::openStale(g_set->fileOf(shape));
        state.ResumeTiming();
        const Beside b = repairBesideRead(shape, small ? slowdown() : 1);
        state.SetIterationTime(b.cpuSeconds / double(shape.total()));
        state.counters["cpu_ms"] = b.cpuSeconds * 1000;
        state.counters["peak_mib"] = b.peakMiB;
        state.counters["rise_mib"] = b.riseMiB;
        state.counters["read_us"] = b.readCpuPerRow * 1e6;
        state.counters["cpu_vs_read"] = b.ratio(shape);
        if (small) {
            state.counters["small_cpu_vs_read"] = smallRatio;
            state.counters["cpu_vs_small"] = b.ratio(shape) / smallRatio;
        }
    }
}

// The whole ledger read once in the order the walks visit it (goods,
// warehouse, date, entry) by plain SQLite, every column a walk needs
// fetched from each row: on a connection as SQLite opens a file (its page
// cache of 2 MiB), or with `programSettings` on one with the program's
// (its cache of 64 MiB holds the pages of many goods' rows at once).
Read walkOrderRead(const QString& file, bool programSettings) {
    sqlite3* db = programSettings ? qvbench::openDirect(file) : qvbench::openFile(file);
    Read r;
    {
        Statement s(db, "SELECT GoodsId, StorageNo, Dates, Id, InQty, Inprice, InCostSum, OutQty, OutPrice, OutCostSum, "
                        "BillNo, ItemIndex, OpType FROM GsInOutDlt ORDER BY GoodsId, StorageNo, Dates, Id");
        const double cpuStart = qvbench::threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        while (s.step()) {
            for (const int text : {0, 1, 2, 10, 12}) benchmark::DoNotOptimize(s.text(text));
            sum += s.real(4) + s.real(5) + s.real(6) + s.real(7) + s.real(8) + s.real(9) +
                   double(s.integer(3) + s.integer(11));
            ++r.rows;
        }
        benchmark::DoNotOptimize(sum);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.cpuSeconds = qvbench::threadSeconds() - cpuStart;
    }
    sqlite3_close(db);
    return r;
}

// Every goods in one transaction, as 修复数据 runs it, against one read of
// the whole ledger in the order the walks visit it, run just before on the
// same processor: the repair's processor time over the read's on a plain
// connection (vs_walk_order_read) and over the read's on a connection with
// the program's settings (vs_cached_walk_order_read, shown), with the
// reads' times (read_ms, cached_read_ms) and the peak resident memory
// during the repair (peak_mib). Each read takes about a second and runs
// alone, so that neither shares its caches with the other.
void repairAgainstWalkOrderRead(benchmark::State& state, const Shape& shape) {
    const OnThisProcessor pinned;
    for (auto _ : state) {
        state.PauseTiming();
        const QString& file = g_set->fileOf(shape);
        BenchSet::openStale(file);
        const Read plain = walkOrderRead(file, false);
        const Read cached = walkOrderRead(file, true);
        state.ResumeTiming();
        const PeakMemory memory;
        const double cpuStart = qvbench::threadSeconds();
        repairAll(shape);
        const double repairEnd = qvbench::threadSeconds();
        const double peak = memory.peak();
        const double until = repairEnd + (repairEnd - cpuStart) * (slowdown() - 1);
        while (qvbench::threadSeconds() < until) {
        }
        const double cpu = qvbench::threadSeconds() - cpuStart;
        state.SetIterationTime(cpu / double(shape.total()));
        state.counters["cpu_ms"] = cpu * 1000;
        state.counters["peak_mib"] = peak;
        state.counters["read_ms"] = plain.cpuSeconds * 1000;
        state.counters["cached_read_ms"] = cached.cpuSeconds * 1000;
        state.counters["vs_walk_order_read"] = cpu / plain.cpuSeconds;
        state.counters["vs_cached_walk_order_read"] = cpu / cached.cpuSeconds;
    }
}

// One ordered read of the same rows, goods by goods, and the reference
// read in the order of the file, each alone (shown beside the repairs).
void plainOrderedRead(benchmark::State& state, const Shape& shape) {
    sqlite3* db = qvbench::openDirect(g_set->fileOf(shape));
    for (auto _ : state) {
        const Read r = goodsOrderedRead(db);
        state.SetIterationTime(r.seconds / double(std::max(1L, r.rows)));
        state.counters["total_ms"] = r.seconds * 1000;
    }
    sqlite3_close(db);
}
void plainFileOrderedRead(benchmark::State& state, const Shape& shape) {
    sqlite3* db = qvbench::openDirect(g_set->fileOf(shape));
    {
        Statement s(db, qv::CostRepair::ledgerStatement().toStdString());
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const long rows = readLedger(s, [] { return false; });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds / double(std::max(1L, rows)));
            state.counters["total_ms"] = seconds * 1000;
        }
    }
    sqlite3_close(db);
}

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
void BM_RepairBackDatedVsWalkOrderRead1M(benchmark::State& state) {
    repairAgainstWalkOrderRead(state, kLargeBackDated);
}
void BM_RepairBackDatedVsWalkOrderRead2M(benchmark::State& state) {
    repairAgainstWalkOrderRead(state, kLarge2MBackDated);
}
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
QV_BENCHMARK_REPEATED(BM_RepairAllPairs1M, kMicrosecond, 1, 5);
QV_BENCHMARK_REPEATED(BM_PlainOrderedRead1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedRead1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsBackDated15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadBackDated15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsBackDated1M, kMicrosecond, 1, 5);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadBackDated1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedReadBackDated1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairBackDatedVsWalkOrderRead1M, kMicrosecond, 1, 5);
QV_BENCHMARK_REPEATED(BM_RepairBackDatedVsWalkOrderRead2M, kMicrosecond, 1, 5);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsLateAtEnd15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadLateAtEnd15k, kMicrosecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairAllPairsLateAtEnd1M, kMicrosecond, 1, 5);
QV_BENCHMARK_REPEATED(BM_PlainOrderedReadLateAtEnd1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_PlainFileOrderedReadLateAtEnd1M, kMicrosecond, 1, 2);
QV_BENCHMARK_REPEATED(BM_RepairPairByPair15k, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_RepairPairByPair1M, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainPairWritesSystemLayer1M, kMillisecond, 1, 2);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kReadBeside) return readBesideMain(argv[2], std::atoi(argv[3]));
    // The whole-set ratios on the median of the repetitions, each taken
    // within its repetition (see repairAllPairs); the memory on the largest
    // peak; goods by goods on the best repetition's own pair.
    using qvbench::Of;
    return qvbench::benchMain(argc, argv, g_set, {},
                              {{"BM_RepairAllPairs1M", 4.2, "cpu_vs_read", "x", Of::Median},
                               {"BM_RepairAllPairs1M", 1.1, "cpu_vs_small", "x", Of::Median},
                               {"BM_RepairAllPairsBackDated1M", 4.2, "cpu_vs_read", "x", Of::Median},
                               {"BM_RepairAllPairsBackDated1M", 1.1, "cpu_vs_small", "x", Of::Median},
                               {"BM_RepairAllPairsLateAtEnd1M", 5.2, "cpu_vs_read", "x", Of::Median},
                               {"BM_RepairAllPairsLateAtEnd1M", 1.1, "cpu_vs_small", "x", Of::Median},
                               {"BM_RepairBackDatedVsWalkOrderRead1M", 1.5, "vs_walk_order_read", "x", Of::Median},
                               {"BM_RepairBackDatedVsWalkOrderRead2M", 1.5, "vs_walk_order_read", "x", Of::Median},
                               {"BM_RepairPairByPair1M", 1.5, "vs_plain", "x"},
                               {"BM_RepairPairByPair1M", 1.5, "commit_vs_plain", "x"},
                               {"BM_RepairAllPairs1M", 300, "peak_mib", "MiB", Of::Largest},
                               {"BM_RepairAllPairsBackDated1M", 300, "peak_mib", "MiB", Of::Largest},
                               {"BM_RepairAllPairsLateAtEnd1M", 300, "peak_mib", "MiB", Of::Largest}});
}
