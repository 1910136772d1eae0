#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "queries/fixed4.h"

namespace qv {

// One line of the profit or position statement as the working table
// TmpMonstat holds it: the caption (leading blanks included), the amount
// and, for the position statement, the amount at the end of the period.
// A blank line has an empty caption and no amounts.
struct StatementLine {
    QString caption;
    std::optional<Fixed4> amount;  // ItemSum
    std::optional<Fixed4> total;   // TotalSum (none: the column stays empty)

    static StatementLine blank() { return {}; }
};

// Replaces the rows of TmpMonstat by `lines`, in their order, in one
// transaction: a failure leaves the rows written before.
void writeStatementLines(Database& db, const QList<StatementLine>& lines);
// The statement that reads TmpMonstat back in the order it was written.
QString statementLinesSelect();

// The rows whose Dates fall on the days from..to, both whole.
Condition periodDays(const QDate& from, const QDate& to);

}  // namespace qv
