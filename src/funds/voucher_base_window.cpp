#include "funds/voucher_base_window.h"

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
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/bill_header_ui.h"
#include "documents/find_bill_dialog.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/picker_code_list_dialog.h"
#include "shell/footer_sums.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"

namespace qv {

namespace {

const QString kFareId = QStringLiteral("FareId");
const QString kItemSum = QStringLiteral("ItemSum");
const QString kBrief = QStringLiteral("Brief");

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QList<FieldDef> lineFields() {
    FieldDef item;
    item.name = kFareId;
    item.size = 100;
    FieldDef amount;
    amount.name = kItemSum;
    amount.type = QMetaType::Double;
    FieldDef brief;
    brief.name = kBrief;
    brief.size = 200;
    return {item, amount, brief};
}

// The line grid from the detail table's layout: a column per row with
// IsVisible (and isshow when rebuilt), with the row's title and width; the
// item and summary columns open their pickers.
QList<BillGridColumn> voucherGridColumns(Database& db, const QString& detailTable, bool rebuilt) {
    const QString sql = QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsLength FROM TableStructure "
                                       "WHERE TableCode = :t AND IsVisible = 1%1 ORDER BY TableOrder, Id")
                            .arg(rebuilt ? QStringLiteral(" AND isshow = 1") : QString());
    QList<BillGridColumn> out;
    for (const Row& r : db.rows(sql, {{QStringLiteral("t"), detailTable}})) {
        BillGridColumn c;
        c.field = r.value(QStringLiteral("ColumnsCode")).toString();
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.width = r.value(QStringLiteral("ColumnsLength")).toInt();
        c.button = c.field == kFareId || c.field == kBrief;
        out << c;
    }
    if (out.isEmpty())
        out = {{kFareId, QStringLiteral("编号"), 120, true}, {kBrief, QStringLiteral("摘要"), 260, true},
               {kItemSum, QStringLiteral("金额"), 100}};
    return out;
}

}  // namespace

TFrmBaseOther::TFrmBaseOther(const VoucherKind& kind, QWidget* parent) : TMDIBase(parent), kind_(kind) {
    setObjectName(kind.moduleCode);
    LbCaption->setText(kind.caption);
    LbCheck->hide();
    auto* header = qobject_cast<QVBoxLayout*>(Panel1->layout());
    auto* numberRow = new QHBoxLayout;
    Label5 = new QLabel(QStringLiteral("单据编号:"), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    EditNo = new QLineEdit(Panel1);
    EditNo->setObjectName(QStringLiteral("EditNo"));
    EditNo->setReadOnly(true);
    EditNo->setEnabled(false);
    EditNo->setMaximumWidth(160);
    numberRow->addWidget(Label5);
    numberRow->addWidget(EditNo);
    numberRow->addStretch(1);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    new QGridLayout(Panel2);
    if (header) {
        header->addLayout(numberRow);
        header->addWidget(Panel2);
    }
    Panel1->setFocusPolicy(Qt::ClickFocus);

    Label9 = new QLabel(QStringLiteral("金额合计:"), Panel4);
    Label9->setObjectName(QStringLiteral("Label9"));
    Edit2 = footerEdit(Panel4, "Edit2");
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        footer->addStretch(1);
        footer->addWidget(Label9);
        footer->addWidget(Edit2);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("新增明细(F4)"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    N2->setObjectName(QStringLiteral("N2"));

    lines_.setObjectName(QStringLiteral("ADOqBillDlt"));
    lines_.setFieldDefs(lineFields());

    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TFrmBaseOther::showLineMenu);
    connect(qApp, &QApplication::focusChanged, this, &TFrmBaseOther::onFocusChanged);
}

TFrmBaseOther::~TFrmBaseOther() { DBGrid1->setModel(nullptr); }

QGridLayout* TFrmBaseOther::Panel2Layout() const { return qobject_cast<QGridLayout*>(Panel2->layout()); }

// --- set-up ------------------------------------------------------------------------

void TFrmBaseOther::InitForm() {
    TMDIBase::InitForm();
    tables_ = FundTables::fromModule(db(), ModuleCode);
    store_ = std::make_unique<VoucherStore>(db(), kind_, tables_);
    tables_ = store_->tables();
    list_ = std::make_unique<FundBillList>(
        db(), QStringLiteral("SELECT FundBillNo, Dates FROM \"%1\" ORDER BY Dates, FundBillNo").arg(tables_.masterTable));
    ItemType = kind_.itemType;
    ReportClass = kind_.reportClass;

    model_ = new BillLinesModel(&lines_, this);
    model_->setObjectName(QStringLiteral("DSBillDlt"));
    model_->setTextEntry([this](const QString& field, const QString& text) { return textEntered(field, text); });
    delegate_ = new BillLinesDelegate(this);
    delegate_->setModel(model_);
    delegate_->setKeyHandler([this](QKeyEvent* e) { return DBGrid1KeyDown(e); });
    delegate_->setButtonHandler([this] { DBGrid1DblClick(); });
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(delegate_);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != lines_.currentRow()) model_->setCurrentRow(current.row());
    });
    guardedAction([&] { applyGridColumns(voucherGridColumns(db(), tables_.detailTable, false)); });

    applyButtonSet(DocButtonSet::Browse);
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    BtPrint->setEnabled(false);
    DBSumList1->setDataSet(&lines_);
    DBSumList1->setFields({kItemSum});
    connect(DBSumList1, &SumList::sumsChanged, this, &TFrmBaseOther::DBSumList1SumListChanged);
    refreshSums();
    // The list rests on its first voucher without showing it.
    guardedAction([&] {
        const QVariant first = db().scalar(QStringLiteral("SELECT FundBillNo FROM \"%1\" ORDER BY Dates, FundBillNo LIMIT 1")
                                               .arg(tables_.masterTable));
        if (first.isValid()) list_->restOn(first.toString());
    });
}

void TFrmBaseOther::applyGridColumns(const QList<BillGridColumn>& columns) {
    QList<DataSetModel::Column> modelColumns;
    QSet<QString> buttons;
    for (const BillGridColumn& c : columns) {
        modelColumns.append({c.field, c.title, c.width});
        if (c.button) buttons.insert(c.field.toLower());
    }
    delegate_->setButtonFields(buttons);
    model_->setColumns(modelColumns);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0) DBGrid1->setColumnWidth(i, columns[i].width);
        model_->setHeaderData(i, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
    }
}

// --- states ------------------------------------------------------------------------

void TFrmBaseOther::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    BtPrint->setEnabled(false);
    ClearHeader();
}

bool TFrmBaseOther::BeforeEdit() { return store_ && store_->BeginEdit(EditNo->text()); }

void TFrmBaseOther::BeforeSave() {
    TMDIBase::BeforeSave();
    if (delegate_) delegate_->finishEditing();
    // Leaving the grid drops an empty line and posts the one being typed.
    DBGrid1Exit();
    Panel1->setFocus();
}

void TFrmBaseOther::CancelEdit() {
    TMDIBase::CancelEdit();
    if (delegate_) delegate_->dropEditing();
    lines_.close();
    EditNo->clear();
    refreshSums();
}

bool TFrmBaseOther::EnterEditState() {
    if (!TMDIBase::EnterEditState()) return false;
    Panel1->setEnabled(true);
    setLineGridReadOnly(false);
    Panel4->setEnabled(true);
    return true;
}

void TFrmBaseOther::EnterAddState() { TMDIBase::EnterAddState(); }

bool TFrmBaseOther::FormClose() {
    if (!TMDIBase::FormClose()) return false;
    lines_.close();
    return true;
}

bool TFrmBaseOther::hasLines() const {
    if (!lines_.isActive() || lines_.isEmpty()) return false;
    for (int r = 0; r < lines_.recordCount(); ++r)
        if (!lines_.valueAt(r, kFareId).toString().isEmpty()) return true;
    return false;
}

bool TFrmBaseOther::leaveEntry() {
    if (!inEntryState()) return true;
    if (hasLines() &&
        messages().show(QStringLiteral("数据未存盘，是否继续？"), QStringLiteral("提示！"), Messages::Icon::Question,
                        {Messages::Button::Yes, Messages::Button::No}, Messages::Button::No) != Messages::Button::Yes)
        return false;
    CancelEdit();
    SetBrowseButtons();
    return true;
}

// --- buttons -----------------------------------------------------------------------

bool TFrmBaseOther::BtAddClick() {
    if (!store_) return false;
    // A voucher with lines is saved first; a refused save keeps it. One
    // without lines is dropped.
    if (inEntryState() && hasLines() && !BtSaveClick()) return false;
    if (!TMDIBase::BtAddClick()) return false;
    loadLines({});
    EditNo->setText(kNewFundBillNo);
    ClearHeader();
    refreshSums();
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    return true;
}

bool TFrmBaseOther::BtEditClick() {
    if (!store_ || !TMDIBase::BtEditClick()) return false;
    if (QWidget* first = FirstHeaderControl()) first->setFocus();
    return true;
}

bool TFrmBaseOther::BtCopyClick() {
    // The shown voucher's header and lines become a new voucher's; its
    // lines are stored as new rows under the new number.
    if (!store_ || inEntryState() || EditNo->text().isEmpty()) return false;
    if (!TMDIBase::BtCopyClick()) return false;
    EditNo->setText(kNewFundBillNo);
    return true;
}

QList<Row> TFrmBaseOther::lineRows() {
    QList<Row> out;
    if (!lines_.isActive()) return out;
    lines_.checkBrowseMode();
    for (int r = 0; r < lines_.recordCount(); ++r)
        out << Row{{kFareId, lines_.valueAt(r, kFareId)},
                   {kItemSum, lines_.valueAt(r, kItemSum)},
                   {kBrief, lines_.valueAt(r, kBrief)}};
    return out;
}

void TFrmBaseOther::loadLines(const QList<Row>& rows) {
    lines_.close();
    lines_.open();
    DataSet::ControlsDisabler quiet(lines_);
    for (const Row& r : rows) {
        lines_.append();
        lines_.setValue(kFareId, r.value(kFareId));
        lines_.setValue(kItemSum, r.value(kItemSum));
        lines_.setValue(kBrief, r.value(kBrief));
        lines_.post();
    }
    if (!lines_.isEmpty()) lines_.first();
}

bool TFrmBaseOther::BtSaveClick() {
    if (!store_ || !inEntryState()) return false;
    TMDIBase::BtSaveClick();
    CollectHeader();
    bool saved = false;
    guardedAction([&] {
        store_->lines = lineRows();
        saved = store_->Save(EditState == DocState::Add ? FundState::Add : FundState::Edit, EditNo->text());
    });
    if (!saved) return false;
    EditNo->setText(store_->CurFundBillNo);
    list_->restOn(store_->CurFundBillNo);
    BtSave->setEnabled(false);
    for (QPushButton* b : {BtPrint, BtFind, BtEdit, BtDelete}) b->setEnabled(true);
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    SetEditState(DocState::Browse);
    refreshSums();
    openPrint();
    return true;
}

bool TFrmBaseOther::BtDeleteClick() {
    if (!store_) return false;
    FundStore::DeleteResult r = FundStore::DeleteResult::NotStarted;
    guardedAction([&] { r = store_->Delete(EditNo->text()); });
    if (r != FundStore::DeleteResult::Deleted) return false;
    BtCloseClick();
    return true;
}

bool TFrmBaseOther::execFindDialog(TFrmFindFundBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TFrmBaseOther::BtFindClick() {
    if (!store_ || !TMDIBase::BtFindClick()) return false;
    if (!leaveEntry()) return false;
    TFrmFindFundBill dialog(this);
    dialog.MasterTable = tables_.masterTable;
    execFindDialog(dialog);
    bool shown = false;
    if (!dialog.FindBillNo.isEmpty()) shown = showVoucher(dialog.FindBillNo);
    BtPrint->setEnabled(true);
    return shown;
}

bool TFrmBaseOther::showVoucher(const QString& fundBillNo) {
    bool shown = false;
    guardedAction([&] { shown = store_->show(fundBillNo); });
    if (!shown) return false;
    EditNo->setText(store_->CurFundBillNo);
    LbOpr->setText(docOperatorLabel(store_->StoredMaster(store_->CurFundBillNo).value(QStringLiteral("Operator")).toString()));
    ShowHeader();
    loadLines(store_->lines);
    list_->restOn(store_->CurFundBillNo);
    refreshSums();
    openPrint();
    return true;
}

bool TFrmBaseOther::ShowStoredBill(const QString& fundBillNo) {
    if (!store_ || !leaveEntry()) return false;
    if (!showVoucher(fundBillNo)) return false;
    BtPrint->setEnabled(true);
    return true;
}

void TFrmBaseOther::step(FundBillList::Move move) {
    using Move = FundBillList::Move;
    if (!leaveEntry()) return;
    BtPrint->setEnabled(true);
    const bool backwards = move == Move::Prior || move == Move::First;
    (backwards ? BtNext : BtPrior)->setEnabled(true);
    FundBillList::StepResult r;
    if (!guardedAction([&] { r = list_->step(move); })) return;
    if (r.hitStart) BtPrior->setEnabled(false);
    if (r.hitEnd) BtNext->setEnabled(false);
    if (!r.shown.isEmpty()) showVoucher(r.shown);
}

bool TFrmBaseOther::BtPriorClick() {
    if (!store_ || !TMDIBase::BtPriorClick()) return false;
    step(FundBillList::Move::Prior);
    return true;
}

bool TFrmBaseOther::BtNextClick() {
    if (!store_ || !TMDIBase::BtNextClick()) return false;
    step(FundBillList::Move::Next);
    return true;
}

bool TFrmBaseOther::BtFirstClick() {
    if (!store_ || !TMDIBase::BtFirstClick()) return false;
    step(FundBillList::Move::First);
    return true;
}

bool TFrmBaseOther::BtLastClick() {
    if (!store_ || !TMDIBase::BtLastClick()) return false;
    step(FundBillList::Move::Last);
    return true;
}

void TFrmBaseOther::openPrint() {
    const QString no = EditNo->text();
    PrintMaster = store_->printMaster(no);
    PrintDetail = store_->printDetail(no);
}

void TFrmBaseOther::execPrintManager(report::TFrmReport& dialog) { dialog.exec(); }

bool TFrmBaseOther::BtPrintClick() {
    if (!store_ || !TMDIBase::BtPrintClick()) return false;
    report::TFrmReport dialog(this);
    dialog.ReportClass = ReportClass;
    dialog.MasterSQL = PrintMaster.sql;
    dialog.MasterParams = PrintMaster.params;
    dialog.DetailSQL = PrintDetail.sql;
    dialog.DetailParams = PrintDetail.params;
    execPrintManager(dialog);
    return true;
}

bool TFrmBaseOther::execLayoutEditor() { return ShowSetInterface(ModuleCode); }

bool TFrmBaseOther::NbgsaveClick() {
    if (!store_ || !TMDIBase::NbgsaveClick()) return false;
    QList<GridColumnState> present;
    QHeaderView* header = DBGrid1->horizontalHeader();
    const QList<DataSetModel::Column> columns = model_->columns();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < columns.size())
            present.append({columns[logical].field, DBGrid1->columnWidth(logical)});
    }
    return guardedAction([&] { GridLayoutStore::write(db(), tables_.detailTable, present); });
}

bool TFrmBaseOther::NbgshowClick() {
    if (!store_ || !TMDIBase::NbgshowClick()) return false;
    if (!execLayoutEditor()) return false;
    return guardedAction([&] { applyGridColumns(voucherGridColumns(db(), tables_.detailTable, true)); });
}

// --- line grid -----------------------------------------------------------------------

QString TFrmBaseOther::currentField() const {
    if (!model_) return {};
    const QModelIndex i = DBGrid1->currentIndex();
    const QList<DataSetModel::Column> cols = model_->columns();
    return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
}

void TFrmBaseOther::focusField(const QString& field) {
    const int row = lines_.currentRow();
    const int col = model_->columnOfField(field);
    if (row < 0 || col < 0) return;
    DBGrid1->setCurrentIndex(model_->index(row, col));
}

bool TFrmBaseOther::currentHasItem() const {
    return lines_.isActive() && !lines_.isEmpty() && !lines_.value(kFareId).toString().isEmpty();
}

void TFrmBaseOther::enterLines() {
    if (!inEntryState() || !lines_.isActive()) return;
    DBGrid1->setFocus();
    if (lines_.isEmpty()) appendLine();
    DBGrid1->setCurrentIndex(model_->index(qMax(0, lines_.currentRow()), 0));
}

void TFrmBaseOther::appendLine() {
    guardedAction([&] {
        lines_.checkBrowseMode();
        lines_.append();
    });
    focusField(kFareId);
}

void TFrmBaseOther::deleteLine() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    guardedAction([&] { lines_.remove(); });
}

CodePick TFrmBaseOther::pickItem(const QString& typed, const QString& typeFilter) {
    std::unique_ptr<TFrmFindCode> picker;
    if (tables_.masterTable == QLatin1String("GoodsFare")) {
        picker = std::make_unique<TFrmFindFare>(this);
    } else {
        auto other = std::make_unique<TFrmFindOtherType>(this);
        other->TypeFilter = typeFilter;
        picker = std::move(other);
    }
    picker->FindCode = typed;
    if (picker->exec() != QDialog::Accepted) return {};
    return {picker->FindCode, picker->FindName};
}

CodePick TFrmBaseOther::pickBrief(const QString& typed) {
    TFrmFindBrief picker(this);
    picker.FindCode = typed;
    if (picker.exec() != QDialog::Accepted) return {};
    return {picker.FindCode, picker.FindName};
}

bool TFrmBaseOther::textEntered(const QString& field, const QString& text) {
    if (!inEntryState()) return true;
    if (same(field, kItemSum)) {
        // An emptied amount is 0.
        std::optional<double> v = typedAmount(text);
        if (text.trimmed().isEmpty()) v = 0.0;
        if (!v) {
            ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(text.trimmed()));
            return true;
        }
        if (!lines_.isEditing()) lines_.edit();
        lines_.setValue(kItemSum, *v);
        return true;
    }
    if (same(field, kFareId)) {
        if (!lines_.isEditing()) lines_.edit();
        lines_.setValue(kFareId, text.trimmed());
        if (!text.trimmed().isEmpty()) itemTyped(text.trimmed());
        return true;
    }
    return false;
}

void TFrmBaseOther::itemTyped(const QString& code) {
    if (store_->itemExists(code)) return;
    // An unknown code opens the picker over every item, the code as typed.
    const CodePick p = pickItem(code, QString());
    if (!lines_.isEditing()) lines_.edit();
    if (p.code.isEmpty()) {
        lines_.setValue(kFareId, QString());
        focusField(kFareId);
        return;
    }
    lines_.setValue(kFareId, p.code);
    lines_.setValue(kItemSum, 0.0);
    lines_.setValue(kBrief, QString());
    lines_.post();
}

void TFrmBaseOther::DBGrid1DblClick() {
    if (!inEntryState() || !lines_.isActive()) return;
    const QString field = currentField();
    if (field != kFareId && field != kBrief) return;
    if (delegate_) delegate_->dropEditing();
    if (lines_.isEmpty()) appendLine();
    const QString typed = lines_.value(field).toString();
    const CodePick p = field == kFareId ? pickItem(typed, ItemType) : pickBrief(typed);
    if (!isActiveWindow()) DBGrid1->setFocus();
    if (p.code.isEmpty()) return;
    guardedAction([&] {
        if (!lines_.isEditing()) lines_.edit();
        lines_.setValue(field, p.code);
    });
    focusField(field == kFareId ? kBrief : kItemSum);
}

void TFrmBaseOther::gridEnter() {
    const QString field = currentField();
    if (field.isEmpty() || !lines_.isActive() || lines_.isEmpty()) return;
    if (field == kFareId) {
        if (currentHasItem())
            focusField(kBrief);
        else
            DBGrid1DblClick();
        return;
    }
    QHeaderView* header = DBGrid1->horizontalHeader();
    const int visual = header->visualIndex(DBGrid1->currentIndex().column());
    if (visual < header->count() - 1) {
        DBGrid1->setCurrentIndex(model_->index(DBGrid1->currentIndex().row(), header->logicalIndex(visual + 1)));
        return;
    }
    if (!currentHasItem()) {
        focusField(kFareId);
        return;
    }
    if (!inEntryState()) return;
    guardedAction([&] {
        lines_.checkBrowseMode();
        const bool last = lines_.recNo() >= lines_.recordCount();
        if (!last)
            lines_.next();
        else if (lines_.recordCount() < session().MaxBillRows)
            lines_.append();
    });
    focusField(kFareId);
}

bool TFrmBaseOther::DBGrid1KeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        gridEnter();
        return true;
    }
    if (isPickerKey(event)) {
        const QString field = currentField();
        if (field != kFareId && field != kBrief) return false;
        DBGrid1DblClick();
        return true;
    }
    if (!inEntryState()) return false;
    if (key == Qt::Key_Down) {
        if (!currentHasItem() || lines_.recordCount() >= session().MaxBillRows) return true;
        if (lines_.recNo() < lines_.recordCount()) return false;
        const QString field = currentField();
        appendLine();
        focusField(field.isEmpty() ? kFareId : field);
        return true;
    }
    if (key == Qt::Key_F4) {
        if (currentHasItem()) appendLine();
        return true;
    }
    if (key == Qt::Key_F3) {
        if (!lines_.isActive() || lines_.isEmpty()) return true;
        if (messages().show(QStringLiteral("是否确定删除此记录？"), QStringLiteral("提示！"), Messages::Icon::Question,
                            {Messages::Button::Ok, Messages::Button::Cancel},
                            Messages::Button::Ok) == Messages::Button::Ok)
            deleteLine();
        return true;
    }
    return false;
}

void TFrmBaseOther::DBGrid1Exit() {
    if (!lines_.isActive() || lines_.isEmpty()) return;
    guardedAction([&] {
        if (lines_.value(kFareId).toString().isEmpty())
            lines_.remove();
        else
            lines_.checkBrowseMode();
    });
}

void TFrmBaseOther::N1Click() {
    if (!inEntryState() || !currentHasItem() || lines_.recordCount() >= session().MaxBillRows) return;
    appendLine();
}

void TFrmBaseOther::N2Click() {
    if (!inEntryState()) return;
    deleteLine();
}

void TFrmBaseOther::showLineMenu(const QPoint& pos) {
    const QModelIndex at = DBGrid1->indexAt(pos);
    if (at.isValid()) DBGrid1->setCurrentIndex(at);
    if (inEntryState()) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
}

void TFrmBaseOther::onFocusChanged(QWidget* old, QWidget* now) {
    if (!old || !now) return;
    const auto inGrid = [this](QWidget* w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
    if (inGrid(old) && !inGrid(now) && isAncestorOf(now)) DBGrid1Exit();
}

bool TFrmBaseOther::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        if (DBGrid1KeyDown(static_cast<QKeyEvent*>(event))) return true;
    } else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick && inEntryState()) {
        const QModelIndex at = DBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid()) DBGrid1->setCurrentIndex(at);
        const QString field = currentField();
        if (field == kFareId || field == kBrief) {
            DBGrid1DblClick();
            return true;
        }
    }
    return TMDIBase::eventFilter(watched, event);
}

// --- footer --------------------------------------------------------------------------------

void TFrmBaseOther::refreshSums() {
    DBSumList1->setActive(false);
    DBSumList1->setActive(true);
}

void TFrmBaseOther::DBSumList1SumListChanged() { Edit2->setText(formatNumber(DBSumList1->sum(kItemSum))); }

}  // namespace qv
