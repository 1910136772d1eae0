#include "queries/conditions/stock_cond_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"

namespace qv {

namespace {

QLineEdit* plainEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TCodeEdit* codeEdit(QWidget* parent, const char* name) {
    auto* e = new TCodeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox* typeCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

// A warehouse picked: its name shown, its code held; focus back to the edit.
void pickStorageInto(QWidget* owner, TCodeEdit* edit) {
    const CondPick p = pickStorage(owner);
    if (p.chosen && !p.code.isEmpty()) edit->setPicked(p.name, p.code);
    edit->setFocus();
}

void pickDepartmentInto(QWidget* owner, QLineEdit* edit) {
    const CondPick p = pickDepartment(owner, edit->text());
    if (p.chosen && !p.code.isEmpty()) edit->setText(p.code);
    edit->setFocus();
}

void setDialogButtons(TFrmBaseCond* d) {
    d->BtConfirm->setText(QStringLiteral("确定(&C)"));
    d->BtCancel->setText(QStringLiteral("取消(&E)"));
}

}  // namespace

// --- single warehouse ------------------------------------------------------------

TFrmStockCondDlt::TFrmStockCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmStockCondDlt"));
    setDialogButtons(this);
    EditBillNo = plainEdit(Panel1, "EditBillNo");
    addRow(QStringLiteral("单号/票号："), EditBillNo);
    Goods = new TGoodsSelector(Panel1);
    EditGoods = Goods->EditGoods;
    addPickerRow(QStringLiteral("商  品："), EditGoods, Goods->SpeedButton2);
    addWideRow(Goods->Rg);
    EditStorage = codeEdit(Panel1, "EditStorage");
    SpeedButton4 = pickerButton(Panel1, QStringLiteral("SpeedButton4"));
    addPickerRow(QStringLiteral("仓  库："), EditStorage, SpeedButton4);
    EditModel = plainEdit(Panel1, "EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = plainEdit(Panel1, "EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    EditBrand = plainEdit(Panel1, "EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmStockCondDlt::SpeedButton4Click);
}

void TFrmStockCondDlt::SpeedButton4Click() { pickStorageInto(this, EditStorage); }

StockDocInput TFrmStockCondDlt::input() const {
    StockDocInput in;
    in.from = from();
    in.to = to();
    in.billNo = EditBillNo->text();
    in.goods = Goods->value();
    in.goodsBy = Goods->choice();
    in.storage = EditStorage->value();
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.brand = EditBrand->text();
    return in;
}

bool TFrmStockCondDlt::makeCondition(Condition& cond) {
    cond = stockDocCondition(input());
    return true;
}

// --- transfer ----------------------------------------------------------------------

TFrmMoveCondDlt::TFrmMoveCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmMoveCondDlt"));
    setDialogButtons(this);
    EditBillNo = plainEdit(Panel1, "EditBillNo");
    addRow(QStringLiteral("单号/票号："), EditBillNo);
    Goods = new TGoodsSelector(Panel1);
    EditGoods = Goods->EditGoods;
    addPickerRow(QStringLiteral("商  品："), EditGoods, Goods->SpeedButton2);
    addWideRow(Goods->Rg);
    EditStorage1 = codeEdit(Panel1, "EditStorage1");
    SpeedButton4 = pickerButton(Panel1, QStringLiteral("SpeedButton4"));
    addPickerRow(QStringLiteral("调出仓："), EditStorage1, SpeedButton4);
    EditStorage2 = codeEdit(Panel1, "EditStorage2");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    addPickerRow(QStringLiteral("调入仓："), EditStorage2, SpeedButton1);
    EditModel = plainEdit(Panel1, "EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = plainEdit(Panel1, "EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    EditBrand = plainEdit(Panel1, "EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmMoveCondDlt::SpeedButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmMoveCondDlt::SpeedButton1Click);
}

void TFrmMoveCondDlt::SpeedButton4Click() { pickStorageInto(this, EditStorage1); }
void TFrmMoveCondDlt::SpeedButton1Click() { pickStorageInto(this, EditStorage2); }

StockDocInput TFrmMoveCondDlt::input() const {
    StockDocInput in;
    in.from = from();
    in.to = to();
    in.billNo = EditBillNo->text();
    in.goods = Goods->value();
    in.goodsBy = Goods->choice();
    in.storageOut = EditStorage1->value();
    in.storageIn = EditStorage2->value();
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.brand = EditBrand->text();
    return in;
}

bool TFrmMoveCondDlt::makeCondition(Condition& cond) {
    cond = moveCondition(input());
    return true;
}

// --- other receipts and issues -----------------------------------------------------

TFrmOtherStockCondDlt::TFrmOtherStockCondDlt(bool issue, QWidget* parent) : TFrmStockCondDlt(parent), issue_(issue) {
    setObjectName(issue ? QStringLiteral("FrmOtherOutCondDlt") : QStringLiteral("FrmOtherInCondDlt"));
    EditType = typeCombo(Panel1, "EditType",
                         issue ? QStringList{QStringLiteral("报损"), QStringLiteral("借出"), QStringLiteral("借入还出"),
                                             QStringLiteral("赠送"), QStringLiteral("委外销售"), QStringLiteral("其他出仓")}
                               : QStringList{QStringLiteral("报溢"), QStringLiteral("借入"), QStringLiteral("借出还入"),
                                             QStringLiteral("受赠"), QStringLiteral("委销入仓"), QStringLiteral("其他入仓")});
    addRow(issue ? QStringLiteral("出仓类型:") : QStringLiteral("入仓类型："), EditType);
    EditDept = plainEdit(Panel1, "EditDept");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    addRow(issue ? QStringLiteral("部  门:") : QStringLiteral("部  门："), pickerBox(Panel1, EditDept, SpeedButton1));
    EditClerk = codeEdit(Panel1, "EditClerk");
    EditClerk->DropsCodeOnTyping = false;
    SpeedButton3 = pickerButton(Panel1, QStringLiteral("SpeedButton3"));
    addPickerRow(issue ? QStringLiteral("经办人:") : QStringLiteral("经办人："), EditClerk, SpeedButton3);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmOtherStockCondDlt::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmOtherStockCondDlt::SpeedButton3Click);
}

// The department picker puts the chosen department's code, as the
// production query's dialog does.
void TFrmOtherStockCondDlt::SpeedButton1Click() { pickDepartmentInto(this, EditDept); }

void TFrmOtherStockCondDlt::SpeedButton3Click() {
    const CondPick p = pickOperationer(this);
    if (p.chosen && !p.code.isEmpty()) EditClerk->setPicked(p.name, p.code);
    EditClerk->setFocus();
}

StockDocInput TFrmOtherStockCondDlt::input() const {
    StockDocInput in = TFrmStockCondDlt::input();
    in.type = EditType->currentText();
    in.department = EditDept->text();
    in.clerk = EditClerk->value();
    return in;
}

bool TFrmOtherStockCondDlt::makeCondition(Condition& cond) {
    cond = otherStockCondition(input(), issue_);
    return true;
}

// --- borrowing ---------------------------------------------------------------------

TFrmBorrInOutCondDlt::TFrmBorrInOutCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmBorrInOutCondDlt"));
    setDialogButtons(this);
    EditBillNo = plainEdit(Panel1, "EditBillNo");
    addRow(QStringLiteral("单  号："), EditBillNo);
    Goods = new TGoodsSelector(Panel1);
    EditGoods = Goods->EditGoods;
    addPickerRow(QStringLiteral("商  品："), EditGoods, Goods->SpeedButton2);
    addWideRow(Goods->Rg);
    EditStorage = codeEdit(Panel1, "EditStorage");
    SpeedButton4 = pickerButton(Panel1, QStringLiteral("SpeedButton4"));
    addPickerRow(QStringLiteral("仓  库："), EditStorage, SpeedButton4);
    CbxInType = typeCombo(Panel1, "CbxInType",
                          {QStringLiteral("借入"), QStringLiteral("借出还入"), QStringLiteral("借出"), QStringLiteral("借入还出")});
    addRow(QStringLiteral(" 出入库类型:"), CbxInType);
    EditDept = plainEdit(Panel1, "EditDept");
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    addRow(QStringLiteral("对方单位:"), pickerBox(Panel1, EditDept, SpeedButton1));
    EditModel = plainEdit(Panel1, "EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = plainEdit(Panel1, "EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    EditBrand = plainEdit(Panel1, "EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmBorrInOutCondDlt::SpeedButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmBorrInOutCondDlt::SpeedButton1Click);
}

void TFrmBorrInOutCondDlt::SpeedButton4Click() { pickStorageInto(this, EditStorage); }
void TFrmBorrInOutCondDlt::SpeedButton1Click() { pickDepartmentInto(this, EditDept); }

StockDocInput TFrmBorrInOutCondDlt::input() const {
    StockDocInput in;
    in.from = from();
    in.to = to();
    in.billNo = EditBillNo->text();
    in.goods = Goods->value();
    in.goodsBy = Goods->choice();
    in.storage = EditStorage->value();
    in.type = CbxInType->currentText();
    in.counterParty = EditDept->text();
    in.model = EditModel->text();
    in.standard = EditStd->text();
    in.brand = EditBrand->text();
    return in;
}

bool TFrmBorrInOutCondDlt::makeCondition(Condition& cond) {
    cond = borrowCondition(input());
    return true;
}

}  // namespace qv
