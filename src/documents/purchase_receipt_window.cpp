#include "documents/purchase_receipt_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include "documents/bill_window_logic_layout.h"
#include "documents/price_reference_dialog.h"
#include "masterdata/goods_multi_picker_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "masterdata/supplier_card_dialog.h"
#include "shell/common.h"
#include "shell/data_modules.h"
#include "shell/messages.h"
#include "shell/session.h"

namespace qv {

// --- the line model ---------------------------------------------------------

BillLineModel::BillLineModel(DataSet* lines, TextHandler handler, QObject* parent)
    : DataSetModel(lines, parent), handler_(std::move(handler)) {}

Qt::ItemFlags BillLineModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = DataSetModel::flags(index);
    const int field = fieldOfColumn(index.column());
    if (field >= 0 && readOnlyFields_.contains(dataSet()->fieldDef(field).name, Qt::CaseInsensitive))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant BillLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::SizeHintRole) return QVariant();
    return DataSetModel::headerData(section, orientation, role);
}

bool BillLineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !handler_) return DataSetModel::setData(index, value, role);
    const int field = fieldOfColumn(index.column());
    if (field < 0) return false;
    if (!setCurrentRow(index.row())) return false;
    const QString name = dataSet()->fieldDef(field).name;
    try {
        if (handler_(name, value.toString())) {
            emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
            return true;
        }
    } catch (const DataSetError& e) {
        ShowInfoMsg(e.message());
        return false;
    } catch (const DbError& e) {
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return false;
    }
    return DataSetModel::setData(index, value, role);
}

Row currentLineRow(const DataSet& lines) {
    Row row;
    if (!lines.isActive() || lines.isEmpty()) return row;
    for (const FieldDef& f : lines.fieldDefs()) {
        const QVariant v = lines.value(f.name);
        row.insert(f.name, v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant() : v);
    }
    return row;
}

void writeLineRow(DataSet& lines, const Row& row) {
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const int field = lines.fieldIndex(it.key());
        if (field < 0 || lines.fieldDef(field).readOnly || lines.fieldDef(field).autoInc) continue;
        const QVariant old = lines.value(field);
        const bool same = (old.isNull() && !it.value().isValid()) || (!old.isNull() && old == it.value());
        if (same) continue;
        if (!lines.isEditing()) lines.edit();
        lines.setValue(field, it.value());
    }
}

// --- set-up -----------------------------------------------------------------

static const QString kPickerHint = QStringLiteral("点击按钮或按+/F5键选择设定数据");

QToolButton* pickerButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(kPickerHint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TMyEdit* lookupEdit(QWidget* parent, const char* name, const QString& table, int maxLength) {
    auto* e = new TMyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->TableName = table;
    if (!table.isEmpty()) e->TableKey = QStringLiteral("Id");
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLineEdit* footerEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

bool isPickerKey(QKeyEvent* e) {
    return e->key() == Qt::Key_F5 || (e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier));
}

void setUpLineGrid(QTableView* grid, BillLineModel* model, const QString& detailTable) {
    QList<BillGridColumn> columns = billGridColumnsAtSetUp(qv::db(), detailTable);
    QList<DataSetModel::Column> shown;
    QStringList readOnly{QStringLiteral("TaxSums"), QStringLiteral("Model"), QStringLiteral("Unit"),
                         QStringLiteral("Standard"), QStringLiteral("BackQty"), QStringLiteral("StorageName")};
    for (const BillGridColumn& c : columns) {
        shown << DataSetModel::Column{c.field, c.title, c.width};
        if (c.readOnly) readOnly << c.field;
    }
    if (shown.isEmpty()) {
        shown = {{QStringLiteral("GoodsId"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 160},
                 {QStringLiteral("Standard"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 50},
                 {QStringLiteral("StorageNo"), QStringLiteral("仓库编码"), 80},
                 {QStringLiteral("Quantity"), QStringLiteral("数量"), 70},
                 {QStringLiteral("Price"), QStringLiteral("单价"), 70},
                 {QStringLiteral("Rebate"), QStringLiteral("折扣"), 60},
                 {QStringLiteral("TaxRate"), QStringLiteral("税率"), 60},
                 {QStringLiteral("TaxSums"), QStringLiteral("税额"), 70},
                 {QStringLiteral("Sums"), QStringLiteral("金额"), 80},
                 {QStringLiteral("ReMarks"), QStringLiteral("备注"), 120}};
    }
    model->setColumns(shown);
    model->setReadOnlyFields(readOnly);
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].width > 0) grid->setColumnWidth(i, shown[i].width);
}

GoodsPickResult pickGoodsFor(QWidget* owner, const GoodsPickRequest& request) {
    TFrmFindGoodsA picker(owner);
    picker.PickMode = request.PickMode;
    picker.FindCode = request.FindCode;
    picker.StorageNo = request.StorageNo;
    GoodsPickResult result;
    if (picker.exec() != QDialog::Accepted) return result;
    result.ok = true;
    result.PickMode = picker.PickMode;
    if (picker.PickMode == 1) result.ticked = picker.tickedCodes();
    else result.FindCode = picker.FindCode;
    return result;
}

CodePick pickStorageFor(QWidget* owner, const QString& storageNo) {
    TFrmFindStorage picker(owner);
    picker.FindCode = storageNo;
    picker.exec();
    return {picker.FindCode, picker.FindName};
}

bool lineGridKey(QTableView* grid, BillLineModel* model, LineEntry& entry, QKeyEvent* event,
                 const QString& lastEntryField) {
    DataSet& lines = *model->dataSet();
    const QModelIndex cur = grid->currentIndex();
    const int field = cur.isValid() ? model->fieldOfColumn(cur.column()) : -1;
    const QString name = field >= 0 ? lines.fieldDef(field).name : QString();
    if (event->key() == Qt::Key_F4) {
        model->postIfEditing();
        if (entry.addLineFromKey()) {
            const int col = model->columnOfField(QStringLiteral("GoodsId"));
            grid->setCurrentIndex(model->index(lines.currentRow(), std::max(col, 0)));
        }
        return true;
    }
    if (event->key() == Qt::Key_F3 && lines.isActive() && !lines.isEmpty()) {
        if (messages().show(QStringLiteral("是否确定删除此记录？"), QStringLiteral("提示！"), Messages::Icon::Question,
                            {Messages::Button::Ok, Messages::Button::Cancel},
                            Messages::Button::Ok) != Messages::Button::Cancel) {
            entry.deleteLine();
        }
        return true;
    }
    if (isPickerKey(event) && !name.isEmpty()) {
        entry.PickInGrid(name, cur.data().toString());
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        const bool goodsColumn = name.compare(QStringLiteral("GoodsId"), Qt::CaseInsensitive) == 0 ||
                                 name.compare(QStringLiteral("GoodsName"), Qt::CaseInsensitive) == 0;
        if (goodsColumn) {
            if (entry.currentHasGoods()) {
                const int q = model->columnOfField(QStringLiteral("Quantity"));
                if (q >= 0) grid->setCurrentIndex(model->index(cur.row(), q));
            } else {
                entry.PickInGrid(name, cur.data().toString());
            }
            return true;
        }
        if (name.compare(lastEntryField, Qt::CaseInsensitive) == 0 ||
            cur.column() == model->columnCount() - 1) {
            model->postIfEditing();
            if (entry.currentHasGoods() && entry.nextLineOrAppend()) {
                const int col = model->columnOfField(QStringLiteral("GoodsId"));
                grid->setCurrentIndex(model->index(lines.currentRow(), std::max(col, 0)));
            }
        } else if (cur.isValid()) {
            grid->setCurrentIndex(model->index(cur.row(), cur.column() + 1));
        }
        return true;
    }
    return false;
}

TFrmBillIn::TFrmBillIn(QWidget* parent) : TMDIBase(parent) {
    setObjectName(QStringLiteral("FrmBillIn"));
    bill_ = std::make_unique<PurchaseReceipt>(qv::db());
    logic_ = std::make_unique<BillWindowLogic>(qv::db(), *bill_);
    pricing_ = std::make_unique<PurchaseLinePricing>(qv::db());
    entry_ = std::make_unique<LineEntry>(qv::db(), logic_->lines(), *this, QStringLiteral("FrmBillIn"),
                                         bill_->DetailTable());

    LbCaption->setText(QStringLiteral("采购入仓单"));

    DateTime = new QDateEdit(Panel1);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    DateTime->setCalendarPopup(true);
    DateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EditSupplier = lookupEdit(Panel1, "EditSupplier", QStringLiteral("Client"));
    SpeedButton2 = pickerButton(Panel1, "SpeedButton2");
    EditOperationer = lookupEdit(Panel1, "EditOperationer", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel1, "SpeedButton1");
    EditStorage = lookupEdit(Panel1, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel1, "SpeedButton3");
    EditOriginal = lookupEdit(Panel1, "EditOriginal", QString(), 15);
    CmbPiao = new QComboBox(Panel1);
    CmbPiao->setObjectName(QStringLiteral("CmbPiao"));
    CmbPiao->setEditable(true);
    CmbPiao->addItems({QStringLiteral("发票"), QStringLiteral("收据"), PurchaseReceipt::kVatInvoice});
    EditZhe = new QLineEdit(Panel1);
    EditZhe->setObjectName(QStringLiteral("EditZhe"));
    EditZhe->setToolTip(QStringLiteral("请输入整单折扣"));
    EditDept = new QLineEdit(Panel1);
    EditDept->setObjectName(QStringLiteral("EditDept"));
    SpeedButton6 = pickerButton(Panel1, "SpeedButton6");
    EditRemark = lookupEdit(Panel1, "EditRemark", QString(), 200);
    Btprice = new QPushButton(QStringLiteral("参考价"), Panel1);
    Btprice->setObjectName(QStringLiteral("Btprice"));
    Btprice->setFocusPolicy(Qt::NoFocus);
    BtData = new QPushButton(QStringLiteral("供应商(&Z)"), Panel1);
    BtData->setObjectName(QStringLiteral("BtData"));
    BtData->setToolTip(QStringLiteral("查看供应商资料"));
    BtData->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    auto withButton = [](QWidget* edit, QWidget* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(edit, 1);
        if (button) h->addWidget(button);
        return h;
    };
    grid->addWidget(new QLabel(QStringLiteral("供应商:"), Panel1), 0, 0);
    grid->addLayout(withButton(EditSupplier, SpeedButton2), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期:"), Panel1), 0, 2);
    grid->addWidget(DateTime, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("票  号:"), Panel1), 0, 4);
    grid->addWidget(EditOriginal, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("仓  库:"), Panel1), 1, 0);
    grid->addLayout(withButton(EditStorage, SpeedButton3), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("业务员:"), Panel1), 1, 2);
    grid->addLayout(withButton(EditOperationer, SpeedButton1), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("开票类型:"), Panel1), 1, 4);
    grid->addWidget(CmbPiao, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("部门:"), Panel1), 2, 0);
    grid->addLayout(withButton(EditDept, SpeedButton6), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("整单折扣:"), Panel1), 2, 2);
    auto* zhe = new QHBoxLayout;
    zhe->addWidget(EditZhe, 1);
    zhe->addWidget(new QLabel(QStringLiteral("%"), Panel1));
    grid->addLayout(zhe, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("备  注:"), Panel1), 2, 4);
    grid->addWidget(EditRemark, 2, 5);
    grid->addWidget(Btprice, 0, 6);
    grid->addWidget(BtData, 1, 6);
    static_cast<QVBoxLayout*>(Panel1->layout())->addLayout(grid);

    Edit1 = footerEdit(Panel4, "Edit1");
    Edit2 = footerEdit(Panel4, "Edit2");
    Edit3 = footerEdit(Panel4, "Edit3");
    auto* p4 = static_cast<QHBoxLayout*>(Panel4->layout());
    p4->addStretch(1);
    p4->addWidget(new QLabel(QStringLiteral("数量合计:"), Panel4));
    p4->addWidget(Edit1);
    p4->addWidget(new QLabel(QStringLiteral("金额合计:"), Panel4));
    p4->addWidget(Edit2);
    p4->addWidget(new QLabel(QStringLiteral("税额合计:"), Panel4));
    p4->addWidget(Edit3);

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
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(Btprice, &QPushButton::clicked, this, [this] { BtpriceClick(); });
    connect(BtData, &QPushButton::clicked, this, [this] { BtDataClick(); });
    connect(EditStorage, &TMyEdit::exited, this, [this] { bill_->CurrentStorageNo = EditStorage->Hint(); });
    connect(EditZhe, &QLineEdit::editingFinished, this, [this] { EditZheExit(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { refreshTotals(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { refreshTotals(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { refreshTotals(); });
    for (QWidget* w : headerOrder()) bindFormKeys(w);
    bindFormKeys(DBGrid1);
}

TFrmBillIn::~TFrmBillIn() {
    // The model watches the line dataset, which goes before the child
    // widgets: it must not outlive it.
    DBGrid1->setModel(nullptr);
    delete model_;
    model_ = nullptr;
}

QList<QWidget*> TFrmBillIn::headerOrder() const {
    return {EditSupplier, DateTime, EditOriginal, EditStorage, EditOperationer, CmbPiao, EditDept, EditZhe, EditRemark};
}

void TFrmBillIn::InitForm() {
    TMDIBase::InitForm();
    setUpLineGrid(DBGrid1, model_, bill_->DetailTable());
    DateTime->setDate(session().workDay());
    logic_->openMonthList();
    SetBrowseButtons();
    // A user who may add starts a new receipt at once.
    if (CheckRight(ModuleCode, QStringLiteral("RAdd"), false)) BtAddClick();
}

// --- header -----------------------------------------------------------------

void TFrmBillIn::clearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditSupplier, EditOriginal, EditOperationer, EditStorage, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    CmbPiao->setCurrentIndex(-1);
    CmbPiao->setEditText(QString());
    EditZhe->clear();
    EditDept->clear();
}

void TFrmBillIn::setDefaultStorage() {
    const QString code = session().DefaultStorage;
    if (code.isEmpty()) return;
    EditStorage->setText(code);
    EditStorage->setHint(code);
    EditStorage->lookupText();
    bill_->CurrentStorageNo = code;
}

void TFrmBillIn::collectHeader() {
    PurchaseReceiptHeader& h = bill_->header;
    h.date = DateTime->date();
    h.supplierCode = EditSupplier->Hint();
    h.supplierName = EditSupplier->text();
    h.storageCode = EditStorage->Hint();
    h.storageName = EditStorage->text();
    h.clerkCode = EditOperationer->Hint();
    h.clerkName = EditOperationer->text();
    h.originalNo = EditOriginal->text();
    h.invoiceType = CmbPiao->currentText();
    const auto zhe = typedNumber(EditZhe->text());
    h.wholeBillDiscount = zhe ? *zhe : QVariant();
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

void TFrmBillIn::ShowBill() {
    LbOpr->setText(docOperatorLabel(logic_->master().value(QStringLiteral("Operator")).toString()));
    const Row master = logic_->currentMaster();
    const QList<Row> lines = logic_->lineRows();
    const PurchaseReceiptHeader h = PurchaseReceipt::headerOf(qv::db(), master, lines);
    bill_->setCurrentBillNo(logic_->EditNo);
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    EditSupplier->setText(h.supplierName);
    EditSupplier->setHint(h.supplierCode);
    EditOperationer->setText(h.clerkName);
    EditOperationer->setHint(h.clerkCode);
    EditStorage->setText(h.storageName);
    EditStorage->setHint(h.storageCode);
    CmbPiao->setEditText(h.invoiceType);
    EditZhe->setText(h.wholeBillDiscount.isValid() ? h.wholeBillDiscount.toString() : QString());
    EditDept->setText(h.department);
    EditRemark->setText(h.remark);
    const bool audited = rowValue(master, QStringLiteral("CheckStr")).toString() == QStringLiteral("已审核");
    LbCheck->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    LbCheck->setStyleSheet(audited ? QStringLiteral("color: red") : QStringLiteral("color: navy"));
    refreshTotals();
}

void TFrmBillIn::refreshTotals() {
    Edit1->setText(logic_->quantityTotalText());
    Edit2->setText(logic_->amountTotalText());
    Edit3->setText(formatNumber(RoundTo(session().AmountDecimals, pricing_->TaxTotal(logic_->lineRows()))));
}

// --- states -----------------------------------------------------------------

void TFrmBillIn::SetBrowseButtons() {
    TMDIBase::SetBrowseButtons();
    clearHeader();
    Panel1->setEnabled(false);
    setLineGridReadOnly(true);
}

void TFrmBillIn::CancelEdit() {
    TMDIBase::CancelEdit();
    logic_->cancel();
    refreshTotals();
}

bool TFrmBillIn::BtAddClick() {
    if (!TMDIBase::BtAddClick()) return false;
    logic_->startNew();
    clearHeader();
    setDefaultStorage();
    entry_->CurrentStorageNo = bill_->CurrentStorageNo;
    refreshTotals();
    EditSupplier->setFocus();
    return true;
}

bool TFrmBillIn::BtEditClick() {
    if (logic_->EditNo.isEmpty() || logic_->EditNo == kNewBillNo) return false;
    if (rowValue(logic_->currentMaster(), QStringLiteral("isRed")).toBool()) {
        ShowInfoMsg(QStringLiteral("此单是红冲单,不能修改!"));
        return false;
    }
    if (!logic_->beginEdit()) return false;
    if (!TMDIBase::BtEditClick()) return false;
    Panel1->setEnabled(true);
    setLineGridReadOnly(false);
    EditSupplier->setFocus();
    return true;
}

bool TFrmBillIn::BtCopyClick() {
    if (!logic_->master().isActive()) return false;
    if (rowValue(logic_->currentMaster(), QStringLiteral("isRed")).toBool()) {
        ShowInfoMsg(QStringLiteral("此单是红冲单,无法复制!"));
        return false;
    }
    if (!logic_->beginCopy(static_cast<BillState>(EditState))) return false;
    return TMDIBase::BtCopyClick();
}

bool TFrmBillIn::BtSaveClick() {
    if (EditState == DocState::Browse) return false;
    TMDIBase::BtSaveClick();
    if (!model_->postIfEditing()) return false;
    collectHeader();
    if (EditStorage->Hint().isEmpty() && !EditStorage->text().isEmpty()) EditStorage->lookupText();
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

bool TFrmBillIn::BtDeleteClick() {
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

bool TFrmBillIn::BtPrintClick() {
    if (!TMDIBase::BtPrintClick()) return false;
    const QString no = logic_->EditNo;
    if (no.isEmpty() || no == kNewBillNo) return false;
    report::TFrmReport dlg(this);
    dlg.ReportClass = QStringLiteral("GoodsIn");
    dlg.MasterSQL = QStringLiteral(
        "select a.BillNo as 单号,a.Dates as 录单日期,d.Name as 供应商,c.Name as 业务员,a.OriginalNo as 票号,"
        "Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,d.Tel as 电话,d.Addr as 地址,"
        "a.Department as 部门,a.Remark as 备注 from ((GoodsIn a inner join DetailGsIn b on a.BillNo=b.BillNo) "
        "left join Operationer c on a.Operationer=c.Id) left join Client d on a.Supplier=d.Id "
        "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.Operator,d.Tel,d.Addr,"
        "a.Department,a.Remark");
    dlg.MasterParams = {{QStringLiteral("no"), no}};
    const PrintStatement detail =
        linePrintStatement(qv::db(), bill_->DetailTable(), QStringLiteral("QueryInDlt"), no);
    dlg.DetailSQL = detail.sql;
    dlg.DetailParams = detail.params;
    dlg.exec();
    return true;
}

bool TFrmBillIn::BtPriorClick() {
    if (EditState != DocState::Browse) return false;
    if (!TMDIBase::BtPriorClick()) return false;
    if (logic_->step(BillWindowLogic::Move::Prior).shown) ShowBill();
    return true;
}

bool TFrmBillIn::BtNextClick() {
    if (EditState != DocState::Browse) return false;
    if (!TMDIBase::BtNextClick()) return false;
    if (logic_->step(BillWindowLogic::Move::Next).shown) ShowBill();
    return true;
}

// --- pickers ----------------------------------------------------------------

void TFrmBillIn::SpeedButton2Click() {
    TFrmFindSupplier picker(this);
    picker.FindCode = EditSupplier->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditSupplier->setText(picker.FindCode);
    EditSupplier->setHint(picker.FindCode);
    EditSupplier->lookupText();
    EditSupplier->setFocus();
}

void TFrmBillIn::SpeedButton1Click() {
    TFrmFindOperationer picker(this);
    picker.FindCode = EditOperationer->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditOperationer->setText(picker.FindCode);
    EditOperationer->setHint(picker.FindCode);
    EditOperationer->lookupText();
    EditDept->setText(picker.FindDepartment);
    EditOperationer->setFocus();
}

void TFrmBillIn::SpeedButton3Click() {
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

void TFrmBillIn::SpeedButton6Click() {
    TFrmFindDepartment picker(this);
    picker.FindCode = EditDept->text();
    picker.exec();
    if (picker.FindCode.isEmpty()) return;
    EditDept->setText(picker.FindCode);
    EditDept->setFocus();
}

void TFrmBillIn::BtDataClick() {
    // The card of the supplier typed or chosen; empty when none matches.
    ShowSupplierDetail(this, EditSupplier->text(), EditSupplier->Hint());
}

void TFrmBillIn::BtpriceClick() {
    if (EditState == DocState::Browse) return;
    DataSet& lines = logic_->lines();
    if (!lines.isActive() || lines.isEmpty()) return;
    const Row line = currentLineRow(lines);
    TFrmAboutPrice dlg(this);
    dlg.GoodsCode = rowValue(line, QStringLiteral("GoodsId")).toString();
    dlg.PriceMode = PriceReference::PurchaseSide;
    dlg.PartnerCode = EditSupplier->Hint();
    dlg.EditCode->setText(dlg.GoodsCode);
    dlg.EditName->setText(rowValue(line, QStringLiteral("GoodsName")).toString());
    dlg.EditStd->setText(rowValue(line, QStringLiteral("Standard")).toString());
    dlg.EditClientName->setText(EditSupplier->text());
    if (dlg.exec() != QDialog::Accepted) return;
    setLineText(QStringLiteral("Price"), QString::number(dlg.ChosenPrice, 'g', 15));
    model_->postIfEditing();
    refreshTotals();
}

void TFrmBillIn::EditZheExit() {
    if (EditState == DocState::Browse) return;
    const auto zhe = typedNumber(EditZhe->text());
    if (!zhe || !zhe->isValid() || zhe->toDouble() <= 0) return;
    if (!model_->postIfEditing()) return;
    QList<Row> rows = logic_->lineRows();
    pricing_->ApplyWholeBillDiscount(rows, zhe->toDouble());
    DataSet& lines = logic_->lines();
    for (int r = 0; r < rows.size() && r < lines.recordCount(); ++r) {
        lines.setRecNo(r + 1);
        writeLineRow(lines, rows[r]);
        if (lines.isEditing()) lines.post();
    }
    refreshTotals();
}

// --- lines ------------------------------------------------------------------

bool TFrmBillIn::setLineText(const QString& field, const QString& text) {
    if (EditState == DocState::Browse) return true;
    DataSet& lines = logic_->lines();
    const auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("GoodsId")) {
        entry_->CurrentStorageNo = bill_->CurrentStorageNo;
        entry_->GoodsIdSetText(text);
        return true;
    }
    if (is("GoodsName")) {
        entry_->CurrentStorageNo = bill_->CurrentStorageNo;
        entry_->GoodsNameSetText(text);
        return true;
    }
    Row row = currentLineRow(lines);
    bool ok = true;
    if (is("Quantity") || is("Price") || is("Rebate") || is("TaxRate") || is("ysFare")) {
        ok = pricing_->QuantitySetText(row, field, text);
    } else if (is("Sums")) {
        ok = pricing_->SumsSetText(row, text);
    } else if (is("QtyUnit")) {
        ok = pricing_->QtyUnitSetText(row, text);
    } else if (is("StorageNo")) {
        if (!pricing_->StorageNoSetText(row, text) && !text.isEmpty()) {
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

void TFrmBillIn::FillLinePrice(DataSet& lines) {
    Row row = currentLineRow(lines);
    const auto zhe = typedNumber(EditZhe->text());
    pricing_->FillLinePrice(row, EditSupplier->Hint(), EditStorage->Hint().isEmpty() ? bill_->CurrentStorageNo : EditStorage->Hint(),
                            EditStorage->text(), zhe ? *zhe : QVariant());
    writeLineRow(lines, row);
}

void TFrmBillIn::QuantitySetText(DataSet& lines, const QString& text) {
    Row row = currentLineRow(lines);
    if (pricing_->QuantitySetText(row, QStringLiteral("Quantity"), text)) writeLineRow(lines, row);
}

GoodsPickResult TFrmBillIn::PickGoods(const GoodsPickRequest& request) { return pickGoodsFor(this, request); }

CodePick TFrmBillIn::PickStorage(const QString& storageNo) { return pickStorageFor(this, storageNo); }

// --- keys -------------------------------------------------------------------

void TFrmBillIn::lookupOrPick(TMyEdit* edit, const std::function<bool(const QString&)>& found,
                              const std::function<void()>& pick) {
    const QString text = edit->text();
    if (!text.isEmpty() && !found(text)) pick();
}

bool TFrmBillIn::FormKeyDown(QWidget* source, QKeyEvent* event) {
    const QList<QWidget*> order = headerOrder();
    const int at = order.indexOf(source);
    if (at >= 0 && EditState != DocState::Browse) {
        auto* edit = qobject_cast<TMyEdit*>(source);
        if (isPickerKey(event)) {
            std::function<void()> pick;
            if (source == EditSupplier) pick = [this] { SpeedButton2Click(); };
            else if (source == EditOperationer) pick = [this] { SpeedButton1Click(); };
            else if (source == EditStorage) pick = [this] { SpeedButton3Click(); };
            else if (source == EditDept) pick = [this] { SpeedButton6Click(); };
            if (pick) {
                pick();
                return true;
            }
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && source == EditRemark) {
            DBGrid1->setFocus();
            if (logic_->lines().isActive() && logic_->lines().isEmpty()) entry_->appendLine();
            const int col = model_->columnOfField(QStringLiteral("GoodsId"));
            const int row = std::max(0, logic_->lines().currentRow());
            if (col >= 0) DBGrid1->setCurrentIndex(model_->index(row, col));
            return true;
        }
        if (enter && edit && !edit->TableName.isEmpty()) {
            std::function<void()> pick = source == EditSupplier    ? std::function<void()>([this] { SpeedButton2Click(); })
                                         : source == EditOperationer ? std::function<void()>([this] { SpeedButton1Click(); })
                                                                     : std::function<void()>([this] { SpeedButton3Click(); });
            lookupOrPick(
                edit,
                [edit](const QString&) {
                    edit->lookupText();
                    return !edit->Hint().isEmpty();
                },
                pick);
            if (source == EditStorage) {
                bill_->CurrentStorageNo = EditStorage->Hint();
                entry_->CurrentStorageNo = bill_->CurrentStorageNo;
            }
            if (at + 1 < order.size()) order[at + 1]->setFocus();
            return true;
        }
        if (enter || (event->key() == Qt::Key_Down && source != EditOperationer)) {
            if (at + 1 < order.size()) order[at + 1]->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_Up && source != EditOperationer && source != DateTime && source != CmbPiao) {
            if (at > 0) order[at - 1]->setFocus();
            return true;
        }
    }
    if (source == DBGrid1 && EditState != DocState::Browse) {
        if (lineGridKey(DBGrid1, model_, *entry_, event, QStringLiteral("TaxRate"))) {
            refreshTotals();
            return true;
        }
    }
    return TMDIBase::FormKeyDown(source, event);
}

void TFrmBillIn::PopupMenu4Popup() {
    collectHeader();  // the header's warehouse, not the line's
    const QString caption = bill_->stockCaption(currentLineRow(logic_->lines()));
    if (!caption.isEmpty()) NStock->setText(caption);
}

}  // namespace qv
