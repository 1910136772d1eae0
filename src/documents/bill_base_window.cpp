/*
 * Runs the shared life of a stock document window: it builds the header, line grid and footer and
 * moves the window between browsing, adding and editing. InitForm creates the store, then the
 * window logic over it with the master and line datasets, then the line entry object that changes
 * lines; until then logic_ is null and the handlers return early. Typed cell text passes from the
 * delegate through the model to textEntered, which sends it to goods lookup, pricing or plain
 * storing. The grid's current row and the dataset's cursor follow one another, with syncing_
 * stopping the echo. Database work started by the user is wrapped in guarded, so a failure is
 * shown and the window goes on.
 */
#include "documents/bill_base_window.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/bill_header_ui.h"
#include "documents/bill_window_parts_ui.h"
#include "documents/cost_price_prompt_dialog.h"
#include "documents/find_bill_dialog.h"
#include "documents/line_entry_pickers.h"
#include "documents/line_stock_checks.h"
#include "documents/price_reference_dialog.h"
#include "documents/stock_bill_store.h"
#include "masterdata/lookup_edit.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_storage_dialog.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "shell/footer_sums.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity = QStringLiteral("Quantity");
const QString kSums = QStringLiteral("Sums");

// Ignores case, so "goodsid" matches GoodsId. The places below that compare with == need the
// constant's exact spelling.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Shows a failure of an action the user started, as the default error box
// would, and lets the window go on.
template <typename F>
bool guarded(F&& f) {
    // The result says whether the action ran through without a failure, not what it achieved.
    // Callers that need the outcome capture a variable, as BtSaveClick does with `saved`, and test
    // both.
    return guardedAction(std::forward<F>(f));
}

}  // namespace

// Builds the controls and the connections that need no data. The model, the line datasets and the
// grid's selection model do not exist yet, so whatever listens to those is connected in InitForm.
TMDIBaseBill::TMDIBaseBill(QWidget* parent) : TMDIBase(parent) {
    // Header: the number, the code box and the window's own controls.
    auto* numberRow = new QHBoxLayout;
    Label5 = namedLabel(Panel1, "Label5", QStringLiteral("单据编号:"));
    EditNo = namedEdit(Panel1, "EditNo");
    EditNo->setReadOnly(true);
    // Disabled on its own account, so it stays disabled when Panel1 is enabled again: Qt gives
    // back to a parent's children only what the parent took from them. lockHeaderPart relies on
    // the same mark to leave it alone.
    EditNo->setEnabled(false);
    EditNo->setMaximumWidth(160);
    LbCode = namedLabel(Panel1, "LbCode", QStringLiteral("条码录入:"));
    EditCode = namedEdit(Panel1, "EditCode");
    EditCode->setToolTip(QStringLiteral("录入后按回车"));
    EditCode->setMaximumWidth(180);
    numberRow->addWidget(Label5);
    numberRow->addWidget(EditNo);
    numberRow->addStretch(1);
    numberRow->addWidget(LbCode);
    numberRow->addWidget(EditCode);
    Panel2 = addHeaderPanel(Panel1, numberRow);
    // Without this the palette's Window colour set below would not be painted for a plain child
    // widget.
    Panel2->setAutoFillBackground(true);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);

    // Tool strip: the order button before the strip's closing stretch.
    BtOrder = addStripButton("BtOrder", QStringLiteral("调用订单(&O)"), QStringLiteral("调用订单,快捷键[Alt+O]"));
    // Stays off until EnterAddState or EnterEditState: an order can be called up only into a
    // document being entered. Browsing and a finished save switch it off again.
    BtOrder->setEnabled(false);

    // Footer: totals and the stock label.
    Label8 = namedLabel(Panel4, "Label8", QStringLiteral("数量合计:"));
    Edit1 = footerEdit(Panel4, "Edit1");
    Label9 = namedLabel(Panel4, "Label9", QStringLiteral("金额合计:"));
    Edit2 = footerEdit(Panel4, "Edit2");
    lbkcqty = namedLabel(Panel4, "lbkcqty", QStringLiteral("库存数量:"));
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        footer->addWidget(lbkcqty);
        footer->addStretch(1);
        footer->addWidget(Label8);
        footer->addWidget(Edit1);
        footer->addWidget(Label9);
        footer->addWidget(Edit2);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("新增明细(F4)"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    N2->setObjectName(QStringLiteral("N2"));
    NExcel = PopupMenu1->addAction(QStringLiteral("从Excel导入"));
    NExcel->setObjectName(QStringLiteral("NExcel"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    NStock = PopupMenu4->addAction(QStringLiteral("库存数量:"));
    NStock->setObjectName(QStringLiteral("NStock"));

    setUpLineGridView(DBGrid1, this);
    // An item view receives its mouse events on the viewport, not on the view itself, so
    // eventFilter needs this watch to see the double clicks that open the pickers.
    DBGrid1->viewport()->installEventFilter(this);

    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(NExcel, &QAction::triggered, this, [this] { NExcelClick(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TMDIBaseBill::showLineMenu);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMDIBaseBill::DBGrid1TitleClick);
    connect(EditCode, &QLineEdit::returnPressed, this, [this] { EditCodeKeyPress(); });
    // The signal covers the whole application; onFocusChanged sorts out the moves that leave this
    // grid for another control of this window.
    connect(qApp, &QApplication::focusChanged, this, &TMDIBaseBill::onFocusChanged);
}

TMDIBaseBill::~TMDIBaseBill() {
    // The grid lets go of the model before the datasets go.
    DBGrid1->setModel(nullptr);
    // entry_ was built with references to the line dataset and to this window's hooks. Releasing
    // it here ends it while both still stand, whatever the order of the members.
    entry_.reset();
}

QPushButton* TMDIBaseBill::addStripButton(const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, Panel5);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFlat(true);
    b->setAutoDefault(false);
    // Inserts before the strip's last item, the stretch. With 5 items the button goes in at index
    // 4 and the stretch moves to 5. In an empty strip the index is -1, which Qt takes as "at the
    // end".
    if (auto* strip = qobject_cast<QHBoxLayout*>(Panel5->layout())) strip->insertWidget(strip->count() - 1, b);
    return b;
}

QGridLayout* TMDIBaseBill::Panel2Layout() const { return qobject_cast<QGridLayout*>(Panel2->layout()); }

void TMDIBaseBill::placeHeader(const QList<QList<HeaderField>>& rows) { placeHeaderFields(Panel2Layout(), Panel2, rows); }

// Empty until InitForm has created the store, and in a window that has no tables.
QString TMDIBaseBill::CurrentBillNo() const { return store_ ? store_->CurrentBillNo() : QString(); }

std::unique_ptr<BillStore> TMDIBaseBill::CreateStore(Database& db, const BillTables& tables) {
    return std::make_unique<BillStore>(db, tables, ModuleCode);
}

// --- set-up ---------------------------------------------------------------------

void TMDIBaseBill::InitForm() {
    // Sets the window up in an order that matters: tables, store, logic, model and delegate,
    // selection connections, line entry, columns, sums, and last the first list. Opening the list
    // earlier would read lines that the grid, the footer and the entry object are not yet
    // listening to.
    TMDIBase::InitForm();
    tables_ = BillTables::fromModule(db(), ModuleCode);
    // Both names are needed. When the module's settings lack either one, the pair is replaced as a
    // whole by the window's defaults, so a configured master is never joined with a default detail
    // table.
    if (tables_.masterTable.isEmpty() || tables_.detailTable.isEmpty()) tables_ = DefaultTables();
    if (tables_.masterTable.isEmpty() || tables_.detailTable.isEmpty()) {
        // A window without tables has nothing to show or keep.
        for (DocButton b : docStateButtons()) stateButton(b)->setEnabled(false);
        setHeaderEnabled(false);
        Panel4->setEnabled(false);
        return;
    }
    store_ = CreateStore(db(), tables_);
    // The store has the last word on the tables. The code below, such as the column layout and the
    // print statement, uses the names it returns, not the ones passed in.
    tables_ = store_->tables();
    applyHeaderWidths(tables_.masterTable);
    // Only a StockBillStore can ask for a cost price. The callback captures this window, which
    // owns the store, so it cannot be called after the window is gone.
    if (auto* stock = dynamic_cast<StockBillStore*>(store_.get()))
        stock->AskCostPrice = [this](const QString& goods, const QString& storage) { return askCostPrice(goods, storage); };
    logic_ = std::make_unique<BillWindowLogic>(db(), *store_);
    // A long list is read in steps; the window paints between them and
    // takes no input until the list is whole.
    logic_->betweenSteps = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Has to be set before openMonthList below, which starts the reading. An empty statement
    // leaves the logic's own one in force.
    if (const QString sql = LineStatement(); !sql.isEmpty()) logic_->setLineStatement(sql);

    DataSet& lines = logic_->lines();
    model_ = new BillLinesModel(&lines, this);
    model_->setObjectName(QStringLiteral("DSBillDlt"));
    model_->setTextEntry([this](const QString& field, const QString& text) { return textEntered(field, text); });
    delegate_ = new BillLinesDelegate(this);
    delegate_->setModel(model_);
    delegate_->setColumnTable(tables_.detailTable);
    delegate_->setKeyHandler([this](QKeyEvent* e) { return DBGrid1KeyDown(e); });
    delegate_->setButtonHandler([this] { DBGrid1DblClick(); });
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(delegate_);
    // The lines read afresh (a goods picked, a sort) leave the grid in the
    // column it was in, on the current line, not in the first column.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Noted before the reset because a reset leaves the view without a current index;
        // afterwards the column could no longer be found out. -1 stands for no column, and the
        // modelReset handler then leaves the grid alone.
        const QModelIndex current = DBGrid1->currentIndex();
        columnBeforeReset_ = current.isValid() ? current.column() : -1;
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = logic_->lines().currentRow();
        const int column = columnBeforeReset_;
        if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount()) return;
        // Setting the index raises currentRowChanged, whose handler moves the dataset's cursor.
        // The flag marks the change as one that came from the dataset, so it is not sent back.
        syncing_ = true;
        DBGrid1->setCurrentIndex(model_->index(row, column));
        syncing_ = false;
    });
    // Connected after setModel, since the view gets a new selection model there and connections to
    // an earlier one would hear nothing.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid() || current.row() == logic_->lines().currentRow()) return;
                syncing_ = true;
                model_->setCurrentRow(current.row());
                syncing_ = false;
                // While syncing_ was set, the currentChanged handler below could not correct the
                // grid. If the dataset refused the move or settled on another row, this call puts
                // the grid on the row the dataset really has.
                syncGridToLines();
            });
    connect(&lines, &DataSet::currentChanged, this, [this] {
        syncGridToLines();
        AdoqBillDltAfterScroll();
    });
    entry_ = std::make_unique<LineEntry>(db(), lines, *this, ModuleCode, tables_.detailTable);

    applyGridColumns(billGridColumnsAtSetUp(db(), tables_.detailTable));
    setHeaderEnabled(false);
    setLineGridReadOnly(true);
    Panel4->setEnabled(false);

    // A column left by key, mouse or Enter: the selection model tells the
    // column before the view moves the lines' cursor to another line.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moving from row 2 to row 3 in the same column is not a column exit. An invalid
                // index on either side, as at the first selection or after a reset, is none
                // either.
                if (!now.isValid() || !before.isValid() || now.column() == before.column()) return;
                const QList<DataSetModel::Column> cols = model_->columns();
                if (before.column() < cols.size()) DBGrid1ColExit(cols[before.column()].field);
            });

    DBSumList1->setDataSet(&lines);
    // TaxSums is summed only when pricing is already in use here, so usePricing has to be called
    // before InitForm for refreshTaxTotal to find its figure.
    if (pricing_)
        DBSumList1->setFields({kQuantity, kSums, QStringLiteral("TaxSums")});
    else
        DBSumList1->setFields({kQuantity, kSums});
    connect(DBSumList1, &SumList::sumsChanged, this, &TMDIBaseBill::DBSumList1SumListChanged);

    guarded([&] { logic_->openMonthList(); });
    refreshSums();
    // A user with the right to add starts in a new document right away. followShownBill then does
    // nothing, as it acts in Browse only; without the right it sets the buttons for what is shown.
    if (CheckRight(ModuleCode, QStringLiteral("RAdd"), true)) BtAddClick();
    followShownBill();
}

void TMDIBaseBill::applyGridColumns(const QList<BillGridColumn>& columns) {
    gridColumns_ = columns;
    applyLineColumns(DBGrid1, model_, delegate_, columns);
    // applyLineColumns forgets the model's read-only fields before it sets those of the layout. A
    // layout changed during entry would therefore open the unit column to typing unless it is
    // locked again here.
    if (inEntryState()) LockUnitColumn();
}

void TMDIBaseBill::LockUnitColumn() {
    // Nothing in this class lifts the lock when entry ends; it goes when the columns are laid out
    // anew. A layout without a unit column needs no lock and gets none.
    for (const BillGridColumn& c : gridColumns_)
        if (same(c.field, QStringLiteral("Unit"))) model_->setFieldReadOnly(c.field);
}

// --- states ----------------------------------------------------------------------

void TMDIBaseBill::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    setHeaderEnabled(false);
    setLineGridReadOnly(true);
    Panel4->setEnabled(false);
    BtPrint->setEnabled(false);
    BtOrder->setEnabled(false);
    // Nothing on screen: no stock figure of a line no longer shown.
    lbkcqty->setText(QStringLiteral("库存数量:"));
    ClearHeader();
    // Comes last, so that edit, delete and copy end up as the shown bill calls for, over whatever
    // the steps before have set.
    followShownBill();
}

// Registering a control here changes how setHeaderEnabled works: from then on the header is locked
// control by control instead of as a whole panel.
void TMDIBaseBill::keepUsableInBrowse(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls) browseUsable_.append(w);
}

// Disabling a Qt parent disables its children with it, so a header with controls to keep usable
// must leave Panel1 itself enabled and lock the others one by one. Without such controls the whole
// panel is switched.
void TMDIBaseBill::setHeaderEnabled(bool on) {
    if (browseUsable_.isEmpty()) {
        Panel1->setEnabled(on);
        return;
    }
    Panel1->setEnabled(true);
    // The earlier lock is released first, even when locking again. lockHeaderPart skips controls
    // already disabled on their own account, so on a second lock in a row it would pass over the
    // ones it had locked itself, and with the list cleared they would stay disabled for good.
    for (const QPointer<QWidget>& w : std::as_const(lockedByHeader_))
        if (w) w->setEnabled(true);
    lockedByHeader_.clear();
    if (!on) lockHeaderPart(Panel1);
}

// Locks the direct children and goes down only where it must. If Panel1 holds Panel2 and Panel2
// holds a usable edit, Panel2 stays enabled and its other children are locked singly; a child
// panel without usable controls is disabled as one. Child windows are left out.
void TMDIBaseBill::lockHeaderPart(QWidget* container) {
    for (QWidget* w : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || browseUsable_.contains(w)) continue;
        const bool holdsUsable = std::any_of(browseUsable_.cbegin(), browseUsable_.cend(),
                                             [w](const QPointer<QWidget>& u) { return u && w->isAncestorOf(u); });
        if (holdsUsable) {
            lockHeaderPart(w);
        } else if (!w->testAttribute(Qt::WA_ForceDisabled)) {
            // Disabled on its own account (the number box) it stays so.
            w->setEnabled(false);
            lockedByHeader_.append(w);
        }
    }
}

void TMDIBaseBill::followShownBill() {
    // During entry the buttons belong to the entry state. In Browse, edit, delete and copy need a
    // bill on screen, told by the logic's number and not by the text of the number box.
    if (EditState != DocState::Browse) return;
    const bool shown = logic_ && !logic_->EditNo.isEmpty();
    for (QPushButton* b : {BtEdit, BtDelete, BtCopy}) b->setEnabled(shown);
}

bool TMDIBaseBill::BeforeEdit() {
    if (!logic_) return false;
    bool shownAgain = false;
    bool begun = false;
    // If beginEdit fails, `begun` stays false, but `shownAgain` may still have been set, so the
    // screen is brought up to date below whether or not editing may begin.
    guarded([&] { begun = logic_->beginEdit(&shownAgain); });
    if (shownAgain) {
        // Changed elsewhere: the stored version is on screen before anything
        // is typed; deleted: nothing is.
        if (logic_->EditNo.isEmpty()) {
            BtCloseClick();
        } else {
            showCurrentBill();
            showAuditMark();
            refreshSums();
        }
    }
    return begun;
}

void TMDIBaseBill::BeforeSave() {
    TMDIBase::BeforeSave();
    // The open cell goes into its line before anything else. DBGrid1Exit drops an empty line, and
    // a line whose goods code still stood in the editor would look empty to it.
    if (delegate_) delegate_->finishEditing();
    Panel1->setFocus();
    // Leaving the grid drops an empty line left after a picker chose
    // nothing, also when the focus was no longer in the grid.
    DBGrid1Exit();
}

void TMDIBaseBill::CancelEdit() {
    TMDIBase::CancelEdit();
    if (!logic_) return;
    // The editor closes without storing before the logic cancels; otherwise its text could still
    // be handed to lines that have just been put back.
    if (delegate_) delegate_->dropEditing();
    guarded([&] { logic_->cancel(); });
    EditNo->clear();
    refreshSums();
}

// Unlocks the window only when the base class agrees to edit. On false nothing here has been
// touched and the window stays as it was.
bool TMDIBaseBill::EnterEditState() {
    if (!TMDIBase::EnterEditState()) return false;
    setHeaderEnabled(true);
    setLineGridReadOnly(false);
    LockUnitColumn();
    Panel4->setEnabled(true);
    BtOrder->setEnabled(true);
    return true;
}

void TMDIBaseBill::EnterAddState() {
    TMDIBase::EnterAddState();
    setHeaderEnabled(true);
    LockUnitColumn();
    BtOrder->setEnabled(true);
}

bool TMDIBaseBill::FormClose() {
    if (!TMDIBase::FormClose()) return false;
    // The datasets close only after the base class has agreed to the closing, so a refused close
    // keeps the document on screen.
    if (logic_) {
        logic_->closeLines();
        logic_->master().close();
    }
    return true;
}

// --- buttons -------------------------------------------------------------------------

bool TMDIBaseBill::hasLines() const {
    // Callers check logic_ first. One untouched record in Insert state counts as no line; once a
    // value is set in it, or once it has been posted, it counts.
    const DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return false;
    // The empty line offered to type into is no line of the document yet.
    return !(lines.recordCount() == 1 && lines.state() == DataSet::Insert && !lines.isModified());
}

bool TMDIBaseBill::leaveUnsaved() {
    // Lines alone decide: a header filled in without lines is left without a question. No is the
    // default button, so a hasty Enter keeps the document.
    if (!hasLines()) return true;
    return messages().show(QStringLiteral("数据未存盘，是否继续？"), QStringLiteral("提示！"), Messages::Icon::Question,
                           {Messages::Button::Yes, Messages::Button::No}, Messages::Button::No) == Messages::Button::Yes;
}

bool TMDIBaseBill::BtAddClick() {
    if (!logic_) return false;
    // The document being entered is saved first; when that save is refused
    // or fails, it stays on screen and no new one starts.
    if (inEntryState() && hasLines()) {
        BtSaveClick();
        // The state tells whether the save went through, because BtSaveClick changes to Browse
        // only at its end. Still being in an entry state means that it was refused or failed.
        if (inEntryState()) return false;
    }
    if (!TMDIBase::BtAddClick()) return false;
    if (!guarded([&] { logic_->startNew(); })) return false;
    EditNo->setText(logic_->EditNo);
    lbkcqty->setText(QStringLiteral("库存数量:"));
    // The bill shown before may have been audited; the new one is not.
    showAuditMark();
    ClearHeader();
    refreshSums();
    syncGridToLines();
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    // The default warehouse is put into the header and remembered for new lines. When there is
    // none, CurrentStorageNo keeps its value.
    if (defaultStorageEdit_)
        if (const QString code = showDefaultStorage(defaultStorageEdit_); !code.isEmpty()) CurrentStorageNo = code;
    return true;
}

bool TMDIBaseBill::BtEditClick() {
    // Asked before the base class is called, so that a refused red reversal leaves the window in
    // its present state. The check applies only in windows that set refuseRedEdit_.
    if (refuseRedEdit_ && refusedAsRedReversal(QStringLiteral("此单是红冲单,不能修改!"))) return false;
    if (!logic_ || !TMDIBase::BtEditClick()) return false;
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    return true;
}

bool TMDIBaseBill::BtCopyClick() {
    // With refuseRedCopy_ set, a window without an open master refuses silently; the message
    // appears only when the shown bill really is a red one.
    if (refuseRedCopy_ && (!logic_ || !logic_->master().isActive() ||
                           refusedAsRedReversal(QStringLiteral("此单是红冲单,无法复制!"))))
        return false;
    if (!logic_ || inEntryState()) return false;
    if (!logic_->beginCopy(BillState::Browse)) return false;
    if (!TMDIBase::BtCopyClick()) return false;
    EditNo->setText(kNewBillNo);
    showAuditMark();
    return true;
}

bool TMDIBaseBill::BtSaveClick() {
    if (!logic_ || !inEntryState()) return false;
    if (!TMDIBase::BtSaveClick()) return false;
    // A warehouse typed but not yet resolved counts as chosen; lines still
    // without a warehouse then receive it.
    if (storageEdit_) {
        // headerStorage is called for its side effect: it resolves typed text and updates
        // CurrentStorageNo, which giveLinesStorage then reads. In the other order the lines would
        // get the earlier warehouse or none.
        headerStorage();
        giveLinesStorage();
    }
    CollectHeader();
    bool saved = false;
    const BillState state = EditState == DocState::Add ? BillState::Add : BillState::Edit;
    // A refusal leaves `saved` false and a failure makes guarded return false. Either way the
    // window stays in its entry state with what was typed, which BtAddClick relies on.
    if (!guarded([&] { saved = logic_->save(state); }) || !saved) return false;
    EditNo->setText(logic_->EditNo);
    BtSave->setEnabled(false);
    BtPrint->setEnabled(true);
    BtOrder->setEnabled(false);
    for (QPushButton* b : {BtPrior, BtNext, BtFind, BtEdit, BtDelete}) b->setEnabled(true);
    setHeaderEnabled(false);
    setLineGridReadOnly(true);
    Panel4->setEnabled(false);
    refreshSums();
    SetEditState(DocState::Browse);
    BtCopy->setEnabled(true);
    return true;
}

bool TMDIBaseBill::BtDeleteClick() {
    if (!logic_ || !TMDIBase::BtDeleteClick()) return false;
    bool deleted = false;
    // The result and deleteEnded answer different questions: after a failure within the
    // transaction the window is cleared although this method returns false.
    guarded([&] { deleted = logic_->deleteBill(); });
    // Through the transaction, whatever became of it: nothing on screen.
    if (logic_->deleteEnded()) BtCloseClick();
    return deleted;
}

bool TMDIBaseBill::execFindDialog(TFrmFindBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TMDIBaseBill::BtFindClick() {
    if (!logic_ || !TMDIBase::BtFindClick()) return false;
    if (EditState != DocState::Browse) {
        if (!leaveUnsaved()) return false;
        // CancelEdit puts the logic back and SetBrowseButtons clears the screen; both are needed
        // before another bill is shown, or the abandoned entry would mix with it.
        CancelEdit();
        SetBrowseButtons();
    }
    TFrmFindBill dialog(this);
    dialog.MasterTable = tables_.masterTable;
    dialog.DetailTable = tables_.detailTable;
    if (findBillHidesPartner(tables_.masterTable))
        for (QWidget* w : QList<QWidget*>{dialog.LbObj, dialog.EditObj, dialog.SBtObj}) w->hide();
    // The dialog's result is not looked at: a filled FindBillNo is what tells that a bill was
    // chosen.
    execFindDialog(dialog);
    bool shown = false;
    if (!dialog.FindBillNo.isEmpty()) {
        guarded([&] {
            // locate searches the list that is open, so the dialog's period has to be opened
            // first.
            logic_->openRange(dialog.FindFrom, dialog.FindTo);
            shown = logic_->locate(dialog.FindBillNo);
        });
        if (shown) showCurrentBill();
        refreshSums();
    }
    BtPrint->setEnabled(true);
    return shown;
}

// Brings a bill on screen by its number. The reloaded list is tried first, which keeps the other
// bills around it; a number outside the list is opened by itself. A failure on the way leaves
// `shown` false and what is on screen is not replaced.
bool TMDIBaseBill::showFoundBill(const QString& billNo) {
    if (!logic_) return false;
    bool shown = false;
    guarded([&] {
        logic_->reloadList();
        shown = logic_->locate(billNo);
        if (!shown) {
            // Not in the list the window holds: shown alone.
            logic_->openBill(billNo);
            shown = !logic_->master().isEmpty();
            if (shown) logic_->showCurrent();
        }
    });
    if (shown) showCurrentBill();
    refreshSums();
    return shown;
}

// Shared by the four move buttons. With `leavesEditing` an entry in progress is given up first,
// after a question when it has lines; answering No leaves everything as it is.
void TMDIBaseBill::step(BillWindowLogic::Move move, bool leavesEditing) {
    using Move = BillWindowLogic::Move;
    if (leavesEditing && EditState != DocState::Browse) {
        if (!leaveUnsaved()) return;
        CancelEdit();
        SetBrowseButtons();
        BtPrint->setEnabled(true);
    }
    const bool backwards = move == Move::Prior || move == Move::First;
    (backwards ? BtNext : BtPrior)->setEnabled(true);
    BillWindowLogic::StepResult r;
    if (!guarded([&] { r = logic_->step(move); }) || !r.shown) return;
    if (r.hitStart) BtPrior->setEnabled(false);
    if (r.hitEnd) BtNext->setEnabled(false);
    showCurrentBill();
    refreshSums();
}

bool TMDIBaseBill::BtPriorClick() {
    if (!logic_ || !TMDIBase::BtPriorClick()) return false;
    step(BillWindowLogic::Move::Prior, true);
    return true;
}

bool TMDIBaseBill::BtNextClick() {
    if (!logic_ || !TMDIBase::BtNextClick()) return false;
    step(BillWindowLogic::Move::Next, true);
    return true;
}

bool TMDIBaseBill::BtFirstClick() {
    if (!logic_ || !TMDIBase::BtFirstClick()) return false;
    step(BillWindowLogic::Move::First, false);
    return true;
}

bool TMDIBaseBill::BtLastClick() {
    if (!logic_ || !TMDIBase::BtLastClick()) return false;
    step(BillWindowLogic::Move::Last, false);
    return true;
}

// The order matters: the header is filled, the grid goes to the dataset's line, and only then is
// the stock label worked out, as it speaks of the current line.
void TMDIBaseBill::showCurrentBill() {
    EditNo->setText(logic_->EditNo);
    ShowBill();
    syncGridToLines();
    showStockLabel();
    followShownBill();
}

void TMDIBaseBill::ShowBill() {
    LbOpr->setText(docOperatorLabel(rowValue(logic_->currentMaster(), QStringLiteral("Operator")).toString()));
    // A red reversal shows its lines in red.
    DBGrid1->setStyleSheet(isRedReversal() ? QStringLiteral("color: red") : QString());
}

// --- printing and layout -----------------------------------------------------------------

BillPrintJob TMDIBaseBill::printJob() {
    BillPrintJob job;
    job.reportClass = ReportClass;
    job.master = PrintMasterStatement();
    // Without a print view or a detail table the job carries no line statement, just the report
    // class and the master's.
    if (!PrintView.isEmpty() && !tables_.detailTable.isEmpty())
        job.detail = linePrintStatement(db(), tables_.detailTable, PrintView, CurrentBillNo());
    return job;
}

void TMDIBaseBill::execPrintManager(report::TFrmReport& dialog) { dialog.exec(); }

bool TMDIBaseBill::BtPrintClick() {
    // Printing shows the document's figures: it needs the print right.
    if (!logic_ || !TMDIBase::BtPrintClick()) return false;
    BillPrintJob job;
    // The statements are made before the dialog exists, so a failure is shown by itself and no
    // half-filled print window opens.
    if (!guarded([&] { job = printJob(); })) return false;
    report::TFrmReport dialog(this);
    setPrintJob(dialog, job);
    execPrintManager(dialog);
    return true;
}

bool TMDIBaseBill::execLayoutEditor() { return ShowSetInterface(ModuleCode); }

bool TMDIBaseBill::NbgshowClick() {
    if (!logic_ || !TMDIBase::NbgshowClick()) return false;
    // The columns are rebuilt only after the editor reports a change accepted. applyGridColumns
    // lays them out on the existing model, so the lines and their typed values stay.
    if (!execLayoutEditor()) return false;
    return guarded([&] { applyGridColumns(billGridColumnsRebuilt(db(), tables_.detailTable, ModuleCode)); });
}

bool TMDIBaseBill::NbgsaveClick() {
    if (!logic_ || !TMDIBase::NbgsaveClick()) return false;
    const QList<GridColumnState> present = gridColumnStates(DBGrid1, model_);
    // Written under the detail table's name, the same key that InitForm passes when it asks for
    // the columns.
    return guarded([&] { GridLayoutStore::write(db(), tables_.detailTable, present); });
}

// --- line entry --------------------------------------------------------------------------

GoodsPickResult TMDIBaseBill::PickGoods(const GoodsPickRequest& request) { return pickGoodsMulti(this, request); }

// The dialog's result is not tested; the caller gets the code and name as the dialog leaves them,
// with `storageNo` as the starting code.
CodePick TMDIBaseBill::PickStorage(const QString& storageNo) {
    TFrmFindStorage picker(this);
    picker.FindCode = storageNo;
    picker.exec();
    return {picker.FindCode, picker.FindName};
}

QString TMDIBaseBill::currentField() const { return currentGridField(DBGrid1, model_); }

// Moves to a column of the dataset's current line; a field that is not in the layout changes
// nothing. syncing_ holds back the row handler only, so leaving the quantity column this way still
// runs DBGrid1ColExit.
void TMDIBaseBill::focusField(const QString& field) {
    const int row = logic_->lines().currentRow();
    const int col = model_->columnOfField(field);
    if (row < 0 || col < 0) return;
    syncing_ = true;
    DBGrid1->setCurrentIndex(model_->index(row, col));
    syncing_ = false;
}

void TMDIBaseBill::syncGridToLines() {
    if (syncing_ || !model_) return;
    const int row = logic_->lines().currentRow();
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex current = DBGrid1->currentIndex();
    // A grid already on the right row is left alone, which ends the back and forth between view
    // and dataset. Otherwise the column is kept, or column 0 is taken when the grid has no current
    // cell.
    if (current.isValid() && current.row() == row) return;
    syncing_ = true;
    DBGrid1->setCurrentIndex(model_->index(row, current.isValid() ? current.column() : 0));
    syncing_ = false;
}

// Decides who deals with a typed text: goods code and name first, then the window's or the
// pricing's fields, then the quantity. True means the text has been dealt with, refusals included;
// on false the model stores it as typed.
bool TMDIBaseBill::textEntered(const QString& field, const QString& text) {
    // A picker that came up over the cell's editor took the focus with it;
    // when it closes, the focus comes back to the grid, not to the window's
    // first button.
    const auto refocus = qScopeGuard([this] {
        if (!isActiveWindow()) DBGrid1->setFocus();
    });
    entry_->CurrentStorageNo = CurrentStorageNo;
    if (same(field, kGoodsId) || same(field, kGoodsName)) {
        const bool declined =
            same(field, kGoodsId) ? AdoqBillDltGoodsIdSetText(text) : AdoqBillDltGoodsNameSetText(text);
        if (declined) {
            // Only for the key that handed the text over, which the grid
            // sees right after this.
            goodsPickDeclined_ = true;
            QTimer::singleShot(0, this, [this] { goodsPickDeclined_ = false; });
        }
        syncGridToLines();
        AdoqBillDltAfterScroll();
        return true;
    }
    if (LineFieldSetText(field, text)) return true;
    if (same(field, kQuantity)) {
        QuantitySetText(logic_->lines(), text);
        return true;
    }
    return false;
}

bool TMDIBaseBill::AdoqBillDltGoodsIdSetText(const QString& text) {
    const LineEntry::Typed typed = entry_->GoodsIdSetText(text);
    // Emptied and Kept both mean that no goods were taken. DBGrid1KeyPress then stays on the field
    // instead of opening the picker a second time for the same Enter.
    return typed == LineEntry::Typed::Emptied || typed == LineEntry::Typed::Kept;
}

bool TMDIBaseBill::AdoqBillDltGoodsNameSetText(const QString& text) {
    const LineEntry::Typed typed = entry_->GoodsNameSetText(text);
    return typed == LineEntry::Typed::Emptied || typed == LineEntry::Typed::Kept;
}

// Works a typed number into a copy of the current line, so the dataset changes only when the whole
// result is accepted by storeTypedLine. False hands the field back to textEntered.
bool TMDIBaseBill::LineFieldSetText(const QString& field, const QString& text) {
    if (!pricing_) return false;
    // True without storing: outside entry the text is dropped, and returning false would let the
    // model write it into the line.
    if (!inEntryState()) return true;
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    DataSet& lines = logic_->lines();
    Row row = currentLineRow(lines);
    bool ok = true;
    bool priceTyped = false;
    if (is("Quantity") || is("Rebate") || is("TaxRate") || is("ysFare")) {
        ok = pricing_->QuantitySetText(row, field, text);
    } else if (is("Price")) {
        priceTyped = pricing_->profile().salesPriceWarnings;
        // Windows that warn about sales prices have the price handled by its own method and
        // checked after storing. In the others a price is just one more figure from which the
        // amounts are worked out.
        ok = priceTyped ? pricing_->PriceSetText(row, text) : pricing_->QuantitySetText(row, field, text);
    } else if (is("Sums")) {
        ok = pricing_->SumsSetText(row, text);
    } else if (is("QtyUnit")) {
        ok = pricing_->QtyUnitSetText(row, text);
    } else if (is("StorageNo") && pricingSetUp_.storageCodeLookup) {
        // Only with storageCodeLookup set is the code looked up; otherwise the field falls to the
        // last branch and is stored as typed.
        lineEntry().StorageNoSetText(text);
        return true;
    } else {
        return false;
    }
    storeTypedLine(row, ok, text);
    // The new amounts are on screen before the warning comes.
    if (ok && priceTyped)
        if (const auto warning = pricing_->priceWarning(row, headerStorageCode())) showPlainMessage(*warning);
    return true;
}

QString TMDIBaseBill::headerStorageCode() const {
    // The code resolved in the header edit wins over the remembered one. Unlike headerStorage this
    // looks nothing up, so text typed but not yet resolved is passed over.
    if (storageEdit_ && !storageEdit_->Hint().isEmpty()) return storageEdit_->Hint();
    return CurrentStorageNo;
}

void TMDIBaseBill::usePricing(const PricingSetUp& setUp) {
    pricingSetUp_ = setUp;
    pricing_ = std::make_unique<LinePricing>(db(), setUp.profile);
    // The tax total's label, box and connection are made once, however often the pricing is set
    // up.
    if (!Edit3) {
        Label10 = namedLabel(Panel4, "Label10", QStringLiteral("税额合计:"));
        Edit3 = footerEdit(Panel4, "Edit3");
        if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
            footer->addWidget(Label10);
            footer->addWidget(Edit3);
        }
        connect(DBSumList1, &SumList::sumsChanged, this, [this] { refreshTaxTotal(); });
    }
    if (setUp.wholeBillDiscount)
        connect(setUp.wholeBillDiscount, &QLineEdit::editingFinished, this, [this] { applyWholeBillDiscount(); });
}

void TMDIBaseBill::refreshTaxTotal() {
    if (Edit3)
        Edit3->setText(formatNumber(RoundTo(session().AmountDecimals, DBSumList1->sum(QStringLiteral("TaxSums")))));
}

void TMDIBaseBill::FillLinePrice(DataSet& lines) {
    if (!pricing_) return;
    Row row = currentLineRow(lines);
    QVariant percent;
    // `percent` stays invalid when there is no discount box or its text is no number, so the
    // pricing can tell "no discount" from a discount of 0.
    if (pricingSetUp_.wholeBillDiscount)
        if (const auto zhe = typedNumber(pricingSetUp_.wholeBillDiscount->text())) percent = *zhe;
    // The line's warehouse code and name belong to one resolved warehouse,
    // never a typed name beside another warehouse's code.
    const CodePick storage = headerStorage();
    pricing_->FillLinePrice(row, pricingSetUp_.partner ? pricingSetUp_.partner->Hint() : QString(), storage.code,
                            storage.name, percent);
    writeLineRow(lines, row);
}

void TMDIBaseBill::QuantitySetText(DataSet& lines, const QString& text) {
    if (!pricing_) {
        LineEntryHooks::QuantitySetText(lines, text);
        return;
    }
    Row row = currentLineRow(lines);
    // A quantity the pricing refuses is not written, so the line keeps its figures. No message is
    // shown here; numbers typed into a priced grid are told by LineFieldSetText.
    if (pricing_->QuantitySetText(row, kQuantity, text)) writeLineRow(lines, row);
}

// Adds ready-made rows as lines of the document. With `reuseEmptyLine` and a current line without
// goods, 3 rows fill that line and append 2; without it 3 lines are appended. `fillPrice` puts the
// window's own price over the one the row brought.
void TMDIBaseBill::takeLines(const QList<Row>& rows, bool reuseEmptyLine, bool fillPrice) {
    if (!logic_ || !entry_) return;
    DataSet& lines = logic_->lines();
    if (!lines.isActive()) logic_->loadLines();
    if (!lines.isActive()) return;
    lines.checkBrowseMode();
    for (const Row& row : rows) {
        if (!reuseEmptyLine || lines.isEmpty() || entry_->currentHasGoods()) entry_->appendLine();
        writeLineRow(lines, row);
        if (fillPrice) FillLinePrice(lines);
        // The quantity comes after the price and takes the same way as a typed one, so what
        // depends on it is worked out from the price now in the line. The post below completes
        // this line before the next is appended.
        QuantitySetText(lines, formatNumber(rowValue(row, kQuantity).toDouble()));
        if (lines.isEditing()) lines.post();
    }
    refreshSums();
    showStockLabel();
}

void TMDIBaseBill::takeOrder(const OrderForBill& order) {
    // The header goes first, so that the partner and warehouse it sets are in place for the lines.
    // The lines keep the order's own prices, as fillPrice is false.
    takeOrderHeader(order);
    takeLines(order.lines, true, false);
}

void TMDIBaseBill::replaceUnsavedLines(const QList<Row>& rows) {
    if (!logic_) return;
    DataSet& lines = logic_->lines();
    if (logic_->EditNo == kNewBillNo && lines.isActive()) {
        // A new document (a copy too) has nothing stored yet.
        lines.checkBrowseMode();
        // Removes from the front until nothing is left, as each removal moves the remaining lines
        // up. The branch for a stored bill reads its lines again instead, and the new rows are
        // added behind them.
        while (!lines.isEmpty()) {
            lines.first();
            lines.remove();
        }
    } else {
        logic_->loadLines();
    }
    takeLines(rows, false, false);
    if (lines.isActive() && !lines.isEmpty()) lines.first();
    refreshSums();
}

void TMDIBaseBill::applyWholeBillDiscount() {
    if (!pricing_ || !logic_ || !inEntryState() || !pricingSetUp_.wholeBillDiscount || discountChecking_) return;
    // The refusal's box takes the focus from the edit, which ends editing
    // again: one refusal at a time.
    discountChecking_ = true;
    const auto done = qScopeGuard([this] { discountChecking_ = false; });
    QLineEdit* edit = pricingSetUp_.wholeBillDiscount;
    const QString text = edit->text();
    const auto refuse = [&] {
        ShowInfoMsg(NotANumberText(text));
        edit->setFocus();
        edit->selectAll();
    };
    const auto zhe = typedNumber(text);
    if (!zhe) return refuse();
    // An empty box, 0 or a negative figure is no discount and leaves the lines alone without a
    // message; only text that is no number is refused above.
    if (!zhe->isValid() || zhe->toDouble() <= 0) return;
    DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return;
    lines.checkBrowseMode();
    QList<Row> rows = logic_->lineRows();
    // A discount giving an amount, or a total, no figure may hold is
    // refused like text that is no number; the lines keep their figures.
    if (!pricing_->ApplyWholeBillDiscount(rows, zhe->toDouble()) || !BillWindowLogic::linesFit(rows)) return refuse();
    // The cursor walks through the lines below; with the controls disabled the grid does not
    // follow it. Record numbers count from 1, so row 0 of the list is record 1, and the old
    // position is restored at the end.
    DataSet::ControlsDisabler frozen(lines);
    const int at = lines.recNo();
    for (int r = 0; r < rows.size() && r < lines.recordCount(); ++r) {
        lines.setRecNo(r + 1);
        writeLineRow(lines, rows[r]);
        if (lines.isEditing()) lines.post();
    }
    if (at > 0) lines.setRecNo(at);
}

bool TMDIBaseBill::execPriceReference(TFrmAboutPrice& dialog) { return dialog.exec() == QDialog::Accepted; }

std::optional<double> TMDIBaseBill::askCostPrice(const QString& goods, const QString& storage) {
    TFrmInputCostPrice dlg(this);
    dlg.EditGoods->setText(goods);
    dlg.EditStorage->setText(storage);
    dlg.exec();
    // An unconfirmed dialog gives no value at all, so the store can tell it from a confirmed price
    // of 0.
    if (!dlg.Confirmed) return std::nullopt;
    return dlg.CostPrice;
}

void TMDIBaseBill::chooseReferencePrice(int priceKind, bool showLine) {
    if (!logic_ || !inEntryState()) return;
    DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return;
    const Row line = currentLineRow(lines);
    TFrmAboutPrice dlg(this);
    dlg.GoodsCode = rowValue(line, kGoodsId).toString();
    dlg.PriceMode = priceKind;
    TMyEdit* partner = pricingSetUp_.partner;
    dlg.PartnerCode = partner ? partner->Hint() : QString();
    if (showLine) {
        dlg.EditCode->setText(dlg.GoodsCode);
        dlg.EditName->setText(rowValue(line, kGoodsName).toString());
        dlg.EditStd->setText(rowValue(line, QStringLiteral("Standard")).toString());
        dlg.EditClientName->setText(partner ? partner->text() : QString());
    }
    if (!execPriceReference(dlg)) return;
    // The chosen price goes in as if typed, so the amounts and the price warning follow. Fifteen
    // digits keep it whole: 12345.67 stays "12345.67", where the default six would give "12345.7".
    LineFieldSetText(QStringLiteral("Price"), QString::number(dlg.ChosenPrice, 'g', 15));
    if (lines.isEditing()) lines.post();
}

// Tells the user about stock when the quantity of a line is left during entry, in windows that set
// quantityExit_. It only informs: the cursor moves on whatever the notice says.
void TMDIBaseBill::DBGrid1ColExit(const QString& field) {
    if (!quantityExit_ || field != kQuantity || !logic_ || !inEntryState()) return;
    const BillState state = EditState == DocState::Add ? BillState::Add : BillState::Edit;
    std::optional<StockNotice> notice;
    guarded([&] {
        notice = quantityLeftNotice(db(), *quantityExit_, state, EditNo->text(), currentLineRow(logic_->lines()),
                                    headerStorageCode());
    });
    if (!notice) return;
    if (notice->asError)
        messages().error(notice->text);
    else
        ShowInfoMsg(notice->text);
}

void TMDIBaseBill::showBillStockMenu() {
    if (!logic_) return;
    std::optional<QString> caption;
    guarded([&] {
        caption = billStockCaption(db(), ExportStock(), currentLineRow(logic_->lines()), headerStorageCode(),
                                   storageEdit_ ? storageEdit_->text() : QString());
    });
    // When the caption cannot be worked out the item keeps its earlier text.
    if (caption) NStock->setText(*caption);
}

void TMDIBaseBill::showOrderStockMenu(bool sumOverWarehouses) {
    if (!logic_) return;
    // The two order items are added at the first use, so windows that never ask for them keep a
    // menu with the stock item alone.
    if (!NOrdIn) {
        NOrdIn = PopupMenu4->addAction(QStringLiteral("进货订购数量:"));
        NOrdIn->setObjectName(QStringLiteral("NOrdIn"));
        NOrdOut = PopupMenu4->addAction(QStringLiteral("销售订出数量:"));
        NOrdOut->setObjectName(QStringLiteral("NOrdOut"));
    }
    const DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return;
    std::optional<OrderStockCaptions> c;
    guarded([&] { c = orderStockCaptions(db(), currentLineRow(lines), sumOverWarehouses); });
    if (!c) return;
    NStock->setText(c->stock);
    NOrdIn->setText(c->orderedIn);
    NOrdOut->setText(c->orderedOut);
}

void TMDIBaseBill::enterLines() {
    if (!logic_ || !inEntryState()) return;
    DBGrid1->setFocus();
    // Focus coming into the grid already starts the first line through eventFilter. This call
    // covers the case where the focus was there before; when a line exists it does nothing.
    startFirstLine();
    focusField(kGoodsId);
}

void TMDIBaseBill::setHeaderKeys(HeaderKeys keys) {
    if (!keys.lastEnter) keys.lastEnter = [this] { enterLines(); };
    // Replaces the whole set, afterLookup included, so followStorageEdit, which fills that member,
    // has to be called after this.
    headerKeys_ = std::move(keys);
    for (QWidget* w : headerKeys_.order) bindFormKeys(w);
}

void TMDIBaseBill::pickHeaderStorage(TMyEdit* edit) {
    if (const QString code = pickStorageInto(this, edit); !code.isEmpty()) CurrentStorageNo = code;
}

void TMDIBaseBill::followStorageEdit(TMyEdit* edit) {
    storageEdit_ = edit;
    // The remembered warehouse follows the edit on leaving it and after a lookup by key. An
    // emptied edit has no code, so CurrentStorageNo becomes empty with it.
    connect(edit, &TMyEdit::exited, this, [this, edit] { CurrentStorageNo = edit->Hint(); });
    headerKeys_.afterLookup = [this, edit](QWidget* source) {
        if (source == edit) CurrentStorageNo = edit->Hint();
    };
}

bool TMDIBaseBill::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (inEntryState() && headerKey(headerKeys_, source, event)) return true;
    return TMDIBase::FormKeyDown(source, event);
}

// Returns code and name of one warehouse. Typed text without a code is looked up first; a resolved
// edit gives its own pair; otherwise the remembered code is looked up in Storage. If that finds
// nothing both are empty, so a code never travels without its name.
CodePick TMDIBaseBill::headerStorage() {
    if (storageEdit_ && storageEdit_->Hint().isEmpty() && !storageEdit_->text().isEmpty()) {
        storageEdit_->lookupText();
        if (!storageEdit_->Hint().isEmpty()) CurrentStorageNo = storageEdit_->Hint();
    }
    if (storageEdit_ && !storageEdit_->Hint().isEmpty()) return {storageEdit_->Hint(), storageEdit_->text()};
    if (CurrentStorageNo.isEmpty()) return {};
    const LookupEditResult r = lookupCodeOrName(&db(), QStringLiteral("Storage"), CurrentStorageNo);
    if (r.outcome != LookupEditResult::Found) return {};
    return {r.code, r.name};
}

void TMDIBaseBill::giveLinesStorage() {
    if (!logic_ || CurrentStorageNo.isEmpty()) return;
    DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return;
    lines.checkBrowseMode();
    const int at = lines.recNo();
    for (int r = 0; r < lines.recordCount(); ++r) {
        // Lines that have a warehouse keep it; only the empty ones receive the header's. Rows
        // count from 0 and records from 1, so row 2 is reached as record 3.
        if (!lines.valueAt(r, QStringLiteral("StorageNo")).toString().isEmpty()) continue;
        lines.setRecNo(r + 1);
        lines.edit();
        lines.setValue(QStringLiteral("StorageNo"), CurrentStorageNo);
        lines.post();
    }
    if (at > 0) lines.setRecNo(at);
}

bool TMDIBaseBill::isRedReversal() const {
    return logic_ && isTrue(rowValue(logic_->currentMaster(), QStringLiteral("isRed")));
}

bool TMDIBaseBill::refusedAsRedReversal(const QString& message) {
    if (!isRedReversal()) return false;
    showPlainMessage(message);
    return true;
}

// Returns true in both cases, since the text has been dealt with either way. Whether it was
// refused is told by the flags that refuseTypedLine sets.
bool TMDIBaseBill::storeTypedLine(const Row& line, bool valid, const QString& text) {
    // A figure worked out from the number (the amount, the tax, a total)
    // that no amount can hold refuses the number like text that is none.
    if (!valid || !logic_->lineFits(line)) return refuseTypedLine(NotANumberText(text));
    writeLineRow(logic_->lines(), line);
    return true;
}

bool TMDIBaseBill::refuseTypedLine(const QString& message) {
    // Two marks for two callers: typedRefused_ tells typeLineValue during an import, and
    // refuseEntry makes the delegate keep the cell editor open with its text selected.
    typedRefused_ = true;
    ShowInfoMsg(message);
    model_->refuseEntry();
    return true;
}

bool TMDIBaseBill::costsShown() { return CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false); }

void TMDIBaseBill::hideCostTotal() {
    if (costsShown()) return;
    Edit2->hide();
    Label9->hide();
}

QString TMDIBaseBill::printedCostTotal() {
    // NULL takes the place of the sum, so the print statement keeps the same number of columns and
    // the total prints empty.
    return costsShown() ? QStringLiteral("Sum(b.Sums)") : QStringLiteral("NULL");
}

void TMDIBaseBill::showAuditMark() {
    // Without a shown master the mark reads as not audited, which is also right for a new
    // document.
    const bool audited =
        logic_ && rowValue(logic_->currentMaster(), QStringLiteral("CheckStr")).toString() == QStringLiteral("已审核");
    LbCheck->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    LbCheck->setStyleSheet(audited ? QStringLiteral("color: red") : QStringLiteral("color: navy"));
}

void TMDIBaseBill::EditCodeKeyPress() {
    if (!logic_ || !inEntryState()) return;
    const QString text = EditCode->text();
    if (text.isEmpty()) return;
    entry_->CurrentStorageNo = CurrentStorageNo;
    // Starts as the typed code, so that a failure leaves it in the box to be tried again;
    // otherwise the box shows what CodeBoxEnter gives back.
    QString left = text;
    guarded([&] { left = entry_->CodeBoxEnter(text); });
    EditCode->setText(left);
    syncGridToLines();
    showStockLabel();
}

// Opens the picker of the current cell, for a double click, the picker key, the ellipsis button
// and Enter on empty goods. Columns other than goods and warehouse are left alone.
void TMDIBaseBill::DBGrid1DblClick() {
    if (!logic_ || !inEntryState()) return;
    const QString field = currentField();
    const bool goods = field == kGoodsId || field == kGoodsName;
    const bool storage = same(field, QStringLiteral("StorageNo")) || same(field, QStringLiteral("StorageName"));
    if (!goods && !storage) return;
    // The editor is dropped before the cell is read, so the picker starts from the stored value
    // and the half-typed text cannot come in afterwards.
    if (delegate_) delegate_->dropEditing();
    entry_->CurrentStorageNo = CurrentStorageNo;
    const QString cellText = DBGrid1->currentIndex().data(Qt::DisplayRole).toString();
    bool picked = false;
    guarded([&] { picked = entry_->PickInGrid(field, cellText); });
    syncGridToLines();
    // Goods chosen in the picker go on to their quantity, as a typed code
    // does on Enter.
    if (picked) focusField(kQuantity);
    showStockLabel();
    // The picker took the focus with it; the grid has it back, so leaving
    // the grid later drops a line the picker left empty.
    if (!isAncestorOf(QApplication::focusWidget())) DBGrid1->setFocus();
}

// Enter on a cell. In the goods columns a line with goods goes on to its quantity, a declined pick
// stays on the field, and otherwise the picker opens. Elsewhere Enter walks to the right up to
// LastEntryField and then to the next line's goods code.
void TMDIBaseBill::DBGrid1KeyPress() {
    const QString field = currentField();
    if (field.isEmpty()) return;
    if (field == kGoodsId || field == kGoodsName) {
        if (entry_->currentHasGoods())
            focusField(kQuantity);
        else if (std::exchange(goodsPickDeclined_, false))
            focusField(field);
        else
            DBGrid1DblClick();
        return;
    }
    if (field != LastEntryField && focusNextColumn()) return;
    // A line without goods is not left behind: the cursor goes back to its goods code instead of
    // opening another line.
    if (!entry_->currentHasGoods()) {
        focusField(kGoodsId);
        return;
    }
    if (inEntryState()) {
        guarded([&] { entry_->nextLineOrAppend(); });
    } else {
        DataSet& lines = logic_->lines();
        // When browsing nothing may be appended, so Enter stops at the last line.
        if (lines.recNo() < lines.recordCount()) lines.next();
    }
    focusField(kGoodsId);
}

bool TMDIBaseBill::focusNextColumn() {
    QHeaderView* header = DBGrid1->horizontalHeader();
    // Works in the order seen on screen, which differs from the model's once columns have been
    // dragged. With the cursor in the last visible position, or with no current cell, it returns
    // false and Enter goes on to the next line.
    const int visual = header->visualIndex(DBGrid1->currentIndex().column());
    if (visual < 0 || visual >= header->count() - 1) return false;
    DBGrid1->setCurrentIndex(model_->index(DBGrid1->currentIndex().row(), header->logicalIndex(visual + 1)));
    return true;
}

// True means the key is used up; false leaves it to the grid, or lets the delegate pass it on to
// the grid while a cell is being typed into.
bool TMDIBaseBill::DBGrid1KeyDown(QKeyEvent* event) {
    if (!logic_) return false;
    const int key = event->key();
    DataSet& lines = logic_->lines();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A repeat of a held Enter is swallowed without effect, but still reported as used so that
        // the grid does not act on it.
        if (!isHeldEnter(event)) DBGrid1KeyPress();
        return true;
    }
    if (isPickerKey(event)) {
        if (currentField() != kGoodsId) return false;
        DBGrid1DblClick();
        return true;
    }
    if (key == Qt::Key_Down) {
        if (!inEntryState()) return false;
        // Down never leaves an empty line behind it.
        if (!entry_->currentHasGoods() || !entry_->belowMaxRows()) return true;
        if (lines.recNo() < lines.recordCount()) return false;
        const QString field = currentField();
        guarded([&] { entry_->appendLine(); });
        focusField(field.isEmpty() ? kGoodsId : field);
        return true;
    }
    if (key == Qt::Key_F4) {
        if (inEntryState() && entry_->addLineFromKey()) focusField(kGoodsId);
        return true;
    }
    if (key == Qt::Key_F3) {
        if (!lines.isActive() || lines.isEmpty()) return true;
        if (!lineDeleteConfirmed()) return true;
        guarded([&] { entry_->deleteLine(); });
        syncGridToLines();
        return true;
    }
    return false;
}

void TMDIBaseBill::startFirstLine() {
    // An empty document offers one empty line to type into; left untouched,
    // it goes again.
    if (!logic_ || !inEntryState() || !logic_->lines().isActive() || !logic_->lines().isEmpty()) return;
    guarded([&] { entry_->appendLine(); });
    focusField(kGoodsId);
}

void TMDIBaseBill::DBGrid1Exit() {
    if (!entry_) return;
    guarded([&] { entry_->leaveGrid(); });
}

void TMDIBaseBill::onFocusChanged(QWidget* old, QWidget* now) {
    // Qt passes null for `now` when the application loses the focus and for `old` when it gains
    // it; neither counts as leaving the grid.
    if (!entry_ || !old || !now) return;
    const auto inGrid = [this](QWidget* w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
    // Focus moving to another control of this window: a modal picker or
    // another window taking it is no leaving of the grid.
    if (inGrid(old) && !inGrid(now) && isAncestorOf(now)) DBGrid1Exit();
}

void TMDIBaseBill::DBGrid1TitleClick(int column) {
    if (!model_ || column < 0 || column >= model_->columns().size()) return;
    const QString field = model_->columns()[column].field;
    guarded([&] { entry_->sortBy(field); });
}

void TMDIBaseBill::N1Click() {
    if (!logic_ || !inEntryState() || !logic_->lines().isActive()) return;
    if (guarded([&] { entry_->addLineFromMenu(); })) focusField(kGoodsId);
}

void TMDIBaseBill::N2Click() {
    if (!logic_ || !inEntryState() || !logic_->lines().isActive()) return;
    // The menu also renumbers the remaining lines, where F3 asks first and calls plain deleteLine.
    guarded([&] { entry_->deleteLineAndRenumber(); });
}

void TMDIBaseBill::NExcelClick() {
    // Imported lines belong to a document being entered.
    if (!logic_ || !inEntryState() || !logic_->lines().isActive()) return;
    LineImportRequest request;
    request.owner = this;
    request.windowName = objectName();
    request.gridName = DBGrid1->objectName();
    request.detailTable = tables_.detailTable;
    request.sink.lines = &logic_->lines();
    request.sink.appendLine = [this] { entry_->appendLine(); };
    // Imported values take the same way as typed ones, so goods lookup, pricing and refusals apply
    // to them as well.
    request.sink.typeText = [this](const QString& field, const QString& text) { return typeLineValue(field, text); };
    request.sink.linesChanged = [this] {
        syncGridToLines();
        showStockLabel();
    };
    guarded([&] { importLines(request); });
}

bool TMDIBaseBill::typeLineValue(const QString& field, const QString& text) {
    if (!logic_ || !inEntryState()) return false;
    // Cleared first because a refused text also comes back from textEntered as dealt with; only
    // this mark tells the importer that the value did not go in.
    typedRefused_ = false;
    if (!textEntered(field, text)) {
        DataSet& lines = logic_->lines();
        try {
            if (!lines.isEditing()) lines.edit();
            lines.setValue(field, text);
        } catch (const DataSetError& e) {
            ShowInfoMsg(e.message());
            return false;
        }
    }
    return !typedRefused_;
}

void TMDIBaseBill::showLineMenu(const QPoint& pos) {
    if (!logic_) return;
    const QModelIndex at = DBGrid1->indexAt(pos);
    // The clicked cell becomes current before the menu is chosen, since currentField decides
    // between the stock menu and the line menu. The stock menu also opens while browsing; the line
    // menu needs a document being entered.
    if (at.isValid()) DBGrid1->setCurrentIndex(at);
    const QPoint global = DBGrid1->viewport()->mapToGlobal(pos);
    if (currentField() == kQuantity) {
        QuantityMenuAboutToShow();
        PopupMenu4->popup(global);
        return;
    }
    if (!inEntryState() || !logic_->lines().isActive()) return;
    NExcel->setEnabled(lineImporterInstalled());
    PopupMenu1->popup(global);
}

// Returning true stops the event before the grid gets it: keys that DBGrid1KeyDown used, and
// double clicks on goods or warehouse during entry, which open the picker instead of a text
// editor. The focus event goes on after the first line has been started.
bool TMDIBaseBill::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        if (DBGrid1KeyDown(static_cast<QKeyEvent*>(event))) return true;
    } else if (watched == DBGrid1 && event->type() == QEvent::FocusIn) {
        startFirstLine();
    } else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick && inEntryState()) {
        const QString field = currentField();
        if (field == kGoodsId || field == kGoodsName || same(field, QStringLiteral("StorageNo")) ||
            same(field, QStringLiteral("StorageName"))) {
            DBGrid1DblClick();
            return true;
        }
    }
    return TMDIBase::eventFilter(watched, event);
}

// --- footer --------------------------------------------------------------------------------

void TMDIBaseBill::refreshSums() {
    // Switching the sum list off and on makes it add up the lines afresh; sumsChanged then brings
    // the totals to the footer.
    DBSumList1->setActive(false);
    DBSumList1->setActive(true);
}

void TMDIBaseBill::DBSumList1SumListChanged() {
    const Session& s = session();
    Edit1->setText(formatNumber(RoundTo(s.QuantityDecimals, DBSumList1->sum(kQuantity))));
    Edit2->setText(formatNumber(RoundTo(s.AmountDecimals, DBSumList1->sum(kSums))));
}

void TMDIBaseBill::showStockLabel() {
    if (!entry_) return;
    std::optional<QString> text;
    guarded([&] { text = entry_->stockLabel(); });
    // No text, as after a failure, leaves the label as it was.
    if (text) lbkcqty->setText(*text);
}

}  // namespace qv
