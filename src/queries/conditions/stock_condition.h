#pragma once

#include <QString>
#include <optional>

#include "foundation/condition.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// A comparison of the stock quantity in the stock condition dialog: the
// sign box's text and position ("大于等于", "小于等于", "不等于"; -1 for a
// typed sign that names none of them) and the number typed beside it.
struct QuantityComparison {
    QString signText;
    int signIndex = -1;
    QString valueText;
    std::optional<double> value;  // the typed number; none when not a number

    bool filled() const { return !signText.isEmpty() && !valueText.isEmpty(); }
};

// What the stock condition dialog (TFrmStockCond) collects. Stock is
// current: there are no dates.
struct StockConditionInput {
    enum class GoodsBy { Code, Name, Category };

    CodeText goods;
    GoodsBy goodsBy = GoodsBy::Code;
    QString model;
    QString standard;
    CodeText storage;
    CodeText supplier;
    QuantityComparison qty1;
    QuantityComparison qty2;
    QString factory;
    QString brand;
};

// The signs of the quantity boxes, by position.
QStringList stockQuantitySigns();

// The condition on the current stock rows (QueryStock): goods by code (the
// picked code, a code containing the text, or the bar code), by name
// (contains) or by category (the key and every category below it), the
// warehouse (the picked code, or the text as code or name), up to two
// comparisons of the quantity, the supplier (the picked code, or the text
// as code or name), model, standard, place of origin and brand
// (contains). Every value is bound; a comparison whose sign names no entry
// or whose value is no number adds no clause. The caption lists goods,
// warehouse, both comparisons as typed, supplier, model, standard and
// place of origin: "  商品:…    仓库:…    库存数量:大于等于10  …".
Condition stockCondition(const StockConditionInput& in);

}  // namespace qv
