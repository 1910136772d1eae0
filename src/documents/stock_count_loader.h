#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "foundation/dataset.h"

namespace qv {

// What the goods loader of a stock count is asked ("批量录入商品"): the
// warehouse, and optionally a goods category with its sub-categories, a
// goods code, part of a goods name and a least stock quantity.
struct StockCountCriteria {
    QString storageCode;   // the picked warehouse's code; empty when typed
    QString storageText;   // the warehouse edit's text (the name when picked)
    QString categoryKey;   // the picked category's key
    QString categoryText;  // the category edit's text
    QString goodsCode;     // a goods code, typed
    QString namePart;      // part of a goods name, typed
    QString minQuantity;   // least stock quantity, typed
};

// The condition over the stock view QueryStock, one clause per control
// with a text, in this order: the warehouse (its code when known, else the
// text as a code or a name), the goods code, the name containing the part (% and _
// match themselves), the category key as a prefix (the category and all its
// sub-categories; the root "全部" leaves none out), stock quantity at least
// the number. Every value is bound. Nothing, with `refused` set to the
// message, when the least quantity is no number.
std::optional<Condition> stockCountCondition(const StockCountCriteria& criteria, QString* refused = nullptr);

// Appends one count line per QueryStock row the condition selects, in
// goods-code order: the goods' code, name, unit, model, standard, factory
// and brand, the stock quantity as book and counted quantity, no
// difference, the stock cost price. Lines already there stay (a goods
// already counted gets a second line) and the lines' limit does not apply.
// Each goods code is appended to `goodsList`. Returns the lines added; the
// first line of the count is then current.
int loadStockCountLines(Database& db, const Condition& condition, DataSet& lines, QStringList& goodsList);

}  // namespace qv
