/*
 * Wires the drill-down buttons of a summary window and puts the rows back in key order after a
 * print. The buttons and the double click end in drill(), which takes the key from the current row
 * and passes it with the window's whole condition to drillInto(). LookDrill, Look1Drill and
 * PrintSortField have to be set before InitForm() runs, because it reads them to keep the key
 * columns and to enable the buttons.
 */
#include "queries/movements/summary_window.h"

#include <QTableView>
#include <QToolButton>

#include "queries/movements/sales_queries.h"

namespace qv {

TQrySummary::TQrySummary(const QString& lookText, const QString& look1Text, QWidget* parent)
    : TQryCondWindow(parent) {
    BtLook = addToolButton("BtLook", lookText, lookText);
    connect(BtLook, &QToolButton::clicked, this, [this] { DBGridEh1DblClick(); });
    if (!look1Text.isEmpty()) {
        BtLook1 = addToolButton("BtLook1", look1Text, look1Text);
        connect(BtLook1, &QToolButton::clicked, this, [this] { BtLook1Click(); });
    }
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看明细"));
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
}

void TQrySummary::InitForm() {
    TQryCondWindow::InitForm();
    // The drills read their keys from the rows, and the print sorts by its
    // key: a window reading only the columns it uses keeps them.
    for (const QString& f : {LookDrill.keyField, Look1Drill.keyField, PrintSortField})
        if (!f.isEmpty() && !KeptFields.contains(f, Qt::CaseInsensitive)) KeptFields << f;
    BtLook->setEnabled(canDrillInto(LookDrill.targetClass));
    if (BtLook1) BtLook1->setEnabled(canDrillInto(Look1Drill.targetClass));
}

// True means that the target window was opened; whether its rows could be read is not reported. An
// empty drill or a grid without rows opens nothing.
bool TQrySummary::drill(const QueryDrill& d) {
    if (d.isEmpty() || !hasRows()) return false;
    return drillInto(d, Where, currentValue(d.keyField), DateCaption, CondCaption) != nullptr;
}

// The double click reaches this even while BtLook is disabled, hence the test here.
bool TQrySummary::DBGridEh1DblClick() { return BtLook->isEnabled() && drill(LookDrill); }

bool TQrySummary::BtLook1Click() { return BtLook1 && BtLook1->isEnabled() && drill(Look1Drill); }

bool TQrySummary::N1Click() {
    const bool printed = TMDIBaseQuery::N1Click();
    // The rows go back to the key's order, whatever title was clicked.
    if (!PrintSortField.isEmpty() && ADOQueryBill.isActive()) {
        // The title's sort mark goes together with SortField, otherwise the title would show an
        // order that the rows no longer have.
        if (!SortField.isEmpty()) {
            const int col = DBGridEh1->columnOfField(SortField);
            if (col >= 0) DBGridEh1->setColumnTitle(col, stripSortMark(DBGridEh1->columnTitle(col)));
            SortField.clear();
        }
        ADOQueryBill.setSort(PrintSortField + QStringLiteral(" ASC"));
    }
    return printed;
}

QueryDrill detailDrill(const char* target, const char* module, const char* key, const QueryStatement& detail) {
    return {QString::fromLatin1(target), QString::fromLatin1(module), QString::fromLatin1(key),
            {detail.select, drillOrder()}};
}

}  // namespace qv
