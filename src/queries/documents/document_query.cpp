#include "queries/documents/document_query.h"

namespace qv {

QString DocumentQuery::masterStatement(const DocumentQueryKind& kind, const Condition& c) {
    return kind.masterSelect + c.whereClause() + QStringLiteral(" ORDER BY a.Dates, a.BillNo DESC");
}

}  // namespace qv
