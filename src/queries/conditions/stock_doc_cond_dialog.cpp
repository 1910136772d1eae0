/*
 * Provides a family of condition dialogs for stock documents, assembled from shared row builders.
 * Each constructor calls the builders in the order the rows are to appear, and some builders also
 * register their edit in a member of the base class. readCommon later copies just the rows that
 * exist, so a dialog adds code of its own only for fields outside the common set. Each
 * makeCondition settles typed text, reads input() and hands the result to the condition function
 * for its kind of document.
 */
#include "queries/conditions/stock_doc_cond_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"

namespace qv {

namespace {

QComboBox* typeCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one, so the selection is cleared;
    // otherwise an untouched box would report a type through currentText.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

}  // namespace

// --- the shared fields ---------------------------------------------------------------

TFrmStockDocCond::TFrmStockDocCond(QWidget* parent) : TFrmBaseDateCond(parent) {
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
}

// Serves the dialogs that begin with the bill number followed by goods; the assembly dialog calls
// the two builders separately because its order differs.
void TFrmStockDocCond::addHeadRows(const QString& billLabel) {
    addBillRow(billLabel);
    addGoodsRows(false);
}

void TFrmStockDocCond::addBillRow(const QString& label) {
    EditBillNo = fieldEdit("EditBillNo");
    addRow(label, EditBillNo);
}

void TFrmStockDocCond::addGoodsRows(bool twoChoices) {
    Goods = new TGoodsSelector(Panel1, twoChoices);
    // EditGoods is a second pointer to the selector's own edit, used for the layout. The value
    // itself is read through Goods, which also knows the chosen search mode.
    EditGoods = Goods->EditGoods;
    addPickerRow(QStringLiteral("商  品："), EditGoods, Goods->SpeedButton2);
    addWideRow(Goods->Rg);
}

// Builds a plain edit whose text is the department code itself, with no separate held code. The
// caller receives the button through picker, which must not be null. The edit is also registered
// in departmentEdit_, so readCommon will read it as the department unless the caller resets that
// member.
QLineEdit* TFrmStockDocCond::addDepartmentRow(const QString& label, const char* button, QToolButton** picker) {
    QLineEdit* edit = fieldEdit("EditDept");
    *picker = pickerButton(Panel1, QString::fromLatin1(button));
    addRow(label, pickerBox(Panel1, edit, *picker));
    // The edit is captured by value because the local pointer is gone when the button is clicked.
    connect(*picker, &QToolButton::clicked, this, [this, edit] {
        const CondPick p = pickDepartment(this, edit->text());
        // A pick without a code is ignored, which keeps the present text from being overwritten
        // with an empty one.
        if (p.chosen && !p.code.isEmpty()) edit->setText(p.code);
        edit->setFocus();
    });
    departmentEdit_ = edit;
    return edit;
}

// Builds the clerk row and registers it for readCommon. After a pick the edit shows the name and
// holds the code; keepsCode decides whether typing afterwards leaves that code in place.
TCodeEdit* TFrmStockDocCond::addClerkRow(const QString& label, const char* button, bool keepsCode,
                                         QToolButton** picker) {
    TCodeEdit* edit = fieldCodeEdit("EditClerk");
    // The parameter and the property have opposite senses, hence the negation: keepsCode true
    // means that typing does not drop the code.
    edit->DropsCodeOnTyping = !keepsCode;
    *picker = pickerButton(Panel1, QString::fromLatin1(button));
    addPickerRow(label, edit, *picker);
    connect(*picker, &QToolButton::clicked, this, [this, edit] {
        const CondPick p = pickOperationer(this);
        if (p.chosen && !p.code.isEmpty()) edit->setPicked(p.name, p.code);
        edit->setFocus();
    });
    clerkEdit_ = edit;
    return edit;
}

// Builds one warehouse row but does not register it in storageEdit_, since a dialog may have two
// of them. A caller with a single warehouse assigns storageEdit_ itself or reads the edit in its
// own input().
TCodeEdit* TFrmStockDocCond::addStorageRow(const char* name, const char* button, const QString& label,
                                           QToolButton** picker) {
    TCodeEdit* edit = nullptr;
    // Fills the local edit and the caller's button pointer from the returned pair; the connection
    // below needs both.
    std::tie(edit, *picker) = addCodePickerRow(label, name, button);
    edit->setTypedLookup(TypedRecord::Storage);
    // A warehouse picked: its name shown, its code held.
    connect(*picker, &QToolButton::clicked, this, [this, edit] {
        const CondPick p = pickStorage(this);
        if (p.chosen && !p.code.isEmpty()) edit->setPicked(p.name, p.code);
        edit->setFocus();
    });
    return edit;
}

// A dialog that leaves out this call has none of the three edits, and readCommon then leaves
// model, standard and brand empty.
void TFrmStockDocCond::addDescriptionRows() {
    EditModel = fieldEdit("EditModel");
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = fieldEdit("EditStd");
    addRow(QStringLiteral("规  格："), EditStd);
    EditBrand = fieldEdit("EditBrand");
    addRow(QStringLiteral("品  牌："), EditBrand);
}

// Copies the rows that were built into the input. The dates come from the base dialog and are read
// without a test; for the others a null pointer means that the dialog has no such row, and the
// field keeps its default.
void TFrmStockDocCond::readCommon(StockDocInput& in) const {
    in.from = from();
    in.to = to();
    if (EditBillNo) in.billNo = EditBillNo->text();
    if (Goods) {
        // Value and choice are taken together, because the same text means something else under
        // another search mode.
        in.goods = Goods->value();
        in.goodsBy = Goods->choice();
    }
    if (storageEdit_) in.storage = storageEdit_->value();
    if (departmentEdit_) in.department = departmentEdit_->text();
    if (clerkEdit_) in.clerk = clerkEdit_->value();
    if (EditModel) in.model = EditModel->text();
    if (EditStd) in.standard = EditStd->text();
    if (EditBrand) in.brand = EditBrand->text();
}

StockDocInput TFrmStockDocCond::input() const {
    StockDocInput in;
    readCommon(in);
    return in;
}

// --- single warehouse ------------------------------------------------------------------

TFrmStockCondDlt::TFrmStockCondDlt(QWidget* parent) : TFrmStockDocCond(parent) {
    setObjectName(QStringLiteral("FrmStockCondDlt"));
    addHeadRows(QStringLiteral("单号/票号："));
    EditStorage = addStorageRow("EditStorage", "SpeedButton4", QStringLiteral("仓  库："), &SpeedButton4);
    // Registering the edit is what makes readCommon fill in.storage for this dialog.
    storageEdit_ = EditStorage;
    addDescriptionRows();
}

// Adds nothing to the common fields, but it is the step on which TFrmOtherStockCondDlt::input()
// builds.
StockDocInput TFrmStockCondDlt::input() const { return TFrmStockDocCond::input(); }

// Returns false with cond untouched if the typed text could not be settled.
bool TFrmStockCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = stockDocCondition(input());
    return true;
}

// --- transfer --------------------------------------------------------------------------

TFrmMoveCondDlt::TFrmMoveCondDlt(QWidget* parent) : TFrmStockDocCond(parent) {
    setObjectName(QStringLiteral("FrmMoveCondDlt"));
    addHeadRows(QStringLiteral("单号/票号："));
    // A transfer has a source and a target warehouse, so neither edit is registered in
    // storageEdit_; input() assigns them to storageOut and storageIn.
    EditStorage1 = addStorageRow("EditStorage1", "SpeedButton4", QStringLiteral("调出仓："), &SpeedButton4);
    EditStorage2 = addStorageRow("EditStorage2", "SpeedButton1", QStringLiteral("调入仓："), &SpeedButton1);
    addDescriptionRows();
}

// Starts from the common fields and adds the two warehouses, while in.storage keeps its default.
StockDocInput TFrmMoveCondDlt::input() const {
    StockDocInput in = TFrmStockDocCond::input();
    in.storageOut = EditStorage1->value();
    in.storageIn = EditStorage2->value();
    return in;
}

bool TFrmMoveCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = moveCondition(input());
    return true;
}

// --- other receipts and issues ---------------------------------------------------------

TFrmOtherStockCondDlt::TFrmOtherStockCondDlt(bool issue, QWidget* parent) : TFrmStockCondDlt(parent), issue_(issue) {
    // Replaces the object name set by the TFrmStockCondDlt constructor, which has already run and
    // created the rows up to the brand.
    setObjectName(issue ? QStringLiteral("FrmOtherOutCondDlt") : QStringLiteral("FrmOtherInCondDlt"));
    // Issues and receipts each offer six types of their own. The box is editable, so the list
    // suggests values without limiting them.
    EditType = typeCombo(Panel1, "EditType",
                         issue ? QStringList{QStringLiteral("报损"), QStringLiteral("借出"), QStringLiteral("借入还出"),
                                             QStringLiteral("赠送"), QStringLiteral("委外销售"), QStringLiteral("其他出仓")}
                               : QStringList{QStringLiteral("报溢"), QStringLiteral("借入"), QStringLiteral("借出还入"),
                                             QStringLiteral("受赠"), QStringLiteral("委销入仓"), QStringLiteral("其他入仓")});
    addRow(issue ? QStringLiteral("出仓类型:") : QStringLiteral("入仓类型："), EditType);
    // The department button opens the department picker, as the production
    // query's dialog does.
    EditDept = addDepartmentRow(issue ? QStringLiteral("部  门:") : QStringLiteral("部  门："), "SpeedButton1",
                                &SpeedButton1);
    // The clerk's code survives later typing in this dialog, because true is passed for keepsCode.
    EditClerk = addClerkRow(issue ? QStringLiteral("经办人:") : QStringLiteral("经办人："), "SpeedButton3", true,
                            &SpeedButton3);
}

StockDocInput TFrmOtherStockCondDlt::input() const {
    StockDocInput in = TFrmStockCondDlt::input();
    // Reads the text and not the index, so a type typed by hand is passed on as it stands.
    in.type = EditType->currentText();
    return in;
}

bool TFrmOtherStockCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    // The flag that chose the captions and types in the constructor also tells the condition
    // function which direction is meant.
    cond = otherStockCondition(input(), issue_);
    return true;
}

// --- borrowing -------------------------------------------------------------------------

TFrmBorrInOutCondDlt::TFrmBorrInOutCondDlt(QWidget* parent) : TFrmStockDocCond(parent) {
    setObjectName(QStringLiteral("FrmBorrInOutCondDlt"));
    addHeadRows(QStringLiteral("单  号："));
    EditStorage = addStorageRow("EditStorage", "SpeedButton4", QStringLiteral("仓  库："), &SpeedButton4);
    // One list covers both directions of borrowing and lending, so this dialog needs no issue
    // flag.
    CbxInType = typeCombo(Panel1, "CbxInType",
                          {QStringLiteral("借入"), QStringLiteral("借出还入"), QStringLiteral("借出"), QStringLiteral("借入还出")});
    addRow(QStringLiteral(" 出入库类型:"), CbxInType);
    EditDept = addDepartmentRow(QStringLiteral("对方单位:"), "SpeedButton1", &SpeedButton1);
    // Without this reset, readCommon would copy the same text into in.department too; input() puts
    // it into counterParty alone.
    departmentEdit_ = nullptr;  // the counterparty, not a department
    addDescriptionRows();
}

StockDocInput TFrmBorrInOutCondDlt::input() const {
    StockDocInput in = TFrmStockDocCond::input();
    // This dialog does not assign storageEdit_, so the warehouse is read here and not in
    // readCommon.
    in.storage = EditStorage->value();
    in.type = CbxInType->currentText();
    in.counterParty = EditDept->text();
    return in;
}

bool TFrmBorrInOutCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = borrowCondition(input());
    return true;
}

// --- production receipts and material issues and returns -------------------------------

TFrmProdInCond::TFrmProdInCond(QWidget* parent) : TFrmStockDocCond(parent) {
    setObjectName(QStringLiteral("FrmProdInCond"));
    addHeadRows(QStringLiteral("单号/票号："));
    EditStorage = addStorageRow("EditStorage", "SpeedButton4", QStringLiteral("仓  库："), &SpeedButton4);
    // Warehouse, department and clerk are all registered in the base class, the last two by their
    // builders, so the common fields already cover this dialog's rows.
    storageEdit_ = EditStorage;
    EditDept = addDepartmentRow(QStringLiteral("部  门:"), "SpeedButton1", &SpeedButton1);
    EditClerk = addClerkRow(QStringLiteral("经办人:"), "SpeedButton3", true, &SpeedButton3);
    addDescriptionRows();
}

bool TFrmProdInCond::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = prodInCondition(input());
    return true;
}

// --- assembly --------------------------------------------------------------------------

TFrmCombCondDlt::TFrmCombCondDlt(QWidget* parent) : TFrmStockDocCond(parent) {
    setObjectName(QStringLiteral("FrmCombCondDlt"));
    // Passes true for twoChoices, where the other dialogs pass false through addHeadRows.
    addGoodsRows(true);
    EditStorage = addStorageRow("EditStorage", "SpeedButton4", QStringLiteral("仓  库："), &SpeedButton4);
    storageEdit_ = EditStorage;
    // Passing false makes typing drop the picked code, unlike in the other dialogs with a clerk
    // row. The button names are also swapped against those dialogs: SpeedButton1 belongs to the
    // clerk here and SpeedButton3 to the department.
    EditClerk = addClerkRow(QStringLiteral("经办人："), "SpeedButton1", false, &SpeedButton1);
    EditDept = addDepartmentRow(QStringLiteral("部  门："), "SpeedButton3", &SpeedButton3);
    // The bill number comes last in this dialog. No description rows are added, so model, standard
    // and brand stay empty in the input.
    addBillRow(QStringLiteral("单号/票号："));
}

// As the constructor registers its warehouse, clerk and department edits, the shared fields are
// enough for combCondition once typed text is settled.
bool TFrmCombCondDlt::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = combCondition(input());
    return true;
}

}  // namespace qv
