#pragma once

#include <QDate>
#include <QString>

#include "documents/stock_bill_store.h"

namespace qv {

// The header of a stock count as the window holds it: the warehouse is the
// counted one (every line takes it at save), the clerk (Clerk column) who
// counted; a count keeps no ticket number and no department.
struct StockCountHeader : StockBillHeader {};

// The stock count ("PD", GoodsCheck / DetailGsC): for one warehouse and one
// day, each line holds the book quantity (Quantity1), the counted quantity
// (Quantity2), their difference (Quantity = Quantity2 - Quantity1), the
// cost price (Price) and the difference's amount (Sums). A count is only
// ever saved new; a wrong count is deleted, which takes its movements back,
// and entered again.
//
// Saving moves each line's difference into the warehouse at the stock row's
// cost price as it stands at the save, with a "调整库存" ledger row in the In
// columns (a loss is a negative movement). The amount the stock row really
// moved becomes the line's Sums and its ledger cost, and the cost price used
// its Price, so stock and ledger agree also when the cost price changed
// after the line was entered (and when a loss empties the row, which gives
// up its whole cost sum). Lines without a difference, services and counts
// saved while stock moves at audit post nothing. A count that finds fewer
// than no goods (a counted quantity below zero) is refused with its line.
class StockCount : public StockBillStore {
public:
    explicit StockCount(Database& db);

    StockCountHeader header;

    // Fills a line for a goods (a Goods row): its code, name, unit, model,
    // standard, factory and brand, the header warehouse's stock quantity as
    // book and counted quantity (0 without a stock row), no difference, no
    // amount, no remark, and the stock row's cost price (FillLinePrice).
    void FillLine(Row& line, const Row& goods);
    // The cost price of the line's goods in the header warehouse (0 without
    // a stock row).
    void FillLinePrice(Row& line);
    // A counted quantity typed: stored as typed (empty: 0); the difference
    // (quantity decimals) and its amount (amount decimals) follow. False,
    // the line unchanged, when the text is refused.
    static bool Quantity2SetText(Row& line, const QString& text);

    // The line (0-based) that the last validation refused, for having no
    // stock row in the warehouse or a counted quantity below zero; -1 when
    // none.
    int RefusedLine() const { return refusedLine_; }

    // The header of a loaded count with the names looked up; the warehouse
    // is that of `line` (the current line; none without one).
    static StockCountHeader headerOf(Database& db, const Row& master, const Row& line);

    static inline const QString kOpType = QStringLiteral("调整库存");

protected:
    bool ValidateBill(BillContext& ctx) override;
    QDate BillDate(const Row&) const override { return header.date; }
    void PostLine(BillContext& ctx) override;
    void WriteMaster(BillContext& ctx) override;
    // The window never saves a count twice; a stored version that is saved
    // again is still taken back first, so its movements never count twice.
    void undoStoredLine(BillContext& ctx, const Row& line) override;
    // Taking a counted gain back must not leave the warehouse short.
    QList<StockLeg> deleteLegs() const override { return {{QStringLiteral("StorageNo"), TQVExportStock::In}}; }

private:
    int refusedLine_ = -1;
};

}  // namespace qv
