#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

// What the sales condition dialog (TFrmOutCondDlt) collects.
struct SalesConditionInput {
    enum class GoodsBy { Code, Name, Category };

    QDate from;
    QDate to;
    QString billNo;
    CodeText client;
    bool clientByCategory = false;  // "按客户类别": the held code is a category key
    CodeText goods;
    GoodsBy goodsBy = GoodsBy::Code;
    QString model;
    QString standard;
    QString brand;
    CodeText operationer;
    CodeText storage;
    CodeText supplier;  // the goods' usual supplier
};

// The condition of the sales queries: the calendar days from..to, then one
// clause per filled field (bill number, client or client category, goods by
// code, name or category, clerk, warehouse, the goods' supplier, model,
// standard, brand), every value bound. The caption lists bill number,
// client, goods, clerk and warehouse in that order:
// "单号:…  客户:…  商品:…  业务员:…  仓库:…".
Condition salesCondition(const SalesConditionInput& in);

// What the clerk sales statistics' own dialog (TFrmOutCondOper) collects.
struct ClerkSalesInput {
    QDate from;
    QDate to;
    CodeText client;
    CodeText operationer;
};

// Dates from..to on the stored text, the client by code or name
// (ClientName), the clerk by code; no caption. It names only Dates,
// Client, ClientName and Operationer, so it fits the clerk detail too.
Condition clerkSalesCondition(const ClerkSalesInput& in);

}  // namespace qv
