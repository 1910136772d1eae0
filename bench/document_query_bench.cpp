// The document query on 200,000 sales issues with 1,000,000 lines:
//
//   - one month's find into the window's dataset against the same statement
//     with the same values stepped by plain SQLite (at most 2 times);
//   - the un-audit of a 200-line issue posted at its audit, taking back what
//     the ledger recorded, against the same reads and writes issued straight
//     to SQLite in one transaction (at most 3 times).
//
//   build/bench/qv_bench_document_query
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/bill_audit.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "queries/documents/document_query.h"

namespace {

// With kLinesEach this gives 200,000 × 5 = 1,000,000 detail lines, beside the 200 of the big
// issue.
constexpr int kMasters = 200000;
constexpr int kLinesEach = 5;
// Serves both as the number of goods and as the number of lines of the big issue, so each of its
// lines draws on a stock row of its own.
constexpr int kBigLines = 200;
// Repeated as a literal in two SQL texts below; change them together. It lies outside the
// generated numbers, XS10000000000 to XS10000199999.
const char* kBig = "XS99999999999";

using qvbench::exec;

// Spreads the issues evenly over 400 days, 2023-01-01 to 2024-02-04: 200,000 / 400 = 500 issues a
// day.
std::string dateOf(int i) { return qv::dateText(QDate(2023, 1, 1).addDays(i % 400)).toStdString(); }

// The data both sides of each comparison work on. The sets are filled through plain SQLite first,
// and the program's session opens only once that connection is closed.
struct BenchSet : qvbench::AccountSetBase {
    qv::Condition month;

    void open() {
        copyTemplate();
        sqlite3* db = qvbench::openFile(file);
        // One transaction holds the whole filling; without it each insert would commit by itself,
        // which over a million rows takes far longer.
        exec(db, "BEGIN");
        exec(db, "INSERT INTO Storage (Id, Name) VALUES ('W1', '仓一')");
        exec(db, "INSERT INTO Client (Id, Name) VALUES ('C1', '客户')");
        sqlite3_stmt* m = nullptr;
        sqlite3_stmt* l = nullptr;
        // The total of 50 matches the five lines of 1 at 10 inserted for each issue.
        sqlite3_prepare_v2(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum, CheckStr) VALUES (?1, ?2, 'C1', 50, '')",
                           -1, &m, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                               "VALUES (?1, ?2, ?3, 'W1', 1, 10, 10)", -1, &l, nullptr);
        for (int g = 0; g < kBigLines; ++g) {
            const std::string id = "G" + std::to_string(1000 + g);
            exec(db, ("INSERT INTO Goods (Id, Name) VALUES ('" + id + "', '商品')").c_str());
            // The stock row agrees with itself: 100,000 at a cost of 8 makes 800,000.
            exec(db, ("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES ('" + id +
                      "', 'W1', 100000, 8, 800000)").c_str());
        }
        for (int i = 0; i < kMasters; ++i) {
            const std::string no = "XS" + std::to_string(10000000000LL + i);
            const std::string date = dateOf(i);
            sqlite3_bind_text(m, 1, no.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(m);
            sqlite3_reset(m);
            for (int k = 1; k <= kLinesEach; ++k) {
                // Five goods in succession, wrapping at the end, so no goods repeats within an
                // issue: issue 0 takes G1001 to G1005, issue 198 takes G1199 and then G1000 to
                // G1003.
                const std::string goods = "G" + std::to_string(1000 + (i + k) % kBigLines);
                sqlite3_bind_text(l, 1, no.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(l, 2, k);
                sqlite3_bind_text(l, 3, goods.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(l);
                sqlite3_reset(l);
            }
        }
        // Its lines reuse the detail statement, so it must be written before that statement is
        // finalized.
        exec(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, CheckStr, isRk) VALUES ('XS99999999999', '2024-01-05', 'C1', '', 0)");
        for (int k = 1; k <= kBigLines; ++k) {
            const std::string goods = "G" + std::to_string(1000 + k - 1);
            sqlite3_bind_text(l, 1, kBig, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(l, 2, k);
            sqlite3_bind_text(l, 3, goods.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(l);
            sqlite3_reset(l);
        }
        // SQLite refuses to close a connection that still has unfinalized statements, so both go
        // before the close.
        sqlite3_finalize(m);
        sqlite3_finalize(l);
        exec(db, "COMMIT");
        sqlite3_close(db);

        // The un-audits measured below take back what the audit wrote to the ledger, so this is
        // set before any audit runs.
        qv::session().PostOnAudit = true;
        qvbench::openSession(
            acct, {.day = QDate(2024, 1, 5), .time = QTime(9, 0), .monthOpen = true, .priceDecimals = 2, .amountDecimals = 2});
        // The upper bound is excluded, so the range is exactly June: 30 days of 500 issues, 15,000
        // of the generated ones.
        month.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2").arg(month.bind("2023-06-01"), month.bind("2023-07-01")));
    }
    // The big issue audited again (posted), outside the measured time.
    void audited() {
        // Clears the mark left by the previous un-audit, so every round audits from the same
        // state. This goes through the program's connection, which must be open.
        qv::db().execute(QStringLiteral("UPDATE GoodsOut SET CheckStr = '' WHERE BillNo = :b"), {{"b", kBig}});
        if (!qv::BillAudit(qv::db(), qv::DocumentQueryKind::SalesIssue).audit(kBig))
            throw std::runtime_error("the audit failed");
    }
};

BenchSet* g_set = nullptr;

// The statement is built before the clock starts. Each round loads a new dataset, and its
// destruction falls after the time is taken.
void BM_FindMonth(benchmark::State& state) {
    const QString sql = qv::DocumentQuery::masterStatement(qv::documentQueryKind(qv::DocumentQueryKind::SalesIssue), g_set->month);
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        qv::SqlDataSet ds;
        ds.open(qv::db(), sql, g_set->month.params);
        state.counters["rows"] = ds.recordCount();
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
}

void BM_PlainFind(benchmark::State& state) {
    QString sql = qv::DocumentQuery::masterStatement(qv::documentQueryKind(qv::DocumentQueryKind::SalesIssue), g_set->month);
    // Numbered parameters let the loop bind by index; the values are still looked up by their qc
    // names, so each bound reaches its own place.
    sql.replace(QStringLiteral(":qc1"), QStringLiteral("?1")).replace(QStringLiteral(":qc2"), QStringLiteral("?2"));
    sqlite3* db = nullptr;
    sqlite3_open(g_set->file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        const double start = qvbench::threadSeconds();
        // Binding is timed here because the dataset's open also receives its values within the
        // measured time.
        for (int i = 1; i <= 2; ++i) {
            const QByteArray v = g_set->month.params.value(QStringLiteral("qc%1").arg(i)).toString().toUtf8();
            sqlite3_bind_text(st, i, v.constData(), -1, SQLITE_TRANSIENT);
        }
        int rows = 0, rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Every column is fetched as text, so the plain side also pays for reading the values
            // and not just for stepping over rows.
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
        state.counters["rows"] = rows;
        // The loop ends on an error as well as on the last row; only SQLITE_DONE means the count
        // is complete.
        if (rc != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        state.SetIterationTime(qvbench::threadSeconds() - start);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The audit that prepares each round stays outside the clock; constructing the BillAudit is inside
// it.
void BM_Unaudit200(benchmark::State& state) {
    for (auto _ : state) {
        g_set->audited();
        const auto start = std::chrono::steady_clock::now();
        if (!qv::BillAudit(qv::db(), qv::DocumentQueryKind::SalesIssue).unaudit(kBig)) state.SkipWithError("un-audit failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_DirectUnaudit200(benchmark::State& state) {
    for (auto _ : state) {
        g_set->audited();
        // The program's connection gives way to the direct one for this round and is reopened at
        // the end, since the next audited() needs it.
        qv::DMData().close();
        sqlite3* db = qvbench::openDirect(g_set->file);
        // Preparing and finalizing the statements count towards the direct time.
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt *master, *lines, *ledger, *stock, *del;
        sqlite3_prepare_v2(db, "SELECT * FROM GoodsOut WHERE BillNo = ?1", -1, &master, nullptr);
        sqlite3_prepare_v2(db, "SELECT GoodsId, StorageNo, ItemIndex FROM DetailGsO WHERE BillNo = ?1 ORDER BY ItemIndex", -1,
                           &lines, nullptr);
        sqlite3_prepare_v2(db, "SELECT OutQty, OutCostSum FROM GsInOutDlt WHERE BillNo = ?1 AND GoodsId = ?2 AND "
                               "StorageNo = ?3 AND ItemIndex = ?4", -1, &ledger, nullptr);
        // SQLite evaluates the right-hand sides with the row's old values, so the price is the new
        // sum over the new quantity: 99,999 worth 799,992, given back 1 at 8, becomes 100,000
        // worth 800,000 at 8.
        sqlite3_prepare_v2(db, "UPDATE GoodsStock SET Quantity = Quantity + ?1, CostSum = CostSum + ?2, CostPrice = "
                               "(CostSum + ?2) / (Quantity + ?1) WHERE GoodsId = ?3 AND StorageNo = ?4", -1, &stock, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM GsInOutDlt WHERE BillNo = ?1 AND GoodsId = ?2 AND StorageNo = ?3 AND "
                               "ItemIndex = ?4", -1, &del, nullptr);
        // Takes the write lock at once, before the reads, instead of at the first update.
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_text(master, 1, kBig, -1, SQLITE_STATIC);
        sqlite3_step(master);
        sqlite3_reset(master);
        sqlite3_bind_text(lines, 1, kBig, -1, SQLITE_STATIC);
        while (sqlite3_step(lines) == SQLITE_ROW) {
            // Copied because SQLite's text pointer lasts only until the statement is stepped or
            // reset.
            const std::string g = reinterpret_cast<const char*>(sqlite3_column_text(lines, 0));
            const std::string w = reinterpret_cast<const char*>(sqlite3_column_text(lines, 1));
            const int item = sqlite3_column_int(lines, 2);
            // Both statements number the same four key values alike, so one loop binds them.
            for (sqlite3_stmt* st : {ledger, del}) {
                sqlite3_bind_text(st, 1, kBig, -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, g.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, w.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 4, item);
            }
            // Each ledger row is added back to the stock before the delete removes it; a line
            // without ledger rows changes no stock.
            while (sqlite3_step(ledger) == SQLITE_ROW) {
                sqlite3_bind_double(stock, 1, sqlite3_column_double(ledger, 0));
                sqlite3_bind_double(stock, 2, sqlite3_column_double(ledger, 1));
                sqlite3_bind_text(stock, 3, g.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(stock, 4, w.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(stock);
                sqlite3_reset(stock);
            }
            // A statement must be reset before it can be bound again for the next line.
            sqlite3_reset(ledger);
            sqlite3_step(del);
            sqlite3_reset(del);
        }
        sqlite3_reset(lines);
        exec(db, "UPDATE GoodsOut SET CheckStr = '未审核', isRk = 0 WHERE BillNo = 'XS99999999999'");
        exec(db, "COMMIT");
        for (sqlite3_stmt* st : {master, lines, ledger, stock, del}) sqlite3_finalize(st);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        sqlite3_close(db);
        qv::DMData().open(g_set->acct);
    }
}

// Manual time makes the reported figure the one given to SetIterationTime, which keeps the
// preparation out.
BENCHMARK(BM_FindMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Unaudit200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectUnaudit200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Each entry names a measured function, its baseline and the largest allowed ratio; the names
    // must match the registered functions.
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_FindMonth", "BM_PlainFind", 2.0}, {"BM_Unaudit200", "BM_DirectUnaudit200", 3.0}});
}
