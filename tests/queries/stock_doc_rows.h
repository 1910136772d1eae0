#pragma once

#include <QDate>
#include <QStringList>

#include "foundation/database.h"
#include "queries/conditions/stock_doc_condition.h"
#include "shell/query_base.h"

namespace qvtest {

// The stock document dialogs' input for 1 to 15 March 2024, nothing else.
inline qv::StockDocInput marchInput() {
    qv::StockDocInput in;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 15);
    return in;
}

// The lines of a view that a condition selects, by date, bill and line, each
// as the bill's prefix, its day and its line ("LC04/1").
inline QStringList docLines(qv::Database& db, const char* view, const qv::Condition& c) {
    QStringList out;
    for (const qv::Row& r : db.rows(QStringLiteral("SELECT BillNo, ItemIndex FROM %1").arg(QString::fromLatin1(view)) +
                                        c.whereClause() + QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"),
                                    c.params)) {
        const QString no = r.value("BillNo").toString();
        out << no.left(2) + no.mid(6, 2) + QLatin1Char('/') + r.value("ItemIndex").toString();
    }
    return out;
}

// "BillNo/ItemIndex" of a query window's rows.
inline QStringList billLines(const qv::QueryWindowLogic& w) {
    QStringList out;
    for (int r = 0; r < w.ADOQueryBill.recordCount(); ++r)
        out << w.ADOQueryBill.valueAt(r, "BillNo").toString() + "/" + w.ADOQueryBill.valueAt(r, "ItemIndex").toString();
    return out;
}

}  // namespace qvtest
