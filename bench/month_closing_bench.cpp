// Closing a month and reopening it through the code the windows use, on
// 24 months of data (200,000 documents, 1,000,000 lines, 1,000,000 ledger
// rows, 20,000 partners, 50 accounts), against the same marks, sums and
// inserts written as plain statements straight to SQLite.
//
//   build/bench/qv_bench_month_closing
//
// prints the times and their ratios and exits with 1 when the closing or
// the undo takes more than twice as long as its plain statements.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "admin/month_closing.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "bench_ratio.h"
#include "bench_set.h"
#include "period_data.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kYear = 2024;
constexpr int kMonth = 6;
// The same month as kYear and kMonth, written as a half-open range: a document dated 2024-06-30 is
// in, one dated 2024-07-01 is out. These four constants have to change together, or the plain
// statements sum one month and store it under another.
const char* const kFrom = "2024-06-01";
const char* const kTo = "2024-07-01";

struct BenchSet : qvbench::AccountSetBase {
    // The rows go into the copied template before the session is opened, and the time this takes
    // is printed apart from the measured times.
    void open() {
        copyTemplate();
        const auto start = Clock::now();
        qvbench::buildPeriodData(file.toStdString());
        std::printf("data written in %.1f s\n", std::chrono::duration<double>(Clock::now() - start).count());
        qvbench::openSession(acct, {.day = QDate(2024, 12, 14)});
    }
};

BenchSet* g_set = nullptr;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// --- through the program's code ------------------------------------------------
void BM_CloseMonth(benchmark::State& state) {
    qv::MonthClosing closing(qv::db());
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = closing.close({kYear, kMonth});
        state.SetIterationTime(seconds(start));
        // The undo runs outside the clock and puts the month back, so the next pass again closes
        // an open month. When the closing failed, || skips the undo.
        if (!ok || !closing.undo({kYear, kMonth})) {
            state.SkipWithError("the closing failed");
            break;
        }
    }
}

// The mirror of BM_CloseMonth: each pass closes the month outside the clock, so that there is
// something to undo, and times the undo alone.
void BM_UndoMonth(benchmark::State& state) {
    qv::MonthClosing closing(qv::db());
    for (auto _ : state) {
        if (!closing.close({kYear, kMonth})) {
            state.SkipWithError("the closing failed");
            break;
        }
        const auto start = Clock::now();
        const bool ok = closing.undo({kYear, kMonth});
        state.SetIterationTime(seconds(start));
        if (!ok) {
            state.SkipWithError("the undo failed");
            break;
        }
    }
}

// --- the same work as plain statements -------------------------------------------
const char* const kClosed[] = {"GoodsIn",  "GoodsInT",    "GoodsOut",     "GoodsOutT",  "GoodsOtherIn",
                               "GoodsOtherOut", "GoodsCheck", "GoodsMove", "GoodsPay",  "GoodsGet",
                               "GoodsFare", "GoodsIncome", "GoodsBank",   "SalaTable",  "GoodsOutcome",
                               "GoodsMatIn", "GoodsMatOut", "GoodsProdIn", "GoodsBorrIn", "GoodsBorrOut"};

// SQLite can bind values but not table names, so the name is joined into the text. Each row of the
// month is set, whatever its mark was before.
void markDirect(sqlite3* db, const char* table, int value) {
    const std::string sql = std::string("UPDATE ") + table + " SET Confirms = " + std::to_string(value) +
                            " WHERE Dates >= ?1 AND Dates < ?2";
    qvbench::Statement(db, sql.c_str()).text(1, kFrom).text(2, kTo).run();
}

double sumDirect(sqlite3* db, const char* sql) {
    return qvbench::Statement(db, sql).text(1, kFrom).text(2, kTo).number();
}

void closeDirect(sqlite3* db) {
    // IMMEDIATE takes the write lock at once instead of at the first UPDATE, and the marks, sums
    // and inserts below are committed together.
    qvbench::exec(db, "BEGIN IMMEDIATE");
    for (const char* t : kClosed) markDirect(db, t, 1);
    // The date is on the master, so lines are joined to it by BillNo to pick the month; a line
    // without a master is left out. With CostSum as column the same lines give their cost instead
    // of their amount.
    auto lines = [&](const char* lines, const char* master, const char* column = "Sums") {
        const std::string sql = std::string("SELECT SUM(d.") + column + ") FROM " + lines + " d JOIN " + master +
                                " m ON m.BillNo = d.BillNo WHERE m.Dates >= ?1 AND m.Dates < ?2";
        return sumDirect(db, sql.c_str());
    };
    double v[25] = {};
    v[0] = lines("DetailGsIn", "GoodsIn");
    v[1] = lines("DetailGsInT", "GoodsInT");
    v[2] = lines("DetailGsO", "GoodsOut");
    v[3] = lines("DetailGsO", "GoodsOut", "CostSum");
    v[4] = lines("DetailGsOutT", "GoodsOutT");
    v[5] = lines("DetailGsOutT", "GoodsOutT", "CostSum");
    v[6] = lines("DetailOtherOut", "GoodsOtherOut");
    v[7] = lines("DetailOtherIn", "GoodsOtherIn");
    // Receipts with another PayType stay out of this sum, such as '预收转应收', which the client
    // balances further down count with a payment of zero.
    v[8] = sumDirect(db, "SELECT SUM(PaySum) FROM GoodsGet WHERE Dates >= ?1 AND Dates < ?2 "
                         "AND PayType IN ('应收款', '预收款', '退货')");
    v[9] = sumDirect(db, "SELECT SUM(PaySum) FROM GoodsPay WHERE Dates >= ?1 AND Dates < ?2 "
                         "AND PayType IN ('应付款', '预付款', '退货')");
    v[10] = sumDirect(db, "SELECT SUM(FareSum) FROM GoodsFare WHERE Dates >= ?1 AND Dates < ?2");
    v[11] = sumDirect(db, "SELECT SUM(FareSum) FROM GoodsIncome WHERE Dates >= ?1 AND Dates < ?2");
    v[12] = sumDirect(db, "SELECT SUM(FareSum) FROM GoodsOutcome WHERE Dates >= ?1 AND Dates < ?2");
    v[13] = sumDirect(db, "SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE Dates >= ?1 AND Dates < ?2 "
                          "AND OpType = '成本调价'");
    // Both ends of a transfer are summed as in minus out, so equal costs cancel: 100 out and 100
    // in give 0, while 100 out and 105 in leave 5.
    v[14] = sumDirect(db, "SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE Dates >= ?1 AND Dates < ?2 "
                          "AND OpType IN ('调拨出仓', '调拨入仓')");
    v[15] = lines("DetailGsC", "GoodsCheck");
    // The stock value at the month's end is worked back from the present one: GoodsStock's total
    // less the net movements dated from kTo on. With 5000 in stock now, and 1800 in and 1300 out
    // since then, the month ended at 5000 - 500 = 4500.
    v[16] = qvbench::Statement(db, "SELECT SUM(CostSum) FROM GoodsStock").number() -
            qvbench::Statement(db, "SELECT SUM(InCostSum) - SUM(OutCostSum) FROM GsInOutDlt WHERE Dates >= ?1")
                .text(1, kTo)
                .number();
    v[17] = lines("DetailMatOut", "GoodsMatOut");
    v[18] = lines("DetailMatIn", "GoodsMatIn");
    v[19] = lines("DetailProdIn", "GoodsProdIn");
    v[20] = lines("DetailBorrIn", "GoodsBorrIn");
    v[21] = lines("DetailBorrOut", "GoodsBorrOut");
    // The slots of v are not in column order: v[4] goes to ?6, v[11] to ?12 and v[10] to ?13. Two
    // values are derived here. With sales of 1000 costing 700 and returns of 100 costing 60,
    // CostSum is 700 - 60 = 640 and GraspSum is 1000 - 100 - 640 = 260.
    qvbench::Statement(db, "INSERT INTO Monstat (Years, Months, Dates, InSum, InTSum, OutSum, OutTSum, OtherOutSum, "
                           "OtherInSum, GraspSum, GetSum, PaySum, OtherSum, FareSum, CostSum, ChgCostSum, OtherOutCome, "
                           "CheckSum, StockSum, MoveCostSum, MatInSum, MatOutSum, ProdInSum, BorrInSum, BorrOutSum) "
                           "VALUES (?1, ?2, '2024-12-14', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                           "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24)")
        .integer(1, kYear).integer(2, kMonth).real(3, v[0]).real(4, v[1]).real(5, v[2]).real(6, v[4])
        .real(7, v[6]).real(8, v[7]).real(9, v[2] - v[4] - (v[3] - v[5])).real(10, v[8]).real(11, v[9])
        .real(12, v[11]).real(13, v[10]).real(14, v[3] - v[5]).real(15, v[13]).real(16, v[12]).real(17, v[15])
        .real(18, v[16]).real(19, v[14]).real(20, v[18]).real(21, v[17]).real(22, v[19]).real(23, v[20])
        .real(24, v[21]).run();
    // Returned goods are taken off at the line's CostPrice. A line of 10 for 200 with CostSum 120
    // and CostPrice 12, of which 2 came back for 40, gives NetQty 8, NetSum 160, CostSum 120 - 24
    // = 96 and GainSum 64. Without GROUP BY the SELECT yields one row even when the month has no
    // sales.
    qvbench::Statement(db, "INSERT INTO MonSale (years, months, dates, Quantity, OutSum, BackQty, BackSum, NetQty, "
                           "NetSum, CostSum, GainSum) "
                           "SELECT ?3, ?4, '2024-12-14', SUM(d.Quantity), SUM(d.Sums), SUM(d.BackQty), SUM(d.BackSum), "
                           "SUM(d.Quantity) - SUM(d.BackQty), SUM(d.Sums) - SUM(d.BackSum), "
                           "SUM(d.CostSum - d.BackQty * d.CostPrice), "
                           "SUM(d.Sums) - SUM(d.BackSum) - SUM(d.CostSum) + SUM(d.BackQty * d.CostPrice) "
                           "FROM DetailGsO d JOIN GoodsOut m ON m.BillNo = d.BillNo "
                           "WHERE m.Dates >= ?1 AND m.Dates < ?2")
        .text(1, kFrom).text(2, kTo).integer(3, kYear).integer(4, kMonth).run();
    // The balance runs from the account's FirstSum over every movement before kTo, not just the
    // month's. An account without movements has a NULL sum, and IFNULL keeps that from making its
    // whole balance NULL.
    qvbench::Statement(db, "INSERT INTO MonBalance (Years, Months, AccountNo, LastSum) "
                           "SELECT ?2, ?3, a.Id, a.FirstSum "
                           "  + IFNULL((SELECT SUM(GetSum - PaySum) FROM FundGetPayDlt f "
                           "             WHERE f.AccountNo = a.Id AND f.Dates < ?1), 0) "
                           "  + IFNULL((SELECT SUM(Sums) FROM DltAccount x WHERE x.AccountId = a.Id AND x.Dates < ?1), 0) "
                           "FROM AccountSet a")
        .text(1, kTo).integer(2, kYear).integer(3, kMonth).run();
    // Sales and firstOwe add to what a client owes, returns and receipts take off: a sale of 500,
    // a return of 50, a receipt of 300 with DecSum 10 and a firstOwe of 100 give 240. UNION ALL is
    // needed because UNION would merge two equal sales of one client into one. p <> '' also drops
    // rows whose client is NULL.
    qvbench::Statement(db, "INSERT INTO MonAccount (years, months, Client, Notpay) "
                           "SELECT ?2, ?3, p, SUM(v) FROM ("
                           "  SELECT Client AS p, TotalSum AS v FROM GoodsOut WHERE Dates < ?1 "
                           "  UNION ALL SELECT Client, -TotalSum FROM GoodsOutT WHERE Dates < ?1 "
                           "  UNION ALL SELECT Client, -(CASE WHEN PayType = '预收转应收' THEN 0 ELSE PaySum END "
                           "                            + IFNULL(DecSum, 0)) FROM GoodsGet WHERE Dates < ?1 "
                           "  UNION ALL SELECT Id, firstOwe FROM Client WHERE firstOwe <> 0) "
                           "WHERE p <> '' GROUP BY p")
        .text(1, kTo).integer(2, kYear).integer(3, kMonth).run();
    qvbench::Statement(db, "INSERT INTO MonAccount (years, months, Supplier, Notpay) "
                           "SELECT ?2, ?3, p, SUM(v) FROM ("
                           "  SELECT Supplier AS p, TotalSum AS v FROM GoodsIn WHERE Dates < ?1 "
                           "  UNION ALL SELECT Supplier, -TotalSum FROM GoodsInT WHERE Dates < ?1 "
                           "  UNION ALL SELECT Supplier, -(CASE WHEN PayType = '预付转应付' THEN 0 ELSE PaySum END "
                           "                              + IFNULL(DecSum, 0)) FROM GoodsPay WHERE Dates < ?1 "
                           "  UNION ALL SELECT Id, FirstOwe FROM Supplier WHERE FirstOwe <> 0) "
                           "WHERE p <> '' GROUP BY p")
        .text(1, kTo).integer(2, kYear).integer(3, kMonth).run();
    qvbench::exec(db, "COMMIT");
}

void undoDirect(sqlite3* db) {
    qvbench::exec(db, "BEGIN IMMEDIATE");
    for (const char* t : kClosed) markDirect(db, t, 0);
    markDirect(db, "GoodsInOrder", 0);
    markDirect(db, "GoodsOutOrder", 0);
    // closeDirect fills the first four of these tables. SQLite matches column names without regard
    // to case, so Years also fits the tables whose inserts say years.
    for (const char* t : {"Monstat", "MonSale", "MonAccount", "MonBalance", "MonAcctStat", "MonGainStat"}) {
        const std::string sql = std::string("DELETE FROM ") + t + " WHERE Years = ?1 AND Months = ?2";
        qvbench::Statement(db, sql.c_str()).integer(1, kYear).integer(2, kMonth).run();
    }
    qvbench::exec(db, "COMMIT");
}

void BM_DirectClose(benchmark::State& state) {
    sqlite3* db = qvbench::openDirect(g_set->file.toStdString());
    for (auto _ : state) {
        const auto start = Clock::now();
        closeDirect(db);
        state.SetIterationTime(seconds(start));
        // Without this untimed undo the next pass would write the month's rows again on top of
        // those already there.
        undoDirect(db);
    }
    sqlite3_close(db);
}

void BM_DirectUndo(benchmark::State& state) {
    sqlite3* db = qvbench::openDirect(g_set->file.toStdString());
    for (auto _ : state) {
        closeDirect(db);
        const auto start = Clock::now();
        undoDirect(db);
        state.SetIterationTime(seconds(start));
    }
    sqlite3_close(db);
}

// With the count left open, the library would repeat until the manual time alone reached its
// minimum, running the untimed half along each time.
BENCHMARK(BM_CloseMonth)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectClose)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMonth)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectUndo)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set, {{"BM_CloseMonth", "BM_DirectClose", 2.0}, {"BM_UndoMonth", "BM_DirectUndo", 2.0}});
}
