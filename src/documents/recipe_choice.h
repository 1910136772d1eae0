#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// The recipes ("调配料单", GoodsMix with its component lines DetailGsMix) a
// document takes lines from.
class RecipeChoice {
public:
    explicit RecipeChoice(Database& db) : db_(db) {}

    // One row per recipe that has at least one component line, by number:
    // BillNo, ProcGoodsId, ProcQty, ProcPrice, OriginalNo and the finished
    // goods' name as GoodsName. A goods text keeps the recipes whose
    // finished goods has that code or a name containing it; a number keeps
    // those whose own number (OriginalNo) is exactly it. Values are bound.
    QList<Row> recipes(const QString& goodsText = {}, const QString& ownNumber = {}) const;

    // The lines a document takes from a recipe: each component with its
    // goods columns and the quantity component x the recipe's quantity x
    // `times`, in line order; none for an empty number.
    QList<Row> lines(const QString& billNo, double procQty, double times) const;

private:
    Database& db_;
};

}  // namespace qv
