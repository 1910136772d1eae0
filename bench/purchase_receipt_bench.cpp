// Saving a purchase receipt of 100 lines through the code the window uses
// (validation, number, posting, ledger, master), against the same inserts
// and updates written straight to SQLite in one transaction.
//
//   build/bench/qv_bench_purchase
//
// prints both times per receipt and their ratio, and exits with 1 when the
// receipt takes more than three times as long as the plain statements.
#include "bench_ratio.h"

#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "trading_bench_support.h"

namespace qvbench {
namespace {

// --- the window's save ---------------------------------------------------------
void BM_PurchaseReceipt100(benchmark::State& state) {
    // The first callback builds one receipt line from a random or given pick, the second fills the
    // header fields; the timing and the save are left to the shared helper, which gets the pricing
    // profile of a purchase receipt.
    timeWindowSaves<qv::PurchaseReceipt>(
        state, qv::LinePricingProfile::purchaseReceipt(), "the receipt was not saved",
        [](qv::LinePricing& pricing, const TradingSet::Pick& p) {
            qv::Row l{{QStringLiteral("GoodsId"), goodsCode(p.goods)},
                      {QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(p.goods)},
                      {QStringLiteral("StorageNo"), storageCode(p.storage)},
                      {QStringLiteral("StorageName"), QStringLiteral("仓库%1").arg(p.storage)}};
            // The supplier code here must stay the one set in the header below and named in the
            // direct statements, or the two benchmarks would price and update different supplier
            // rows.
            pricing.FillLinePrice(l, QStringLiteral("GYS"), storageCode(p.storage), QStringLiteral("仓库"), {});
            // Set again after pricing, so the line ends with the picked storage whatever the
            // pricing call left in that field.
            qv::setRowValue(l, QStringLiteral("StorageNo"), storageCode(p.storage));
            return l;
        },
        [](auto& h) {
            h.supplierCode = QStringLiteral("GYS");
            h.supplierName = QStringLiteral("供应商");
            h.invoiceType = QStringLiteral("增值税发票");
        });
}

// --- the same writes, straight to SQLite ---------------------------------------
void BM_DirectSqlite100(benchmark::State& state) {
    sqlite3* db = openDirect(g_set->file);
    {
        Statement master(db, "INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operationer, Operator, FormType, "
                             "TotalSum, isRk) VALUES (?1, '2026-12-14', 'GYS', 'E01', 'admin', '增值税发票', ?2, 1)");
        Statement line(db, "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Rebate, "
                           "TaxRate, TaxSums, Sums, CostPrice, CostSum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0.13, ?7, "
                           "?8, ?9, ?10)");
        // SQLite works out every right-hand side from the row as it was before the update, so the
        // shift cannot overwrite a price it still needs. With Price to Price4 at 10, 11, 12 and 13
        // and a new price of 14, the row becomes 14, 10, 11, 12, 13 and avrgprice is 60 / 5 = 12.
        // A NULL among the old prices makes the average NULL.
        Statement memory(db, "UPDATE SupplierPrice SET InDate5 = InDate4, Price5 = Price4, InDate4 = InDate3, "
                             "Price4 = Price3, InDate3 = InDate2, Price3 = Price2, InDate2 = InDate, Price2 = Price, "
                             "InDate = '2026-12-14', Price = ?1, Rebate = 0, "
                             "avrgprice = (?1 + Price + Price2 + Price3 + Price4) / 5 "
                             "WHERE GoodsId = ?2 AND Supplier = 'GYS'");
        Statement goodsPrice(db, "UPDATE Goods SET LastInPrice = ?1 WHERE Id = ?2");
        Statement stockPrice(db, "UPDATE GoodsStock SET LastInPrice = ?1 WHERE GoodsId = ?2 AND StorageNo = ?3");
        // An upsert: it needs a unique key on GoodsId and StorageNo. In the update branch the bare
        // column names mean the stored row before the change, so the cost price repeats both
        // additions: 10 pieces costing 50 plus 5 costing 40 give 90 / 15 = 6.
        Statement stock(db, "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (GoodsId, StorageNo) DO UPDATE SET "
                            "Quantity = Quantity + ?3, CostSum = CostSum + ?5, "
                            "CostPrice = ROUND((CostSum + ?5) / (Quantity + ?3), 4)");
        Statement ledger(db, "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, "
                             "Inprice, InCostSum, InSum, Brief, Client, ClientName) VALUES ('2026-12-14', ?1, ?2, "
                             "'进货入仓', ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'GYS', '供应商')");
        // The master row needs the bill's total, so its insert is a callback of its own beside the
        // one for lines.
        timeDirectDocuments(
            state, db, [](const auto&) {},
            [&](const std::string& billNo, int no, const TradingSet::Pick& p, const LineFigures& f) {
                // Rebate and TaxRate are literals in the statement, so from ?7 on the parameter
                // numbers no longer follow the column positions.
                line.text(1, billNo).real(2, no).text(3, f.goods).text(4, f.storage).real(5, p.qty).real(6, p.price)
                    .real(7, f.tax).real(8, f.sums).real(9, p.price).real(10, f.net).run();
                memory.real(1, p.price).text(2, f.goods).run();
                goodsPrice.real(1, p.price).text(2, f.goods).run();
                stockPrice.real(1, p.price).text(2, f.goods).text(3, f.storage).run();
                stock.text(1, f.goods).text(2, f.storage).real(3, p.qty).real(4, p.price).real(5, f.net).run();
                ledger.text(1, billNo).real(2, no).text(3, f.goods).text(4, f.storage).real(5, p.qty).real(6, p.price)
                    .real(7, f.net).real(8, f.sums).text(9, "从【供应商】进货").run();
            },
            [&](const std::string& billNo, double total) { master.text(1, billNo).real(2, total).run(); });
    }
    // Closed only after the block above has ended the statements' lives, since sqlite3_close
    // refuses a connection with unfinalized statements.
    sqlite3_close(db);
}

// With manual time the benchmark counts just the seconds reported for each iteration, so
// preparation can stay out of the figure.
BENCHMARK(BM_PurchaseReceipt100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSqlite100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvbench

int main(int argc, char** argv) {
    // The strings must match the function names registered above. The limit applies to the first
    // time over the second: 30 ms against 12 ms is 2.5 and passes.
    return qvbench::benchMain(argc, argv, qvbench::g_set, {{"BM_PurchaseReceipt100", "BM_DirectSqlite100", 3.0}});
}
