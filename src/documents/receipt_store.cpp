/*
 * Takes one receipt line out of its warehouse's stock row, reworks the cost price, writes the row
 * back and then removes the line's stock ledger entry.
 */
#include "documents/receipt_store.h"

#include "documents/bill_checks.h"
#include "foundation/common.h"

namespace qv {

void ReceiptStore::takeBackLine(const Row& line, double cost, std::optional<double> priceAtZero) {
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    const QString storage = rowValue(line, QStringLiteral("StorageNo")).toString();
    const double qty = rowValue(line, QStringLiteral("Quantity")).toDouble();
    StockRow row = readStockRow(sql_, goods, storage);
    if (row.exists) {
        const double q = row.quantity - qty;
        row.costSum = money(row.costSum - cost);
        if (isZeroQuantity(q)) {
            // No quantity is left to divide by, so the old price is averaged with the caller's: 10
            // and 12 give 11.
            if (priceAtZero) row.costPrice = (row.costPrice + *priceAtZero) / 2;
            row.quantity = 0;
        } else {
            // Example: 10 pieces costing 100, less 4 costing 40, leave 6 at 60 / 6 = 10.
            row.costPrice = pricePlaces(row.costSum / q);
            row.quantity = q;
        }
    } else {
        row.quantity = -qty;
        row.costSum = -cost;
        row.costPrice = !isZeroQuantity(qty) ? pricePlaces(cost / qty) : 0.0;
    }
    writeStockRow(sql_, row, goods, storage);
    ExportStock().DeleteStockLedger(rowValue(line, QStringLiteral("BillNo")).toString(), goods, storage,
                                    rowValue(line, QStringLiteral("ItemIndex")).toInt());
}

}  // namespace qv
