/*
 * Splits a kind's master query into its select, where and order parts.
 */
#include "queries/documents/document_query.h"

namespace qv {

KindMasterStatement DocumentQuery::masterParts(const DocumentQueryKind& kind, const Condition& c) {
    return {kind.masterSelect, c.whereClause(), QStringLiteral(" ORDER BY Dates, BillNo DESC")};
}

}  // namespace qv
