/*
 * Runs a query window's statement under a condition that comes either from its own dialog or from
 * another window. A find goes from the dialog through showCondition() to runOwn(), while a
 * drill-down goes through drillInto() and showQueryCondition() straight to the target's
 * runStatement(). Both ways replace statement, condition and captions before reading, so these
 * fields describe the rows that were asked for and a later drill can pass them on.
 */
#include "queries/query_cond_base_window.h"

#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "foundation/data_modules.h"
#include "queries/conditions/date_cond_dialog.h"
#include "queries/movements/sales_queries.h"
#include "shell/base_cond_dialog.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"

namespace qv {

TQryCondWindow::TQryCondWindow(QWidget* parent) : TMDIBaseQuery(parent) {}

void TQryCondWindow::describe(const char* module, const QueryStatement& statement, const QString& dialogClass) {
    setObjectName(QString::fromLatin1(module));
    OwnStatement = statement;
    ConditionDialogClass = dialogClass;
}

QString TQryCondWindow::dialogDateCaption(const QWidget* dialog) const {
    return dateRangeCaption(conditionDateFrom(dialog), conditionDateTo(dialog));
}

// True means that the base let the find proceed: a cancelled dialog, a missing one and a failed
// read return true as well.
bool TQryCondWindow::BtFindClick() {
    // Copied before the base's find runs, so that a cancel can put back the condition that the
    // rows on screen were selected by.
    const Condition kept = Where;
    const QString keptCaption = CondCaption;
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const WindowFactory factory = commands().windowFactory(ConditionDialogClass);
    std::unique_ptr<QWidget> owned(factory ? factory(this) : nullptr);
    auto* dialog = qobject_cast<TFrmBaseCond*>(owned.get());
    if (!dialog || dialog->exec() != QDialog::Accepted) {
        Where = kept;
        CondCaption = keptCaption;
        return true;
    }
    const QString dateCaption = dialogDateCaption(dialog);
    const Condition cond = dialog->condition();
    // The condition was copied out above, so the dialog can be destroyed before the query runs.
    owned.reset();
    showCondition(OwnStatement, cond, dateCaption, FindTakesCaption ? cond.caption : QString());
    return true;
}

bool TQryCondWindow::showCondition(const QueryStatement& statement, const Condition& cond,
                                   const QString& dateCaption, const QString& condCaption) {
    // OwnStatement is left alone: after a drill-down with another statement, the next find runs
    // the window's own one again.
    SelectText = statement.select;
    OrderText = statement.order;
    Where = cond;
    DateCaption = dateCaption;
    CondCaption = condCaption;
    LbCaption->setText(dateCaption);
    return runOwn();
}

bool TQryCondWindow::runOwn() { return runStatement(); }

bool showQueryCondition(TMDIBaseQuery& w, const QueryStatement& statement, const Condition& cond,
                        const QString& dateCaption, const QString& condCaption) {
    w.SelectText = statement.select;
    w.OrderText = statement.order;
    w.Where = cond;
    w.DateCaption = dateCaption;
    w.CondCaption = condCaption;
    w.LbCaption->setText(dateCaption);
    return w.runStatement();
}

bool TQryCondWindow::hasRows() const { return ADOQueryBill.isActive() && !ADOQueryBill.isEmpty(); }

QVariant TQryCondWindow::currentValue(const QString& field) const {
    if (!hasRows()) return QVariant();
    int row = DBGridEh1->view()->currentIndex().row();
    // The view's row may be missing or outdated, such as row 7 after a new read brought 5 records;
    // the dataset's current row then takes its place.
    if (row < 0 || row >= ADOQueryBill.recordCount()) row = ADOQueryBill.currentRow();
    if (row < 0) return QVariant();
    return ADOQueryBill.valueAt(row, field);
}

QToolButton* TQryCondWindow::addToolButton(const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // After the find button and the buttons added before this one.
    QAction* before = nullptr;
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtPrint) before = a;
    // Inserting before BtPrint keeps the buttons in the order they were added. Without a print
    // button `before` is null and the button goes to the end.
    ToolBar1->insertWidget(before, b);
    return b;
}

void TQryCondWindow::showOwnRows(DataSet& rows, const QList<GridColumn>& columns, const QStringList& summed) {
    QList<FooterCell> footer;
    for (int i = 0; i < columns.size(); ++i) {
        FooterCell cell;
        if (i == 0) {
            cell.kind = FooterKind::Text;
            cell.text = footerSumCaption();
        } else if (summed.contains(columns[i].field)) {
            // The names are compared case-sensitively. The first column shows the caption even if
            // it is listed in `summed`.
            cell.kind = FooterKind::Sum;
            cell.field = columns[i].field;
        }
        footer << cell;
    }
    Columns = columns;
    DBGridEh1->setDataSet(&rows);
    DBGridEh1->setColumns(columns, footer);
    DBSumList1->setDataSet(&rows);
    DBSumList1->setFields(summed);
}

bool canDrillInto(const QString& windowClass) { return commands().hasWindow(windowClass) && FrmMain(); }

TMDIBaseQuery* drillInto(const QueryDrill& drill, const Condition& cond, const QVariant& key,
                         const QString& dateCaption, const QString& condCaption) {
    // This test also guarantees that FrmMain() is not null below. The right is checked before
    // opening, so a refusal leaves no empty window behind.
    if (!canDrillInto(drill.targetClass)) return nullptr;
    if (!CheckRight(drill.targetModule, QStringLiteral("RBrow"), true)) return nullptr;
    auto* target = qobject_cast<TMDIBaseQuery*>(FrmMain()->OpenMdiChild(drill.targetClass));
    if (!target) return nullptr;
    showQueryCondition(*target, drill.statement, drillCondition(cond, drill.keyField, key), dateCaption,
                       drill.keepTargetCaption ? target->CondCaption : condCaption);
    // Non-null says that the window is open, not that its statement succeeded.
    return target;
}

}  // namespace qv
