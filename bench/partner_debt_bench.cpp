// Receivables, a client's statement and the outstanding bills against the
// plainest statements that read the same:
//
//   build/bench/qv_bench_partner_debt
//
// On 10,000 clients, 200,000 sales issues of five lines (1,000,000 lines)
// and 100,000 receipts:
// - a year's receivables of every client against one plain grouped SELECT
//   of the same sums from the base tables (at most 3 times);
// - the statement of a client with 20,000 movements through RunStatement
//   against a plain SELECT of the same movements (at most 3 times);
// - the outstanding sales bills of the year against a plain grouped SELECT
//   of the bills' lines (at most 3 times).
// Prints each pair's times and ratio; exits with 1 when a ratio is over its
// limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"

namespace {

constexpr int kClients = 10000;
constexpr int kIssues = 200000;
constexpr int kLines = 5;
constexpr int kReceipts = 100000;
// One client carries 20,000 of the movements.
constexpr int kBusyIssues = 15000;
constexpr int kBusyReceipts = 5000;

const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

struct Stmt {
    Stmt(sqlite3* db, const std::string& sql) : s(qvbench::sqlPrepare(db, sql)), db_(db) {}
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& text(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& real(int i, double v) {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    void run() {
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
    }
    sqlite3_stmt* s;
    sqlite3* db_;
};

std::string day(int i) { return kFrom.addDays(i % 365).toString(Qt::ISODate).toStdString(); }
std::string client(int i) { return qvbench::numbered("C", i, 5); }

struct BenchSet {
    QTemporaryDir dir;
    QString file;
    QString acct;

    void open() {
        acct = qvbench::copyAccountSet(dir.path(), file);
        fill();
        qv::setMessages(std::make_shared<qv::MessageRecorder>());
        auto& s = qv::session();
        s.WorkDate = QDateTime(kTo, QTime(0, 0));
        s.WorkMonthOpen = true;
        s.CurrentUserCode = s.CurrentUserName = QStringLiteral("admin");
        qv::DMData().open(acct);
    }

    void fill() {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
        qvbench::sqlExec(db, "BEGIN");
        {
            Stmt partner(db, "INSERT INTO Client (Id, Name, IsClient, firstOwe) VALUES (?1, ?1, 1, ?2)");
            for (int c = 0; c < kClients; ++c) partner.text(1, client(c)).real(2, c % 7 ? 0 : 100).run();
            Stmt head(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES (?1, ?2, ?3, ?4)");
            Stmt line(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                          "VALUES (?1, ?2, 'G1', 'W1', 1, 20, 20)");
            for (int i = 0; i < kIssues; ++i) {
                const std::string no = qvbench::numbered("XS26", i, 9);
                const int c = i < kBusyIssues ? 0 : i % kClients;
                head.text(1, no).text(2, day(i)).text(3, client(c)).real(4, 20.0 * kLines).run();
                for (int k = 0; k < kLines; ++k) {
                    sqlite3_bind_int(line.s, 2, k);
                    line.text(1, no).run();
                }
            }
            Stmt receipt(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) "
                             "VALUES (?1, ?2, ?3, '应收款', 60, 0)");
            Stmt alloc(db, "INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES (?1, ?2, 60)");
            for (int i = 0; i < kReceipts; ++i) {
                const std::string no = qvbench::numbered("SK", i, 9);
                const int c = i < kBusyReceipts ? 0 : i % kClients;
                receipt.text(1, no).text(2, day(i)).text(3, client(c)).run();
                alloc.text(1, no).text(2, qvbench::numbered("XS26", i * 2, 9)).run();
            }
        }
        qvbench::sqlExec(db, "COMMIT");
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

const qv::PartnerDebtSide& clients() { return qv::PartnerDebtSide::of(qv::PartnerDebtSide::Clients); }

void BM_Receivables(benchmark::State& state) {
    const qv::Condition c = qv::partnerDebtPeriod(kFrom, kTo);
    timed(state, [&] {
        const auto rows = qv::db().rows(qv::partnerDebtSelect(clients()) + c.whereClause() +
                                            QStringLiteral(" ORDER BY Client"),
                                        c.params);
        if (rows.size() != kClients) state.SkipWithError("wrong rows");
    });
}

void BM_PlainReceivables(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("f"), qv::dateText(kFrom)}, {QStringLiteral("t"), qv::dateText(kTo)}};
    timed(state, [&] {
        const auto sales = qv::db().rows(QStringLiteral("SELECT Client, SUM(TotalSum) FROM GoodsOut WHERE Dates >= :f "
                                                        "AND Dates <= :t GROUP BY Client"),
                                         p);
        const auto paid = qv::db().rows(QStringLiteral("SELECT Client, SUM(PaySum + DecSum) FROM GoodsGet WHERE Dates "
                                                       ">= :f AND Dates <= :t GROUP BY Client"),
                                        p);
        benchmark::DoNotOptimize(sales);
        benchmark::DoNotOptimize(paid);
    });
}

void BM_Statement(benchmark::State& state) {
    timed(state, [&] {
        if (!qv::RunStatement(qv::db(), clients(), QStringLiteral("bench"), QString::fromStdString(client(0)), kFrom,
                              kTo))
            state.SkipWithError("run failed");
    });
}

void BM_PlainStatement(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("c"), QString::fromStdString(client(0))}};
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral("SELECT Dates, BillNo, TotalSum, 0 FROM GoodsOut WHERE Client = :c UNION ALL "
                           "SELECT Dates, FundBillNo, 0, PaySum FROM GoodsGet WHERE Client = :c ORDER BY 1"),
            p);
        if (rows.size() != kBusyIssues + kBusyReceipts) state.SkipWithError("wrong rows");
    });
}

void BM_Outstanding(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("f"), qv::dateText(kFrom)}, {QStringLiteral("t"), qv::dateText(kTo)}};
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral("SELECT * FROM (SELECT BillNo, Dates, Name, Client, Sortcode, IFNULL(TotalSum, 0) AS TotalSum, "
                           "IFNULL(BackSum, 0) AS BackSum, IFNULL(PaySum, 0) AS PaySum, IFNULL(TotalSum, 0) - "
                           "IFNULL(BackSum, 0) - IFNULL(PaySum, 0) AS NotPaySum FROM QueryGetNot) WHERE "
                           "substr(Dates, 1, 10) >= :f AND substr(Dates, 1, 10) <= :t AND TotalSum <> 0"),
            p);
        benchmark::DoNotOptimize(rows);
    });
}

void BM_PlainOutstanding(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("f"), qv::dateText(kFrom)}, {QStringLiteral("t"), qv::dateText(kTo)}};
    timed(state, [&] {
        const auto rows = qv::db().rows(QStringLiteral("SELECT m.BillNo, m.Dates, SUM(a.Sums), SUM(a.BackSum) FROM "
                                                       "GoodsOut m JOIN DetailGsO a ON a.BillNo = m.BillNo WHERE "
                                                       "m.Dates >= :f AND m.Dates <= :t GROUP BY m.BillNo"),
                                        p);
        benchmark::DoNotOptimize(rows);
    });
}

BENCHMARK(BM_Receivables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainReceivables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Statement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainStatement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Outstanding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainOutstanding)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_Receivables", "BM_PlainReceivables", 3.0},
                               {"BM_Statement", "BM_PlainStatement", 3.0},
                               {"BM_Outstanding", "BM_PlainOutstanding", 3.0}});
}
