// The profit statement and the financial position statement of a year on
// 1,000,000 stock-ledger rows (every operation type the statements read
// and purchases, spread over 2024), 30,000 vouchers, 200,000 fund-ledger
// rows on 20 accounts and the sales, returns, receipts, purchases and
// payments of 2,000 partners, each against plain SQLite doing the same sums
// on a connection with the program's settings:
//
//   build/bench/qv_bench_statements
//
// - the profit statement of 2024 against one plain grouped aggregate of the
//   year's ledger rows and the three voucher totals: at most 2 times;
// - the position statement of 2024 against the plain aggregates of the rows
//   it sums (the stock, the ledger rows from the start date on, the fund
//   ledger before the start and to the end, the partners' opening debts and
//   movements): at most 2 times.
//
// Prints the times and ratios; exits with 1 when a ratio is above its limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/statistics/position_statement.h"
#include "queries/statistics/profit_statement.h"

namespace {

using qvbench::exec;
using qvbench::numbered;
using qvbench::timed;
using Stmt = qvbench::Statement;

constexpr int kLedgerRows = 1000000;
constexpr int kVouchers = 10000;  // of each of the three kinds
constexpr int kFundRows = 200000;
constexpr int kAccounts = 20;
constexpr int kPartners = 2000;
constexpr int kPartnerBills = 40000;  // of each kind

const char* const kOpTypes[] = {"销售出仓", "销售退货", "其他出仓", "其他入仓", "成本调价", "调整库存",
                                "调拨出仓", "调拨入仓", "领料出仓", "退料入仓", "产品入仓", "进货入仓"};

std::string day(std::mt19937& rng) {
    return QDate(2024, 1, 1).addDays(int(rng() % 366)).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}
// An amount with four decimals.
double amount(std::mt19937& rng) { return double(rng() % 10000000) / 10000.0; }

void fill(sqlite3* db) {
    std::mt19937 rng(7);
    {
        Stmt goods(db, "INSERT INTO Goods (Id, Name) VALUES (?1, ?1)");
        Stmt stock(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES (?1, 'W1', 100, ?2)");
        for (int g = 0; g < 1000; ++g) {
            goods.text(1, numbered("G", g, 4)).run();
            stock.text(1, numbered("G", g, 4)).real(2, amount(rng)).run();
        }
    }
    {
        Stmt ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InSum, InCostSum, "
                        "OutSum, OutCostSum) VALUES (?1, ?2, 1, ?3, ?4, 'W1', ?5, ?6, ?7, ?8)");
        for (int i = 0; i < kLedgerRows; ++i) {
            const std::string op = kOpTypes[rng() % 12];
            const bool in = rng() % 2;
            const double a = amount(rng), c = amount(rng);
            ledger.text(1, day(rng)).text(2, numbered("XX", i, 9)).text(3, op).text(4, numbered("G", int(rng() % 1000), 4));
            ledger.real(5, in ? a : 0).real(6, in ? c : 0).real(7, in ? 0 : a).real(8, in ? 0 : c).run();
        }
    }
    for (const char* table : {"GoodsFare", "GoodsIncome", "GoodsOutcome"}) {
        Stmt v(db, std::string("INSERT INTO ") + table + " (FundBillNo, Dates, FareSum) VALUES (?1, ?2, ?3)");
        for (int i = 0; i < kVouchers; ++i) v.text(1, numbered(table, i, 6)).text(2, day(rng)).real(3, amount(rng)).run();
    }
    {
        Stmt acct(db, "INSERT INTO AccountSet (Id, FirstSum) VALUES (?1, ?2)");
        for (int a = 0; a < kAccounts; ++a) acct.text(1, numbered("A", a, 2)).real(2, amount(rng)).run();
        Stmt fund(db, "INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, PaySum) VALUES (?1, ?2, ?3, ?4)");
        for (int i = 0; i < kFundRows; ++i)
            fund.text(1, day(rng)).text(2, numbered("A", int(rng() % kAccounts), 2)).real(3, amount(rng)).real(4, amount(rng)).run();
    }
    {
        Stmt client(db, "INSERT INTO Client (Id, Name, firstOwe, FirstDate, IsClient) VALUES (?1, ?1, ?2, '2023-12-31', 1)");
        Stmt supplier(db, "INSERT INTO Supplier (Id, Name, FirstOwe, FirstDate) VALUES (?1, ?1, ?2, '2023-12-31')");
        for (int p = 0; p < kPartners; ++p) {
            client.text(1, numbered("C", p, 5)).real(2, amount(rng)).run();
            supplier.text(1, numbered("S", p, 5)).real(2, amount(rng)).run();
        }
        Stmt out(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES (?1, ?2, ?3, ?4)");
        Stmt back(db, "INSERT INTO GoodsOutT (BillNo, Dates, Client, TotalSum) VALUES (?1, ?2, ?3, ?4)");
        Stmt get(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, DecSum, PayType) VALUES (?1, ?2, ?3, ?4, 0, '现金')");
        Stmt in(db, "INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum) VALUES (?1, ?2, ?3, ?4)");
        Stmt pay(db, "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PaySum, DecSum, PayType) VALUES (?1, ?2, ?3, ?4, 0, '现金')");
        for (int i = 0; i < kPartnerBills; ++i) {
            const std::string c = numbered("C", int(rng() % kPartners), 5), s = numbered("S", int(rng() % kPartners), 5);
            out.text(1, numbered("XS", i, 9)).text(2, day(rng)).text(3, c).real(4, amount(rng)).run();
            if (i % 10 == 0) back.text(1, numbered("XT", i, 9)).text(2, day(rng)).text(3, c).real(4, amount(rng)).run();
            get.text(1, numbered("SK", i, 9)).text(2, day(rng)).text(3, c).real(4, amount(rng)).run();
            in.text(1, numbered("JH", i, 9)).text(2, day(rng)).text(3, s).real(4, amount(rng)).run();
            pay.text(1, numbered("FK", i, 9)).text(2, day(rng)).text(3, s).real(4, amount(rng)).run();
        }
    }
}

struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        fill(db);
        exec(db, "COMMIT");
        exec(db, "ANALYZE");
        sqlite3_close(db);
        qvbench::openSession(acct, {.day = QDate(2024, 12, 31), .amountDecimals = 2});
    }
};

BenchSet* g_set = nullptr;
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

// The plain statements run on a connection with the program's settings, as
// the other benchmarks' plain twins do: the year's rows are walked through
// the date index in both, and every row read misses the page cache, which
// costs more per miss in the program's large cache than in SQLite's small
// default one; with the same cache the ratios weigh the statements' own
// work.
struct Plain {
    sqlite3* db = nullptr;
    Plain() : db(qvbench::openDirect(g_set->file)) {}
    ~Plain() { sqlite3_close(db); }
    // Runs each statement and adds up every column of every row.
    double sums(std::initializer_list<const char*> statements) {
        double total = 0;
        for (const char* sql : statements) {
            Stmt s(db, sql);
            while (s.step())
                for (int c = 0; c < s.columns(); ++c) total += s.real(c);
        }
        return total;
    }
};

void BM_ProfitStatement(benchmark::State& state) {
    timed(state, [] { benchmark::DoNotOptimize(qv::BuildProfitStatement(qv::db(), kFrom, kTo).size()); });
}
void BM_PlainProfitAggregate(benchmark::State& state) {
    Plain p;
    timed(state, [&] {
        benchmark::DoNotOptimize(p.sums(
            {"SELECT OpType, SUM(InSum), SUM(OutSum), SUM(InCostSum), SUM(OutCostSum) FROM GsInOutDlt "
             "WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01' GROUP BY OpType",
             "SELECT SUM(FareSum) FROM GoodsFare WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT SUM(FareSum) FROM GoodsIncome WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT SUM(FareSum) FROM GoodsOutcome WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'"}));
    });
}

void BM_PositionStatement(benchmark::State& state) {
    timed(state, [] { benchmark::DoNotOptimize(qv::BuildPositionStatement(qv::db(), kFrom, kTo, true).size()); });
}
void BM_PlainPositionAggregates(benchmark::State& state) {
    Plain p;
    timed(state, [&] {
        benchmark::DoNotOptimize(p.sums(
            {"SELECT SUM(CostSum) FROM GoodsStock",
             "SELECT SUM(InCostSum), SUM(OutCostSum) FROM GsInOutDlt WHERE Dates >= '2025-01-01'",
             "SELECT SUM(InCostSum), SUM(OutCostSum) FROM GsInOutDlt WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT AccountNo, SUM(GetSum - PaySum) FROM FundGetPayDlt WHERE Dates < '2024-01-01' GROUP BY AccountNo",
             "SELECT AccountNo, SUM(GetSum - PaySum) FROM FundGetPayDlt WHERE Dates < '2025-01-01' GROUP BY AccountNo",
             "SELECT SUM(firstOwe) FROM Client", "SELECT SUM(FirstOwe) FROM Supplier",
             "SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Dates < '2024-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryPayAcct WHERE Dates < '2024-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryPayAcct WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'"}));
    });
}

QV_BENCHMARK_REPEATED(BM_ProfitStatement, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainProfitAggregate, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PositionStatement, kMillisecond, 1, 3);
QV_BENCHMARK_REPEATED(BM_PlainPositionAggregates, kMillisecond, 1, 3);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_ProfitStatement", "BM_PlainProfitAggregate", 2.0},
                               {"BM_PositionStatement", "BM_PlainPositionAggregates", 2.0}});
}
