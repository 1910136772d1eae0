#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "documents/bill_store.h"
#include "foundation/database.h"

namespace qv {

class TQVExportStock;

// What the trading documents tell about stock while a line is entered.
// Nothing here refuses or writes anything: the save's validation decides.

// The stored lines of a document kind as the stock notice reads them: their
// table and the column that names the warehouse a line takes its goods out
// of (a transfer's lines name it StorageNo1; they have no StorageNo).
struct StoredLineStock {
    StoredLineStock(QString lineTable, QString warehouseColumn = QStringLiteral("StorageNo"))
        : table(std::move(lineTable)), storageColumn(std::move(warehouseColumn)) {}
    QString table;
    QString storageColumn;
};

// Leaving the quantity of a line (sales issue, purchase return, transfer,
// the issues of stock): the header warehouse's stock of the line's goods
// against the line's quantity. In an edited document what the document as
// stored now took of the goods out of that warehouse (its lines in
// `stored`) counts back in. The text, or nothing when the stock covers the
// line (or in browse state, or without goods).
struct StockNotice {
    QString text;
    // Negative stock forbidden: shown in the error box; else as information.
    bool asError = true;
};
std::optional<StockNotice> quantityLeftNotice(Database& db, const StoredLineStock& stored, BillState state,
                                              const QString& billNo, const Row& line, const QString& headerStorage);

// The stock pop-up of the quantity column on a bill: "库存数量:" and the
// header warehouse's stock of the line's goods (0 without a stock row).
// Nothing (the caption stays) for a service, a line without goods, or a
// header warehouse edit that shows no text.
std::optional<QString> billStockCaption(Database& db, TQVExportStock& stock, const Row& line,
                                        const QString& headerStorageCode, const QString& headerStorageText);

// The stock pop-up on an order: the goods' stock and its ordered quantities
// (purchase, sales). The sales order sums each over all warehouses; the
// purchase order shows one stock row, the first by warehouse code. Nothing
// for a line without goods.
struct OrderStockCaptions {
    QString stock;      // "库存数量:…"
    QString orderedIn;  // "进货订购数量:…"
    QString orderedOut; // "销售订出数量:…"
};
std::optional<OrderStockCaptions> orderStockCaptions(Database& db, const Row& line, bool sumOverWarehouses);

}  // namespace qv
