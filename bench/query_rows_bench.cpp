// A shop of real size: three years of sales, 70,000 issues of ten lines
// (700,000 lines of the sales detail) beside a stock ledger of 1,000,000
// rows. Measured through the query window's logic on the three-year
// "商品销售明细":
//
// - query: the rows read in steps into the window, only the columns the
//   layout shows and sums (and the bill number), against the statement the
//   window runs narrowed to the same columns, stepped by plain SQLite with
//   every value read; the first query of a program counted (the one a
//   user waits for), the median of three programs of each; the first step
//   alone (the first screen) in wall time;
// - memory: the resident growth of the window's rows against plain C++
//   rows of the same columns (numbers as double, texts and dates as
//   std::string, see plainRows), each measured in a process of its own;
// - sort: a title click on a money column and on a text column against
//   std::stable_sort of the same keys in the same order;
// - save beside a report: the set in the rollback journal (as a network
//   folder runs it), another process (the program at a counter, with its
//   connection, settings and wait for a lock) saving a sale of five goods
//   through the program's save of a bill every 250 ms while the report
//   reads: the longest save, and the time the saves
//   cost the report: its time beside them (wall time less the time its
//   thread waited for a processor) against its time alone, the median of
//   each over five rounds of one after the other, as an overhead
//   (beside / alone - 1; the ratio is printed too);
// - the same for the three-year sales by goods, a grouped report staged in
//   steps, and its time alone against the one-pass statement's.
//
//   build/bench/qv_bench_query_rows
//
// prints each figure and ratio, and exits with 1 when one is over its limit:
// query 1.2, first step 1 s, memory 1.5, sort 3, save wait 1 s, the saves'
// overhead on a report 0.2 (each report), staged grouped report / one-pass
// statement 2.
#include <malloc.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_ratio.h"
#include "bench_set.h"
#include "counter_saves.h"
#include "plain_sort.h"
#include "sales_detail_set.h"
#include "foundation/connection_settings.h"
#include "foundation/data_modules.h"
#include "queries/conditions/sales_condition.h"
#include "queries/movements/sales_queries.h"
#include "queries/query_openers.h"
#include "shell/query_base.h"
#include "shell/window_metadata.h"

namespace {

// 8,000 goods, 600 clients, 70,000 bills of ten lines over three years
// from 2021-01-01.
const qvbench::SalesShape kSales{.goods = 8000, .clients = 600, .bills = 70000, .lines = 700000, .days = 1095};
constexpr int kLedgerRows = 1000000;

using qvbench::exec;
using qvbench::Statement;

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The counter's pace beside the report: a save every quarter of a second.
// A counter sells far slower (a sale typed, checked and paid takes tens of
// seconds, a busy shop's few counters save every few seconds at most);
// four saves a second is harsh and still a shop's: each costs the report
// the save's own commit, which no reader of the rollback journal can share.
constexpr std::chrono::milliseconds kSavePace(250);

// The report's time: wall time, which counts its waits for the saves, less
// the time its thread waited for a processor, which on a machine shared
// with other work (or a counter thread on the same core, which stands for
// another computer) is not the report's.
class ReportClock {
public:
    ReportClock() : wall_(::wallSeconds()), queued_(queuedSeconds()) {}
    double wallSeconds() const { return ::wallSeconds() - wall_; }
    double seconds() const { return wallSeconds() - (queuedSeconds() - queued_); }

private:
    // The time this thread was ready to run and waited for a processor.
    static double queuedSeconds() {
        long long ran = 0, waited = 0;
        if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
            if (std::fscanf(f, "%lld %lld", &ran, &waited) != 2) waited = 0;
            std::fclose(f);
        }
        return double(waited) / 1e9;
    }
    double wall_, queued_;
};

// Resident bytes of this process.
long long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return (long long)resident * sysconf(_SC_PAGESIZE);
}

qv::Condition threeYears() {
    qv::SalesConditionInput in;
    in.from = QDate(2021, 1, 1);
    in.to = QDate(2023, 12, 31);
    return qv::salesCondition(in);
}

// The window's logic as the sales detail window sets it up: its statement,
// condition and layout, reading only the columns the layout shows and sums
// and the bill number and line number, as the window does; without
// `onlyUsed`, every column.
void describe(qv::QueryWindowLogic& q, bool onlyUsed = true) {
    const qv::QueryStatement s = qv::salesDetailStatement();
    q.SelectText = s.select;
    q.OrderText = s.order;
    q.Where = threeYears();
    q.TableCode = qv::WindowMetadata(qv::db()).layoutCode(QStringLiteral("FrmOutGoodsDlt"));
    q.reloadColumns();
    q.ReadAllColumns = !onlyUsed;
    q.KeptFields << QStringLiteral("BillNo") << QStringLiteral("ItemIndex");
}

// The statement the window runs with only `columns` (those the window
// reads) in its result, in the window's order.
std::string usedColumnsStatement(const qv::QueryWindowLogic& q, const QStringList& columns) {
    QString list;
    for (const QString& c : columns) list += (list.isEmpty() ? "" : ", ") + qv::quotedSqlName(c);
    return ("SELECT " + list + " FROM (" + q.statementText().chopped(q.OrderText.size()) + ")" + q.OrderText)
        .toStdString();
}

// A statement stepped by SQLite, every value read.
double plainSeconds(const QString& file, const std::string& sql, const qv::Params& params, qsizetype& rows) {
    sqlite3* db = qvbench::openDirect(file);
    const double start = qvbench::threadSeconds();
    sqlite3_stmt* s = qvbench::prepare(db, sql);
    qvbench::bindNamedTexts(s, params);
    double checksum = 0;
    rows = qsizetype(qvbench::stepEveryValue(s, checksum));
    sqlite3_finalize(s);
    const double took = qvbench::threadSeconds() - start;
    sqlite3_close(db);
    if (checksum < 0) std::printf("%g\n", checksum);
    return took;
}

// Runs `f` in a child process and returns the figure it writes back.
template <class F>
double inChild(F f) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        const double v = f();
        if (write(ends[1], &v, sizeof v) != ssize_t(sizeof v)) _exit(1);
        _exit(0);
    }
    close(ends[1]);
    double v = -1;
    if (read(ends[0], &v, sizeof v) != ssize_t(sizeof v)) v = -1;
    close(ends[0]);
    waitpid(pid, nullptr, 0);
    return v;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A report's times alone and beside the counter's saves, in rounds of one
// after the other, so a change in the machine's load falls on both alike;
// the median of each, so one disturbed run decides nothing.
constexpr int kRounds = 5;

class Rounds {
public:
    template <class F>
    void alone(F run) { time(run, alone_, aloneWall_); }
    template <class F>
    void beside(F run) { time(run, beside_, besideWall_); }
    double aloneSeconds() const { return median(alone_); }
    double besideSeconds() const { return median(beside_); }
    void printLast(int round) const {
        std::printf("round %d: alone %.0f ms, beside the saves %.0f ms\n", round + 1, alone_.back() * 1000,
                    beside_.back() * 1000);
    }
    void print(const char* what) const {
        std::printf("%s: alone %.0f ms, beside the saves %.0f ms (medians of %d rounds; wall time less the time "
                    "waiting for a processor); wall time %.0f ms and %.0f ms\n",
                    what, aloneSeconds() * 1000, besideSeconds() * 1000, int(alone_.size()), median(aloneWall_) * 1000,
                    median(besideWall_) * 1000);
    }

private:
    template <class F>
    static void time(F& run, std::vector<double>& seconds, std::vector<double>& wall) {
        const ReportClock clock;
        run();
        seconds.push_back(clock.seconds());
        wall.push_back(clock.wallSeconds());
    }
    std::vector<double> alone_, beside_, aloneWall_, besideWall_;
};

struct Figures {
    bool ok = true;
    void limit(const char* what, double value, double most, const char* unit = "") {
        std::printf("%s: %.3f%s (at most %g%s)\n", what, value, unit, most, unit);
        ok = ok && value >= 0 && value <= most;
    }
    // The time saves cost a report: beside / alone - 1 of the medians, at
    // most `most`; the ratio printed beside it. A report never runs faster
    // beside saves, so an overhead below 0 is the machine's noise and passes.
    void overhead(const std::string& what, const Rounds& r, double most) {
        const double alone = r.aloneSeconds(), beside = r.besideSeconds();
        const double extra = alone > 0 ? beside / alone - 1 : -1;
        std::printf("%s: ratio %.3f (beside / alone)\n", what.c_str(), alone > 0 ? beside / alone : -1);
        std::printf("%s: overhead %.3f (at most %g)\n", what.c_str(), extra, most);
        ok = ok && alone > 0 && beside > 0 && extra <= most;
    }
};

}  // namespace

// The counter at another computer: a sale of five goods saved through the
// program's save every kSavePace, dated the business day.
qvbench::CounterSaves counterBesideReports(const qvbench::AccountSetBase& set) {
    std::vector<QString> goods;
    for (int g = 1; g <= 5; ++g) goods.push_back(QString::fromStdString(qvbench::goodsCode(g)));
    return qvbench::CounterSaves(set.acct, QDate(2024, 1, 31), goods, QStringLiteral("W01"),
                                 QString::fromStdString(qvbench::clientCode(1)), kSavePace);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qvbench::AccountSetBase set;
    // QV_BENCH_FILLED names a file the filled set is kept in and taken
    // from on the next run (filling it takes minutes); QV_BENCH_PARTS
    // ("memory,query,saves,grouped"; the sorts come with the query) runs
    // only some parts. Both are
    // for working on one figure; a run without them measures everything.
    const QStringList parts = qEnvironmentVariable("QV_BENCH_PARTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto runs = [&](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    try {
        set.copyTemplate();
        qvbench::fillSalesSetOnce(set.file, kSales, kLedgerRows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const qvbench::SessionSettings settings{
        .day = QDate(2024, 1, 31), .quantityDecimals = 2, .priceDecimals = 2, .amountDecimals = 2};
    Figures fig;

    if (runs("memory")) {
        // --- memory, each in a process of its own --------------------------------
        auto windowMemory = [&](bool onlyUsed) {
            return inChild([&] {
                qvbench::openSession(set.acct, settings);
                qv::QueryWindowLogic q;
                describe(q, onlyUsed);
                const long long before = residentBytes();
                const double start = qvbench::threadSeconds();
                q.runQuery();
                const double took = qvbench::threadSeconds() - start;
                const double grown = double(residentBytes() - before);
                std::printf("memory: the window's rows (%s) read in %.0f ms (processor time)\n",
                            onlyUsed ? "only the columns used" : "every column", took * 1000);
                std::fflush(stdout);
                return grown;
            });
        };
        const double allBytes = windowMemory(false);
        const double windowBytes = windowMemory(true);
        QStringList usedColumns;
        {
            qvbench::openSession(set.acct, settings);
            qv::QueryWindowLogic q;
            describe(q, true);
            usedColumns = q.readFields();
            qvbench::closeSession();
        }
        // Plain C++ rows of the same columns, as a program of its own would
        // hold them: each row its numbers (integers and doubles) as double and
        // its texts (the dates among them) as std::string (short texts inside
        // the string itself), each row's two vectors as long as its values.
        // With `Text` QString (read by QString::fromUtf8 as the statement hands
        // them over), the rows a Qt program would hold, printed beside.
        const auto plainRows = [&]<class Text>(Text*) {
            return inChild([&] {
                qvbench::openSession(set.acct, settings);
                qv::QueryWindowLogic q;
                describe(q, true);
                const std::string sql = usedColumnsStatement(q, usedColumns);
                const qv::Params params = q.Where.params;
                qvbench::closeSession();
                sqlite3* db = qvbench::openDirect(set.file);
                sqlite3_stmt* s = qvbench::prepare(db, sql);
                qvbench::bindNamedTexts(s, params);
                struct Row {
                    std::vector<double> numbers;
                    std::vector<Text> texts;
                };
                const long long before = residentBytes();
                const double start = qvbench::threadSeconds();
                std::vector<Row> rows;
                const int columns = sqlite3_column_count(s);
                size_t numbers = 0, texts = 0;  // of a row
                while (sqlite3_step(s) == SQLITE_ROW) {
                    Row r;
                    r.numbers.reserve(numbers);
                    r.texts.reserve(texts);
                    for (int c = 0; c < columns; ++c) {
                        const int t = sqlite3_column_type(s, c);
                        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
                            r.numbers.push_back(sqlite3_column_double(s, c));
                            continue;
                        }
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                        const int size = sqlite3_column_bytes(s, c);
                        if constexpr (std::is_same_v<Text, QString>) r.texts.push_back(QString::fromUtf8(text, size));
                        else r.texts.emplace_back(text ? text : "", size_t(size));
                    }
                    numbers = std::max(numbers, r.numbers.size());
                    texts = std::max(texts, r.texts.size());
                    rows.push_back(std::move(r));
                }
                const double grown = double(residentBytes() - before);
                std::printf("memory: plain C++ rows (texts as %s) read in %.0f ms (processor time)\n",
                            std::is_same_v<Text, QString> ? "QString" : "std::string",
                            (qvbench::threadSeconds() - start) * 1000);
                std::fflush(stdout);
                sqlite3_finalize(s);
                sqlite3_close(db);
                return rows.empty() ? -1.0 : grown;
            });
        };
        const double plainBytes = plainRows(static_cast<std::string*>(nullptr));
        const double qstringBytes = plainRows(static_cast<QString*>(nullptr));
        std::printf("columns read: %lld of the view's (%s)\n", (long long)usedColumns.size(),
                    usedColumns.join(',').toUtf8().constData());
        std::printf("memory: window rows %.1f MB (every column), %.1f MB (only the columns used); plain C++ rows of the "
                    "columns used %.1f MB (texts as QString %.1f MB, ratio %.2f)\n",
                    allBytes / 1e6, windowBytes / 1e6, plainBytes / 1e6, qstringBytes / 1e6,
                    qstringBytes > 0 ? windowBytes / qstringBytes : -1);
        std::printf("memory ratio, every column: %.2f\n", plainBytes > 0 ? allBytes / plainBytes : -1);
        fig.limit("memory ratio (the window as it reads)", plainBytes > 0 ? windowBytes / plainBytes : -1, 1.5);
    }

    if (runs("query")) {
        // --- query time ---------------------------------------------------------
        // The window's read against the same statement stepped plainly with
        // the columns the window reads, each the first query of a program
        // (the one a user waits for): three rounds of the two, each in a
        // process of its own, the median of each counted, so one disturbed
        // run decides nothing. The runs of one process after its first are
        // printed beside.
        qvbench::settleOnDisk(set.file);
        std::string plainSql;
        qv::Params plainParams;
        {
            qvbench::openSession(set.acct, settings);
            qv::QueryWindowLogic q;
            describe(q);
            plainSql = usedColumnsStatement(q, q.readFields());
            plainParams = q.Where.params;
            qvbench::closeSession();
        }
        std::vector<double> firstWindow, firstPlain;
        for (int round = 0; round < 3; ++round) {
            firstWindow.push_back(inChild([&] {
                qvbench::openSession(set.acct, settings);
                qv::QueryWindowLogic q;
                describe(q);
                const double c0 = qvbench::threadSeconds();
                q.startQuery();
                q.ADOQueryBill.readAll();
                return qvbench::threadSeconds() - c0;
            }));
            firstPlain.push_back(inChild([&] {
                qsizetype rows = 0;
                return plainSeconds(set.file, plainSql, plainParams, rows);
            }));
            std::printf("query, first of a program, round %d: window %.0f ms, plain SQLite %.0f ms\n", round + 1,
                        firstWindow.back() * 1000, firstPlain.back() * 1000);
        }
        qvbench::openSession(set.acct, settings);
        qv::QueryWindowLogic q;
        describe(q);
        std::vector<double> window, plain, first;
        qsizetype plainRows = 0;
        for (int run = 0; run < 3; ++run) {
            const double w0 = wallSeconds();
            const double c0 = qvbench::threadSeconds();
            q.startQuery();
            first.push_back(wallSeconds() - w0);
            q.ADOQueryBill.readAll();
            window.push_back(qvbench::threadSeconds() - c0);
            plain.push_back(plainSeconds(set.file, plainSql, plainParams, plainRows));
        }
        std::printf("query: %lld rows in the window, %lld stepped plainly (%lld columns)\n",
                    (long long)q.ADOQueryBill.recordCount(), (long long)plainRows, (long long)q.readFields().size());
        const double medianWindow = median(firstWindow), medianPlain = median(firstPlain);
        std::printf("query: window %.0f ms, plain SQLite %.0f ms (processor time, medians of the first queries of "
                    "three programs); in one program: window %.0f, %.0f and %.0f ms, plain %.0f, %.0f and %.0f ms\n",
                    medianWindow * 1000, medianPlain * 1000, window[0] * 1000, window[1] * 1000, window[2] * 1000,
                    plain[0] * 1000, plain[1] * 1000, plain[2] * 1000);
        fig.limit("query ratio", medianPlain > 0 ? medianWindow / medianPlain : -1, 1.2);
        fig.limit("first step", first[0], 1.0, " s");
        if (q.ADOQueryBill.recordCount() != plainRows) {
            std::printf("the window holds %lld rows, the statement gives %lld\n",
                        (long long)q.ADOQueryBill.recordCount(), (long long)plainRows);
            fig.ok = false;
        }

        // --- sort ---------------------------------------------------------------
        for (const char* field : {"Sums", "GoodsName"}) {
            const int f = q.ADOQueryBill.fieldIndex(QString::fromLatin1(field));
            if (f < 0) {
                std::printf("sort: no column %s\n", field);
                fig.ok = false;
                continue;
            }
            double sortBest = 1e9, keysBest = 1e9;
            for (int run = 0; run < 3; ++run) {
                q.ADOQueryBill.clearSort();
                const double s0 = qvbench::threadSeconds();
                q.ADOQueryBill.setSort(QString::fromLatin1(field));
                sortBest = std::min(sortBest, qvbench::threadSeconds() - s0);
                // The same keys in a plain vector, sorted alike.
                keysBest = std::min(keysBest, qvbench::plainSortSeconds(q.ADOQueryBill, f, unsigned(run)));
            }
            std::printf("sort %s: window %.0f ms, std::stable_sort of the keys %.0f ms\n", field, sortBest * 1000,
                        keysBest * 1000);
            fig.limit((std::string("sort ratio ") + field).c_str(), sortBest / keysBest, 3.0);
        }
        q.ADOQueryBill.close();
        qvbench::closeSession();
    }

    // The reports beside saves: the set in the rollback journal.
    if (runs("saves") || runs("grouped")) {
        sqlite3* c = qvbench::openFile(set.file);
        exec(c, "PRAGMA journal_mode=DELETE");
        sqlite3_close(c);
    }
    if (runs("saves")) {
        // --- a save beside a report, the set in the rollback journal -------------
        // The set lies in a network folder: the program keeps it in the
        // rollback journal.
        qv::setFilesystemProbe([](const QString&) { return qint64(0x6969); });
        qvbench::CounterSaves counter = counterBesideReports(set);
        qvbench::openSession(set.acct, settings);
        qv::QueryWindowLogic report;
        describe(report);
        Rounds rounds;
        double longestWait = 0;
        int saves = 0, failed = 0;
        std::vector<double> saveTimes;
        qsizetype rowsBeside = 0;
        for (int round = 0; round < kRounds; ++round) {
            rounds.alone([&] { report.runQuery(); });
            counter.start();
            rounds.beside([&] { report.runQuery(); });
            const qvbench::CounterSaves::Figures f = counter.stop();
            rounds.printLast(round);
            saves += f.saves;
            failed += f.failed;
            longestWait = std::max(longestWait, f.longest);
            saveTimes.insert(saveTimes.end(), f.times.begin(), f.times.end());
            rowsBeside = report.ADOQueryBill.rowsRead();
        }
        report.ADOQueryBill.close();
        qvbench::closeSession();
        qv::setFilesystemProbe(nullptr);
        std::printf("save beside a report: %d saves (%d failed), one every %lld ms, while the report read %lld rows\n",
                    saves, failed, (long long)kSavePace.count(), (long long)rowsBeside);
        rounds.print("report");
        if (!saveTimes.empty()) {
            std::sort(saveTimes.begin(), saveTimes.end());
            std::printf("a save's time beside the report: median %.0f ms, 9 in 10 within %.0f ms\n",
                        saveTimes[saveTimes.size() / 2] * 1000, saveTimes[saveTimes.size() * 9 / 10] * 1000);
        }
        fig.limit("longest save", longestWait, 1.0, " s");
        fig.overhead("report beside saves", rounds, 0.2);
        if (failed > 0) fig.ok = false;
    }

    if (runs("grouped")) {
        // --- a grouped report beside saves ---------------------------------------
        // The three-year sales by goods, its source rows staged in short steps
        // into a temporary table and grouped there, against the statement run
        // at once by plain SQLite; the longest wait of a save while it reads.
        qv::setFilesystemProbe([](const QString&) { return qint64(0x6969); });
        qvbench::CounterSaves till = counterBesideReports(set);
        qvbench::openSession(set.acct, settings);
        qv::QueryWindowLogic grouped;
        const qv::QueryStatement byGoods = qv::openerStatement(QStringLiteral("NQryOutGoods"));
        grouped.SelectText = byGoods.select;
        grouped.OrderText = byGoods.order;
        grouped.Where = threeYears();
        Rounds rounds;
        std::vector<double> once;
        qsizetype onceRows = 0;
        double longestWait = 0;
        int saves = 0, failed = 0;
        for (int round = 0; round < kRounds; ++round) {
            rounds.alone([&] { grouped.runQuery(); });
            once.push_back(
                plainSeconds(set.file, grouped.statementText().toStdString(), grouped.Where.params, onceRows));
            till.start();
            rounds.beside([&] { grouped.runQuery(); });
            const qvbench::CounterSaves::Figures f = till.stop();
            rounds.printLast(round);
            saves += f.saves;
            failed += f.failed;
            longestWait = std::max(longestWait, f.longest);
        }
        std::printf("grouped report: %lld goods (%lld at once), source rows staged %lld\n",
                    (long long)grouped.ADOQueryBill.recordCount(), (long long)onceRows,
                    (long long)grouped.ADOQueryBill.rowsRead());
        grouped.ADOQueryBill.close();
        qvbench::closeSession();
        qv::setFilesystemProbe(nullptr);
        rounds.print("grouped report");
        const double onePass = median(once);
        std::printf("grouped report: staged %.0f ms alone, the statement at once %.0f ms (processor time; medians); "
                    "%d saves beside it (%d failed)\n",
                    rounds.aloneSeconds() * 1000, onePass * 1000, saves, failed);
        fig.limit("grouped report: longest save", longestWait, 1.0, " s");
        fig.overhead("grouped report beside saves", rounds, 0.2);
        fig.limit("grouped report staged / one-pass statement", onePass > 0 ? rounds.aloneSeconds() / onePass : -1, 2.0);
        if (failed > 0) fig.ok = false;
    }

    return fig.ok ? 0 : 1;
}
