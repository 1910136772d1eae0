#include "funds/fund_base_window.h"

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
#include "funds/fund_layout.h"
#include "funds/partner_fund_side.h"
#include "shell/footer_sums.h"
#include "shell/grid_layout.h"
#include "shell/layout_editor_dialog.h"

namespace qv {

namespace {

const QString kThisPay = QStringLiteral("ThisPay");
const QStringList kFooterFields{QStringLiteral("TotalSum"), QStringLiteral("BackSum"), QStringLiteral("BePay"),
                                QStringLiteral("NotPay"), QStringLiteral("ThisPay")};

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* toolButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFlat(true);
    return b;
}

}  // namespace

TMDIBaseFund::TMDIBaseFund(QWidget* parent) : TMDIBase(parent) {
    LbCheck->hide();
    auto* header = qobject_cast<QVBoxLayout*>(Panel1->layout());
    auto* numberRow = new QHBoxLayout;
    Label5 = namedLabel(Panel1, "Label5", QStringLiteral("单据编号:"));
    EditNo = new QLineEdit(Panel1);
    EditNo->setObjectName(QStringLiteral("EditNo"));
    EditNo->setReadOnly(true);
    EditNo->setFocusPolicy(Qt::NoFocus);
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

    // Tool strip: the windows' three buttons before the closing stretch.
    BtSelectBill = toolButton(Panel5, "BtSelectBill");
    BtPay = toolButton(Panel5, "BtPay");
    BtLook = toolButton(Panel5, "BtLook");
    if (auto* strip = qobject_cast<QHBoxLayout*>(Panel5->layout()))
        for (QPushButton* b : {BtSelectBill, BtPay, BtLook}) strip->insertWidget(strip->count() - 1, b);

    // Footer totals.
    LbTotal = namedLabel(Panel4, "LbTotal", QStringLiteral("总金额:"));
    LbBack = namedLabel(Panel4, "LbBack", QStringLiteral("退货金额:"));
    LbBepay = namedLabel(Panel4, "LbBepay", QStringLiteral("已收金额:"));
    LbNotPay = namedLabel(Panel4, "LbNotPay", QStringLiteral("未收金额:"));
    LbThisPay = namedLabel(Panel4, "LbThisPay", QStringLiteral("本次收款:"));
    EditTotal = footerEdit(Panel4, "EditTotal");
    EditBack = footerEdit(Panel4, "EditBack");
    EditBepay = footerEdit(Panel4, "EditBepay");
    EditNotPay = footerEdit(Panel4, "EditNotPay");
    EditThisPay = footerEdit(Panel4, "EditThisPay");
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        footer->addStretch(1);
        const QList<QPair<QLabel*, QLineEdit*>> pairs{
            {LbTotal, EditTotal}, {LbBack, EditBack}, {LbBepay, EditBepay}, {LbNotPay, EditNotPay}, {LbThisPay, EditThisPay}};
        for (const auto& [l, e] : pairs) {
            footer->addWidget(l);
            footer->addWidget(e);
        }
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    N2->setObjectName(QStringLiteral("N2"));

    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->installEventFilter(this);

    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TMDIBaseFund::showLineMenu);
    connect(qApp, &QApplication::focusChanged, this, &TMDIBaseFund::onFocusChanged);
}

TMDIBaseFund::~TMDIBaseFund() {
    DBGrid1->setModel(nullptr);
}

QGridLayout* TMDIBaseFund::Panel2Layout() const { return qobject_cast<QGridLayout*>(Panel2->layout()); }

// --- set-up ------------------------------------------------------------------------

void TMDIBaseFund::InitForm() {
    TMDIBase::InitForm();
    tables_ = FundTables::fromModule(db(), ModuleCode);
    if (tables_.masterTable.isEmpty() || tables_.detailTable.isEmpty()) tables_ = DefaultTables();
    allocation_ = std::make_unique<FundAllocation>(db());
    store_ = CreateStore(db(), tables_, *allocation_);
    tables_ = store_->tables();
    list_ = std::make_unique<FundBillList>(
        db(),
        QStringLiteral("SELECT FundBillNo, Dates, PayType FROM \"%1\" ORDER BY Dates, FundBillNo").arg(tables_.masterTable),
        [](const Row& r) { return isReturnPayType(r.value(QStringLiteral("PayType")).toString()); });

    DataSet& rows = allocation_->rows();
    model_ = new BillLinesModel(&rows, this);
    model_->setObjectName(QStringLiteral("DSTempDlt"));
    model_->setTextEntry([this](const QString& field, const QString& text) { return allocationTextEntered(field, text); });
    delegate_ = new BillLinesDelegate(this);
    delegate_->setModel(model_);
    delegate_->setKeyHandler([this](QKeyEvent* e) { return DBGrid1KeyDown(e); });
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(delegate_);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != allocation_->rows().currentRow()) model_->setCurrentRow(current.row());
    });
    guardedAction([&] { applyGridColumns(fundGridColumns(db(), tables_.detailTable, false)); });

    allocation_->close();
    // Open in browse with nothing shown: nothing to save or print yet.
    applyButtonSet(DocButtonSet::Browse);
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    BtPrint->setEnabled(false);
    DBSumList1->setDataSet(&rows);
    DBSumList1->setFields(kFooterFields);
    connect(DBSumList1, &SumList::sumsChanged, this, &TMDIBaseFund::DBSumList1SumListChanged);
    refreshSums();
}

void TMDIBaseFund::applyGridColumns(const QList<BillGridColumn>& columns) {
    gridColumns_ = columns;
    QList<DataSetModel::Column> modelColumns;
    model_->clearReadOnlyFields();
    for (const BillGridColumn& c : columns) {
        modelColumns.append({c.field, c.title, c.width});
        if (c.readOnly) model_->setFieldReadOnly(c.field);
    }
    model_->setColumns(modelColumns);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0) DBGrid1->setColumnWidth(i, columns[i].width);
        model_->setHeaderData(i, Qt::Horizontal, Qt::AlignCenter, Qt::TextAlignmentRole);
    }
    if (inEntryState()) SetupAllocationColumns();
}

void TMDIBaseFund::SetupAllocationColumns() {
    for (const char* f : {"BillNo", "Dates", "TotalSum", "BackSum", "BePay", "NotPay"})
        model_->setFieldReadOnly(QString::fromLatin1(f));
}

// --- states ------------------------------------------------------------------------

void TMDIBaseFund::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    BtPrint->setEnabled(false);
    ClearHeader();
}

bool TMDIBaseFund::BeforeEdit() { return store_ && store_->BeginEdit(EditNo->text()); }

void TMDIBaseFund::BeforeSave() {
    TMDIBase::BeforeSave();
    if (delegate_) delegate_->finishEditing();
    if (allocation_ && allocation_->rows().isActive()) guardedAction([&] { allocation_->rows().checkBrowseMode(); });
    Panel1->setFocus();
}

void TMDIBaseFund::CancelEdit() {
    TMDIBase::CancelEdit();
    if (!allocation_) return;
    if (delegate_) delegate_->dropEditing();
    guardedAction([&] {
        allocation_->rows().close();
        allocation_->clear();
    });
    EditNo->clear();
    refreshSums();
}

bool TMDIBaseFund::EnterEditState() {
    if (!TMDIBase::EnterEditState()) return false;
    Panel1->setEnabled(true);
    setLineGridReadOnly(false);
    SetupAllocationColumns();
    Panel4->setEnabled(true);
    return true;
}

void TMDIBaseFund::EnterAddState() {
    TMDIBase::EnterAddState();
    SetupAllocationColumns();
    guardedAction([&] {
        allocation_->clear();
        allocation_->open();
    });
    EditNo->setText(kNewFundBillNo);
    refreshSums();
}

bool TMDIBaseFund::hasEntries() { return allocation_ && !allocation_->isEmpty(); }

bool TMDIBaseFund::leaveEntry() {
    if (!inEntryState()) return true;
    if (hasEntries() &&
        messages().show(QStringLiteral("数据未存盘，是否继续？"), QStringLiteral("提示！"), Messages::Icon::Question,
                        {Messages::Button::Yes, Messages::Button::No}, Messages::Button::No) != Messages::Button::Yes)
        return false;
    CancelEdit();
    SetBrowseButtons();
    return true;
}

bool TMDIBaseFund::FormClose() {
    if (!TMDIBase::FormClose()) return false;
    if (allocation_) allocation_->close();
    return true;
}

// --- buttons -----------------------------------------------------------------------

bool TMDIBaseFund::BtAddClick() {
    if (!store_) return false;
    // The document being entered is saved first; a refused or failed save
    // keeps it on screen and starts nothing new.
    if (inEntryState() && !BtSaveClick()) return false;
    if (!TMDIBase::BtAddClick()) return false;
    EditNo->setText(kNewFundBillNo);
    refreshSums();
    return true;
}

bool TMDIBaseFund::BtSaveClick() {
    if (!store_ || !inEntryState()) return false;
    TMDIBase::BtSaveClick();
    CollectHeader();
    const FundState state = EditState == DocState::Add ? FundState::Add : FundState::Edit;
    bool saved = false;
    if (!guardedAction([&] { saved = store_->Save(state, EditNo->text()); }) || !saved) return false;
    EditNo->setText(store_->CurFundBillNo);
    list_->restOn(store_->CurFundBillNo);
    BtSave->setEnabled(false);
    for (QPushButton* b : {BtPrint, BtFind, BtEdit, BtDelete}) b->setEnabled(true);
    Panel1->setEnabled(false);
    Panel4->setEnabled(false);
    setLineGridReadOnly(true);
    refreshSums();
    SetEditState(DocState::Browse);
    guardedAction([&] { OpenPrintQuery(); });
    return true;
}

bool TMDIBaseFund::BtDeleteClick() {
    if (!store_) return false;
    FundStore::DeleteResult r = FundStore::DeleteResult::NotStarted;
    guardedAction([&] { r = store_->Delete(EditNo->text()); });
    if (r != FundStore::DeleteResult::Deleted) return false;
    BtCloseClick();
    return true;
}

bool TMDIBaseFund::execFindDialog(TFrmFindFundBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TMDIBaseFund::BtFindClick() {
    if (!store_ || !TMDIBase::BtFindClick()) return false;
    if (!leaveEntry()) return false;
    TFrmFindFundBill dialog(this);
    dialog.MasterTable = tables_.masterTable;
    execFindDialog(dialog);
    const bool found = !dialog.FindBillNo.isEmpty();
    if (found) showFound(dialog.FindBillNo);
    BtPrint->setEnabled(true);
    return found;
}

void TMDIBaseFund::showFound(const QString& fundBillNo) {
    ShowBillNo = fundBillNo;
    bool shown = false;
    guardedAction([&] { shown = ShowBill(); });
    if (!shown) return;
    list_->restOn(fundBillNo);
    refreshSums();
    guardedAction([&] { OpenPrintQuery(); });
}

bool TMDIBaseFund::ShowStoredBill(const QString& fundBillNo) {
    if (!store_ || !leaveEntry()) return false;
    ShowBillNo = fundBillNo;
    bool shown = false;
    guardedAction([&] { shown = ShowBill(); });
    if (!shown) return false;
    list_->restOn(fundBillNo);
    refreshSums();
    guardedAction([&] { OpenPrintQuery(); });
    BtPrint->setEnabled(true);
    return true;
}

bool TMDIBaseFund::ShowBill() {
    EditNo->setText(ShowBillNo);
    return true;
}

void TMDIBaseFund::step(FundBillList::Move move) {
    using Move = FundBillList::Move;
    if (!leaveEntry()) return;
    BtPrint->setEnabled(true);
    const bool backwards = move == Move::Prior || move == Move::First;
    (backwards ? BtNext : BtPrior)->setEnabled(true);
    FundBillList::StepResult r;
    if (!guardedAction([&] { r = list_->step(move); })) return;
    if (r.hitStart) BtPrior->setEnabled(false);
    if (r.hitEnd) BtNext->setEnabled(false);
    if (r.shown.isEmpty()) return;
    ShowBillNo = r.shown;
    bool shown = false;
    guardedAction([&] { shown = ShowBill(); });
    if (!shown) return;
    guardedAction([&] { OpenPrintQuery(); });
    refreshSums();
}

bool TMDIBaseFund::BtPriorClick() {
    if (!store_ || !TMDIBase::BtPriorClick()) return false;
    step(FundBillList::Move::Prior);
    return true;
}

bool TMDIBaseFund::BtNextClick() {
    if (!store_ || !TMDIBase::BtNextClick()) return false;
    step(FundBillList::Move::Next);
    return true;
}

bool TMDIBaseFund::BtFirstClick() {
    if (!store_ || !TMDIBase::BtFirstClick()) return false;
    step(FundBillList::Move::First);
    return true;
}

bool TMDIBaseFund::BtLastClick() {
    if (!store_ || !TMDIBase::BtLastClick()) return false;
    step(FundBillList::Move::Last);
    return true;
}

void TMDIBaseFund::execPrintManager(report::TFrmReport& dialog) { dialog.exec(); }

bool TMDIBaseFund::BtPrintClick() {
    if (!store_ || !TMDIBase::BtPrintClick()) return false;
    guardedAction([&] { allocation_->rows().checkBrowseMode(); });
    report::TFrmReport dialog(this);
    dialog.ReportClass = ReportClass;
    dialog.MasterSQL = PrintMaster.sql;
    dialog.MasterParams = PrintMaster.params;
    dialog.DetailSQL = PrintDetail.sql;
    dialog.DetailParams = PrintDetail.params;
    execPrintManager(dialog);
    return true;
}

bool TMDIBaseFund::execLayoutEditor() { return ShowSetInterface(ModuleCode); }

bool TMDIBaseFund::NbgsaveClick() {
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

bool TMDIBaseFund::NbgshowClick() {
    if (!store_ || !TMDIBase::NbgshowClick()) return false;
    if (!execLayoutEditor()) return false;
    return guardedAction([&] { applyGridColumns(fundGridColumns(db(), tables_.detailTable, true)); });
}

// --- allocation grid -------------------------------------------------------------------

QString TMDIBaseFund::currentField() const {
    if (!model_) return {};
    const QModelIndex i = DBGrid1->currentIndex();
    const QList<DataSetModel::Column> cols = model_->columns();
    return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
}

void TMDIBaseFund::focusField(const QString& field) {
    if (!model_) return;
    const int row = allocation_->rows().currentRow();
    const int col = model_->columnOfField(field);
    if (row < 0 || col < 0) return;
    DBGrid1->setCurrentIndex(model_->index(row, col));
}

bool TMDIBaseFund::allocationTextEntered(const QString& field, const QString& text) {
    DataSet& rows = allocation_->rows();
    if (field.compare(QStringLiteral("Settle"), Qt::CaseInsensitive) == 0) return false;
    std::optional<double> v = typedAmount(text);
    if (text.trimmed().isEmpty()) v = 0.0;
    if (!v) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(text.trimmed()));
        return true;
    }
    if (!rows.isEditing()) rows.edit();
    rows.setValue(field, *v);
    return true;
}

void TMDIBaseFund::gridEnter() {
    DataSet& rows = allocation_->rows();
    if (!rows.isActive() || rows.isEmpty()) return;
    if (currentField() != kThisPay) {
        focusField(kThisPay);
        return;
    }
    if (!inEntryState()) {
        if (rows.recNo() < rows.recordCount()) rows.next();
    } else {
        guardedAction([&] { allocation_->capThisPay(); });
    }
    focusField(kThisPay);
}

bool TMDIBaseFund::DBGrid1KeyDown(QKeyEvent* event) {
    if (!allocation_) return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        gridEnter();
        return true;
    }
    // Down never moves the grid: rows come from the open-bill dialog only.
    if (key == Qt::Key_Down) return true;
    if (key == Qt::Key_F3) {
        DataSet& rows = allocation_->rows();
        if (!rows.isActive() || rows.isEmpty()) return true;
        if (messages().show(QStringLiteral("是否确定删除此记录？"), QStringLiteral("提示！"), Messages::Icon::Question,
                            {Messages::Button::Ok, Messages::Button::Cancel},
                            Messages::Button::Ok) != Messages::Button::Ok)
            return true;
        guardedAction([&] { rows.remove(); });
        return true;
    }
    return false;
}

void TMDIBaseFund::N2Click() {
    DataSet& rows = allocation_->rows();
    if (!rows.isActive() || rows.isEmpty()) return;
    guardedAction([&] { rows.remove(); });
}

void TMDIBaseFund::DBGrid1Exit() {
    if (!allocation_) return;
    DataSet& rows = allocation_->rows();
    if (rows.isActive() && !rows.isEmpty() && rows.isEditing()) guardedAction([&] { rows.post(); });
}

void TMDIBaseFund::onFocusChanged(QWidget* old, QWidget* now) {
    if (!allocation_ || !old || !now) return;
    const auto inGrid = [this](QWidget* w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
    if (inGrid(old) && !inGrid(now) && isAncestorOf(now)) DBGrid1Exit();
}

void TMDIBaseFund::showLineMenu(const QPoint& pos) {
    const QModelIndex at = DBGrid1->indexAt(pos);
    if (at.isValid()) DBGrid1->setCurrentIndex(at);
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
}

bool TMDIBaseFund::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress)
        if (DBGrid1KeyDown(static_cast<QKeyEvent*>(event))) return true;
    return TMDIBase::eventFilter(watched, event);
}

// --- footer --------------------------------------------------------------------------------

void TMDIBaseFund::refreshSums() {
    DBSumList1->setActive(false);
    DBSumList1->setActive(true);
}

void TMDIBaseFund::DBSumList1SumListChanged() {
    const int d = session().AmountDecimals;
    const QList<QLineEdit*> edits{EditTotal, EditBack, EditBepay, EditNotPay, EditThisPay};
    for (int i = 0; i < edits.size(); ++i) edits[i]->setText(formatNumber(RoundTo(d, DBSumList1->sum(kFooterFields[i]))));
}

}  // namespace qv
