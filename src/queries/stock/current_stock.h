#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/query_openers.h"

namespace qv {

// The current stock per goods and warehouse (QueryStock) valued at one of
// seven prices.
enum class PriceKind {
    Cost = 0,       // "成本价": the stock row's own cost price and amount
    InPrice,        // "进货价"
    LastInPrice,    // "最近进价"
    BatchPrice,     // "批发价"
    SinglePrice,    // "零售价"
    SalePrice1,     // "销价1"
    SalePrice2,     // "销价2"
};
constexpr int kPriceKinds = 7;

// The captions of the kinds, in order.
QStringList priceKindCaptions();
// A kind from its number; Cost for a number outside 0..6.
PriceKind priceKindOf(int kind);

// The stock rows valued at a kind: CostPrice is the kind's price and
// CostSum the quantity at that price rounded to 2 decimals (halves away
// from zero); at cost both are the stock row's own. Ordered by goods code.
QueryStatement valuedStockStatement(PriceKind kind);
// Every column of the stock rows, at cost.
QueryStatement plainStockStatement();

// The stock per goods over every warehouse (with its usual supplier),
// valued at a kind: at cost the sum of the rows' own amounts, otherwise the
// summed quantity × price rounded once per goods to 2 decimals.
QueryStatement stockByGoodsStatement(PriceKind kind);
// The stock quantity and cost amount per warehouse.
QueryStatement stockByStorageStatement();
// The stock rows of one goods.
Condition stockGoodsCondition(const QString& goodsId);

// The goods of a category and every category below it.
Condition stockCategoryCondition(const QString& sortKey);

// Deletes the stock row of a goods in a warehouse when its stored quantity
// and cost amount are both 0; returns whether a row went.
bool deleteEmptyStockRow(Database& db, const QString& goodsId, const QString& storageNo);

// One goods category of the tree beside the current stock.
struct StockSortNode {
    QString key;
    QString parentKey;
    QString name;
};
// The categories in key order, so that a parent comes before its children.
QList<StockSortNode> stockSortNodes(Database& db);

}  // namespace qv
