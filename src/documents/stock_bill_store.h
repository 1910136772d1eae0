#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "documents/bill_store.h"
#include "documents/purchase_receipt_sql.h"

namespace qv {

// What the stock documents share around the document base: the warehouse
// that lines without one receive, saves and deletes that reuse one prepared
// statement per text for all their lines, and the cost price asked for a
// goods that a line takes out of a warehouse without a stock row there.
class StockBillStore : public BillStore {
public:
    StockBillStore(Database& db, const BillTables& tables, const QString& moduleCode)
        : BillStore(db, tables, moduleCode), sql_(db) {}

    // The warehouse lines without one receive at save.
    QString CurrentStorageNo;

    // Asks the user for the cost price of a goods ("code/name") in a
    // warehouse ("code/name"): the price, above 0, or nothing when the user
    // did not confirm one. The window installs its prompt; without one
    // nothing is confirmed.
    std::function<std::optional<double>(const QString& goods, const QString& storage)> AskCostPrice;

    // The window's save: lines without a warehouse take CurrentStorageNo,
    // then the document is saved.
    bool SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) override;
    // The window's delete (the document base's, see BillStore::Delete).
    bool DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines = {}) override;

protected:
    // For a line about to take goods out of its warehouse at cost: without
    // a stock row there the user gives the cost price (AskCostPrice), and a
    // row with that price and no quantity is written at once, before and
    // outside the save, so it stays whatever becomes of the save; not
    // confirmed refuses without a further message. A stock row whose cost
    // price is below 0 refuses with its message unless the account set
    // waives the check (NoCostPriceHint).
    bool costPriceAccepted(const Row& line);
    // A stock row whose cost price is below 0 refuses the goods with its
    // message, unless the account set waives the check (NoCostPriceHint).
    static bool costPriceNotNegative(const QString& goods, double costPrice);
    // The goods name a line's ledger text shows: the line's own, else the
    // goods table's.
    QString lineGoodsName(const Row& line);
    // The current line of a save takes `headerStorage` when it has no
    // warehouse, and its number (ItemIndex, from 1 in grid order).
    void placeLine(BillContext& ctx, const QString& headerStorage);
    // The current line, placed, as its posting writes it: its goods,
    // warehouse, quantity, amount (Sums) and number under the document's
    // number and `date`.
    StockLinePosting linePosting(BillContext& ctx, const QDate& date, const QString& opType, const QString& brief,
                                 const QString& partnerCode = QString(), const QString& partnerName = QString());

    ReceiptSql sql_;
};

}  // namespace qv
