/*
 * Gives a query window's grid a footer that sums chosen columns: one pass over the window's
 * columns builds both the footer cells and the list of fields to sum.
 */
#include "queries/funds/fund_query_support_ui.h"

#include "shell/query_base_window.h"

namespace qv {

void sumColumnsInFooter(TMDIBaseQuery& w, const QStringList& fields) {
    QList<FooterCell> cells;
    QStringList summed;
    for (const GridColumn& c : w.Columns) {
        FooterCell cell;
        if (fields.contains(c.field, Qt::CaseInsensitive)) {
            cell.kind = FooterKind::Sum;
            cell.field = c.field;
            summed << c.field;
        }
        cells << cell;
    }
    // A first column that is itself summed keeps its sum, and the footer then has no caption.
    if (!cells.isEmpty() && cells[0].kind != FooterKind::Sum) {
        cells[0].kind = FooterKind::Text;
        cells[0].text = footerSumCaption();
    }
    w.DBGridEh1->setColumns(w.Columns, cells);
    w.DBSumList1->setFields(summed);
    // The columns rebuilt by the layout control keep these sums.
    for (const QString& f : fields + summed)
        if (!w.FooterSumFields.contains(f)) w.FooterSumFields << f;
}

}  // namespace qv
