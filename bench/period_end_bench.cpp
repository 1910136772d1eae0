// The year-end into a new account set and the clearing up to a closed month,
// on the month-closing benchmark's data (24 months, 200,000 documents,
// 1,000,000 lines and ledger rows, 20,000 partners, 50 accounts):
//
//   - the year-end of 2024 through the code the window uses, against the
//     same 22 tables copied by INSERT INTO ... SELECT into a copy of the
//     template attached to the set (ratio at most 3);
//   - the clearing up to December 2023 through the code the window uses,
//     against the same updates and deletes written as plain set statements
//     (ratio at most 2). Each run clears a fresh copy of the data.
//
//   build/bench/qv_bench_period_end
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "admin/data_clearing.h"
#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "bench_ratio.h"
#include "bench_set.h"
#include "period_data.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken from a steady clock, so a change of the system time does not distort a run.
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using BenchSet = qvbench::PeriodSet;

// Null at the start. The benchmarks use it without a check, so it has to point to an opened set
// before the first of them runs; main hands it to benchMain.
BenchSet* g_set = nullptr;

// The tables the direct copy empties and refills in the target. The ratio only compares like with
// like while this list matches what the year-end copies. The names are pasted into SQL text, so
// they have to be plain identifiers.
const char* const kYearEndTables[] = {"BriefSet",     "Client",       "Department", "Fare",      "GoodsSort",
                                      "Goods",        "MoneySort",    "Operationer", "PayMode",  "Storage",
                                      "Supplier",     "ClientPrice",  "ClientSort", "GoodsStock", "SupplierPrice",
                                      "SupplierSort", "OtherType",    "AcctInfo",   "SystemUser", "UserModule",
                                      "MonAccount",   "MonBalance"};

// Undoes a year-end run by removing both traces of the new set, its folder under Data and its row
// in the catalogue, so the next iteration can create the same code again.
void removeNewSet(const QString& code) {
    QDir(QDir(g_set->dir.path()).filePath(QStringLiteral("Data/") + code)).removeRecursively();
    qv::DMSystem().ADOAcctConn.execute(QStringLiteral("DELETE FROM AcctSet WHERE AcctCode = :c"),
                                       {{QStringLiteral("c"), code}});
}

// --- year-end ---------------------------------------------------------------------
void BM_YearEnd(benchmark::State& state) {
    // The year-end runs against the session's current set, which is not replaced between
    // iterations as it is for the clearing.
    const auto& s = qv::session();
    for (auto _ : state) {
        const qv::NewSetInput in = qvbench::yearEndInput();
        qv::NewSetCarry job(qv::DMSystem().ADOAcctConn, s.ConfigDataPath, s.AppPath);
        // Only run is timed; building the input and the job, and the removal afterwards, stay
        // outside.
        const auto start = Clock::now();
        const auto outcome = job.run(in);
        state.SetIterationTime(seconds(start));
        // Comes before the outcome is checked, so that a failed run is cleaned up as well.
        removeNewSet(QStringLiteral("NEW"));
        if (outcome != qv::NewSetCarry::Outcome::Created) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the year-end failed");
            break;
        }
    }
}

void BM_DirectCopy(benchmark::State& state) {
    // A folder of its own, without a catalogue row, so deleting the folder is all the cleaning up
    // this benchmark needs.
    const QString folder = QDir(g_set->dir.path()).filePath(QStringLiteral("Data/DIRECT"));
    for (auto _ : state) {
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("ZevodAvuzod.mdb"));
        // The time covers copying the template, opening, attaching and closing as well as the
        // rows, since a year-end also has to produce a complete new file.
        const auto start = Clock::now();
        QFile::copy(QDir(g_set->programDir).filePath(QStringLiteral("ZevodAvuzod.mdb")), target);
        sqlite3* db = qvbench::openDirect(g_set->file.toStdString());
        // The path is bound as a parameter, so quotes in it need no escaping.
        qvbench::Statement(db, "ATTACH DATABASE ?1 AS dst").text(1, target.toStdString()).run();
        qvbench::exec(db, "BEGIN");
        for (const char* t : kYearEndTables) {
            // The columns both files hold, as the copy takes them.
            std::string columns;
            sqlite3_stmt* raw = nullptr;
            // Builds a quoted column list from the table's definition. autoid and logid are always
            // left out, and id is kept only for the tables named here: Goods keeps its id,
            // GoodsStock would lose one. The table name is tested inside the SQL, so one query
            // text serves all tables.
            const std::string colSql = "SELECT group_concat('\"' || name || '\"', ', ') FROM pragma_table_info('" +
                                       std::string(t) + "') WHERE lower(name) NOT IN ('autoid', 'logid') " +
                                       "AND (lower(name) <> 'id' OR '" + t +
                                       "' IN ('BriefSet','Client','Department','Fare','Goods','MoneySort',"
                                       "'Operationer','PayMode','Storage','Supplier','OtherType'))";
            // group_concat over no columns still returns one row, holding NULL. The second test
            // catches that; `columns` then stays empty and no INSERT is run for the table.
            sqlite3_prepare_v2(db, colSql.c_str(), -1, &raw, nullptr);
            if (sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_text(raw, 0))
                columns = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            sqlite3_finalize(raw);
            // Rows that came with the template go first, so they neither mix with the copied ones
            // nor clash with their keys. The same column list then serves INSERT and SELECT, so
            // the column order of the two files need not agree.
            qvbench::exec(db, (std::string("DELETE FROM dst.") + t).c_str());
            if (!columns.empty())
                qvbench::exec(db, ("INSERT INTO dst." + std::string(t) + " (" + columns + ") SELECT " + columns +
                                   " FROM main." + t)
                                      .c_str());
        }
        // The commit has to come first, as SQLite does not detach a database inside a transaction.
        qvbench::exec(db, "COMMIT");
        qvbench::exec(db, "DETACH DATABASE dst");
        sqlite3_close(db);
        state.SetIterationTime(seconds(start));
        // After the time is taken. It also lets the next iteration copy the template again, since
        // QFile::copy refuses an existing target.
        QDir(folder).removeRecursively();
    }
}

// --- clearing up to a month ----------------------------------------------------------
void BM_ClearUpToMonth(benchmark::State& state) {
    for (auto _ : state) {
        // Clearing deletes rows, so a second run on the same file would find little left to do.
        // The copy is made before the clock starts, and the clearing object is built after it
        // because fresh closes and reopens the session's database.
        g_set->fresh();
        qv::DataClearing clearing(qv::db());
        const auto start = Clock::now();
        // December 2023 is one of the two months closed when the set was built, so its closing
        // figures are there to become the new opening ones.
        const auto outcome = clearing.clearUpTo(QStringLiteral("2023"), QStringLiteral("12"));
        state.SetIterationTime(seconds(start));
        if (outcome != qv::DataClearing::Outcome::Cleared) {
            state.SkipWithError("the clearing failed");
            break;
        }
    }
}

void BM_DirectClear(benchmark::State& state) {
    // Each row holds a table with a Dates column, its line table and the column joining the two. A
    // null line table means that the first table has no lines to delete.
    static const char* const dated[][3] = {
        {"GoodsIn", "DetailGsIn", "BillNo"},        {"GoodsInT", "DetailGsInT", "BillNo"},
        {"GoodsOut", "DetailGsO", "BillNo"},        {"GoodsOutT", "DetailGsOutT", "BillNo"},
        {"GoodsOtherIn", "DetailOtherIn", "BillNo"}, {"GoodsOtherOut", "DetailOtherOut", "BillNo"},
        {"GoodsCheck", "DetailGsC", "BillNo"},      {"GoodsMove", "DetailGsM", "BillNo"},
        {"GoodsPay", "DetailPay", "FundBillNo"},    {"GoodsGet", "DetailGet", "FundBillNo"},
        {"GoodsFare", "DetailFare", "FundBillNo"},  {"GoodsIncome", "DetailIncome", "FundBillNo"},
        {"GoodsBank", nullptr, nullptr},            {"GoodsInOrder", "DetailInOrder", "BillNo"},
        {"GoodsOutOrder", "DetailOutOrder", "BillNo"}, {"DltAccount", nullptr, nullptr},
        {"SalaTable", "SalaTableDlt", "cTableId"},  {"GsInOutDlt", nullptr, nullptr},
        {"GoodsOutcome", "DetailOutcome", "FundBillNo"}, {"FundGetPayDlt", nullptr, nullptr},
        {"GoodsProdIn", "DetailProdIn", "BillNo"},  {"GoodsMatOut", "DetailMatOut", "BillNo"},
        {"GoodsMatIn", "DetailMatIn", "BillNo"},    {"GoodsBorrIn", "DetailBorrIn", "BillNo"},
        {"GoodsBorrOut", "DetailBorrOut", "BillNo"},
    };
    for (auto _ : state) {
        g_set->fresh();
        // fresh has just opened the session's database; closing it leaves the file to the direct
        // connection. It stays closed after the last iteration until something calls fresh again.
        qv::DMData().close();
        sqlite3* db = qvbench::openDirect(g_set->file.toStdString());
        const auto start = Clock::now();
        // Takes the write lock at once, and makes all the statements below a single commit.
        qvbench::exec(db, "BEGIN IMMEDIATE");
        // The closing balance of December 2023 becomes the opening debt. IFNULL keeps the old
        // value for a client without a closing row.
        qvbench::exec(db, "UPDATE Client SET firstOwe = IFNULL((SELECT a.Notpay FROM MonAccount a WHERE a.Months = 12 "
                          "AND a.Years = 2023 AND a.Client = Client.Id), firstOwe)");
        qvbench::exec(db, "UPDATE Supplier SET FirstOwe = IFNULL((SELECT a.Notpay FROM MonAccount a WHERE a.Months = 12 "
                          "AND a.Years = 2023 AND a.Supplier = Supplier.Id), FirstOwe)");
        qvbench::exec(db, "UPDATE FirstAccount SET BalanceSum = IFNULL((SELECT b.LastSum FROM MonBalance b "
                          "WHERE b.Months = 12 AND b.Years = 2023 AND b.AccountNo = FirstAccount.Id), BalanceSum)");
        // Has to follow the update of FirstAccount, whose new balances it copies. The WHERE keeps
        // accounts without a FirstAccount row from being set to NULL.
        qvbench::exec(db, "UPDATE AccountSet SET FirstSum = (SELECT f.BalanceSum FROM FirstAccount f "
                          "WHERE f.Id = AccountSet.Id) WHERE Id IN (SELECT Id FROM FirstAccount)");
        qvbench::exec(db, "DELETE FROM FirstStock");
        // Works back from today's stock to the end of 2023 by adding what went out since and
        // subtracting what came in. With 100 in stock, 30 in and 50 out since 2024-01-01, the
        // opening quantity is 100 + 50 - 30 = 120; a value of 1000 + 500 - 300 = 1200 gives the
        // price 10. A quantity of 0 gets the price 0 instead of a division by zero.
        qvbench::exec(db, "INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Sums, Price) "
                          "SELECT GoodsId, StorageNo, SUM(q), SUM(v), CASE WHEN SUM(q) <> 0 THEN ROUND(SUM(v) / SUM(q), 2) "
                          "ELSE 0 END FROM (SELECT GoodsId, StorageNo, Quantity AS q, CostSum AS v FROM GoodsStock "
                          "UNION ALL SELECT GoodsId, StorageNo, OutQty - InQty, OutCostSum - InCostSum FROM GsInOutDlt "
                          "WHERE Dates >= '2024-01-01') GROUP BY GoodsId, StorageNo");
        // Needs the refilled FirstStock, so it cannot move above the INSERT.
        qvbench::exec(db, "UPDATE GoodsStock SET FirstQty = f.Quantity, FirstPrice = f.Price, FirstSum = f.Sums "
                          "FROM FirstStock f WHERE f.GoodsId = GoodsStock.GoodsId AND f.StorageNo = GoodsStock.StorageNo");
        for (const auto& d : dated) {
            // Lines go before their headers, because the date that selects them stands only in the
            // header. Dates are yyyy-mm-dd text, so comparing them as text orders them by time.
            if (d[1])
                qvbench::exec(db, (std::string("DELETE FROM ") + d[1] + " WHERE " + d[2] + " IN (SELECT " + d[2] +
                                   " FROM " + d[0] + " WHERE Dates < '2024-01-01')")
                                      .c_str());
            qvbench::exec(db, (std::string("DELETE FROM ") + d[0] + " WHERE Dates < '2024-01-01'").c_str());
        }
        qvbench::exec(db, "COMMIT");
        // Taken after COMMIT, so writing the changes counts, but closing the connection does not.
        state.SetIterationTime(seconds(start));
        sqlite3_close(db);
    }
}

// Manual time makes the reported figure the one passed to SetIterationTime, leaving the
// preparation in each iteration out. The iteration counts are fixed, so the library does not
// choose its own.
BENCHMARK(BM_YearEnd)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearUpToMonth)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectClear)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Each entry names a benchmark, the baseline it is measured against and the highest ratio: if
    // the direct copy takes 400 ms, the year-end may take 1200 ms. The names are plain strings, so
    // renaming a benchmark function means changing them here too.
    return qvbench::benchMain(argc, argv, g_set, {{"BM_YearEnd", "BM_DirectCopy", 3.0}, {"BM_ClearUpToMonth", "BM_DirectClear", 2.0}});
}
