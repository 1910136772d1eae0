#pragma once

#include <QDate>

#include "queries/conditions/condition_clauses.h"

namespace qv {

// The condition of the bank transfer list (QueryBank): the dates from..to,
// the clerk by the picked code, a typed code or a name (a clerk typed by
// hand never also lists the transfers without a clerk), the from-account
// and the to-account by their codes. Its caption stays empty.
// The clerk by the picked code, a typed code or a name; a clerk typed by
// hand never also matches the rows without a clerk (nothing for an empty
// text).
void addClerkClause(Condition& c, const CodeText& clerk);

Condition bankCondition(const QDate& from, const QDate& to, const CodeText& clerk, const QString& fromAccount,
                        const QString& toAccount);

}  // namespace qv
