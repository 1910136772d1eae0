#include "queries/stock/current_stock.h"

#include <QStringList>

namespace qv {

QStringList priceKindCaptions() {
    return {QStringLiteral("成本价"), QStringLiteral("进货价"), QStringLiteral("最近进价"), QStringLiteral("批发价"),
            QStringLiteral("零售价"), QStringLiteral("销价1"),  QStringLiteral("销价2")};
}

PriceKind priceKindOf(int kind) { return kind >= 0 && kind < kPriceKinds ? PriceKind(kind) : PriceKind::Cost; }

QueryStatement valuedStockStatement(PriceKind kind) {
    static const char* const prices[] = {nullptr,      "InPrice",    "LastInPrice", "BatchPrice",
                                         "SinglePrice", "SalePrice1", "SalePrice2"};
    QString valued = QStringLiteral("CostPrice, CostSum");
    if (kind != PriceKind::Cost) {
        const QString p = QLatin1String(prices[int(kind)]);
        valued = QStringLiteral("%1 AS CostPrice, round(Quantity * %1, 2) AS CostSum").arg(p);
    }
    return {QStringLiteral("SELECT GoodsId, StorageNo, GoodsName, Unit, Model, Standard, Sortcode, Quantity, Package, "
                           "Positions, Supplier, SupplierName, StorageName, Factory, Brand, Barcode, ") +
                valued + QStringLiteral(" FROM QueryStock"),
            QStringLiteral(" ORDER BY GoodsId")};
}

QueryStatement plainStockStatement() {
    return {QStringLiteral("SELECT * FROM QueryStock"), QStringLiteral(" ORDER BY GoodsId")};
}

Condition stockCategoryCondition(const QString& sortKey) {
    Condition c;
    c.addClause(QStringLiteral("Sortcode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(sortKey))));
    return c;
}

bool deleteEmptyStockRow(Database& db, const QString& goodsId, const QString& storageNo) {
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
