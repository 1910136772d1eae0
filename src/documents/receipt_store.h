#pragma once

#include <optional>

#include "documents/bill_store.h"
#include "documents/purchase_receipt_sql.h"

namespace qv {

// What the purchase and production receipts share around the document
// base: the warehouse that lines without one receive, and saves and deletes
// that reuse one prepared statement per text for all their lines.
class ReceiptStore : public BillStore {
public:
    ReceiptStore(Database& db, const BillTables& tables, const QString& moduleCode)
        : BillStore(db, tables, moduleCode), sql_(db) {}

    // The warehouse lines without one receive at save.
    QString CurrentStorageNo;

    // The window's save: lines without a warehouse take CurrentStorageNo,
    // then the document is saved.
    bool SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) override;
    // The window's delete (the document base's, see BillStore::Delete).
    bool DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines = {}) override;

protected:
    // Takes a stored line back out of its warehouse: the quantity and `cost`
    // leave the stock row (re-averaging the cost price; at nothing left the
    // cost price stays, or is averaged with `priceAtZero` when given), and
    // the line's ledger row goes. A stock row gone meanwhile comes back
    // holding what is taken out, so stock and ledger still agree.
    void takeBackLine(const Row& line, double cost, std::optional<double> priceAtZero = std::nullopt);

    ReceiptSql sql_;
};

}  // namespace qv
