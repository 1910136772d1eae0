#pragma once

#include <QDate>
#include <QString>

#include "documents/stock_bill_store.h"

namespace qv {

// The header of a transfer as the window holds it: two warehouses instead
// of the one header warehouse (storageCode stays empty); the clerk is the
// Clerk column (an Operationer).
struct StockTransferHeader : StockBillHeader {
    QString outCode;  // out-warehouse ("调出仓"): every line leaves it
    QString outName;
    QString inCode;   // in-warehouse ("调入仓"): every line enters it
    QString inName;
};

// The transfer ("DB", GoodsMove / DetailGsM): goods taken out of one
// warehouse at its moving-average cost and brought into another at the
// line's own transfer price, with a "调拨出仓" and a "调拨入仓" ledger row per
// line. Every line carries the header's two warehouses (StorageNo1 out,
// StorageNo2 in); the same warehouse may stand on both sides.
//
// The out leg takes the line's quantity at the out-warehouse's cost price c
// (the line keeps c as its CostPrice and quantity x c as its CostSum) and
// leaves c as it is; a missing out row is created at the line's price with
// negative figures. The in leg adds the line's Sums and re-averages the cost
// price; when the in-warehouse's quantity comes to 0 the cost price becomes
// the plain half-sum of its old price and the line's price. Saving a stored
// transfer again or deleting it reverses its stored lines (when the stored
// transfer is posted, its isRk): the out-warehouse gets the line's CostSum
// back and the in-warehouse gives its Sums back, both re-averaged, and the
// line's ledger rows go. Services move nothing and write no ledger row.
class StockTransfer : public StockBillStore {
public:
    explicit StockTransfer(Database& db);

    StockTransferHeader header;

    // Default price of a line just given its goods: the out-warehouse's cost
    // price, else the goods' purchase reference price (price decimals); the
    // line's CostPrice starts at 0. The caller then recomputes the amount.
    void FillLinePrice(Row& line);
    // A number typed into Quantity or Price: Sums := Quantity x Price (and
    // QtyUnit after a typed quantity). False when the text is refused.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // A quantity in the auxiliary unit (only on a line with goods).
    bool QtyUnitSetText(Row& line, const QString& text);

    // The lines take the header's warehouses, then the transfer is saved.
    bool SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) override;

    // The header of a loaded transfer with the names looked up; the
    // warehouses are those of `line` (the current line; none without one).
    static StockTransferHeader headerOf(Database& db, const Row& master, const Row& line);

    static inline const QString kOutOpType = QStringLiteral("调拨出仓");
    static inline const QString kInOpType = QStringLiteral("调拨入仓");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    // Takes one stored line back out of both warehouses.
    void undoStoredLine(BillContext& ctx, const Row& line) override;
    // Both legs: goods out of StorageNo1, into StorageNo2.
    QList<StockLeg> deleteLegs() const override;

private:
    // The cost question for a goods without a stock row in the
    // out-warehouse, and the negative cost price refusal.
    bool outCostAccepted(const Row& line);
};

}  // namespace qv
