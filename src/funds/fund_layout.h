#pragma once

#include <QList>
#include <QString>

#include "documents/bill_window_logic_layout.h"
#include "foundation/database.h"

namespace qv {

// The grid of a money document's lines from the layout rows of its detail
// table (TableStructure): a column per row with IsVisible (and isshow too
// when `rebuilt` by the layout editor), in TableOrder, with the row's title
// and width.
QList<BillGridColumn> fundLayoutColumns(Database& db, const QString& detailTable, bool rebuilt);

// The allocation grid of a payment or receipt window from its layout rows
// (TableStructure of the detail table): a column per row with IsVisible (and
// isshow too when `rebuilt` by the layout editor), in TableOrder, with the
// row's title and width. Only ThisPay, ThisDecSum and Settle (the names
// exactly) are typed into; the others are read only.
QList<BillGridColumn> fundGridColumns(Database& db, const QString& detailTable, bool rebuilt);

// Whether a cash or bank account of that code exists.
bool accountExists(Database& db, const QString& code);

}  // namespace qv
