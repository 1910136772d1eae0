/*
 * Builds the window that the purchase return and the sales return share, out of a Side
 * description, and carries the header between its edits and the ReturnBill. CollectHeader copies
 * the edits into the bill's header before it is used, and ShowBill goes the other way through
 * headerOf. BtOrderClick fills number, partner, warehouse and lines from a stored bill chosen in a
 * dialog. A picked record's code sits in the edit's Hint beside the visible name, and
 * CurrentStorageNo has to follow the warehouse edit.
 */
#include "documents/return_bill_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "documents/return_source_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"

namespace qv {

// The side is copied into side_, since DefaultTables and InitForm read it long after the caller's
// object may be gone. The controls are created first, because the layout, the pricing and the key
// set-up below take their pointers. The virtual pickers are reached only from lambdas that run on
// a click or a key, when the derived window is complete.
TReturnBillWindow::TReturnBillWindow(const Side& side, QWidget* parent) : TMDIBaseBill(parent), side_(side) {
    setObjectName(QString::fromLatin1(side.objectName));
    LbCaption->setText(side.caption);

    DateTime = headerDateEdit(Panel2);
    // Suppliers and clients both use the "Client" lookup; side.partnerFlag tells them apart when
    // the partner is accepted.
    EditPartner = lookupEdit(Panel2, side.partnerEdit, QStringLiteral("Client"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOperationer = lookupEdit(Panel2, "EditOperationer", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditDept = headerEdit(Panel2, "EditDept");
    BtDeptPicker = pickerButton(Panel2, QString::fromLatin1(side.deptButton));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    // A whole bill number ("JH…" / "XS…" and 11 characters) fits.
    EditSourceNo = new QLineEdit(Panel2);
    EditSourceNo->setObjectName(QString::fromLatin1(side.sourceEdit));
    EditSourceNo->setMaxLength(20);
    CmbPiao = new QComboBox(Panel2);
    CmbPiao->setObjectName(QStringLiteral("CmbPiao"));
    CmbPiao->setEditable(true);
    CmbPiao->addItems({QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("增值税发票")});
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);
    BtData = headerButton(Panel2, "BtData", side.dataCaption, side.dataHint);
    BtOrder->setText(side.orderCaption);
    // The partner's card serves a shown return too.
    keepUsableInBrowse({BtData});

    placeHeader({{{side.partnerLabel, EditPartner, SpeedButton2},
                  {QStringLiteral("日期:"), DateTime},
                  {side.ticketLabel, EditOriginal},
                  {QString(), BtData}},
                 {{side.storageLabel, EditStorage, SpeedButton3},
                  {QStringLiteral("业务员:"), EditOperationer, SpeedButton1},
                  {QStringLiteral("开票类型:"), CmbPiao}},
                 {{QStringLiteral("部门:"), EditDept, BtDeptPicker},
                  {side.sourceLabel, EditSourceNo},
                  {QStringLiteral("备  注:"), EditRemark}}});

    PricingSetUp pricing;
    pricing.profile = side.profile;
    pricing.partner = EditPartner;
    pricing.storageCodeLookup = side.warehouseCell;
    usePricing(pricing);
    if (!side.quantityExitTable.isEmpty()) warnStockOnQuantityExit(side.quantityExitTable);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(BtDeptPicker, &QToolButton::clicked, this, [this] { DeptPickerClick(); });
    connect(BtOrder, &QPushButton::clicked, this, [this] { BtOrderClick(); });
    connect(BtData, &QPushButton::clicked, this, [this] { BtDataClick(); });

    HeaderKeys keys;
    keys.order = {EditPartner, DateTime, EditOriginal, EditStorage, EditOperationer,
                  CmbPiao,     EditDept, EditSourceNo, EditRemark};
    // The keyboard pickers call the same handlers as the buttons, so a change to one way of
    // picking holds for both.
    keys.pickers = {{EditPartner, [this] { SpeedButton2Click(); }},
                    {EditOperationer, [this] { SpeedButton1Click(); }},
                    {EditStorage, [this] { SpeedButton3Click(); }}};
    keys.lookups = {EditPartner, EditOperationer, EditStorage};
    // Copied by value for the lambda below: `side` is a reference parameter and may not outlive
    // the constructor.
    const QString flag = side.partnerFlag;
    keys.accepts = {{EditPartner, [this, flag] { return acceptPartner(EditPartner, flag); }}};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(true, true);
}

TReturnBillWindow::~TReturnBillWindow() = default;

BillTables TReturnBillWindow::DefaultTables() const {
    return {side_.masterTable, side_.detailTable, QStringLiteral("BillNo")};
}

// The side's names are set before the base set-up runs, so that it finds them in place. A
// reportName of "GoodsInT" gives the report file "GoodsInT.rmf".
void TReturnBillWindow::InitForm() {
    ReportFile = side_.reportName + QStringLiteral(".rmf");
    LastEntryField = QStringLiteral("TaxRate");
    ReportClass = side_.reportName;
    PrintView = side_.printView;
    TMDIBaseBill::InitForm();
}

// --- header -----------------------------------------------------------------

QWidget* TReturnBillWindow::FirstHeaderControl() const { return EditPartner; }

// A new bill is dated on the session's business day, which need not be today's date. The hints are
// cleared with the texts: a code left in a Hint would be collected for the next bill although the
// edit looks empty.
void TReturnBillWindow::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditPartner, EditOriginal, EditOperationer, EditStorage, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    // Index and text are reset separately, because the editable box can hold typed text that
    // matches none of its items.
    CmbPiao->setCurrentIndex(-1);
    CmbPiao->setEditText(QString());
    EditSourceNo->clear();
    EditDept->clear();
}

// The returned bill's number goes over as typed; ReturnBill::sourceNumber gives the trimmed,
// upper-case form used for storing and matching.
void TReturnBillWindow::CollectHeader() {
    bill().CurrentStorageNo = CurrentStorageNo;
    ReturnBillHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditPartner, h.partnerCode, h.partnerName);
    // Without a picked warehouse the window's current one stands in: an empty Hint with
    // CurrentStorageNo "02" gives the code "02", while the name stays whatever the edit shows.
    h.storageCode = EditStorage->Hint().isEmpty() ? CurrentStorageNo : EditStorage->Hint();
    h.storageName = EditStorage->text();
    readCodeName(EditOperationer, h.clerkCode, h.clerkName);
    h.originalNo = EditOriginal->text();
    h.sourceBillNo = EditSourceNo->text();
    h.invoiceType = CmbPiao->currentText();
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

// The base shows the bill first, then the header is worked out from the current master and the
// lines. The lines are needed because the return's warehouse is taken from the first of them.
void TReturnBillWindow::ShowBill() {
    TMDIBaseBill::ShowBill();
    const ReturnBillHeader h = bill().headerOf(logic().currentMaster(), logic().lineRows());
    // A missing or unreadable stored date falls back to the business day, as in ClearHeader.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    showCodeName(EditPartner, h.partnerCode, h.partnerName);
    showCodeName(EditOperationer, h.clerkCode, h.clerkName);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    EditSourceNo->setText(h.sourceBillNo);
    // The text is set instead of an item being chosen, since a stored invoice type may be free
    // text outside the three listed.
    CmbPiao->setEditText(h.invoiceType);
    EditDept->setText(h.department);
    EditRemark->setText(h.remark);
    showAuditMark();
}

// --- pickers and buttons ----------------------------------------------------

void TReturnBillWindow::SpeedButton2Click() { pickPartner(); }

void TReturnBillWindow::SpeedButton1Click() { pickClerkInto(this, EditOperationer, EditDept); }

void TReturnBillWindow::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TReturnBillWindow::DeptPickerClick() { pickDepartmentInto(this, EditDept); }

void TReturnBillWindow::BtDataClick() { showPartnerCard(); }

void TReturnBillWindow::execSourceDialog(TFrmFindReturnBill& dialog) { dialog.exec(); }

// Works only while a return is being added or edited. The warehouse is taken over before the lines
// are replaced, so CurrentStorageNo already names the chosen bill's warehouse when they come in.
void TReturnBillWindow::BtOrderClick() {
    if (EditState != DocState::Add && EditState != DocState::Edit) return;
    EditSourceNo->setFocus();
    std::unique_ptr<TFrmFindReturnBill> dlg = createSourceDialog();
    // Has to happen before the dialog opens: its InitForm limits the first search to exactly this
    // partner when ObjCode is filled.
    if (passesPartnerToChooser()) {
        dlg->ObjCode = EditPartner->Hint();
        dlg->ObjName = EditPartner->text();
    }
    execSourceDialog(*dlg);
    // An empty number stands for a cancelled dialog and for OK without a bill alike; header and
    // lines then stay as they were.
    if (dlg->SelBillNo.isEmpty()) {
        EditSourceNo->setFocus();
        return;
    }
    EditSourceNo->setText(dlg->SelBillNo);
    // The partner becomes the chosen bill's, even if another one stood in the header.
    showCodeName(EditPartner, dlg->ObjCode, dlg->ObjName);
    takeSourceStorage(dlg->AdoqFindDlt);

    // The lines start again from what is stored (nothing for a new return),
    // then the ticked lines follow, each keeping its bill's warehouse.
    QList<Row> taken;
    // Quantity is the number as changed in the chooser. Sums is not copied, because it belongs to
    // the full line: 10 pieces at 5 make 50, which no longer fits once the quantity is cut to 4.
    const QStringList copied{QStringLiteral("GoodsId"), QStringLiteral("GoodsName"), QStringLiteral("Unit"),
                             QStringLiteral("Standard"), QStringLiteral("Model"),  QStringLiteral("StorageNo"),
                             QStringLiteral("Quantity"), QStringLiteral("Price"),  QStringLiteral("Rebate"),
                             QStringLiteral("TaxRate"),  QStringLiteral("Factory"), QStringLiteral("Brand")};
    for (const Row& source : dlg->AdoqFindDlt) {
        if (!source.value(QStringLiteral("IsSelect")).toBool()) continue;
        Row line;
        for (const QString& f : copied) line.insert(f, source.value(f));
        taken.append(line);
    }
    replaceUnsavedLines(taken);
    EditSourceNo->setFocus();
}

void TReturnBillWindow::takeSourceStorage(const QList<Row>& sourceLines) {
    // The goods go back from where the bill put them: its first ticked line's
    // warehouse (its first line's when none is ticked) becomes the return's,
    // so the stock shown and checked while the lines are edited is that one.
    const Row* from = nullptr;
    // Lines without a warehouse are passed over. With the warehouses "", "01" unticked and "02"
    // ticked the result is "02"; with no tick at all it is "01". The pointer refers into
    // sourceLines and is used only while that list exists.
    for (const Row& source : sourceLines) {
        if (rowValue(source, QStringLiteral("StorageNo")).toString().isEmpty()) continue;
        if (!from) from = &source;
        if (rowValue(source, QStringLiteral("IsSelect")).toBool()) {
            from = &source;
            break;
        }
    }
    // No line names a warehouse, so the return keeps its own.
    if (!from) return;
    showCodeName(EditStorage, rowValue(*from, QStringLiteral("StorageNo")).toString(),
                 rowValue(*from, QStringLiteral("StorageName")).toString());
    // Read back from the edit, where CollectHeader also looks first, so the window and the saved
    // header use the same code.
    CurrentStorageNo = EditStorage->Hint();
}

}  // namespace qv
