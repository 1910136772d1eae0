// Jobs at one computer beside a counter saving at another, on a set of a
// shop's size (the month-closing benchmark's data: 24 months, 200,000
// documents, 1,000,000 lines and ledger rows, 20,000 partners, 50 accounts)
// shared through a network folder, so in the rollback journal:
//
//   - the backup ("数据备份"): the counter's longest wait (at most 1 s) and
//     its failed saves (none);
//   - the year-end of 2024 ("年结"): the same;
//   - the yearly sales statistics of 2024 ("年销售报表统计"), read as their
//     window reads them: the same;
//   - the close of June 2024 ("月结"): the counter's failed saves (none), and
//     the close's hold on the set against the same rows written by plain
//     statements in one transaction (at most 3 times);
//   - the restore of the backup ("数据恢复") against what it cannot do
//     without: a plain copy of the file into the set's folder by cp and its
//     sync, and the check of the backup (integrity, version, schema), which
//     the restore runs beside its copy; at most 1.5 times the longer of
//     the two (into a network folder the copy, on a local disk the check).
//     Its time against the plain copy alone is printed beside.
//
// The counter saves a sale every 250 ms on a connection of its own (the
// program's settings, its file layer and its wait for a lock): a sales
// issue, its line, the stock row and the ledger row, dated after the
// closed months.
//
//   build/bench/qv_bench_shared_jobs
//
// QV_BENCH_FILLED names a file the filled set is kept in and taken from on
// the next run (filling it takes minutes); QV_BENCH_PARTS ("backup,
// yearend,statistics,month,restore") runs only some parts. It exits with 1
// when a figure is over its limit.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "foundation/connection_settings.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "queries/statistics/sales_stat.h"
#include "bench_set.h"
#include "period_data.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The counter's pace: a save every quarter of a second, far more often than
// a shop's counters save (a sale typed, checked and paid takes tens of
// seconds).
constexpr std::chrono::milliseconds kSavePace(250);

struct Figures {
    bool ok = true;
    void limit(const char* what, double value, double most, const char* unit = "") {
        std::printf("%s: %.3f%s (at most %g%s)\n", what, value, unit, most, unit);
        ok = ok && value >= 0 && value <= most;
    }
};

// The counter at another computer, from construction until stop().
class Counter {
public:
    Counter(const QString& file, int& bill) : db_(qvbench::openDirect(file)) {
        lockWait_.installOn(db_, &calledBack_);
        thread_ = std::thread([this, &bill] {
            while (!stop_) {
                const auto begun = Clock::now();
                const std::string no = qvbench::numbered("XS", 900000000 + bill++, 9);
                const std::string goods = qvbench::numbered("SP", bill % 2000, 5);
                const std::string sql =
                    "BEGIN IMMEDIATE;"
                    "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES ('" + no + "', '2025-01-10', "
                    "'KH000001', 12);"
                    "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, CostSum) "
                    "VALUES ('" + no + "', 1, '" + goods + "', 'CK00', 1, 12, 12, 10);"
                    "UPDATE GoodsStock SET Quantity = Quantity - 1, CostSum = CostSum - 10 WHERE GoodsId = '" + goods +
                    "' AND StorageNo = 'CK00';"
                    "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, InCostSum, "
                    "OutQty, OutCostSum) VALUES ('2025-01-10', '" + no + "', 1, '销售出仓', '" + goods +
                    "', 'CK00', 0, 0, 1, 10);"
                    "COMMIT;";
                if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    ++failed;
                } else {
                    ++saves;
                }
                longest = std::max(longest, seconds(begun));
                std::this_thread::sleep_for(kSavePace);
            }
        });
    }
    ~Counter() { stop(); }
    void stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
        sqlite3_close(db_);
    }
    int saves = 0, failed = 0;
    double longest = 0;

private:
    sqlite3* db_;
    qv::LockWait lockWait_;
    int calledBack_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void counterFigures(Figures& fig, const char* job, const Counter& counter) {
    std::printf("%s: %d saves beside it\n", job, counter.saves);
    fig.limit((std::string(job) + ": longest save wait").c_str(), counter.longest, 1.0, " s");
    fig.limit((std::string(job) + ": failed saves").c_str(), counter.failed, 0);
}

// The close's writes as plain statements: the marks of the month and the
// rows of its tables, with the figures the close stored.
double plainWrites(const QString& file, const QString& closedFile) {
    sqlite3* db = qvbench::openDirect(file);
    qvbench::exec(db, ("ATTACH '" + closedFile.toStdString() + "' AS closed").c_str());
    const auto start = Clock::now();
    qvbench::exec(db, "BEGIN IMMEDIATE");
    for (const QString& table : qv::MonthClosing::closedTables())
        qvbench::exec(db, ("UPDATE " + table.toStdString() +
                           " SET Confirms = 1 WHERE Dates >= '2024-06-01' AND Dates < '2024-07-01'")
                              .c_str());
    for (const char* table : {"Monstat", "MonSale", "MonBalance", "MonAccount"}) {
        // The rows as values: read from the closed copy first, then written.
        sqlite3_stmt* read = nullptr;
        const std::string from = std::string("SELECT * FROM closed.") + table + " WHERE Years = 2024 AND Months = 6";
        sqlite3_prepare_v2(db, from.c_str(), -1, &read, nullptr);
        const int columns = sqlite3_column_count(read);
        std::string insert = std::string("INSERT INTO main.") + table + " VALUES (";
        for (int i = 0; i < columns; ++i) insert += i ? ",?" : "?";
        insert += ")";
        sqlite3_stmt* write = nullptr;
        sqlite3_prepare_v2(db, insert.c_str(), -1, &write, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        sqlite3_finalize(read);
    }
    qvbench::exec(db, "COMMIT");
    const double took = seconds(start);
    sqlite3_close(db);
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList parts = qEnvironmentVariable("QV_BENCH_PARTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto runs = [&](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    Figures fig;
    qvbench::PeriodSet set;
    int bill = 0;
    try {
        // Every file of the set through a network folder: the rollback journal.
        qv::setFilesystemProbe([](const QString&) { return qint64(0x6969); });
        set.open();
        std::printf("set of %.0f MB in the %s journal\n", QFileInfo(set.file).size() / 1e6,
                    qPrintable(qv::db().scalar(QStringLiteral("PRAGMA journal_mode")).toString()));
        const QString backup = QDir(set.dir.path()).filePath(QStringLiteral("Bck001.QVB"));

        if (runs("backup") || runs("restore")) {
            qv::DMData().close();
            // A few backups one after the other, so that the counter saves
            // many times beside them.
            Counter counter(set.file, bill);
            for (int round = 0; round < 5; ++round) {
                const auto start = Clock::now();
                const bool done = qv::BackupAtExit::copyTo(set.acct, backup);
                std::printf("backup: %.2f s, %s\n", seconds(start), done ? "done" : "FAILED");
                if (!done) fig.ok = false;
            }
            counter.stop();
            counterFigures(fig, "backup", counter);
            qv::DMData().open(set.acct);
        }

        if (runs("yearend")) {
            set.fresh();
            const auto& s = qv::session();
            const qv::NewSetInput in = qvbench::yearEndInput();
            qv::NewSetCarry job(qv::DMSystem().ADOAcctConn, s.ConfigDataPath, s.AppPath);
            Counter counter(set.file, bill);
            const auto start = Clock::now();
            const bool done = job.run(in) == qv::NewSetCarry::Outcome::Created;
            const double took = seconds(start);
            counter.stop();
            std::printf("year-end: %.2f s, %s\n", took, done ? "done" : "FAILED");
            if (!done) fig.ok = false;
            counterFigures(fig, "year-end", counter);
        }

        if (runs("statistics")) {
            // "年销售报表统计" of 2024 as its window reads it: staged in steps.
            qv::SalesStatInput in;
            in.year = 2024;
            const qv::Condition cond = qv::salesStatCondition(in);
            const qv::QueryStatement s = qv::monthlySalesStatement();
            Counter counter(set.file, bill);
            const auto start = Clock::now();
            qv::SqlDataSet rows;
            rows.openStatement(qv::db(), s.select, QStringLiteral(" WHERE ") + cond.whereText, s.order, cond.params);
            while (rows.isReading()) rows.readStep();
            const double took = seconds(start);
            counter.stop();
            std::printf("yearly statistics: %.2f s, %d months\n", took, rows.recordCount());
            counterFigures(fig, "yearly statistics", counter);
        }

        if (runs("month")) {
            set.fresh();
            // The close's hold: from the moment its figures are worked out
            // (the last time) to its end.
            Clock::time_point holding;
            qv::MonthClosing::stepHook() = [&](qv::MonthClosing::Step step) {
                if (step == qv::MonthClosing::Step::FiguresWorkedOut) holding = Clock::now();
            };
            Counter counter(set.file, bill);
            const auto start = Clock::now();
            const bool done = qv::MonthClosing(qv::db()).close({2024, 6});
            const double hold = seconds(holding);
            const double took = seconds(start);
            counter.stop();
            qv::MonthClosing::stepHook() = nullptr;
            std::printf("month close: %.2f s, holding the set %.3f s, %s\n", took, hold, done ? "done" : "FAILED");
            if (!done) fig.ok = false;
            std::printf("month close: %d saves beside it, longest wait %.3f s\n", counter.saves, counter.longest);
            fig.limit("month close: failed saves", counter.failed, 0);
            // The same writes on a fresh copy, alone.
            const QString closed = QDir(set.dir.path()).filePath(QStringLiteral("closed.mdb"));
            qv::DMData().close();
            QFile::remove(closed);
            QFile::copy(set.file, closed);
            set.fresh();
            qv::DMData().close();
            const double plain = plainWrites(set.file, closed);
            std::printf("month close: plain writes of the same rows %.3f s\n", plain);
            fig.limit("month close: hold / plain writes", plain > 0 ? hold / plain : -1, 3.0);
            QFile::remove(closed);
            qv::DMData().open(set.acct);
        }

        if (runs("restore") && QFile::exists(backup)) {
            qv::DMData().close();
            // A plain copy into the set's folder, on disk, and the check of
            // the backup alone.
            const QString copy = QDir(set.acct).filePath(QStringLiteral("plain-copy.mdb"));
            const auto copyStart = Clock::now();
            QProcess::execute(QStringLiteral("cp"), {backup, copy});
            QProcess::execute(QStringLiteral("sync"), {copy});
            const double plainCopy = seconds(copyStart);
            QFile::remove(copy);
            QString why;
            const auto checkStart = Clock::now();
            const bool sound = qv::AcctFileMaintenance::isSoundAccountSet(backup, &why);
            const double check = seconds(checkStart);
            if (!sound) std::printf("the backup is not sound: %s\n", qPrintable(why));
            qv::AcctFileMaintenance m(set.acct);
            const auto start = Clock::now();
            const bool done = m.restore(backup) == qv::AcctFileMaintenance::Result::Done;
            const double took = seconds(start);
            std::printf("restore: %.2f s, %s; plain copy %.2f s, check of the backup %.2f s\n", took,
                        done ? "done" : qPrintable(QStringLiteral("FAILED: ") + m.lastError()), plainCopy, check);
            if (!done || !sound) fig.ok = false;
            std::printf("restore / plain copy: %.3f\n", plainCopy > 0 ? took / plainCopy : -1);
            // What a restore cannot do without: the copy, and the check of
            // the backup, which it runs beside the copy. Into a network
            // folder the copy is the longer by far; on a local disk the
            // check.
            const double least = std::max(plainCopy, check);
            fig.limit("restore / the longer of the plain copy and the check", least > 0 ? took / least : -1, 1.5);
        }
        set.close();
        qv::setFilesystemProbe(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const qv::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return fig.ok ? 0 : 1;
}
