// Saving a sales order of 20 lines with an advance through the code the
// order window uses (checks, number, lines, the advance's fund bill and
// number, balances, fund ledger, master) while GoodsGet holds 100,000 fund
// bills over 1,000 days, against the same reads and writes done straight on
// SQLite in one transaction.
//
//   build/bench/qv_bench_order_advance
//
// prints both times per order and their ratio, and exits with 1 when the
// order takes more than three times as long as the plain statements.
#include "bench_ratio.h"

#include "documents/order_bill.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "trading_bench_support.h"

namespace qvbench {
namespace {

// Both benchmarks index the list from picks() up to 19, so it has to hold at least this many.
constexpr int kOrderLines = 20;
constexpr int kFundBills = 100000;
// The plain statements carry the same day as literals, '2026-12-14' in the rows and 261214 in the
// numbers, so they have to change with it.
const QDate kToday(2026, 12, 14);

// The fund bills already stored: 100 a day over the 1,000 days up to today.
void fillFundBills() {
    // Both benchmarks call this and the library may enter each more than once, so the flag keeps
    // the 100,000 rows from being inserted again.
    static bool filled = false;
    if (filled) return;
    filled = true;
    sqlite3* db = openDirect(g_set->file);
    if (!db) return;
    exec(db, "BEGIN");
    exec(db, "INSERT OR IGNORE INTO AccountSet (Id, BalanceSum) VALUES ('01', 0)");
    {
        Statement bill(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, AccountNo) "
                           "VALUES (?1, ?2, 'KH', '收款', 10, '01')");
        for (int i = 0; i < kFundBills; ++i) {
            // i / 100 gives the day and i % 100 the number within it. For i = 250 that is three
            // days back, 2026-12-11, number 51: SK261211051. The first hundred are dated
            // yesterday, so none of these bills has today's date or number.
            const QDate day = kToday.addDays(-(i / 100) - 1);
            const std::string no = "SK" + day.toString(QStringLiteral("yyMMdd")).toStdString() +
                                   QString::number(i % 100 + 1).rightJustified(3, QLatin1Char('0')).toStdString();
            bill.text(1, no).text(2, day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()).run();
        }
    }
    exec(db, "COMMIT");
    // Gathers the statistics from which SQLite's planner chooses indexes, now that the table is
    // full.
    exec(db, "ANALYZE");
    sqlite3_close(db);
}

void BM_OrderWithAdvance(benchmark::State& state) {
    fillFundBills();
    qv::Database& db = qv::db();
    PartTimer timer(state);
    for (auto _ : state) {
        QList<qv::Row> lines;
        const auto picks = g_set->picks();
        for (int i = 0; i < kOrderLines; ++i) {
            const auto& p = picks[i];
            lines.append({{QStringLiteral("GoodsId"), goodsCode(p.goods)},
                          {QStringLiteral("Quantity"), double(p.qty)},
                          {QStringLiteral("Price"), p.price},
                          {QStringLiteral("Sums"), p.qty * p.price}});
        }
        qv::OrderBill order(db, qv::OrderBill::Side::Sales);
        // Gives the order the same fixed day as its header, whatever the date on the machine.
        order.today = [] { return kToday; };
        order.header.date = kToday;
        order.header.partnerCode = QStringLiteral("KH");
        order.header.partnerName = QStringLiteral("客户");
        setStorageAndClerk(order.header);
        order.header.giveDate = kToday;
        // Given as text; the plain side writes it as the number 500 in the order, the fund bill,
        // the ledger and both balances. Account '01' is there because fillFundBills adds it.
        order.header.advanceText = QStringLiteral("500");
        order.header.accountNo = QStringLiteral("01");
        if (!saveNew(state, timer, order, lines, "the order was not saved")) break;
    }
}

void BM_DirectSqlite(benchmark::State& state) {
    fillFundBills();
    sqlite3* db = openDirect(g_set->file);
    {
        // The statements are prepared once and reused, so preparing them is not timed. Their block
        // ends before sqlite3_close, which needs them finalized.
        Statement number(db, "SELECT max(FundBillNo) FROM GoodsGet WHERE FundBillNo >= ?1 AND FundBillNo <= ?2");
        Statement master(db, "INSERT INTO GoodsOutOrder (BillNo, Dates, Client, Operationer, Operator, GiveDate, "
                             "PaySum, AccountNo, FundBillNo) VALUES (?1, '2026-12-14', 'KH', 'E01', 'admin', "
                             "'2026-12-14', 500, '01', ?2)");
        Statement line(db, "INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        Statement fund(db, "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, AccountNo, Clerk, "
                           "Operator, Remarks) VALUES (?1, '2026-12-14', 'KH', '预收款', 500, '01', 'E01', 'admin', ?2)");
        Statement account(db, "UPDATE AccountSet SET BalanceSum = BalanceSum + 500 WHERE Id = '01'");
        Statement client(db, "UPDATE Client SET Balance = Balance + 500 WHERE Id = 'KH'");
        Statement dropLedger(db, "DELETE FROM FundGetPayDlt WHERE FundBillNo = ?1");
        Statement ledger(db, "INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, FundBillNo, Name, GetSum, PaySum, "
                             "Optype) VALUES ('2026-12-14', '01', '【01】从【客户】收订货款:业务员', ?1, '客户', 500, 0, "
                             "'销售订货')");
        // Static, so the numbering goes on when the library enters the function again with a new
        // iteration count, and no bill number comes twice.
        static int counter = 0;
        PartTimer timer(state);
        for (auto _ : state) {
            const auto picks = g_set->picks();
            const std::string billNo = "ZD" + std::to_string(++counter);
            // The SZ prefix sorts after SK261214999, so these bills never enter the range the
            // number lookup reads. The first is SZ261214100001.
            const std::string fundNo = "SZ261214" + std::to_string(100000 + counter);
            timer([&] {
                exec(db, "BEGIN IMMEDIATE");
                for (int i = 0; i < kOrderLines; ++i) {
                    const auto& p = picks[i];
                    line.text(1, billNo).real(2, i + 1).text(3, goodsCode(p.goods).toStdString())
                        .text(4, storageCode(0).toStdString()).real(5, p.qty).real(6, p.price).real(7, p.qty * p.price)
                        .run();
                }
                // The highest number is read for its cost only; fundNo comes from the counter.
                number.text(1, "SK261214000").text(2, "SK261214999").run();
                fund.text(1, fundNo).text(2, "订单" + billNo).run();
                master.text(1, billNo).text(2, fundNo).run();
                account.run();
                client.run();
                // fundNo is new, so this deletes nothing; what counts is the time of the lookup
                // before the insert.
                dropLedger.text(1, fundNo).run();
                ledger.text(1, fundNo).run();
                exec(db, "COMMIT");
                return true;
            });
        }
    }
    sqlite3_close(db);
}

// With no fixed count the library tries growing iteration counts and enters each function again
// for them, which is why the fill flag and the bill counter have to outlive a call.
BENCHMARK(BM_OrderWithAdvance)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvbench

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, qvbench::g_set, {{"BM_OrderWithAdvance", "BM_DirectSqlite", 3.0}});
}
