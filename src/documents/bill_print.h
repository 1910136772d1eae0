#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// One print statement with its bound values.
struct PrintStatement {
    QString sql;
    Params params;
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// What a stock-document window hands the print-format manager (TFrmReport):
// the class of print formats to list (ReportClass), the header statement
// (RPrintmst, one row) and the lines statement (Rprintdlt, one row per
// line in line order).
struct BillPrintJob {
    QString reportClass;
    PrintStatement master;
    PrintStatement detail;
};

// The lines statement of a document: every layout row of the line table in
// TableStructure (shown in the grid or not), in TableOrder, as its field
// under its print caption (ColumnsNameb, the field's name when empty), then
// the warehouse names by view: none for the order views QueryInOrder and
// QueryOutOrder, "转出仓名称" and "转入仓名称" for QueryMove, "仓库名称" for the
// others; read from the view `printView` for the document `billNo`, ordered
// by ItemIndex. Layout rows whose field is no plain column name, and cost
// columns the session hides from its user, are left out; without any usable row the view's own columns are printed.
// Throws std::invalid_argument for a view name that is no plain name.
PrintStatement linePrintStatement(Database& db, const QString& detailTable, const QString& printView,
                                  const QString& billNo);

// Printing a document needs the print right ("RPrint") on the window's
// module; a refusal shows CheckRight's message.
bool mayPrintBill(const QString& moduleCode);

}  // namespace qv
