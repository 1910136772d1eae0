#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/dataset.h"
#include "queries/query_openers.h"

namespace qv {

// The three lists of the start-up alert over the current stock rows.
enum class AlertKind {
    Shortage = 1,       // "库存缺货报警"
    Overstock = 2,      // "库存超储报警"
    CostDeviation = 3,  // "库存成本偏差报警"
};

// The alert's conditions as its editors hold them.
struct AlertConditions {
    // Shortage and overstock: goods by code (the text as code, the picked
    // code, or a name containing the text) or by category (the picked key
    // and below), and the warehouse text as code or name.
    QString goodsText;
    QString goodsCode;
    bool goodsByCategory = false;
    QString storageText;
    QString storageCode;  // the warehouse the edit holds (picked, or typed and found)
    // Shortage: 0 below the lower limit, 1 below shortageQty.
    int shortageItem = 0;
    double shortageQty = 20;
    // Overstock: 0 above the upper limit, 1 above overQty.
    int overItem = 0;
    double overQty = 20;
    // Cost deviation: the warehouse text, and the percentage the cost price
    // must lie above the last purchase price (strictly).
    QString costStorageText;
    QString costStorageCode;
    double percent = 50;
};

QString alertCaption(AlertKind kind);
QString alertTableCode(AlertKind kind);
// The select of a list (its condition goes after it; no order: the rows
// come as the stock rows stand).
QueryStatement alertStatement(AlertKind kind);
Condition alertCondition(AlertKind kind, const AlertConditions& c);

// The lines of a cost price adjustment from the cost deviation rows
// `fromRow` to the last: goods, the warehouse code, the stock quantity, the
// cost price as the price before (Price1) and the last purchase price as
// the new price (Price), both at the price decimals, and Sums = quantity ×
// new price at the amount decimals.
QList<Row> costAdjustmentLines(const DataSet& rows, int fromRow, const QString& storageNo);

}  // namespace qv
