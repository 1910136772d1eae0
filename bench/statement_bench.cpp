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
//   year's ledger rows, the sales lines of service goods beside them and the
//   three voucher totals: at most 2 times;
// - the position statement of 2024 against the plain aggregates of the rows
//   it sums (the stock, the ledger rows of the period and after it, the
//   loans before it, the fund ledger before the start and to the end, the
//   partners' opening debts and movements): at most 2 times.
//
// Each side is run three times from a cold start of its connection and the
// mean is compared, so the first run counts. After the runs the statements'
// figures are compared with the same sums run at once on the set, to the
// last of the four decimals.
//
// Prints the times and ratios; exits with 1 when a ratio is above its limit
// or a figure differs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHash>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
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
// The posted sales and return lines of service goods without a ledger row
// of their own, which the statement adds to the ledger's sales.
#define SERVICE_LINES(MASTER, LINES, OP)                                                                     \
    "SELECT '" OP "' AS OpType, SUM(d.Sums) AS S FROM " LINES " d JOIN " MASTER " m ON m.BillNo = d.BillNo " \
    "WHERE m.Dates >= '2024-01-01' AND m.Dates < '2025-01-01' AND IFNULL(m.isRk, 0) <> 0 "                   \
    "AND d.GoodsId IN (SELECT Id FROM Goods WHERE GsProp = '服务/劳务') AND NOT EXISTS (SELECT 1 FROM "      \
    "GsInOutDlt l WHERE l.BillNo = d.BillNo AND l.GoodsId = d.GoodsId AND l.ItemIndex = d.ItemIndex)"

void BM_PlainProfitAggregate(benchmark::State& state) {
    Plain p;
    timed(state, [&] {
        benchmark::DoNotOptimize(p.sums(
            {"SELECT OpType, SUM(InSum), SUM(OutSum), SUM(InCostSum), SUM(OutCostSum) FROM GsInOutDlt "
             "WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01' AND OpType IN ('销售出仓', '销售退货', '其他出仓', "
             "'其他入仓', '成本调价', '调整库存', '调拨出仓', '调拨入仓', '领料出仓', '退料入仓', '产品入仓') GROUP BY OpType",
             SERVICE_LINES("GoodsOut", "DetailGsO", "销售出仓"), SERVICE_LINES("GoodsOutT", "DetailGsOutT", "销售退货"),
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
             "SELECT SUM(InCostSum), SUM(OutCostSum), SUM(CASE WHEN OpType IN ('借货出仓', '借货入仓') THEN "
             "OutCostSum - InCostSum END) FROM GsInOutDlt WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT SUM(OutCostSum - InCostSum) FROM GsInOutDlt WHERE (Dates < '2024-01-01' OR Dates IS NULL) "
             "AND OpType IN ('借货出仓', '借货入仓')",
             "SELECT AccountNo, SUM(GetSum - PaySum) FROM FundGetPayDlt WHERE Dates < '2024-01-01' GROUP BY AccountNo",
             "SELECT AccountNo, SUM(GetSum - PaySum) FROM FundGetPayDlt WHERE Dates < '2025-01-01' GROUP BY AccountNo",
             "SELECT SUM(firstOwe) FROM Client", "SELECT SUM(FirstOwe) FROM Supplier",
             "SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Dates < '2024-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryPayAcct WHERE Dates < '2024-01-01'",
             "SELECT SUM(TotalSum - PaySum) FROM QueryPayAcct WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'"}));
    });
}

QV_BENCHMARK_FIRST_COUNTED(BM_ProfitStatement, kMillisecond, 3);
QV_BENCHMARK_FIRST_COUNTED(BM_PlainProfitAggregate, kMillisecond, 3);
QV_BENCHMARK_FIRST_COUNTED(BM_PositionStatement, kMillisecond, 3);
QV_BENCHMARK_FIRST_COUNTED(BM_PlainPositionAggregates, kMillisecond, 3);

// The statements' figures against the same sums run at once: the profit
// figures against one grouped statement of the ledger's units, the position
// statement's stock lines against the units of the rows before, in and
// after the period, its account lines against the saved query of the
// account balances.
bool sameAsAtOnce() {
    qv::Database& db = qv::db();
    bool same = true;
    const auto check = [&](const char* what, qv::Fixed4 program, qv::Fixed4 atOnce) {
        if (program == atOnce) return;
        std::printf("%s: %.4f in steps, %.4f at once\n", what, program.toDouble(), atOnce.toDouble());
        same = false;
    };
    const qv::ProfitFigures f = qv::profitFigures(db, kFrom, kTo);
    QHash<QString, std::array<qv::Fixed4, 4>> by;
    for (const qv::Row& r : db.rows(QStringLiteral("SELECT OpType, SUM(tenThousandths(InSum)) AS I, "
                                                   "SUM(tenThousandths(OutSum)) AS O, SUM(tenThousandths(InCostSum)) AS IC, "
                                                   "SUM(tenThousandths(OutCostSum)) AS OC FROM GsInOutDlt "
                                                   "WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01' GROUP BY OpType")))
        by[r.value(QStringLiteral("OpType")).toString()] = {
            qv::Fixed4::fromUnits(r.value(QStringLiteral("I")).toLongLong()), qv::Fixed4::fromUnits(r.value(QStringLiteral("O")).toLongLong()),
            qv::Fixed4::fromUnits(r.value(QStringLiteral("IC")).toLongLong()),
            qv::Fixed4::fromUnits(r.value(QStringLiteral("OC")).toLongLong())};
    const auto op = [&](const char* name) { return by.value(QString::fromUtf8(name)); };
    check("sales", f.salesSum, op("销售出仓")[1]);
    check("sales cost", f.salesCost, op("销售出仓")[3]);
    check("returns", f.returnSum, op("销售退货")[0] - op("销售退货")[1]);
    check("other issues", f.otherOutCost, op("其他出仓")[3]);
    check("other receipts", f.otherInCost, op("其他入仓")[2]);
    check("cost adjustments", f.chgCost, op("成本调价")[2] - op("成本调价")[3]);
    check("stock counts", f.checkCost, op("调整库存")[2]);
    check("transfers", f.moveDiff, op("调拨出仓")[2] - op("调拨出仓")[3] + op("调拨入仓")[2] - op("调拨入仓")[3]);
    check("materials", f.matCost, op("领料出仓")[3] - op("领料出仓")[2] + op("退料入仓")[3] - op("退料入仓")[2]);
    check("production", f.prodCost, op("产品入仓")[2]);

    const QList<qv::StatementLine> lines = qv::positionStatementLines(db, kFrom, kTo, false);
    QHash<QString, std::pair<qv::Fixed4, qv::Fixed4>> shown;
    for (const qv::StatementLine& l : lines) shown.insert(l.caption, {l.amount.value_or(qv::Fixed4()), l.total.value_or(qv::Fixed4())});
    const auto units = [&](const char* sql) {
        return qv::Fixed4::fromUnits(db.scalar(QString::fromUtf8(sql)).toLongLong());
    };
    const qv::Fixed4 present = units("SELECT SUM(tenThousandths(CostSum)) FROM GoodsStock");
    const qv::Fixed4 end = present -
                           units("SELECT SUM(tenThousandths(InCostSum)) FROM GsInOutDlt WHERE Dates >= '2025-01-01'") +
                           units("SELECT SUM(tenThousandths(OutCostSum)) FROM GsInOutDlt WHERE Dates >= '2025-01-01'");
    const qv::Fixed4 start =
        end - units("SELECT SUM(tenThousandths(InCostSum)) FROM GsInOutDlt WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'") +
        units("SELECT SUM(tenThousandths(OutCostSum)) FROM GsInOutDlt WHERE Dates >= '2024-01-01' AND Dates < '2025-01-01'");
    check("stock at the start", shown.value(qv::stockValueCaption()).first, start);
    check("stock at the end", shown.value(qv::stockValueCaption()).second, end);
    int accounts = 0;
    for (const qv::Row& r : qv::runSavedQuery(db, QStringLiteral("StkGetPayTotal"),
                                              {{QStringLiteral("StartDate"), kFrom}, {QStringLiteral("EndDate"), kTo}})) {
        const QString a = r.value(QStringLiteral("AccountNo")).toString();
        const std::string name = "account " + a.toStdString();
        check(name.c_str(), shown.value(a).first, qv::Fixed4::fromVariant(r.value(QStringLiteral("FirstSum"))));
        check(name.c_str(), shown.value(a).second, qv::Fixed4::fromVariant(r.value(QStringLiteral("LastSum"))));
        ++accounts;
    }
    if (accounts != kAccounts) {
        std::printf("%d accounts at once, %d expected\n", accounts, kAccounts);
        same = false;
    }
    std::printf("figures in steps %s those at once\n", same ? "equal" : "differ from");
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_ProfitStatement", "BM_PlainProfitAggregate", 2.0},
                               {"BM_PositionStatement", "BM_PlainPositionAggregates", 2.0}},
                              {}, sameAsAtOnce);
}
