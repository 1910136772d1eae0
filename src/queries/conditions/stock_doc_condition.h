#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// The three ways the goods selector of the stock query dialogs reads its
// edit: by code ("按编码"), by name ("按名称"), by category ("按类别").
enum class GoodsChoice { Code, Name, Category };

// The goods clause of a selector: by code, the held code, the typed text
// anywhere in the code or the whole bar code; by name, the text anywhere in
// the name; by category, the held key as the beginning of SortCode (with a
// goods still held, its code). Nothing for an empty edit.
void addGoodsChoice(Condition& c, const CodeText& goods, GoodsChoice by);

// What the transfer, single-warehouse, other receipt and issue and
// borrowing dialogs collect.
struct StockDocInput {
    QDate from;
    QDate to;
    QString billNo;
    CodeText goods;
    GoodsChoice goodsBy = GoodsChoice::Code;
    CodeText storage;     // the single warehouse
    CodeText storageOut;  // transfer: issuing warehouse
    CodeText storageIn;   // transfer: receiving warehouse
    QString model;
    QString standard;
    QString brand;
    // Other receipts and issues.
    QString type;         // exact
    QString department;   // exact
    CodeText clerk;       // code, typed code or name
    // Borrowing.
    QString counterParty;  // contained
};

// The transfer query: dates, bill or original number, goods, the issuing and
// the receiving warehouse (by the held code or the warehouse's name), model,
// standard, brand. Caption "单号:…  商品:…  调出仓:…  调入仓:…".
Condition moveCondition(const StockDocInput& in);
// The stock-count and cost-adjustment queries: the same with one warehouse
// (held code, typed code or name). Caption "单号:…  商品:…  仓库:…".
Condition stockDocCondition(const StockDocInput& in);
// Other issues (`issue`) or receipts: the single-warehouse clauses, the
// type (TypeOut or TypeIn), the department and the clerk. Caption
// "单号:…   商品:… 仓库:… 出库类型:…部门:…  经办人:…".
Condition otherStockCondition(const StockDocInput& in, bool issue);
// The borrowing queries: dates, bill number, goods, warehouse, movement
// type (exact), counterparty (contained), model, standard, brand; no
// caption.
Condition borrowCondition(const StockDocInput& in);
// The production receipt and material queries: dates, bill or original
// number, goods, warehouse (held code, typed code or name), department
// (exact), clerk (typed code or name, or the code picked before), model,
// standard, brand. Caption "单号/票号:…  商品:…  仓库:…  部门:…  经办人:…品牌:…"
// (model and standard are not captioned).
Condition prodInCondition(const StockDocInput& in);
// The assembly query: dates; goods by the held code or the exact name
// (GoodsChoice::Code) or by category; warehouse by the held code or its
// name; clerk (Operationer) by the held code, the typed code or the name;
// department (exact); bill or original number. Caption
// "商品:…  仓库:…  经办人:…部门：…单号/票号:…  ".
Condition combCondition(const StockDocInput& in);

}  // namespace qv
