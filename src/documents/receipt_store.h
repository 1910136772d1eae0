#pragma once

#include "documents/stock_bill_store.h"

namespace qv {

// What the purchase and production receipts share: a delete takes their
// lines back out of their warehouses, refused where that would leave too
// little stock.
class ReceiptStore : public StockBillStore {
public:
    ReceiptStore(Database& db, const BillTables& tables, const QString& moduleCode)
        : StockBillStore(db, tables, moduleCode) {}

protected:
    // A delete takes the lines' goods back out of their warehouses.
    QList<StockLeg> deleteLegs() const override { return {{QStringLiteral("StorageNo"), TQVExportStock::In}}; }
};

}  // namespace qv
