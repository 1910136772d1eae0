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

#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/common.h"
#include "funds/account_journal.h"
#include "queries/conditions/fare_condition.h"
#include "queries/funds/fare_cross_table.h"

namespace {

constexpr int kLedgerRows = 1000000;
constexpr int kAccounts = 20;
constexpr int kItems = 500;
constexpr int kDepartments = 50;
constexpr int kFareLines = 1000000;

using qvbench::exec;
using Stmt = qvbench::Statement;
using qvbench::timed;

std::string code(const char* prefix, int i) { return qvbench::numbered(prefix, i, 3); }

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, {.day = QDate(2026, 12, 14), .monthOpen = true});
    }

    void fill() {
        sqlite3* db = qvbench::openFile(file);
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
};

BenchSet* g_set = nullptr;

const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

// Each side runs once untimed first, so that neither is timed reading the
// ledger into the page cache the other then finds filled.
void BM_AccountJournal(benchmark::State& state) {
    const auto fill = [&] {
        if (!qv::FillAccountJournal(qv::db(), QStringLiteral("bench"), QStringLiteral("A007"), kFrom, kTo, true))
            state.SkipWithError("fill failed");
    };
    fill();
    timed(state, fill);
}

void BM_PlainJournalInsert(benchmark::State& state) {
    qv::Database& db = qv::db();
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS BenchJournal (Dates, OriginalNo, Brief, GetSum, PaySum, "
                              "FundBillNo)"));
    const auto insert = [&] {
        db.execute(QStringLiteral("DELETE FROM BenchJournal"));
        db.execute(QStringLiteral("INSERT INTO BenchJournal SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo "
                                  "FROM FundGetPayDlt WHERE Dates >= :f AND Dates <= :t AND AccountNo = :a "
                                  "ORDER BY Dates, Id"),
                   {{QStringLiteral("f"), qv::dateText(kFrom)},
                    {QStringLiteral("t"), qv::dateText(kTo)},
                    {QStringLiteral("a"), QStringLiteral("A007")}});
    };
    insert();
    timed(state, insert);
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
