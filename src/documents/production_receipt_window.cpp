#include "documents/production_receipt_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_print.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/data_modules.h"
#include "shell/messages.h"
#include "shell/session.h"

namespace qv {

TFrmBillProdIn::TFrmBillProdIn(QWidget* parent) : TMDIBase(parent) {
    setObjectName(QStringLiteral("FrmBillProdIn"));
    bill_ = std::make_unique<ProductionReceipt>(qv::db());
    logic_ = std::make_unique<BillWindowLogic>(qv::db(), *bill_);
    entry_ = std::make_unique<LineEntry>(qv::db(), logic_->lines(), *this, QStringLiteral("FrmBillProdIn"),
                                         bill_->DetailTable());

    LbCaption->setText(QStringLiteral("产品入仓单"));
    DateTime = new QDateEdit(Panel1);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    DateTime->setCalendarPopup(true);
    DateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditClerk = lookupEdit(Panel1, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel1, "SpeedButton1");
    EditStorage = lookupEdit(Panel1, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel1, "SpeedButton3");
    EditDept = new QLineEdit(Panel1);
    EditDept->setObjectName(QStringLiteral("EditDept"));
    SpeedButton2 = pickerButton(Panel1, "SpeedButton2");
    EditOriginal = lookupEdit(Panel1, "EditOriginal", QString(), 30);
    EditRemark = lookupEdit(Panel1, "EditRemark", QString(), 200);

    auto withButton = [](QWidget* edit, QWidget* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(edit, 1);
        h->addWidget(button);
        return h;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("日期:"), Panel1), 0, 0);
    grid->addWidget(DateTime, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓  库:"), Panel1), 0, 2);
    grid->addLayout(withButton(EditStorage, SpeedButton3), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("经办人:"), Panel1), 0, 4);
    grid->addLayout(withButton(EditClerk, SpeedButton1), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("部  门:"), Panel1), 1, 0);
    grid->addLayout(withButton(EditDept, SpeedButton2), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("票  号:"), Panel1), 1, 2);
    grid->addWidget(EditOriginal, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备  注:"), Panel1), 1, 4);
    grid->addWidget(EditRemark, 1, 5);
    static_cast<QVBoxLayout*>(Panel1->layout())->addLayout(grid);

    Edit1 = footerEdit(Panel4, "Edit1");
    Edit2 = footerEdit(Panel4, "Edit2");
    Label9 = new QLabel(QStringLiteral("金额合计:"), Panel4);
    Label9->setObjectName(QStringLiteral("Label9"));
    auto* p4 = static_cast<QHBoxLayout*>(Panel4->layout());
    p4->addStretch(1);
    p4->addWidget(new QLabel(QStringLiteral("数量合计:"), Panel4));
    p4->addWidget(Edit1);
    p4->addWidget(Label9);
    p4->addWidget(Edit2);

    model_ = new BillLineModel(
        &logic_->lines(), [this](const QString& f, const QString& t) { return setLineText(f, t); }, this);
    DBGrid1->setModel(model_);
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    NStock = PopupMenu4->addAction(QStringLiteral("库存数量:"));
    NStock->setObjectName(QStringLiteral("NStock"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = DBGrid1->indexAt(pos);
        if (!at.isValid() || at.column() != model_->columnOfField(QStringLiteral("Quantity"))) return;
        model_->setCurrentRow(at.row());
        PopupMenu4Popup();
        PopupMenu4->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(EditStorage, &TMyEdit::exited, this, [this] {
        bill_->CurrentStorageNo = EditStorage->Hint();
        entry_->CurrentStorageNo = bill_->CurrentStorageNo;
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { refreshTotals(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { refreshTotals(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { refreshTotals(); });
    for (QWidget* w : headerOrder()) bindFormKeys(w);
    bindFormKeys(DBGrid1);
}

TFrmBillProdIn::~TFrmBillProdIn() {
    // The model watches the line dataset, which goes before the child
    // widgets: it must not outlive it.
    DBGrid1->setModel(nullptr);
    delete model_;
    model_ = nullptr;
}

QList<QWidget*> TFrmBillProdIn::headerOrder() const {
    return {DateTime, EditStorage, EditClerk, EditDept, EditOriginal, EditRemark};
}

void TFrmBillProdIn::InitForm() {
    TMDIBase::InitForm();
    setUpLineGrid(DBGrid1, model_, bill_->DetailTable());
    // Users who may not see costs see no amount total either.
    if (!CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false)) {
        Edit2->hide();
        Label9->hide();
    }
    DateTime->setDate(session().workDay());
    logic_->openMonthList();
    SetBrowseButtons();
    if (CheckRight(ModuleCode, QStringLiteral("RAdd"), false)) BtAddClick();
}

void TFrmBillProdIn::clearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditClerk, EditStorage, EditOriginal, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    EditDept->clear();
}

void TFrmBillProdIn::collectHeader() {
    ProductionReceiptHeader& h = bill_->header;
    h.date = DateTime->date();
    h.storageCode = EditStorage->Hint();
    h.storageName = EditStorage->text();
    h.clerkCode = EditClerk->Hint();
    h.clerkName = EditClerk->text();
    h.department = EditDept->text();
    h.originalNo = EditOriginal->text();
    h.remark = EditRemark->text();
}

void TFrmBillProdIn::ShowBill() {
    LbOpr->setText(docOperatorLabel(logic_->master().value(QStringLiteral("Operator")).toString()));
    const Row master = logic_->currentMaster();
    const ProductionReceiptHeader h = ProductionReceipt::headerOf(qv::db(), master, logic_->lineRows());
    bill_->setCurrentBillNo(logic_->EditNo);
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditClerk->setText(h.clerkName);
    EditClerk->setHint(h.clerkCode);
    EditStorage->setText(h.storageName);
    EditStorage->setHint(h.storageCode);
    EditOriginal->setText(h.originalNo);
    EditRemark->setText(h.remark);
    EditDept->setText(h.department);
    if (rowValue(master, QStringLiteral("isRed")).toBool()) DBGrid1->setStyleSheet(QStringLiteral("color: red"));
    const bool audited = rowValue(master, QStringLiteral("CheckStr")).toString() == QStringLiteral("已审核");
    LbCheck->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    LbCheck->setStyleSheet(audited ? QStringLiteral("color: red") : QStringLiteral("color: navy"));
    refreshTotals();
}

void TFrmBillProdIn::refreshTotals() {
    Edit1->setText(logic_->quantityTotalText());
    Edit2->setText(logic_->amountTotalText());
}

void TFrmBillProdIn::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    clearHeader();
    Panel1->setEnabled(false);
    setLineGridReadOnly(true);
}

void TFrmBillProdIn::CancelEdit() {
    TMDIBase::CancelEdit();
    logic_->cancel();
    refreshTotals();
}

bool TFrmBillProdIn::BtAddClick() {
    if (!TMDIBase::BtAddClick()) return false;
    logic_->startNew();
    clearHeader();
    const QString code = session().DefaultStorage;
    if (!code.isEmpty()) {
        EditStorage->setText(code);
        EditStorage->setHint(code);
        EditStorage->lookupText();
        bill_->CurrentStorageNo = code;
    }
    entry_->CurrentStorageNo = bill_->CurrentStorageNo;
    refreshTotals();
    EditStorage->setFocus();
    return true;
}

bool TFrmBillProdIn::BtEditClick() {
    if (logic_->EditNo.isEmpty() || logic_->EditNo == kNewBillNo) return false;
    if (rowValue(logic_->currentMaster(), QStringLiteral("isRed")).toBool()) {
        ShowInfoMsg(QStringLiteral("此单是红冲单,不能修改!"));
        return false;
    }
    if (!logic_->beginEdit()) return false;
    if (!TMDIBase::BtEditClick()) return false;
    Panel1->setEnabled(true);
    setLineGridReadOnly(false);
    EditStorage->setFocus();
    return true;
}

bool TFrmBillProdIn::BtCopyClick() {
    if (!logic_->master().isActive()) return false;
    if (rowValue(logic_->currentMaster(), QStringLiteral("isRed")).toBool()) {
        ShowInfoMsg(QStringLiteral("此单是红冲单,无法复制!"));
        return false;
    }
    if (!logic_->beginCopy(static_cast<BillState>(EditState))) return false;
    return TMDIBase::BtCopyClick();
}

bool TFrmBillProdIn::BtSaveClick() {
    if (EditState == DocState::Browse) return false;
    TMDIBase::BtSaveClick();
    if (!model_->postIfEditing()) return false;
    collectHeader();
    DataSet& lines = logic_->lines();
    if (lines.isActive() && !lines.isEmpty() && !bill_->CurrentStorageNo.isEmpty()) {
        for (int r = 0; r < lines.recordCount(); ++r) {
            if (!lines.valueAt(r, QStringLiteral("StorageNo")).toString().isEmpty()) continue;
            lines.setRecNo(r + 1);
            lines.edit();
            lines.setValue(QStringLiteral("StorageNo"), bill_->CurrentStorageNo);
            lines.post();
        }
    }
    if (!logic_->save(static_cast<BillState>(EditState))) return false;
    TMDIBase::CancelEdit();
    TMDIBase::SetBrowseButtons();
    Panel1->setEnabled(false);
    setLineGridReadOnly(true);
    ShowBill();
    return true;
}

bool TFrmBillProdIn::BtDeleteClick() {
    if (!TMDIBase::BtDeleteClick()) return false;
    if (logic_->EditNo.isEmpty() || logic_->EditNo == kNewBillNo) return false;
    if (rowValue(logic_->currentMaster(), QStringLiteral("isRed")).toBool()) {
        ShowInfoMsg(QStringLiteral("此单是红冲单,不能删除!"));
        return false;
    }
    const bool deleted = logic_->deleteBill();
    if (logic_->deleteEnded()) {
        TMDIBase::CancelEdit();
        SetBrowseButtons();
        refreshTotals();
    }
    return deleted;
}

bool TFrmBillProdIn::BtPrintClick() {
    if (!TMDIBase::BtPrintClick()) return false;
    const QString no = logic_->EditNo;
    if (no.isEmpty() || no == kNewBillNo) return false;
    report::TFrmReport dlg(this);
    dlg.ReportClass = QStringLiteral("GoodsProdIn");
    dlg.MasterSQL = QStringLiteral(
        "select a.BillNo as 单号,a.Dates as 录单日期,c.Name as 经办人,Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,"
        "a.Operator as 操作员,a.OriginalNo as 票号,a.Department as 部门,a.Remark as 备注 "
        "from (GoodsProdIn a inner join DetailProdIn b on a.BillNo=b.BillNo) left join Operationer c on a.Clerk=c.Id "
        "where a.BillNo=:no group by a.BillNo,a.Dates,c.Name,a.Operator,a.OriginalNo,a.Department,a.Remark");
    dlg.MasterParams = {{QStringLiteral("no"), no}};
    const PrintStatement detail =
        linePrintStatement(qv::db(), bill_->DetailTable(), QStringLiteral("QueryProdin"), no);
    dlg.DetailSQL = detail.sql;
    dlg.DetailParams = detail.params;
    dlg.exec();
    return true;
}

bool TFrmBillProdIn::BtPriorClick() {
    if (EditState != DocState::Browse) return false;
    if (!TMDIBase::BtPriorClick()) return false;
    if (logic_->step(BillWindowLogic::Move::Prior).shown) ShowBill();
    return true;
}

bool TFrmBillProdIn::BtNextClick() {
    if (EditState != DocState::Browse) return false;
    if (!TMDIBase::BtNextClick()) return false;
    if (logic_->step(BillWindowLogic::Move::Next).shown) ShowBill();
    return true;
}

void TFrmBillProdIn::SpeedButton1Click() {
    TFrmFindOperationer picker(this);
    picker.FindCode = EditClerk->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditClerk->setText(picker.FindCode);
    EditClerk->setHint(picker.FindCode);
    EditClerk->lookupText();
    EditDept->setText(picker.FindDepartment);
    EditClerk->setFocus();
}

void TFrmBillProdIn::SpeedButton3Click() {
    TFrmFindStorage picker(this);
    picker.FindCode = EditStorage->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditStorage->setText(picker.FindCode);
    EditStorage->setHint(picker.FindCode);
    EditStorage->lookupText();
    bill_->CurrentStorageNo = picker.FindCode;
    entry_->CurrentStorageNo = picker.FindCode;
    EditStorage->setFocus();
}

void TFrmBillProdIn::SpeedButton2Click() {
    TFrmFindDepartment picker(this);
    picker.FindCode = EditDept->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditDept->setText(picker.FindCode);
    EditDept->setFocus();
}

bool TFrmBillProdIn::setLineText(const QString& field, const QString& text) {
    if (EditState == DocState::Browse) return true;
    DataSet& lines = logic_->lines();
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    entry_->CurrentStorageNo = bill_->CurrentStorageNo;
    if (is("GoodsId")) {
        entry_->GoodsIdSetText(text);
        return true;
    }
    if (is("GoodsName")) {
        entry_->GoodsNameSetText(text);
        return true;
    }
    Row row = currentLineRow(lines);
    bool ok = true;
    if (is("Quantity") || is("Price")) ok = bill_->QuantitySetText(row, field, text);
    else if (is("QtyUnit")) ok = bill_->QtyUnitSetText(row, text);
    else if (is("Sums")) ok = bill_->SumsSetText(row, text);
    else if (is("StorageNo")) {
        PurchaseLinePricing lookup(qv::db());
        if (!lookup.StorageNoSetText(row, text) && !text.isEmpty()) {
            writeLineRow(lines, row);
            entry_->PickInGrid(QStringLiteral("StorageNo"), text);
            return true;
        }
    } else {
        return false;
    }
    if (!ok) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(text));
        return true;
    }
    writeLineRow(lines, row);
    return true;
}

void TFrmBillProdIn::FillLinePrice(DataSet& lines) {
    collectHeader();
    Row row = currentLineRow(lines);
    bill_->FillLinePrice(row);
    writeLineRow(lines, row);
}

void TFrmBillProdIn::QuantitySetText(DataSet& lines, const QString& text) {
    Row row = currentLineRow(lines);
    if (bill_->QuantitySetText(row, QStringLiteral("Quantity"), text)) writeLineRow(lines, row);
}

GoodsPickResult TFrmBillProdIn::PickGoods(const GoodsPickRequest& request) { return pickGoodsFor(this, request); }

CodePick TFrmBillProdIn::PickStorage(const QString& storageNo) { return pickStorageFor(this, storageNo); }

bool TFrmBillProdIn::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const QList<QWidget*> order = headerOrder();
    const int at = order.indexOf(source);
    if (at >= 0 && EditState != DocState::Browse && source != EditDept) {
        if (isPickerKey(event) && (source == EditClerk || source == EditStorage)) {
            if (source == EditClerk) SpeedButton1Click();
            else SpeedButton3Click();
            return true;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && source == EditRemark) {
            DBGrid1->setFocus();
            if (logic_->lines().isActive() && logic_->lines().isEmpty()) entry_->appendLine();
            const int col = model_->columnOfField(QStringLiteral("GoodsId"));
            if (col >= 0) DBGrid1->setCurrentIndex(model_->index(std::max(0, logic_->lines().currentRow()), col));
            return true;
        }
        if (enter && (source == EditClerk || source == EditStorage)) {
            auto* edit = static_cast<TMyEdit*>(source);
            if (!edit->text().isEmpty()) {
                edit->lookupText();
                if (edit->Hint().isEmpty()) {
                    if (source == EditClerk) SpeedButton1Click();
                    else SpeedButton3Click();
                }
            }
            if (source == EditStorage) {
                bill_->CurrentStorageNo = EditStorage->Hint();
                entry_->CurrentStorageNo = bill_->CurrentStorageNo;
            }
            if (at + 1 < order.size()) order[at + 1]->setFocus();
            return true;
        }
        if (enter || (event->key() == Qt::Key_Down && source != EditClerk)) {
            if (at + 1 < order.size()) order[at + 1]->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_Up && source != EditClerk && source != DateTime) {
            if (at > 0) order[at - 1]->setFocus();
            return true;
        }
    }
    if (source == DBGrid1 && EditState != DocState::Browse) {
        if (lineGridKey(DBGrid1, model_, *entry_, event, QStringLiteral("Price"))) {
            refreshTotals();
            return true;
        }
    }
    return TMDIBase::FormKeyDown(source, event);
}

void TFrmBillProdIn::PopupMenu4Popup() {
    const QString caption = bill_->stockCaption(currentLineRow(logic_->lines()));
    if (!caption.isEmpty()) NStock->setText(caption);
}

}  // namespace qv
