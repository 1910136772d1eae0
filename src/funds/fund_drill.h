#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// Where a fund-ledger row's document opens: the registered window class and
// the module whose browse right it needs, by the number's first two letters
// ("SK" receipts and "FK" payments, except rows whose brief tells of a
// return; "FY", "QS", "QZ" vouchers; "YH" bank transfers). Empty for any
// other number (opening and closing rows, balance adjustments).
struct FundDocumentRoute {
    QString windowClass;
    QString moduleId;
    QString masterTable;  // where the number is stored
    bool isEmpty() const { return windowClass.isEmpty(); }
};
FundDocumentRoute fundDocumentRoute(const QString& fundBillNo, const QString& brief);
// Whether the route's table holds the number.
bool fundDocumentStored(Database& db, const FundDocumentRoute& route, const QString& fundBillNo);

}  // namespace qv
