#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// One goods and warehouse whose stock row disagrees with its history.
struct StockMismatch {
    QString goodsId;
    QString storageNo;
    int stockRows = 0;             // GoodsStock rows of the pair (0: none)
    double quantity = 0;           // GoodsStock.Quantity
    double expectedQuantity = 0;   // opening stock + ledger in - ledger out
    double costSum = 0;            // GoodsStock.CostSum
    double expectedCostSum = 0;    // opening value + ledger in cost - out cost

    // A readable line for test output and repair logs.
    QString describe() const;
};

// The stock invariant: for every goods and warehouse, GoodsStock.Quantity
// equals the opening stock (FirstStock.Quantity) plus the stock ledger's
// InQty less its OutQty, and GoodsStock.CostSum equals FirstStock.Sums plus
// InCostSum less OutCostSum. A pair without a stock row counts as zero; more
// than one stock row for a pair is itself a mismatch. Codes are compared
// without regard to letter case. Returns every pair that breaks it (empty
// when the stock agrees), ordered by goods and warehouse; quantities are
// equal when they are by the quantity rule (stockQty of their difference is
// 0), cost sums within `tolerance`.
QList<StockMismatch> checkStock(Database& db, double tolerance = 1e-6);

}  // namespace qv
