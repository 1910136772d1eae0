#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "foundation/condition.h"
#include "queries/query_openers.h"

namespace qv {

// The statements of the sales detail and summary windows.
// The sales detail windows over the issue lines (goods, client and clerk
// detail) and over the return lines: rows by date, bill and line.
QueryStatement salesDetailStatement();
QueryStatement salesReturnDetailStatement();
// The summaries: per goods, client or department of the issue lines, and
// sales beside returns per goods or client.
QueryStatement salesGoodsSummaryStatement();
QueryStatement salesClientSummaryStatement();
QueryStatement salesDeptSummaryStatement();
QueryStatement saleBackGoodsStatement();
QueryStatement saleBackClientStatement();

// A summary's drill into a detail window lists the rows by date only.
QString drillOrder();

// The summary's condition with the row's key added: key column = the row's
// value, or the rows without a value where the row has none.
Condition drillCondition(const Condition& summary, const QString& keyColumn, const QVariant& key);

// The sales history of one goods, opened from the sales issue window: the
// goods, and with a client the rows of that client (by the held code or the
// client's name); all dates, newest first.
struct SalesHistory {
    Condition condition;
    QString dateCaption;  // from the books start date to the business date
    QString condCaption;  // "客户:…  配件:…  " ("配件:…  " without a client)
    QString order;        // newest first
};
SalesHistory salesHistory(const QString& goodsId, const QString& goodsName, const QString& clientCode,
                          const QString& clientText, const QDate& booksStart, const QDate& workDate);

}  // namespace qv
