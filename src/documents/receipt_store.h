#pragma once

#include <optional>

#include "documents/stock_bill_store.h"

namespace qv {

// What the purchase and production receipts share: taking a stored line
// back out of its warehouse.
class ReceiptStore : public StockBillStore {
public:
    ReceiptStore(Database& db, const BillTables& tables, const QString& moduleCode)
        : StockBillStore(db, tables, moduleCode) {}

protected:
    // A delete takes the lines' goods back out of their warehouses.
    QList<StockLeg> deleteLegs() const override { return {{QStringLiteral("StorageNo"), TQVExportStock::In}}; }
    // Takes a stored line back out of its warehouse: the quantity and `cost`
    // leave the stock row (re-averaging the cost price; at nothing left the
    // cost price stays, or is averaged with `priceAtZero` when given), and
    // the line's ledger row goes. A stock row gone meanwhile comes back
    // holding what is taken out, so stock and ledger still agree.
    void takeBackLine(const Row& line, double cost, std::optional<double> priceAtZero = std::nullopt);
};

}  // namespace qv
