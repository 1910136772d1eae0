#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// What the purchase condition dialog (TFrmInCondDlt) collects.
struct PurchaseConditionInput {
    enum class GoodsBy { Code, Name, Category };

    QDate from;
    QDate to;
    QString billNo;  // part of the bill number or of the original number
    CodeText supplier;
    CodeText goods;
    GoodsBy goodsBy = GoodsBy::Code;
    QString model;
    QString standard;
    QString brand;
    CodeText operationer;
    CodeText storage;
};

// The condition of the purchase queries: Dates from..to on the stored text
// (a row stored later on the last day by its time falls outside), then one
// clause per filled field, every value bound: bill or original number,
// supplier, goods by code, name or category, clerk, warehouse (supplier,
// clerk and warehouse also by name), model, standard, brand. The caption
// comes in its own order: "单号/票号:…  供应商:…  商品:…  业务员:…  仓库:…"
// and then "品牌:…", joined straight to the warehouse.
Condition purchaseCondition(const PurchaseConditionInput& in);

// What the purchase price analysis' dialog (TFrmInPriceCond) collects.
struct PriceConditionInput {
    QDate to;
    CodeText supplier;
    CodeText goods;
    bool goodsByCategory = false;  // "按商品类别": the held code is a category key
    QString model;
    QString standard;
};

// The purchase prices as at the end date (QuerySupPrice): per goods and
// supplier the newest remembered price dated on or before it (InDate on the
// stored text), the supplier by code or name, goods whose code, name or bar code
// equals the text (or the held code), or a goods category, model and
// standard; caption "供应商:…  商品:…  型号  … 规格  … ".
Condition priceCondition(const PriceConditionInput& in);

}  // namespace qv
