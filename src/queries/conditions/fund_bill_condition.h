#pragma once

#include <QDate>

#include "queries/conditions/condition_clauses.h"

namespace qv {

// The condition of the fund document query on the masters (alias a): the
// dates from..to, both included; the partner or clerk column (`column`,
// "Client", "Supplier" or "Clerk") equal to the picked code or to the typed
// text (a text typed by hand never also lists the documents without a
// value); the fund bill number exactly as typed. It builds no caption.
Condition fundBillCondition(const QDate& from, const QDate& to, const QString& column, const CodeText& who,
                            const QString& fundBillNo);

}  // namespace qv
