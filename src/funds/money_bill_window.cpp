/*
 * Drives the common part of a money-document window: its header, line grid, entry state and
 * buttons. InitForm has to run before the buttons can work, since it creates the store, the list
 * of documents and the line model. Saving, deleting and the check before editing are decided by
 * the store; the window passes it the number in EditNo and then follows the result. The list
 * remembers which document Prior and Next start from, so it is told when a save or a reload
 * changes the document on screen.
 */
#include "funds/money_bill_window.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/bill_window_parts_ui.h"
#include "documents/find_bill_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/dataset.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "shell/footer_sums.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"

namespace qv {

TMDIBaseMoneyBill::TMDIBaseMoneyBill(const QString& linesModelName, QWidget* parent)
    : TMDIBase(parent), linesModelName_(linesModelName) {
    LbCheck->hide();
    auto* numberRow = new QHBoxLayout;
    Label5 = namedLabel(Panel1, "Label5", QStringLiteral("单据编号:"));
    EditNo = new QLineEdit(Panel1);
    EditNo->setObjectName(QStringLiteral("EditNo"));
    EditNo->setReadOnly(true);
    EditNo->setMaximumWidth(160);
    numberRow->addWidget(Label5);
    numberRow->addWidget(EditNo);
    numberRow->addStretch(1);
    Panel2 = addHeaderPanel(Panel1, numberRow);

    setUpLineGridView(DBGrid1, this);
    // An item view receives its mouse events on the viewport, so the double click handled in
    // eventFilter needs the filter there too.
    DBGrid1->viewport()->installEventFilter(this);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TMDIBaseMoneyBill::showLineMenu);
    // This signal covers the whole application; onFocusChanged picks out the moves that leave this
    // grid.
    connect(qApp, &QApplication::focusChanged, this, &TMDIBaseMoneyBill::onFocusChanged);

    // The grid's menu; a window may put its own items before "删除明细(F3)".
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
}

// The view lets go of the line model before the members and child objects are destroyed, so it
// cannot read rows through it meanwhile.
TMDIBaseMoneyBill::~TMDIBaseMoneyBill() { DBGrid1->setModel(nullptr); }

QGridLayout* TMDIBaseMoneyBill::Panel2Layout() const { return qobject_cast<QGridLayout*>(Panel2->layout()); }

// --- set-up ------------------------------------------------------------------------

FundTables TMDIBaseMoneyBill::ModuleTables() { return FundTables::fromModule(db(), ModuleCode); }

// The order matters: FundBillList::step compares date, then number, to find the place of a
// document that has since been deleted.
std::unique_ptr<FundBillList> TMDIBaseMoneyBill::OpenBillList() {
    return std::make_unique<FundBillList>(
        db(), QStringLiteral("SELECT FundBillNo, Dates FROM \"%1\" ORDER BY Dates, FundBillNo").arg(tables_.masterTable));
}

void TMDIBaseMoneyBill::InitForm() {
    TMDIBase::InitForm();
    tables_ = ModuleTables();
    store_ = OpenStore(db(), tables_);
    // The names are taken back from the store so that both work on the same tables. OpenBillList
    // reads them, so it comes after this.
    tables_ = store_->tables();
    list_ = OpenBillList();

    model_ = new BillLinesModel(&lineData(), this);
    model_->setObjectName(linesModelName_);
    model_->setTextEntry([this](const QString& field, const QString& text) { return lineTextEntered(field, text); });
    delegate_ = new BillLinesDelegate(this);
    delegate_->setModel(model_);
    // The delegate and eventFilter both pass keys to DBGrid1KeyDown, so a shortcut has one handler
    // for both routes.
    delegate_->setKeyHandler([this](QKeyEvent* e) { return DBGrid1KeyDown(e); });
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(delegate_);
    // setModel gives the view a new selection model, so this connection has to follow it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Skips a row the data set already rests on, so a move that began in the data is not sent
        // back to it.
        if (current.isValid() && current.row() != lineData().currentRow()) model_->setCurrentRow(current.row());
    });
    guardedAction([&] { applyGridColumns(GridColumns(false)); });
}

// Meant to run once, after InitForm: every call adds another connection, and the handler would
// then run once per connection. The connection precedes refreshSums so that a change signalled by
// that refresh is not missed.
void TMDIBaseMoneyBill::openInBrowse(const QStringList& sumFields) {
    applyButtonSet(DocButtonSet::Browse);
    lockEntry();
    DBSumList1->setDataSet(&lineData());
    DBSumList1->setFields(sumFields);
    connect(DBSumList1, &SumList::sumsChanged, this, [this] { DBSumList1SumListChanged(); });
    refreshSums();
}

void TMDIBaseMoneyBill::refreshSums() {
    // Switched off first so that the sums start afresh even when the list was already active.
    DBSumList1->setActive(false);
    DBSumList1->setActive(true);
}

void TMDIBaseMoneyBill::applyGridColumns(const QList<BillGridColumn>& columns) {
    applyLineColumns(DBGrid1, model_, delegate_, columns);
    // The columns have just been replaced, so the set-up made on entering the entry state is
    // repeated.
    if (inEntryState()) SetupLineColumns();
}

// --- states ------------------------------------------------------------------------

void TMDIBaseMoneyBill::setEntryOpen(bool open) {
    Panel1->setEnabled(open);
    Panel4->setEnabled(open);
    setLineGridReadOnly(!open);
}

void TMDIBaseMoneyBill::lockEntry() {
    setEntryOpen(false);
    // Finding, stepping and saving switch printing on again.
    BtPrint->setEnabled(false);
}

void TMDIBaseMoneyBill::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    lockEntry();
    ClearHeader();
}

bool TMDIBaseMoneyBill::BeforeEdit() {
    if (!store_) return false;
    LoadedVersion::Standing found = LoadedVersion::Standing::Current;
    bool begun = false;
    guardedAction([&] { begun = store_->BeginEdit(EditNo->text(), &found); });
    // Changed elsewhere: the stored version is on screen before anything is
    // typed; deleted: nothing is.
    if (found == LoadedVersion::Standing::Deleted) {
        BtCloseClick();
    } else if (found == LoadedVersion::Standing::Changed) {
        // The number is copied because ShowDocument may rewrite EditNo before the list needs it.
        const QString no = EditNo->text();
        ShowDocument(no);
        list_->restOn(no);
        BtPrint->setEnabled(true);
    }
    // This is false after a reload too: the user sees the stored version first and has to ask for
    // the edit again.
    return begun;
}

bool TMDIBaseMoneyBill::EnterEditState() {
    if (!TMDIBase::EnterEditState()) return false;
    setEntryOpen(true);
    SetupLineColumns();
    return true;
}

// True tells the caller that the document on screen may be replaced. Any answer but Yes keeps the
// entry open; an entry without content is dropped unasked.
bool TMDIBaseMoneyBill::leaveEntry() {
    if (!inEntryState()) return true;
    if (hasEntries() &&
        messages().show(QStringLiteral("数据未存盘，是否继续？"), QStringLiteral("提示！"), Messages::Icon::Question,
                        {Messages::Button::Yes, Messages::Button::No}, Messages::Button::No) != Messages::Button::Yes)
        return false;
    CancelEdit();
    SetBrowseButtons();
    return true;
}

// --- buttons -----------------------------------------------------------------------

bool TMDIBaseMoneyBill::BtSaveClick() {
    if (!store_ || !inEntryState()) return false;
    if (!TMDIBase::BtSaveClick()) return false;
    CollectHeader();
    const FundState state = EditState == DocState::Add ? FundState::Add : FundState::Edit;
    // Stays false unless the store commits, so a refused save returns with the entry still open
    // and the typed data in place.
    bool saved = false;
    guardedAction([&] {
        PrepareSave();
        saved = store_->Save(state, EditNo->text());
    });
    if (!saved) return false;
    // A new document gets its number inside Save, so EditNo is filled only now. Resting the list
    // on it lets Prior and Next go on from the saved document.
    EditNo->setText(store_->CurFundBillNo);
    list_->restOn(store_->CurFundBillNo);
    BtSave->setEnabled(false);
    setEntryOpen(false);
    for (QPushButton* b : {BtPrint, BtFind, BtEdit, BtDelete}) b->setEnabled(true);
    refreshSums();
    SetEditState(DocState::Browse);
    // Guarded apart from the save: trouble here does not change the result, as the document is
    // already committed.
    guardedAction([&] { OpenPrintQuery(); });
    return true;
}

bool TMDIBaseMoneyBill::BtDeleteClick() {
    if (!store_) return false;
    FundStore::DeleteResult r = FundStore::DeleteResult::NotStarted;
    guardedAction([&] { r = store_->Delete(EditNo->text()); });
    // The store has asked the question and shown its messages. A refused or failed delete leaves
    // the document on screen.
    if (r != FundStore::DeleteResult::Deleted) return false;
    BtCloseClick();
    return true;
}

bool TMDIBaseMoneyBill::execFindDialog(TFrmFindFundBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TMDIBaseMoneyBill::BtFindClick() {
    if (!store_ || !TMDIBase::BtFindClick()) return false;
    // Entry is given up before the dialog opens, so closing the dialog without a choice does not
    // bring it back.
    if (!leaveEntry()) return false;
    TFrmFindFundBill dialog(this);
    dialog.MasterTable = tables_.masterTable;
    execFindDialog(dialog);
    bool shown = false;
    if (!dialog.FindBillNo.isEmpty()) shown = ShowDocument(dialog.FindBillNo);
    BtPrint->setEnabled(true);
    return shown;
}

bool TMDIBaseMoneyBill::ShowStoredBill(const QString& fundBillNo) {
    if (!store_ || !leaveEntry()) return false;
    if (!ShowDocument(fundBillNo)) return false;
    BtPrint->setEnabled(true);
    return true;
}

void TMDIBaseMoneyBill::step(FundBillList::Move move) {
    using Move = FundBillList::Move;
    if (!leaveEntry()) return;
    BtPrint->setEnabled(true);
    // Moving one way reopens the other way; the result then closes the button of the end reached.
    // With three documents and the list on the third, Next runs past the end, shows the third
    // again and disables BtNext, while BtPrior is enabled.
    const bool backwards = move == Move::Prior || move == Move::First;
    (backwards ? BtNext : BtPrior)->setEnabled(true);
    FundBillList::StepResult r;
    if (!guardedAction([&] { r = list_->step(move); })) return;
    if (r.hitStart) BtPrior->setEnabled(false);
    if (r.hitEnd) BtNext->setEnabled(false);
    // No number comes back when the list is empty or the documents that way are passed over;
    // nothing is loaded then.
    if (!r.shown.isEmpty()) ShowDocument(r.shown);
}

bool TMDIBaseMoneyBill::stepWhen(const std::function<bool()>& allowed, FundBillList::Move move) {
    // `allowed` runs the base's handler for the same button, and is not called before the store
    // exists.
    if (!store_ || !allowed()) return false;
    step(move);
    return true;
}

bool TMDIBaseMoneyBill::BtPriorClick() {
    return stepWhen([this] { return TMDIBase::BtPriorClick(); }, FundBillList::Move::Prior);
}

bool TMDIBaseMoneyBill::BtNextClick() {
    return stepWhen([this] { return TMDIBase::BtNextClick(); }, FundBillList::Move::Next);
}

bool TMDIBaseMoneyBill::BtFirstClick() {
    return stepWhen([this] { return TMDIBase::BtFirstClick(); }, FundBillList::Move::First);
}

bool TMDIBaseMoneyBill::BtLastClick() {
    return stepWhen([this] { return TMDIBase::BtLastClick(); }, FundBillList::Move::Last);
}

void TMDIBaseMoneyBill::execPrintManager(report::TFrmReport& dialog) { dialog.exec(); }

bool TMDIBaseMoneyBill::BtPrintClick() {
    if (!store_ || !TMDIBase::BtPrintClick()) return false;
    // Runs first so that what it changes in the three values below still reaches the print job.
    BeforePrint();
    report::TFrmReport dialog(this);
    setPrintJob(dialog, {ReportClass, PrintMaster, PrintDetail});
    execPrintManager(dialog);
    return true;
}

bool TMDIBaseMoneyBill::execLayoutEditor() { return ShowSetInterface(ModuleCode); }

bool TMDIBaseMoneyBill::NbgsaveClick() {
    if (!store_ || !TMDIBase::NbgsaveClick()) return false;
    const QList<GridColumnState> present = gridColumnStates(DBGrid1, model_);
    return guardedAction([&] { GridLayoutStore::write(db(), tables_.detailTable, present); });
}

bool TMDIBaseMoneyBill::NbgshowClick() {
    if (!store_ || !TMDIBase::NbgshowClick()) return false;
    if (!execLayoutEditor()) return false;
    // Passing true asks for the columns as the layout editor left them; InitForm passes false.
    return guardedAction([&] { applyGridColumns(GridColumns(true)); });
}

// --- line grid -----------------------------------------------------------------------

QString TMDIBaseMoneyBill::currentField() const { return currentGridField(DBGrid1, model_); }

void TMDIBaseMoneyBill::focusField(const QString& field) {
    if (!model_) return;
    const int row = lineData().currentRow();
    const int col = model_->columnOfField(field);
    // Without a current line, or when the layout has no such column, the cursor stays where it is.
    if (row < 0 || col < 0) return;
    DBGrid1->setCurrentIndex(model_->index(row, col));
}

bool TMDIBaseMoneyBill::enterAmount(DataSet& rows, const QString& field, const QString& text) {
    // An emptied amount is 0.
    std::optional<double> v = typedAmount(text);
    // typedAmount gives nothing for empty text, so without this line clearing a cell would be
    // refused. Blanks alone count as empty.
    if (text.trimmed().isEmpty()) v = 0.0;
    if (!v) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(text.trimmed()));
        // True means the text was dealt with, not that it was stored: '12a' shows the message and
        // the old amount remains.
        return true;
    }
    if (!rows.isEditing()) rows.edit();
    rows.setValue(field, *v);
    return true;
}

void TMDIBaseMoneyBill::deleteLine() {
    DataSet& rows = lineData();
    if (!rows.isActive() || rows.isEmpty()) return;
    guardedAction([&] { rows.remove(); });
}

void TMDIBaseMoneyBill::askDeleteLine() {
    DataSet& rows = lineData();
    // Checked before asking, so no question appears over an empty grid; deleteLine checks again
    // because it can be called without the question.
    if (!rows.isActive() || rows.isEmpty()) return;
    if (lineDeleteConfirmed()) deleteLine();
}

void TMDIBaseMoneyBill::showLineMenu(const QPoint& pos) {
    const QModelIndex at = DBGrid1->indexAt(pos);
    // The clicked cell becomes current first, because a deletion takes the current line. A click
    // below the lines leaves the current one selected.
    if (at.isValid()) DBGrid1->setCurrentIndex(at);
    if (lineMenuOffered()) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
}

void TMDIBaseMoneyBill::onFocusChanged(QWidget* old, QWidget* now) {
    // Qt passes null when the application gains or loses the focus; switching programs is not
    // leaving the grid.
    if (!old || !now) return;
    const auto inGrid = [this](QWidget* w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
    // A cell editor is a descendant of the grid and counts as inside it. isAncestorOf stops at
    // window borders, so moving to a separate dialog does not count as an exit.
    if (inGrid(old) && !inGrid(now) && isAncestorOf(now)) DBGrid1Exit();
}

bool TMDIBaseMoneyBill::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        // Returning true keeps a handled key from the grid's own key handling.
        if (DBGrid1KeyDown(static_cast<QKeyEvent*>(event))) return true;
    } else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick && inEntryState()) {
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Made current before the test below, since currentField reads the current cell. A field
        // that doubleClickField declines falls through to the usual handling.
        if (at.isValid()) DBGrid1->setCurrentIndex(at);
        if (doubleClickField(currentField())) {
            DBGrid1DblClick();
            return true;
        }
    }
    return TMDIBase::eventFilter(watched, event);
}

}  // namespace qv
