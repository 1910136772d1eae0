// The money documents against the plainest statements that do the same:
//
//   build/bench/qv_bench_funds
//
// - the next payment number (NextFundBillNo) with 1,000,000 payments stored,
//   against one indexed SELECT max over the day's numbers (at most 2 times);
// - the open-bill list of a supplier with 20,000 purchase receipts and
//   50,000 allocation rows, against one plain grouped statement over the
//   same rows (at most 3 times);
// - a payment of 200 allocation rows saved through the window's code
//   (checks, number, header, account, ledger, rows), against the same
//   writes issued straight to SQLite in one transaction (at most 3 times).
// Prints each pair's times and ratio; exits with 1 when a ratio is over its
// limit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "bench_set.h"
#include "documents/fund_bill_number.h"
#include "funds/fund_allocation.h"
#include "funds/open_bills.h"
#include "funds/partner_fund.h"

namespace {

constexpr int kPayments = 1000000;
constexpr int kReceipts = 20000;
constexpr int kAllocations = 50000;
constexpr int kPaymentRows = 200;

using qvbench::exec;
using qvbench::Statement;
using qvbench::timed;

std::string billNo(int i) { return qvbench::numbered("JH26", i, 9); }

// The account set the benchmarks share, filled straight through SQLite.
struct BenchSet : qvbench::AccountSetBase {
    void open() {
        copyTemplate();
        fill();
        qvbench::openSession(acct, qvbench::documentSession(QDate(2026, 12, 14)));
    }

    void fill() {
        sqlite3* db = qvbench::openFile(file);
        exec(db, "BEGIN");
        exec(db, "INSERT INTO Supplier (Id, Name) VALUES ('GYS', '供应商'), ('GYS2', '另一供应商')");
        exec(db, "INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('A', 0, 0)");
        {
            // A million payments, 999 a day over the thousand days before
            // the business date and a few after; the business date itself
            // has a partly used counter.
            Statement pay(db, "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum) "
                              "VALUES (?1, '2020-01-01', 'GYS2', '应付款', 1)");
            const QDate start = QDate(2026, 12, 14).addDays(-1000);
            int stored = 0;
            for (int day = 0; stored < kPayments; ++day) {
                const std::string group = "FK" + start.addDays(day).toString(QStringLiteral("yyMMdd")).toStdString();
                const int perDay = start.addDays(day) == QDate(2026, 12, 14) ? 500 : 999;
                for (int c = 1; c <= perDay && stored < kPayments; ++c, ++stored) {
                    char tail[8];
                    std::snprintf(tail, sizeof tail, "%03d", c);
                    pay.text(1, group + tail).run();
                }
            }
        }
        {
            Statement bill(db, "INSERT INTO GoodsIn (BillNo, Dates, Supplier, DecSum) VALUES (?1, ?2, 'GYS', 0)");
            Statement line(db, "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
                               "VALUES (?1, 1, 'G1', 1, ?2, 0)");
            Statement alloc(db, "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK200101001', ?1, ?2)");
            for (int i = 0; i < kReceipts; ++i) {
                const std::string no = billNo(i);
                bill.text(1, no).text(2, QDate(2025, 1, 1).addDays(i % 700).toString(Qt::ISODate).toStdString()).run();
                line.text(1, no).real(2, 100 + i % 900).run();
            }
            // Two or three payments on each bill, most bills left open.
            for (int k = 0; k < kAllocations; ++k) alloc.text(1, billNo(k % kReceipts)).real(2, 10).run();
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
};

BenchSet* g_set = nullptr;

// --- the number ------------------------------------------------------------------
void BM_NextFundBillNo(benchmark::State& state) {
    qv::Database& db = qv::db();
    timed(state, [&] {
        const QString no = qv::NextFundBillNo(db, QStringLiteral("GoodsPay"), QDate(2026, 12, 14));
        if (no != QStringLiteral("FK261214501")) state.SkipWithError("wrong number");
    });
}

void BM_IndexedMax(benchmark::State& state) {
    qv::Database& db = qv::db();
    timed(state, [&] {
        const QVariant m = db.scalar(QStringLiteral("SELECT max(FundBillNo) FROM GoodsPay WHERE FundBillNo >= :lo "
                                                    "AND FundBillNo <= :hi"),
                                     {{QStringLiteral("lo"), QStringLiteral("FK261214000")},
                                      {QStringLiteral("hi"), QStringLiteral("FK261214999")}});
        benchmark::DoNotOptimize(m);
    });
}

// --- the open-bill list ----------------------------------------------------------
void BM_OpenBillFill(benchmark::State& state) {
    qv::OpenBillSelection fill(qv::db(), qv::PartnerFundSide::payment());
    timed(state, [&] {
        if (fill.fill(QStringLiteral("GYS"), 2, QDate(2026, 12, 14)) != kReceipts) state.SkipWithError("wrong rows");
    });
}

void BM_GroupedStatement(benchmark::State& state) {
    qv::Database& db = qv::db();
    timed(state, [&] {
        const QList<qv::Row> rows = db.rows(QStringLiteral(
            "SELECT a.BillNo, a.Dates, SUM(b.Sums) AS Sums, SUM(b.BackSum) AS BackSum, a.DecSum, "
            "(SELECT IFNULL(SUM(d.ThisPay), 0) FROM DetailPay d WHERE d.BillNo = a.BillNo) AS Paid "
            "FROM GoodsIn a JOIN DetailGsIn b ON a.BillNo = b.BillNo WHERE a.Supplier = 'GYS' "
            "GROUP BY a.BillNo ORDER BY a.Dates"));
        if (rows.size() != kReceipts) state.SkipWithError("wrong rows");
    });
}

// --- a payment of 200 rows -------------------------------------------------------
void BM_Payment200(benchmark::State& state) {
    qv::Database& db = qv::db();
    for (auto _ : state) {
        qv::FundAllocation allocation(db);
        qv::PartnerFundStore store(db, qv::PartnerFundSide::payment(), allocation);
        {
            qv::Transaction t(db);
            for (int i = 0; i < kPaymentRows; ++i)
                db.execute(QStringLiteral("INSERT INTO TmpFund (Owner, BillNo, NotPay, ThisPay, ThisDecSum) "
                                          "VALUES (:o, :b, 100, 5, 0)"),
                           {{QStringLiteral("o"), allocation.owner()},
                            {QStringLiteral("b"), QString::fromStdString(billNo(i))}});
            t.commit();
        }
        allocation.open();
        qv::PartnerFundHeader& h = store.header;
        h.date = QDate(2026, 12, 14);
        h.partnerCode = QStringLiteral("GYS");
        h.partnerName = QStringLiteral("供应商");
        h.amountText = QString::number(5 * kPaymentRows);
        h.accountNo = QStringLiteral("A");
        h.clerkCode = QStringLiteral("E01");
        h.clerkName = QStringLiteral("业务员");
        store.PayKind = h.kind = qv::PayKind::Settle;

        const auto start = std::chrono::steady_clock::now();
        const bool saved = store.Save(qv::FundState::Add, qv::kNewFundBillNo);
        const auto end = std::chrono::steady_clock::now();
        if (!saved) {
            state.SkipWithError("the payment was not saved");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Not the next iteration's business: the day's counter, and what
        // the bills received (else they fill up and refuse the payment).
        db.execute(QStringLiteral("DELETE FROM GoodsPay WHERE FundBillNo = :n"), {{QStringLiteral("n"), store.CurFundBillNo}});
        db.execute(QStringLiteral("DELETE FROM DetailPay WHERE FundBillNo = :n"), {{QStringLiteral("n"), store.CurFundBillNo}});
    }
}

void BM_DirectPayment200(benchmark::State& state) {
    sqlite3* db = qvbench::openDirect(g_set->file);
    {
        Statement header(db, "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum, DecSum, Operator, "
                             "OriginalNo, Remarks, AccountNo, Clerk) VALUES (?1, '2026-12-14', 'GYS', '应付款', ?2, 0, "
                             "'admin', '', '', 'A', 'E01')");
        Statement account(db, "UPDATE AccountSet SET BalanceSum = BalanceSum - ?1 WHERE Id = 'A'");
        Statement ledger(db, "INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, OriginalNo, FundBillNo, Name, GetSum, "
                             "PaySum, Optype) VALUES ('2026-12-14', 'A', ?2, '', ?1, '供应商', 0, ?3, '进货付款')");
        Statement row(db, "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES (?1, ?2, 5, 0)");
        static int number = 0;
        for (auto _ : state) {
            const std::string no = "ZZ" + std::to_string(++number);
            const auto start = std::chrono::steady_clock::now();
            exec(db, "BEGIN IMMEDIATE");
            header.text(1, no).real(2, 5.0 * kPaymentRows).run();
            account.real(1, 5.0 * kPaymentRows).run();
            ledger.text(1, no).text(2, "【A】付款给【供应商】:业务员").real(3, 5.0 * kPaymentRows).run();
            for (int i = 0; i < kPaymentRows; ++i) row.text(1, no).text(2, billNo(i)).run();
            exec(db, "COMMIT");
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    sqlite3_close(db);
}

BENCHMARK(BM_NextFundBillNo)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedMax)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenBillFill)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedStatement)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Payment200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPayment200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, g_set,
                              {{"BM_NextFundBillNo", "BM_IndexedMax", 2.0},
                               {"BM_OpenBillFill", "BM_GroupedStatement", 3.0},
                               {"BM_Payment200", "BM_DirectPayment200", 3.0}});
}
