#pragma once

#include <QDate>
#include <QString>

#include "documents/stock_bill_store.h"

namespace qv {

// The header of a cost price adjustment as the window holds it: the
// warehouse is the revalued one (every line takes it); an adjustment keeps
// no ticket number.
struct CostAdjustmentHeader : StockBillHeader {};

// The cost price adjustment ("TJ", GoodsChgPrice / DetailChgPrice): each
// line gives goods of one warehouse a new unit cost (Price) for a quantity;
// saving revalues the stock row (quantities never change) and writes a
// "成本调价" ledger row carrying the change of stock value. It takes effect at
// save whatever the posting moment; a stored adjustment is never edited,
// only deleted, which undoes it line by line.
//
// A line holding the whole stock sets the row's cost price to its price and
// its cost sum to its amount (brief "调整【"); a line of part of the stock
// replaces that part's value at the old cost by its amount and spreads the
// new cost sum over the row (brief "成本调价【"). The line keeps the old cost
// price (CostPrice) and the change of value (CostSum); the delete takes the
// change back and, when the stock is still the line's quantity, restores the
// cost price shown when the line was filled (Price1). Services move nothing.
// A new cost price is 0 or more: below zero it is refused as it is typed
// and again by the save.
class CostAdjustment : public StockBillStore {
public:
    explicit CostAdjustment(Database& db);

    CostAdjustmentHeader header;

    // A line just given its goods: the header warehouse's stock quantity and
    // cost price (price decimals) as the quantity, the old and the new price
    // (0 without a stock row); CostPrice 0; the line takes the warehouse.
    void FillLinePrice(Row& line);
    // Quantity or Price typed: Sums := Quantity x Price; QtyUnit typed:
    // Quantity := QtyUnit x QtyRate first. False when the text is refused
    // (a new cost price below zero included).
    static bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // The refusal of a text typed into a line's `field`: a new cost price
    // (Price) below zero, which would value the stock below nothing; empty
    // for anything else.
    static QString LineRefusal(const QString& field, const QString& text);
    static bool QtyUnitSetText(Row& line, const QString& text);

    // The header of a loaded adjustment with the names looked up; the
    // warehouse is that of `line`.
    static CostAdjustmentHeader headerOf(Database& db, const Row& master, const Row& line);

    static inline const QString kOpType = QStringLiteral("成本调价");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    void UndoLine(BillContext& ctx) override;
};

}  // namespace qv
