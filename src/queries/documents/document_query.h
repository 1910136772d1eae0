#pragma once

#include <QString>

#include "documents/document_query_kinds.h"
#include "foundation/condition.h"
#include "queries/kind_query.h"

namespace qv {

// The statements of the document query: the masters of one kind under a
// condition (by date, then by number descending within a date) and their
// lines.
struct DocumentQuery {
    // The order names the result's columns, so the list is read in steps
    // of whole days.
    static KindMasterStatement masterParts(const DocumentQueryKind& kind, const Condition& c);
    static QString masterStatement(const DocumentQueryKind& kind, const Condition& c) {
        return masterParts(kind, c).text();
    }
    // The number of listed masters as the count label shows it.
    static QString countText(int count) { return QStringLiteral("单据数量:") + QString::number(count); }
};

}  // namespace qv
