// Receivables, a client's statement and the outstanding bills against the
// plainest statements that read the same:
//
//   build/bench/qv_bench_partner_debt
//
// On 10,000 clients, 200,000 sales issues of five lines (1,000,000 lines)
// and 100,000 receipts:
// - a year's receivables of every client against one plain grouped SELECT
//   of the same sums from the base tables (at most 3 times);
// - the statement of a client with 20,000 movements through RunStatement,
//   its rows read back as the window shows them, against a plain SELECT of
//   the same rows (the movements in statement order with their running
//   balance) from the base tables (at most 3 times);
// - the outstanding sales bills of the year against a plain grouped SELECT
//   of the bills' lines and what was received against them (at most 3
//   times).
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

using qvbench::exec;
using Stmt = qvbench::Statement;
using qvbench::timed;

std::string day(int i) { return kFrom.addDays(i % 365).toString(Qt::ISODate).toStdString(); }
std::string client(int i) { return qvbench::numbered("C", i, 5); }
// The clients other than the busy one, in turn.
int other(int i) { return 1 + i % (kClients - 1); }

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = kTo, .monthOpen = true});
    }

    void fill() {
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        {
            Stmt partner(db, "INSERT INTO Client (Id, Name, IsClient, firstOwe) VALUES (?1, ?1, 1, ?2)");
            for (int c = 0; c < kClients; ++c) partner.text(1, client(c)).real(2, c % 7 ? 0 : 100).run();
            Stmt head(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES (?1, ?2, ?3, ?4)");
            Stmt line(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                          "VALUES (?1, ?2, 'G1', 'W1', 1, 20, 20)");
            for (int i = 0; i < kIssues; ++i) {
                const std::string no = qvbench::numbered("XS26", i, 9);
                const int c = i < kBusyIssues ? 0 : other(i);
                head.text(1, no).text(2, day(i)).text(3, client(c)).real(4, 20.0 * kLines).run();
                for (int k = 0; k < kLines; ++k) line.text(1, no).integer(2, k).run();
            }
            Stmt receipt(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) "
                             "VALUES (?1, ?2, ?3, '应收款', 60, 0)");
            Stmt alloc(db, "INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES (?1, ?2, 60)");
            for (int i = 0; i < kReceipts; ++i) {
                const std::string no = qvbench::numbered("SK", i, 9);
                const int c = i < kBusyReceipts ? 0 : other(i);
                receipt.text(1, no).text(2, day(i)).text(3, client(c)).run();
                alloc.text(1, no).text(2, qvbench::numbered("XS26", i * 2, 9)).run();
            }
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
};

BenchSet* g_set = nullptr;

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

// The same four figures per client in one grouped pass over the bills,
// returns and receipts dated up to the end of the period.
void BM_PlainReceivables(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("f"), qv::dateText(kFrom)}, {QStringLiteral("a"), qv::dateText(kTo.addDays(1))}};
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral(
                "SELECT c.Id, c.Name, c.Tel, c.Addr, c.SortCode, IFNULL(c.firstOwe, 0) + IFNULL(m.B, 0), "
                "IFNULL(m.T, 0), IFNULL(m.P, 0), IFNULL(c.firstOwe, 0) + IFNULL(m.B, 0) + IFNULL(m.T, 0) - "
                "IFNULL(m.P, 0) FROM Client c LEFT JOIN ("
                "SELECT Client, SUM(CASE WHEN Dates < :f THEN T - P END) AS B, SUM(CASE WHEN Dates >= :f THEN T END) "
                "AS T, SUM(CASE WHEN Dates >= :f THEN P END) AS P FROM ("
                "SELECT Client, Dates, TotalSum AS T, 0 AS P FROM GoodsOut WHERE Dates < :a UNION ALL "
                "SELECT Client, Dates, -TotalSum, 0 FROM GoodsOutT WHERE Dates < :a UNION ALL "
                "SELECT Client, Dates, 0, PaySum + DecSum FROM GoodsGet WHERE Dates < :a) GROUP BY Client) m "
                "ON m.Client = c.Id ORDER BY c.Id"),
            p);
        if (rows.size() != kClients) state.SkipWithError("wrong rows");
    });
}

// The statement as its window shows it: run, then its rows read back.
void BM_Statement(benchmark::State& state) {
    const QString owner = QStringLiteral("bench");
    timed(state, [&] {
        if (!qv::RunStatement(qv::db(), clients(), owner, QString::fromStdString(client(0)), kFrom, kTo))
            state.SkipWithError("run failed");
        const auto rows = qv::db().rows(QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, Balance, "
                                                       "FundBillNo FROM TmpGetDlt WHERE Owner = :o ORDER BY rowid"),
                                        {{QStringLiteral("o"), owner}});
        if (rows.size() != kBusyIssues + kBusyReceipts + 2) state.SkipWithError("wrong rows");
    });
}

// The same rows straight from the base tables: the client's sales, returns
// and receipts of the period in statement order, each with its brief and
// the running balance from the opening debt.
void BM_PlainStatement(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("c"), QString::fromStdString(client(0))},
                       {QStringLiteral("f"), qv::dateText(kFrom)},
                       {QStringLiteral("a"), qv::dateText(kTo.addDays(1))}};
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral(
                "SELECT Dates, OriginalNo, Brief, G, P, (SELECT IFNULL(firstOwe, 0) FROM Client WHERE Id = :c) + "
                "SUM(G - P) OVER (ORDER BY Dates, Brief, No ROWS UNBOUNDED PRECEDING), No FROM ("
                "SELECT Dates, OriginalNo, '销售出库' AS Brief, TotalSum AS G, 0 AS P, BillNo AS No FROM GoodsOut "
                "WHERE Client = :c AND Dates >= :f AND Dates < :a UNION ALL "
                "SELECT Dates, OriginalNo, '销售退货', -TotalSum, 0, BillNo FROM GoodsOutT "
                "WHERE Client = :c AND Dates >= :f AND Dates < :a UNION ALL "
                "SELECT Dates, OriginalNo, '收款:' || PayType, 0, PaySum + DecSum, FundBillNo FROM GoodsGet "
                "WHERE Client = :c AND Dates >= :f AND Dates < :a) ORDER BY Dates, Brief, No"),
            p);
        if (rows.size() != kBusyIssues + kBusyReceipts) state.SkipWithError("wrong rows");
    });
}

void BM_Outstanding(benchmark::State& state) {
    const qv::Condition c = qv::outstandingBillsCondition(kFrom, kTo, qv::OutstandingFilter::All);
    timed(state, [&] {
        const auto rows = qv::db().rows(qv::outstandingBillsSelect(clients()) + c.whereClause(), c.params);
        if (rows.size() != kIssues) state.SkipWithError("wrong rows");
    });
}

// The same bills: their lines summed, what was received against them.
void BM_PlainOutstanding(benchmark::State& state) {
    const qv::Params p{{QStringLiteral("f"), qv::dateText(kFrom)}, {QStringLiteral("a"), qv::dateText(kTo.addDays(1))}};
    timed(state, [&] {
        const auto rows = qv::db().rows(
            QStringLiteral("SELECT m.BillNo, m.Dates, c.Name, m.Client, c.SortCode, SUM(a.Sums), SUM(a.BackSum), "
                           "IFNULL(r.Paid, 0) + m.DecSum FROM GoodsOut m JOIN DetailGsO a ON a.BillNo = m.BillNo "
                           "LEFT JOIN Client c ON c.Id = m.Client "
                           "LEFT JOIN (SELECT BillNo, SUM(ThisPay) AS Paid FROM DetailGet GROUP BY BillNo) r "
                           "ON r.BillNo = m.BillNo WHERE m.Dates >= :f AND m.Dates < :a GROUP BY m.BillNo"),
            p);
        if (rows.size() != kIssues) state.SkipWithError("wrong rows");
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
