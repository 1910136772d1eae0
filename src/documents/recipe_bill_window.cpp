/*
 * Puts the recipe rules of RecipeBill behind the common bill window. CollectHeader copies the
 * controls into the bill's header, and ShowBill goes the other way, from the stored master and
 * lines back to the controls. Coded fields show a name as their text and keep the code in the
 * Hint, so the two must be set and cleared together. Typing in the line grid is forwarded to the
 * bill, which does the arithmetic. Finding a bill goes through a recipe chooser of its own.
 */
#include "documents/recipe_bill_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "components/controls/number_edit_widget.h"
#include "documents/code_picker_ui.h"
#include "documents/line_entry_pickers.h"
#include "documents/recipe_chooser_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_employee_dialog.h"

namespace qv {

TFrmBillMix::TFrmBillMix(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(RecipeBill::kModule);
    LbCaption->setText(QStringLiteral("成品配料单"));
    DateTime = headerDateEdit(Panel2);
    EditProcGoods = lookupEdit(Panel2, "EditProcGoods", QStringLiteral("Goods"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditProcQty = headerEdit(Panel2, "EditProcQty");
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditStorageOut = lookupEdit(Panel2, "EditStorageOut", QStringLiteral("Storage"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);

    placeHeader({{{QStringLiteral("日期:"), DateTime},
                  {QStringLiteral("成品编码:"), EditProcGoods, SpeedButton3},
                  {QStringLiteral("数 量:"), EditProcQty}},
                 {{QStringLiteral("经办人:"), EditClerk, SpeedButton1},
                  {QStringLiteral("材料出货仓:"), EditStorageOut, SpeedButton2},
                  {QStringLiteral("自编号:"), EditOriginal}},
                 {{QStringLiteral("备  注:"), EditRemark, nullptr, 5}}});
    BtOrder->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

    HeaderKeys keys;
    keys.order = {EditProcGoods, EditOriginal, DateTime, EditProcQty, EditClerk, EditStorageOut, EditRemark};
    keys.pickers = {{EditProcGoods, [this] { SpeedButton3Click(); }}, {EditClerk, [this] { SpeedButton1Click(); }}};
    keys.keepDown = {EditProcGoods, DateTime, EditProcQty, EditClerk, EditStorageOut, EditOriginal, EditRemark};
    // Both key lists hold the same controls, and the copy has to be made before keys is moved away
    // below.
    keys.keepUp = keys.keepDown;
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorageOut);
    defaultStorageOnAdd(EditStorageOut);
}

TFrmBillMix::~TFrmBillMix() = default;

BillTables TFrmBillMix::DefaultTables() const {
    return {QStringLiteral("GoodsMix"), QStringLiteral("DetailGsMix"), QStringLiteral("BillNo")};
}

// The tables argument is not used: RecipeBill names its own tables. A change to the names in
// DefaultTables must therefore be made in the RecipeBill constructor as well.
std::unique_ptr<BillStore> TFrmBillMix::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<RecipeBill>(db);
}

void TFrmBillMix::InitForm() {
    // The report names and the last entry field are set first, so they are in place when the base
    // InitForm runs.
    ReportFile = QStringLiteral("GoodsMix.rmf");
    ReportClass = QStringLiteral("GoodsMix");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    DateTime->setDate(session().workDay());
}

QWidget* TFrmBillMix::FirstHeaderControl() const { return EditProcGoods; }

void TFrmBillMix::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditOriginal, EditClerk, EditProcGoods, EditRemark, EditStorageOut}) {
        e->clear();
        // Clearing the text alone is not enough. CollectHeader takes the finished goods code from
        // the Hint, so one left behind could carry the previous goods into the next bill.
        e->setHint(QString());
    }
    EditProcQty->clear();
}

bool TFrmBillMix::BtAddClick() {
    if (!TMDIBaseBill::BtAddClick()) return false;
    // A new recipe starts out as making one piece, the same figure WriteMaster stores when the
    // field is left blank. It is set only after the base has agreed to add.
    EditProcQty->setText(QStringLiteral("1"));
    EditProcGoods->setFocus();
    return true;
}

bool TFrmBillMix::BtEditClick() {
    if (!TMDIBaseBill::BtEditClick()) return false;
    EditClerk->setFocus();
    return true;
}

void TFrmBillMix::CollectHeader() {
    // This must come before the fields are read: the code is taken from the Hint, and text typed
    // by hand has to be matched to a code first.
    resolveTyped({EditProcGoods, EditClerk});
    RecipeHeader& h = bill().header;
    h.date = DateTime->date();
    h.procGoodsId = EditProcGoods->Hint();
    h.procGoodsName = EditProcGoods->text();
    h.procQtyText = EditProcQty->text();
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    const CodePick storage = headerStorage();
    h.storageCode = storage.code;
    h.storageName = storage.name;
    h.originalNo = EditOriginal->text();
    h.remark = EditRemark->text();
    // WriteMaster stores this figure as it is, so it is fetched from the lines each time the
    // header is collected.
    h.totalSum = logic().amountTotal();
}

void TFrmBillMix::ShowBill() {
    TMDIBaseBill::ShowBill();
    // The header is built from the current master and line rows, so the base ShowBill runs first.
    // The names are looked up afresh from the codes.
    const RecipeHeader h = RecipeBill::headerOf(db(), logic().currentMaster(), logic().lineRows());
    // A stored date that cannot be read is shown as the session's work day.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    EditRemark->setText(h.remark);
    showCodeName(EditProcGoods, h.procGoodsId, h.procGoodsName);
    EditProcQty->setText(h.procQtyText);
    showCodeName(EditStorageOut, h.storageCode, h.storageName);
    CurrentStorageNo = h.storageCode;
}

PrintStatement TFrmBillMix::PrintMasterStatement() { return RecipeBill::printMaster(EditNo->text()); }

BillPrintJob TFrmBillMix::printJob() {
    BillPrintJob job;
    job.reportClass = ReportClass;
    job.master = RecipeBill::printMaster(EditNo->text());
    job.detail = RecipeBill::printDetail(EditNo->text());
    return job;
}

bool TFrmBillMix::execRecipePicker(TFrmSelectMixBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TFrmBillMix::BtFindClick() {
    // Find offers recipes only; like navigation it needs the browse right.
    if (!TMDIBase::BtFindClick()) return false;
    if (EditState != DocState::Browse) {
        // The question is asked only when the bill being edited has lines; an empty one is dropped
        // silently. Answering no returns before CancelEdit, so the edit carries on untouched.
        if (logic().lines().isActive() && !logic().lines().isEmpty() &&
            !messages().question(QStringLiteral("数据未存盘，是否继续？"), false))
            return false;
        CancelEdit();
        SetBrowseButtons();
    }
    TFrmSelectMixBill dialog(this);
    dialog.Label3->hide();
    dialog.EditQty->hide();
    execRecipePicker(dialog);
    // The chosen bill number decides what happens, not the dialog's result: when it is empty
    // nothing is loaded and the method returns false.
    const bool shown = !dialog.MixBillNo.isEmpty() && showFoundBill(dialog.MixBillNo);
    BtPrint->setEnabled(true);
    return shown;
}

CodePick TFrmBillMix::pickProduct(const QString& typed) { return pickGoodsSingle(this, typed); }

void TFrmBillMix::SpeedButton3Click() {
    const CodePick p = pickProduct(EditProcGoods->text());
    // An empty code means nothing was picked, so the field keeps its old text and Hint. The focus
    // returns to it either way.
    if (!p.code.isEmpty()) {
        showCodeName(EditProcGoods, p.code, p.name);
    }
    EditProcGoods->setFocus();
}

CodePick TFrmBillMix::pickClerk(const QString& typed) { return runCodePicker<TFrmFindOperationer>(this, typed); }

void TFrmBillMix::SpeedButton1Click() {
    const CodePick p = pickClerk(EditClerk->text());
    if (!p.code.isEmpty()) {
        showCodeName(EditClerk, p.code, p.code);
    }
    EditClerk->setFocus();
}

void TFrmBillMix::SpeedButton2Click() { pickHeaderStorage(EditStorageOut); }

bool TFrmBillMix::LineFieldSetText(const QString& field, const QString& text) {
    return typeFigureBy(bill(), field, text, {.storage = true});
}

void TFrmBillMix::FillLinePrice(DataSet& lines) { fillLinePriceAfterHeader(bill(), lines); }

void TFrmBillMix::QuantitySetText(DataSet& lines, const QString& text) { quantitySetTextBy(bill(), lines, text); }

}  // namespace qv
