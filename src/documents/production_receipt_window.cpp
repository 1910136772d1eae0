/*
 * Builds the header of the production receipt window and carries its values to and from the
 * ProductionReceipt that stores the bill. The constructor makes the edits, lays them out and wires
 * pickers and key order; the base window TMDIBaseBill reaches the rest through the overrides.
 * CollectHeader copies the edits into the bill's header, and ShowBill fills the same edits from
 * the stored master and line rows, so a new header field has to be added to both and to
 * ClearHeader. Typed line figures go to shared helpers together with bill(), which keeps the
 * pricing rules in the store.
 */
#include "documents/production_receipt_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "masterdata/lookup_edit_widget.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

// The widget pointers have no initial value, and placeHeader, connect and the key setup take them
// as they are at that moment. Create a new edit before the first call that uses it.
TFrmBillProdIn::TFrmBillProdIn(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillProdIn"));
    LbCaption->setText(QStringLiteral("产品入仓单"));
    DateTime = headerDateEdit(Panel2);
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditDept = headerEdit(Panel2, "EditDept");
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString());
    EditRemark = lookupEdit(Panel2, "EditRemark", QString());
    bindHeaderColumn(EditOriginal, QStringLiteral("OriginalNo"));
    bindHeaderColumn(EditDept, QStringLiteral("Department"));
    bindHeaderColumn(EditRemark, QStringLiteral("Remark"));

    placeHeader({{{QStringLiteral("日期:"), DateTime},
                  {QStringLiteral("仓  库:"), EditStorage, SpeedButton3},
                  {QStringLiteral("经办人:"), EditClerk, SpeedButton1}},
                 {{QStringLiteral("部  门:"), EditDept, SpeedButton2},
                  {QStringLiteral("票  号:"), EditOriginal},
                  {QStringLiteral("备  注:"), EditRemark}}});
    BtOrder->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });

    // The department edit has no keys of its own.
    HeaderKeys keys;
    keys.order = {DateTime, EditStorage, EditClerk, EditOriginal, EditRemark};
    // Each edit is paired with the method its button runs, so a choice made from the keyboard and
    // one made with the mouse go the same way.
    keys.pickers = {{EditClerk, [this] { SpeedButton1Click(); }}, {EditStorage, [this] { SpeedButton3Click(); }}};
    keys.lookups = {EditClerk, EditStorage};
    keys.keepDown = {EditClerk};
    keys.keepUp = {EditClerk};
    // keys is moved from here; add entries above this line.
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(true, true);
}

TFrmBillProdIn::~TFrmBillProdIn() = default;

// The same master, detail and key column names are written out in PrintMasterStatement, so a
// change here has to be made there too.
BillTables TFrmBillProdIn::DefaultTables() const {
    return {QStringLiteral("GoodsProdIn"), QStringLiteral("DetailProdIn"), QStringLiteral("BillNo")};
}

// bill() casts the store to ProductionReceipt without a check, so an object of another type made
// here would give undefined behaviour. The table names passed in are not used, because the
// constructor takes only the database.
std::unique_ptr<BillStore> TFrmBillProdIn::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<ProductionReceipt>(db);
}

void TFrmBillProdIn::InitForm() {
    ReportFile = QStringLiteral("GoodsProdIn.rmf");
    LastEntryField = QStringLiteral("Price");
    ReportClass = QStringLiteral("GoodsProdIn");
    PrintView = QStringLiteral("QueryProdin");
    TMDIBaseBill::InitForm();
    // Users who may not see costs see no amount total either.
    hideCostTotal();
}

// The date comes earlier in the key order, but ClearHeader has already filled it with the work
// day.
QWidget* TFrmBillProdIn::FirstHeaderControl() const { return EditStorage; }

void TFrmBillProdIn::ClearHeader() {
    DateTime->setDate(session().workDay());
    // Hints are reset with the texts so that nothing of the former bill stays attached to an empty
    // edit. EditDept is a plain QLineEdit without this hint and is cleared on its own.
    for (TMyEdit* e : {EditClerk, EditStorage, EditOriginal, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    EditDept->clear();
}

void TFrmBillProdIn::CollectHeader() {
    bill().CurrentStorageNo = CurrentStorageNo;
    // A reference, so the assignments land in the bill itself; whatever a field held from an
    // earlier save is overwritten.
    ProductionReceiptHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditStorage, h.storageCode, h.storageName);
    readCodeName(EditClerk, h.clerkCode, h.clerkName);
    h.department = EditDept->text();
    h.originalNo = EditOriginal->text();
    h.remark = EditRemark->text();
}

void TFrmBillProdIn::ShowBill() {
    TMDIBaseBill::ShowBill();
    const ProductionReceiptHeader h =
        ProductionReceipt::headerOf(qv::db(), logic().currentMaster(), logic().lineRows());
    // QDateEdit ignores an invalid date and would go on showing the previous bill's, so a receipt
    // without a readable date gets the work day.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    showCodeName(EditClerk, h.clerkCode, h.clerkName);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    EditOriginal->setText(h.originalNo);
    EditRemark->setText(h.remark);
    EditDept->setText(h.department);
    showAuditMark();
}

// Grouping folds the lines into one row: quantities 3 and 5 with amounts 30 and 60 print as 8 and
// 90. The inner join gives no row for a receipt without lines, while the left join keeps one whose
// clerk is not found, with an empty name. A plain column added to the select also belongs in the
// group by.
PrintStatement TFrmBillProdIn::PrintMasterStatement() {
    return {QStringLiteral(
                "select a.BillNo as 单号,a.Dates as 录单日期,c.Name as 经办人,Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,"
                "a.Operator as 操作员,a.OriginalNo as 票号,a.Department as 部门,a.Remark as 备注 "
                "from (GoodsProdIn a inner join DetailProdIn b on a.BillNo=b.BillNo) left join Operationer c on a.Clerk=c.Id "
                "where a.BillNo=:no group by a.BillNo,a.Dates,c.Name,a.Operator,a.OriginalNo,a.Department,a.Remark"),
            {{QStringLiteral("no"), CurrentBillNo()}}};
}

void TFrmBillProdIn::SpeedButton1Click() { pickClerkInto(this, EditClerk, EditDept); }

void TFrmBillProdIn::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TFrmBillProdIn::SpeedButton2Click() { pickDepartmentInto(this, EditDept); }

bool TFrmBillProdIn::LineFieldSetText(const QString& field, const QString& text) {
    return typeFigureBy(bill(), field, text, {.sums = true, .storage = true});
}

void TFrmBillProdIn::FillLinePrice(DataSet& lines) { fillLinePriceBy(bill(), lines); }

void TFrmBillProdIn::QuantitySetText(DataSet& lines, const QString& text) { quantitySetTextBy(bill(), lines, text); }

void TFrmBillProdIn::PopupMenu4Popup() {
    // Worked out anew from the current line whenever this runs. An empty caption, as for a line
    // without goods or warehouse, leaves the menu item's text as it was.
    const QString caption = bill().stockCaption(currentLineRow(logic().lines()));
    if (!caption.isEmpty()) NStock->setText(caption);
}

}  // namespace qv
