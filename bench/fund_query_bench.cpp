// The cash journal and the expense cross table against the plainest
// statements that do the same:
//
//   build/bench/qv_bench_fund_queries
//
// - the journal of one account over one year (about 50,000 of 1,000,000
//   ledger rows on 20 accounts) through FillAccountJournal, against one
//   plain INSERT ... SELECT of the same rows into a TEMP table (at most 3
//   times);
// - the cross table of 500 expense items against 50 departments over
//   1,000,000 expense lines, against one plain grouped SELECT of those
//   lines (at most 3 times).
// Prints each pair's times and ratio; exits with 1 when a ratio is over its
// limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/account_journal.h"
#include "queries/conditions/fare_condition.h"
#include "queries/funds/fare_cross_table.h"

namespace {

constexpr int kLedgerRows = 1000000;
constexpr int kAccounts = 20;
constexpr int kItems = 500;
constexpr int kDepartments = 50;
constexpr int kFareLines = 1000000;

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

struct Stmt {
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt& text(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& real(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    void run() {
        if (sqlite3_step(s_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s_);
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

std::string code(const char* prefix, int i) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%03d", prefix, i);
    return b;
}

struct BenchSet {
    QTemporaryDir dir;
    QString file;
    QString acct;

    void open() {
        QString programDir = qEnvironmentVariable("QV_PROGRAM_DIR");
        if (programDir.isEmpty()) programDir = QStringLiteral(QV_PROGRAM_DIR);
        acct = QDir(dir.path()).filePath(QStringLiteral("Data/001"));
        QDir().mkpath(acct);
        file = QDir(acct).filePath(QStringLiteral("ZevodAvuzod.mdb"));
        if (!QFile::copy(QDir(programDir).filePath(QStringLiteral("ZevodAvuzod.mdb")), file))
            throw std::runtime_error("the account-set template is missing; build the program first");
        fill();
        qv::setMessages(std::make_shared<qv::MessageRecorder>());
        auto& s = qv::session();
        s.WorkDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        s.WorkMonthOpen = true;
        s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
        qv::DMData().open(acct);
    }

    void fill() {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
        exec(db, "BEGIN");
        {
            Stmt account(db, "INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES (?1, 0, 1000)");
            for (int a = 0; a < kAccounts; ++a) account.text(1, code("A", a)).run();
            // A million ledger rows over twenty accounts and 365 days.
            Stmt ledger(db, "INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, FundBillNo, GetSum, PaySum, Optype) "
                            "VALUES (?1, ?2, 'b', ?3, ?4, ?5, '费用支出')");
            const QDate start(2026, 1, 1);
            for (int i = 0; i < kLedgerRows; ++i) {
                ledger.text(1, start.addDays(i % 365).toString(Qt::ISODate).toStdString())
                    .text(2, code("A", i % kAccounts))
                    .text(3, code("FY26010", i % 1000))
                    .real(4, (i % 3) ? 0.0 : 10.5)
                    .real(5, (i % 3) ? 3.25 : 0.0)
                    .run();
            }
        }
        {
            Stmt item(db, "INSERT INTO Fare (Id) VALUES (?1)");
            for (int i = 0; i < kItems; ++i) item.text(1, code("F", i)).run();
            Stmt dept(db, "INSERT INTO Department (Id) VALUES (?1)");
            for (int d = 0; d < kDepartments; ++d) dept.text(1, code("D", d)).run();
            // Expense vouchers of ten lines each.
            Stmt head(db, "INSERT INTO GoodsFare (FundBillNo, Dates, FareSum, Department) VALUES (?1, ?2, 0, ?3)");
            Stmt line(db, "INSERT INTO DetailFare (FundBillNo, FareId, ItemSum) VALUES (?1, ?2, ?3)");
            for (int v = 0; v < kFareLines / 10; ++v) {
                const std::string no = code("FY", v);
                head.text(1, no)
                    .text(2, QDate(2026, 1, 1).addDays(v % 365).toString(Qt::ISODate).toStdString())
                    .text(3, code("D", v % (kDepartments + 1)))
                    .run();
                for (int k = 0; k < 10; ++k) line.text(1, no).text(2, code("F", (v * 10 + k) % kItems)).real(3, 1.25).run();
            }
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
    }

    void close() {
        qv::DMData().close();
        qv::setMessages(nullptr);
    }
};

BenchSet* g_set = nullptr;

template <typename F>
void timed(benchmark::State& state, F&& f) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

void BM_AccountJournal(benchmark::State& state) {
    timed(state, [&] {
        if (!qv::FillAccountJournal(qv::db(), QStringLiteral("bench"), QStringLiteral("A007"), kFrom, kTo, true))
            state.SkipWithError("fill failed");
    });
}

void BM_PlainJournalInsert(benchmark::State& state) {
    qv::Database& db = qv::db();
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS BenchJournal (Dates, OriginalNo, Brief, GetSum, PaySum, "
                              "FundBillNo)"));
    timed(state, [&] {
        db.execute(QStringLiteral("DELETE FROM BenchJournal"));
        db.execute(QStringLiteral("INSERT INTO BenchJournal SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo "
                                  "FROM FundGetPayDlt WHERE Dates >= :f AND Dates <= :t AND AccountNo = :a "
                                  "ORDER BY Dates, Id"),
                   {{QStringLiteral("f"), qv::dateText(kFrom)},
                    {QStringLiteral("t"), qv::dateText(kTo)},
                    {QStringLiteral("a"), QStringLiteral("A007")}});
    });
}

void BM_FareCrossTable(benchmark::State& state) {
    const QStringList columns = qv::FareCrossTable::columnsOf(qv::db(), qv::FareCrossTable::By::Department);
    const qv::Condition c = qv::fareCondition(kFrom, kTo, {}, QString(), QString());
    timed(state, [&] {
        const auto t = qv::FareCrossTable::build(qv::db(), qv::FareCrossTable::By::Department, columns, c);
        if (t.lines.size() != kItems) state.SkipWithError("wrong rows");
    });
}

void BM_PlainGroupedSelect(benchmark::State& state) {
    const qv::Condition c = qv::fareCondition(kFrom, kTo, {}, QString(), QString());
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral("SELECT FareId, Department, SUM(ItemSum) FROM QueryFare") + c.whereClause() +
                QStringLiteral(" GROUP BY FareId, Department"),
            c.params);
        benchmark::DoNotOptimize(rows);
    });
}

BENCHMARK(BM_AccountJournal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainJournalInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FareCrossTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainGroupedSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_AccountJournal", "BM_PlainJournalInsert", 3.0},
                               {"BM_FareCrossTable", "BM_PlainGroupedSelect", 3.0}});
}
