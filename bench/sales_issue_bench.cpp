// Saving a sales issue of 100 lines through the code the window uses
// (validation with the stock check, bill number, price memory, stock out at
// cost, ledger, master), against the same reads and writes done straight
// on SQLite in one transaction.
//
//   build/bench/qv_bench_sales
//
// prints both times per bill and their ratio, and exits with 1 when the
// bill takes more than three times as long as the plain statements.
#include "bench_ratio.h"

#include "documents/line_pricing.h"
#include "documents/sales_issue.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "trading_bench_support.h"

namespace qvbench {
namespace {

// --- the window's save ---------------------------------------------------------
void BM_SalesIssue100(benchmark::State& state) {
    timeWindowSaves<qv::SalesIssue>(
        state, qv::LinePricingProfile::salesIssue(), "the sales issue was not saved",
        [](qv::LinePricing& pricing, const TradingSet::Pick& p) {
            qv::Row l{{QStringLiteral("GoodsId"), goodsCode(p.goods)},
                      {QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(p.goods)}};
            pricing.FillLinePrice(l, QStringLiteral("KH"), storageCode(p.storage), QStringLiteral("仓库%1").arg(p.storage),
                                  {});
            return l;
        },
        [](auto& h) {
            h.clientCode = QStringLiteral("KH");
            h.clientName = QStringLiteral("客户");
            h.invoiceType = QStringLiteral("发票");
        });
}

// --- the same work, straight on SQLite ------------------------------------------
void BM_DirectSqlite100(benchmark::State& state) {
    sqlite3* db = openDirect(g_set->file);
    {
        // The stock read the validation makes, then the writes of the save.
        Statement check(db, "SELECT Quantity, CostPrice FROM GoodsStock WHERE GoodsId = ?1 AND StorageNo = ?2");
        Statement master(db, "INSERT INTO GoodsOut (BillNo, Dates, Client, Operationer, Operator, FormType, TotalSum, "
                             "isRk) VALUES (?1, '2026-12-14', 'KH', 'E01', 'admin', '发票', ?2, 1)");
        Statement line(db, "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Rebate, "
                           "TaxRate, TaxSums, Sums, CostPrice, CostSum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0.13, ?7, "
                           "?8, ?9, ?10)");
        Statement memory(db, "UPDATE ClientPrice SET Price = ?1, Rebate = 0 WHERE GoodsId = ?2 AND Client = 'KH'");
        Statement goodsPrice(db, "UPDATE Goods SET LastSalePrice = ?1 WHERE Id = ?2");
        Statement stock(db, "UPDATE GoodsStock SET Quantity = Quantity - ?3, CostSum = CostSum - ROUND(CostPrice * ?3, 2) "
                            "WHERE GoodsId = ?1 AND StorageNo = ?2");
        Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, OutQty, "
                             "OutPrice, OutCostSum, OutSum, Brief, Client, ClientName) VALUES ('2026-12-14', ?1, ?2, "
                             "'销售出仓', ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'KH', '客户')");
        timeDirectDocuments(
            state, db,
            [&](const std::vector<TradingSet::Pick>& picks) {
                for (const auto& p : picks)
                    check.text(1, goodsCode(p.goods).toStdString()).text(2, storageCode(p.storage).toStdString()).run();
            },
            [&](const std::string& billNo, int no, const TradingSet::Pick& p, const LineFigures& f) {
                const double cost = p.qty * (1 + p.goods % 50);
                memory.real(1, p.price).text(2, f.goods).run();
                goodsPrice.real(1, p.price).text(2, f.goods).run();
                stock.text(1, f.goods).text(2, f.storage).real(3, p.qty).run();
                ledger.text(1, billNo).real(2, no).text(3, f.goods).text(4, f.storage).real(5, p.qty)
                    .real(6, 1 + p.goods % 50).real(7, cost).real(8, f.sums).text(9, "销货【商品】给【客户】").run();
                line.text(1, billNo).real(2, no).text(3, f.goods).text(4, f.storage).real(5, p.qty).real(6, p.price)
                    .real(7, f.tax).real(8, f.sums).real(9, 1 + p.goods % 50).real(10, cost).run();
            },
            [&](const std::string& billNo, double total) { master.text(1, billNo).real(2, total).run(); });
    }
    sqlite3_close(db);
}

BENCHMARK(BM_SalesIssue100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSqlite100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvbench

int main(int argc, char** argv) {
    return qvbench::benchMain(argc, argv, qvbench::g_set, {{"BM_SalesIssue100", "BM_DirectSqlite100", 3.0}});
}
