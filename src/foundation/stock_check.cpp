/*
 * Compares recorded stock with what its history adds up to, reading only and repairing nothing.
 * One SQL statement returns a row for each goods and warehouse pair with both sides already
 * summed, and checkStock keeps the pairs that disagree. That choice is made in C++ because it
 * needs stockQty and the caller's tolerance; describe turns one result into text.
 */
#include "foundation/stock_check.h"

#include <cmath>

#include "foundation/common.h"

namespace qv {

// Each arg call fills the lowest-numbered markers left, so the calls must stay in the order of the
// markers.
QString StockMismatch::describe() const {
    return QStringLiteral("%1/%2: rows %3, quantity %4 (expected %5), cost %6 (expected %7)")
        .arg(goodsId, storageNo)
        .arg(stockRows)
        .arg(formatNumber(quantity), formatNumber(expectedQuantity), formatNumber(costSum),
             formatNumber(expectedCostSum));
}

// Each side is grouped to at most one row per pair before the join: joined raw, 2 stock rows and 3
// ledger rows would meet as 6 and inflate the sums. IFNULL inside the ledger's subtraction keeps a
// row with InQty 5 and a null OutQty, which would otherwise become null and drop out of SUM.
// Opening 10, in 5 and out 3 give an expected 12.
QList<StockMismatch> checkStock(Database& db, double tolerance) {
    // Every pair named by a stock row, the opening stock or the ledger, with
    // the three sides summed separately.
    static const QString sql = QStringLiteral(
        "SELECT k.GoodsId, k.StorageNo,\n"
        "       IFNULL(s.N, 0) AS N, IFNULL(s.Qty, 0) AS Qty, IFNULL(s.Cost, 0) AS Cost,\n"
        "       IFNULL(f.Qty, 0) + IFNULL(l.Qty, 0) AS ExpQty, IFNULL(f.Cost, 0) + IFNULL(l.Cost, 0) AS ExpCost\n"
        "  FROM (SELECT GoodsId COLLATE NOCASE AS GoodsId, StorageNo COLLATE NOCASE AS StorageNo FROM GoodsStock\n"
        "        UNION SELECT GoodsId, StorageNo FROM FirstStock\n"
        "        UNION SELECT GoodsId, StorageNo FROM GsInOutDlt) k\n"
        "  LEFT JOIN (SELECT GoodsId, StorageNo, COUNT(*) AS N, SUM(IFNULL(Quantity, 0)) AS Qty,\n"
        "                    SUM(IFNULL(CostSum, 0)) AS Cost\n"
        "               FROM GoodsStock GROUP BY GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE) s\n"
        "         ON s.GoodsId = k.GoodsId COLLATE NOCASE AND s.StorageNo = k.StorageNo COLLATE NOCASE\n"
        "  LEFT JOIN (SELECT GoodsId, StorageNo, SUM(IFNULL(Quantity, 0)) AS Qty, SUM(IFNULL(Sums, 0)) AS Cost\n"
        "               FROM FirstStock GROUP BY GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE) f\n"
        "         ON f.GoodsId = k.GoodsId COLLATE NOCASE AND f.StorageNo = k.StorageNo COLLATE NOCASE\n"
        "  LEFT JOIN (SELECT GoodsId, StorageNo, SUM(IFNULL(InQty, 0) - IFNULL(OutQty, 0)) AS Qty,\n"
        "                    SUM(IFNULL(InCostSum, 0) - IFNULL(OutCostSum, 0)) AS Cost\n"
        "               FROM GsInOutDlt GROUP BY GoodsId COLLATE NOCASE, StorageNo COLLATE NOCASE) l\n"
        "         ON l.GoodsId = k.GoodsId COLLATE NOCASE AND l.StorageNo = k.StorageNo COLLATE NOCASE\n"
        " ORDER BY k.GoodsId COLLATE NOCASE, k.StorageNo COLLATE NOCASE");
    QList<StockMismatch> out;
    for (const Row& r : db.rows(sql)) {
        StockMismatch m;
        m.goodsId = r.value(QStringLiteral("GoodsId")).toString();
        m.storageNo = r.value(QStringLiteral("StorageNo")).toString();
        // Two stock rows of 6 against an expected 12 agree in sum, so this count alone gets the
        // pair listed.
        m.stockRows = r.value(QStringLiteral("N")).toInt();
        m.quantity = r.value(QStringLiteral("Qty")).toDouble();
        m.costSum = r.value(QStringLiteral("Cost")).toDouble();
        m.expectedQuantity = r.value(QStringLiteral("ExpQty")).toDouble();
        m.expectedCostSum = r.value(QStringLiteral("ExpCost")).toDouble();
        // Quantities as the quantity rule keeps them: the ledger's sum of
        // stored quantities differs from the stock row only in its last bits.
        if (m.stockRows > 1 || stockQty(m.quantity - m.expectedQuantity) != 0 ||
            std::fabs(m.costSum - m.expectedCostSum) > tolerance)
            out.append(m);
    }
    return out;
}

}  // namespace qv
