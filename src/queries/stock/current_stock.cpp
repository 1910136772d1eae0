/*
 * Builds the SQL that reads the current stock from QueryStock, along with the conditions, the
 * price kinds and the category list that go with it. Each statement comes in two parts, the select
 * and a tail with its grouping or ordering, so that a condition's WHERE clause can stand between
 * them. The price kind decides which column values the stock.
 */
#include "queries/stock/current_stock.h"

#include <QStringList>

namespace qv {

QStringList priceKindCaptions() {
    return {QStringLiteral("成本价"), QStringLiteral("进货价"), QStringLiteral("最近进价"), QStringLiteral("批发价"),
            QStringLiteral("零售价"), QStringLiteral("销价1"),  QStringLiteral("销价2")};
}

// The range check keeps the result a valid index into kPriceColumns: 6 gives SalePrice2, while 7
// or -1 gives Cost.
PriceKind priceKindOf(int kind) { return kind >= 0 && kind < kPriceKinds ? PriceKind(kind) : PriceKind::Cost; }

namespace {
// Indexed by PriceKind, so the order must follow the enum. Cost has no column here; both users
// branch on it before they read the table.
const char* const kPriceColumns[] = {nullptr,       "InPrice",    "LastInPrice", "BatchPrice",
                                     "SinglePrice", "SalePrice1", "SalePrice2"};
}

QueryStatement valuedStockStatement(PriceKind kind) {
    QString valued = QStringLiteral("CostPrice, CostSum");
    if (kind != PriceKind::Cost) {
        const QString p = QLatin1String(kPriceColumns[int(kind)]);
        // The aliases keep the field names the same for every kind. BatchPrice, for example, gives
        // "BatchPrice AS CostPrice, round(Quantity * BatchPrice, 2) AS CostSum".
        valued = QStringLiteral("%1 AS CostPrice, round(Quantity * %1, 2) AS CostSum").arg(p);
    }
    return {QStringLiteral("SELECT GoodsId, StorageNo, GoodsName, Unit, Model, Standard, Sortcode, Quantity, Package, "
                           "Positions, Supplier, SupplierName, StorageName, Factory, Brand, Barcode, ") +
                valued + QStringLiteral(" FROM QueryStock"),
            QStringLiteral(" ORDER BY GoodsId")};
}

QueryStatement stockByGoodsStatement(PriceKind kind) {
    // Rounding follows the sum: two warehouses with 1 piece each at 0.004 give 0.01 here, while
    // rows rounded singly would add up to 0.
    const QString value = kind == PriceKind::Cost
                              ? QStringLiteral("SUM(CostSum)")
                              : QStringLiteral("round(SUM(Quantity * %1), 2)").arg(QLatin1String(kPriceColumns[int(kind)]));
    // One list serves both SELECT and GROUP BY, so a column added here is grouped as well.
    const QString keys = QStringLiteral("GoodsId, GoodsName, Unit, Model, Standard, Factory, Supplier, SupplierName");
    return {QStringLiteral("SELECT %1, SUM(Quantity) AS Quantity, %2 AS Sums FROM QueryStock").arg(keys, value),
            QStringLiteral(" GROUP BY %1 ORDER BY GoodsId").arg(keys)};
}

QueryStatement stockByStorageStatement() {
    return {QStringLiteral("SELECT StorageNo, StorageName, SUM(Quantity) AS Quantity, SUM(CostSum) AS Sums FROM QueryStock"),
            QStringLiteral(" GROUP BY StorageNo, StorageName")};
}

Condition stockGoodsCondition(const QString& goodsId) {
    Condition c;
    c.addClause(QStringLiteral("GoodsId = %1").arg(c.bind(goodsId)));
    return c;
}

QueryStatement plainStockStatement() {
    return {QStringLiteral("SELECT * FROM QueryStock"), QStringLiteral(" ORDER BY GoodsId")};
}

Condition stockCategoryCondition(const QString& sortKey) {
    Condition c;
    // Relies on a category's key beginning with its parent's: 01 also finds 0102 and 010203.
    c.addClause(QStringLiteral("Sortcode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(sortKey))));
    return c;
}

bool deleteEmptyStockRow(Database& db, const QString& goodsId, const QString& storageNo) {
    // A row with NULL in either figure does not equal 0 and stays.
    return db.execute(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :w AND Quantity = 0 "
                                     "AND CostSum = 0"),
                      {{QStringLiteral("g"), goodsId}, {QStringLiteral("w"), storageNo}}) > 0;
}

QList<StockSortNode> stockSortNodes(Database& db) {
    QList<StockSortNode> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT sKey, ParentKey, SortName FROM GoodsSort ORDER BY sKey")))
        out.append({r.value(QStringLiteral("sKey")).toString(), r.value(QStringLiteral("ParentKey")).toString(),
                    r.value(QStringLiteral("SortName")).toString()});
    return out;
}

}  // namespace qv
