#pragma once

#include <QDate>
#include <QString>

#include "documents/receipt_store.h"

namespace qv {

// The header of a production receipt as the window holds it: the clerk is
// the Clerk column (an Operationer), there is no partner.
struct ProductionReceiptHeader : StockBillHeader {};

// The production receipt ("CR", GoodsProdIn / DetailProdIn): finished
// products come into a warehouse at the cost the user states (the line's
// amount), and the warehouse's cost price is re-averaged with a "产品入仓"
// ledger row. There is no partner. Saving a stored receipt again or deleting
// it takes its stock back when the stored receipt is posted (its isRk).
class ProductionReceipt : public ReceiptStore {
public:
    explicit ProductionReceipt(Database& db);

    ProductionReceiptHeader header;
    // Default cost of a line just given its goods: the header warehouse's
    // cost price when it holds the goods, else the goods' purchase reference
    // price. The caller then recomputes the amount (QuantitySetText).
    void FillLinePrice(Row& line);
    // A number typed into Quantity or Price: Sums = quantity x price (and
    // QtyUnit when the quantity was typed). False when not a number.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // A quantity in the auxiliary unit.
    bool QtyUnitSetText(Row& line, const QString& text);
    // A typed amount stays as typed: it is what the line costs.
    bool SumsSetText(Row& line, const QString& text);

    // The header of a loaded receipt with the names looked up.
    static ProductionReceiptHeader headerOf(Database& db, const Row& master, const QList<Row>& lines);
    // The quantity column's stock popup caption: the line's own warehouse;
    // empty without goods or warehouse.
    QString stockCaption(const Row& line);

    static inline const QString kOpType = QStringLiteral("产品入仓");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    void undoStoredLine(BillContext& ctx, const Row& line) override;
};

}  // namespace qv
