#pragma once

#include <QStringList>

namespace qv {

class TMDIBaseQuery;

// The money windows sum their own columns in the footer (receipts and
// payments, balances), which the general rule of the query windows does not
// name: the layout's columns with "合计:" first and a sum under each of
// `fields` that the layout shows.
void sumColumnsInFooter(TMDIBaseQuery& window, const QStringList& fields);

}  // namespace qv
