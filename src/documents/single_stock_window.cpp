/*
 * Provides one window for the six single-warehouse stock documents, shaped by the SingleStockKind
 * it copies at construction. The controls hold the header while the user works; CollectHeader
 * copies it into the store's header, and ShowBill fills the controls from a loaded document.
 * Prices, amounts, stock captions and recipe lines come from SingleStockBill, which the window
 * reaches through bill(). The small classes at the end only choose a kind, and registration makes
 * them available by class name.
 */
#include "documents/single_stock_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "documents/cost_price_prompt_dialog.h"
#include "documents/recipe_chooser_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/command_registry.h"
#include "shell/startup.h"

namespace qv {

TFrmBillSingleStock::TFrmBillSingleStock(const SingleStockKind& kind, QWidget* parent)
    : TMDIBaseBill(parent), kind_(kind) {
    setObjectName(kind_.moduleCode);
    LbCaption->setText(kind_.caption);
    DateTime = headerDateEdit(Panel2);
    // Only kinds with a type column get the box. For the material kinds EditType stays null, which
    // is why its other uses test it first.
    if (!kind_.typeColumn.isEmpty()) {
        LbType = new QLabel(kind_.typeLabel, Panel2);
        EditType = new QComboBox(Panel2);
        EditType->setObjectName(QStringLiteral("EditType"));
        // The box takes free text, with the list as suggestions. It must be made editable before
        // the next lines, because a combo box has no line edit until then.
        EditType->setEditable(true);
        EditType->addItems(kind_.types);
        EditType->lineEdit()->setMaxLength(kind_.typeMaxLength);
    }
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), kind_.originalMaxLength);
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditDept = lookupEdit(Panel2, "EditDept", QString(), 30);
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);
    LbDept = new QLabel(kind_.departmentLabel, Panel2);

    // Kinds without a type leave its cells empty.
    placeHeader({{{QStringLiteral("日期:"), DateTime},
                  EditType ? HeaderField{.control = EditType, .label = LbType} : HeaderField::gap(2),
                  {QStringLiteral("仓  库:"), EditStorage, SpeedButton3}},
                 {{QStringLiteral("票  号:"), EditOriginal},
                  {QStringLiteral("经办人:"), EditClerk, SpeedButton2},
                  {.control = EditDept, .picker = SpeedButton1, .label = LbDept}},
                 {{QStringLiteral("备  注:"), EditRemark, nullptr, 5}}});

    if (kind_.recipePull) {
        BtOrder->setText(QStringLiteral("调配料单(&L)"));
        BtOrder->setToolTip(QStringLiteral("调配料单,快捷键[Alt+L]"));
        connect(BtOrder, &QPushButton::clicked, this, [this] { BtOrderClick(); });
    } else {
        BtOrder->hide();
    }
    // Set for the issuing kinds. DBGrid1ColExit below still decides whether leaving the column
    // gets as far as the base.
    if (kind_.warnOnQuantityExit) warnStockOnQuantityExit(kind_.detailTable);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

    HeaderKeys keys;
    keys.order = {DateTime};
    // A null control must not enter the key order, so kinds without a type go from the date
    // straight to the warehouse.
    if (EditType) keys.order << EditType;
    keys.order << EditStorage << EditOriginal << EditClerk << EditDept << EditRemark;
    keys.pickers = {{EditStorage, [this] { SpeedButton3Click(); }},
                    {EditClerk, [this] { SpeedButton2Click(); }},
                    {EditDept, [this] { SpeedButton1Click(); }}};
    // The department has a picker but is not listed as a lookup: it is read back as plain text,
    // while warehouse and clerk are code and name pairs.
    keys.lookups = {EditStorage, EditClerk};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(kind_.ownRedEditRefusal, true);
}

TFrmBillSingleStock::~TFrmBillSingleStock() = default;

BillTables TFrmBillSingleStock::DefaultTables() const {
    return {kind_.masterTable, kind_.detailTable, QStringLiteral("BillNo")};
}

std::unique_ptr<BillStore> TFrmBillSingleStock::CreateStore(Database& db, const BillTables&) {
    auto store = std::make_unique<SingleStockBill>(db, kind_);
    // The store asks for a missing cost price through this callback. It captures the window, so it
    // may be called only while the window exists.
    store->AskCostPrice = [this](const QString& goods, const QString& storage) { return askCostPrice(goods, storage); };
    return store;
}

void TFrmBillSingleStock::InitForm() {
    ReportFile = kind_.reportFile;
    LastEntryField = QStringLiteral("Price");
    ReportClass = kind_.reportClass;
    PrintView = kind_.printView;
    TMDIBaseBill::InitForm();
    // Users who may not see costs see no amount total either (it is stored
    // all the same).
    hideCostTotal();
}

QWidget* TFrmBillSingleStock::FirstHeaderControl() const {
    if (EditType) return EditType;
    return EditStorage;
}

// Text and hint are cleared together, so that no hint from the previous document stays behind an
// empty edit.
void TFrmBillSingleStock::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditStorage, EditOriginal, EditClerk, EditDept, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    if (EditType) {
        if (kind_.emptyTypeWhileBrowsing) {
            // No entry is selected and no text shown until a document is loaded or a new one
            // begun.
            EditType->setCurrentIndex(-1);
            EditType->setEditText(QString());
        } else {
            EditType->setCurrentIndex(0);
        }
    }
}

bool TFrmBillSingleStock::BtAddClick() {
    if (!TMDIBaseBill::BtAddClick()) return false;
    // Needed for the borrowing kinds, whose box is empty between documents. It runs only after the
    // base has accepted the new document; a refusal leaves the box as it is.
    if (EditType) EditType->setCurrentIndex(0);
    return true;
}

void TFrmBillSingleStock::CollectHeader() {
    bill().CurrentStorageNo = CurrentStorageNo;
    // A reference, so the assignments below change the store's own header. Pricing, validation and
    // posting read it there and not from the controls.
    SingleStockHeader& h = bill().header;
    h.date = DateTime->date();
    h.type = EditType ? EditType->currentText() : QString();
    readCodeName(EditStorage, h.storageCode, h.storageName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.department = EditDept->text();
    h.originalNo = EditOriginal->text();
    h.remark = EditRemark->text();
}

void TFrmBillSingleStock::ShowBill() {
    TMDIBaseBill::ShowBill();
    // Comes after the base has shown the document, so that no grid colouring it applied remains
    // for the borrowing kinds.
    if (!kind_.redGrid) DBGrid1->setStyleSheet(QString());
    const SingleStockHeader h = bill().headerOf(logic().currentMaster(), logic().lineRows());
    // A document without a valid date shows the session's work day.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    // Sets the text rather than an index, so a stored type that is not in the list still appears
    // as stored.
    if (EditType) EditType->setEditText(h.type);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    EditOriginal->setText(h.originalNo);
    EditRemark->setText(h.remark);
    EditDept->setText(h.department);
    showAuditMark();
}

PrintStatement TFrmBillSingleStock::PrintMasterStatement() { return bill().printMaster(CurrentBillNo()); }

// --- pickers -----------------------------------------------------------------

void TFrmBillSingleStock::SpeedButton1Click() { pickDepartmentInto(this, EditDept); }

void TFrmBillSingleStock::SpeedButton2Click() {
    // The borrowing kinds pass null because their department edit holds the other party, which
    // choosing a clerk must not overwrite.
    pickClerkInto(this, EditClerk, kind_.clerkFillsDepartment ? EditDept : nullptr);
}

void TFrmBillSingleStock::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

// BtOrderClick ignores this result and goes by whether the dialog holds a recipe number.
bool TFrmBillSingleStock::execSelectMixBill(TFrmSelectMixBill& dialog) { return dialog.exec() == QDialog::Accepted; }

// --- lines -------------------------------------------------------------------

void TFrmBillSingleStock::FillLinePrice(DataSet& lines) { fillLinePriceBy(bill(), lines); }

void TFrmBillSingleStock::QuantitySetText(DataSet& lines, const QString& text) {
    quantitySetTextBy(bill(), lines, text);
}

bool TFrmBillSingleStock::LineFieldSetText(const QString& field, const QString& text) {
    return typeFigureBy(bill(), field, text, {.storage = true});
}

// Returning early skips the base handling of the column exit altogether, for whichever field was
// left.
void TFrmBillSingleStock::DBGrid1ColExit(const QString& field) {
    // Without a warehouse chosen only the material issue warns.
    if (!kind_.warnWithoutStorage && EditStorage->text().isEmpty()) return;
    TMDIBaseBill::DBGrid1ColExit(field);
}

// The material return looks at the line's own warehouse, the other kinds at the header's. With no
// warehouse, no goods or a failed query the caption stays empty, and the menu entry keeps its
// earlier text.
void TFrmBillSingleStock::PopupMenu4Popup() {
    const Row line = currentLineRow(logic().lines());
    QString storage;
    if (kind_.lineStorageStockPopup)
        storage = rowValue(line, QStringLiteral("StorageNo")).toString();
    else if (!EditStorage->text().isEmpty())
        storage = headerStorage().code;
    QString caption;
    guardedAction([&] { caption = bill().stockCaption(line, storage); });
    if (!caption.isEmpty()) NStock->setText(caption);
}

void TFrmBillSingleStock::BtOrderClick() {
    if (EditState != DocState::Add && EditState != DocState::Edit) {
        ShowInfoMsg(QStringLiteral("请确认在新增或修改状态才可以使用此功能!"));
        return;
    }
    TFrmSelectMixBill dialog(this);
    execSelectMixBill(dialog);
    // No recipe was chosen, so neither the lines nor the store's header are touched.
    if (dialog.MixBillNo.isEmpty()) return;
    // Must happen before recipeLines, which prices each line from the header warehouse and writes
    // that warehouse into it.
    collectHeaderInto(bill());
    DataSet& lines = logic().lines();
    guardedAction([&] {
        const QList<Row> pulled = bill().recipeLines(dialog.MixBillNo, dialog.MixProcQty, dialog.MixQty);
        // With two lines in the grid and the cursor on an empty one, the first pulled row fills
        // that line and the second becomes line three. Once a row is written the current line has
        // goods, so each later pass appends.
        for (const Row& row : pulled) {
            // An empty current line takes the first pulled line; the rest
            // are appended after the last line.
            if (lines.isEmpty() || lineEntry().currentHasGoods()) {
                lines.last();
                lineEntry().appendLine();
            }
            writeLineRow(lines, row);
            // Each row is posted before the next one is appended. If a later row fails, the rows
            // already posted stay in the grid.
            lines.post();
        }
    });
    // Stands outside the guarded part, so the totals also cover rows that were added before a
    // failure.
    refreshSums();
}

// --- the members ---------------------------------------------------------------

namespace {

// The name must be one from singleStockKinds(): an unknown name gives a null pointer, which is
// dereferenced here.
const SingleStockKind& kindOf(const char* windowClass) {
    return *singleStockKindOfWindow(QString::fromLatin1(windowClass));
}

}  // namespace

TFrmBillOtherIn::TFrmBillOtherIn(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillOtherIn"), parent) {}
TFrmBillOtherOut::TFrmBillOtherOut(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillOtherOut"), parent) {}
TFrmBillMatOut::TFrmBillMatOut(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillMatOut"), parent) {}
TFrmBillMatIn::TFrmBillMatIn(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillMatIn"), parent) {}
TFrmBillBorrIn::TFrmBillBorrIn(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillBorrIn"), parent) {}
TFrmBillBorrOut::TFrmBillBorrOut(QWidget* parent) : TFrmBillSingleStock(kindOf("TFrmBillBorrOut"), parent) {}

// Each name matches the windowClass of its kind. A further kind needs an entry in
// singleStockKinds(), a class like those above and a registration here.
void registerSingleStockWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmBillOtherIn"), [](QWidget* owner) { return new TFrmBillOtherIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillOtherOut"), [](QWidget* owner) { return new TFrmBillOtherOut(owner); });
    r.registerWindow(QStringLiteral("TFrmBillMatOut"), [](QWidget* owner) { return new TFrmBillMatOut(owner); });
    r.registerWindow(QStringLiteral("TFrmBillMatIn"), [](QWidget* owner) { return new TFrmBillMatIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillBorrIn"), [](QWidget* owner) { return new TFrmBillBorrIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillBorrOut"), [](QWidget* owner) { return new TFrmBillBorrOut(owner); });
}

}  // namespace qv
