#pragma once

#include <QDate>

#include "queries/conditions/condition_clauses.h"

namespace qv {

// The condition of the partner books (QueryClientAcct and its per-line
// view; suppliers likewise): whole days from..to; the number containing the
// typed text; the partner (`partnerColumn`), the clerk (Operationer) and
// the warehouse (StorageNo of the per-line view) by the picked code or the
// typed code (a text typed by hand never also matches through an empty
// code). The caption reads "单号:…  客户:…  业务员:…  仓库:…" with the filled
// fields only.
Condition partnerAcctCondition(const QDate& from, const QDate& to, const QString& billNo,
                               const QString& partnerColumn, const QString& partnerWord, const CodeText& partner,
                               const CodeText& clerk, const CodeText& storage);

// The same condition for the per-document view, which has no warehouse: a
// warehouse clause becomes the documents that have a line in that warehouse
// in `linesView` (the book's per-line view). Without one it is unchanged.
Condition partnerAcctDocumentCondition(const Condition& cond, const QString& linesView);

}  // namespace qv
