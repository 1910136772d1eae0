/*
 * Builds the purchase receipt window's header and carries its values to and from the
 * PurchaseReceipt that validates and posts the bill. The constructor creates the edits, then lays
 * them out, hands supplier and discount to the line pricing and sets up keys and pickers. ShowBill
 * fills the edits from the stored rows, takeOrderHeader fills part of them from a purchase order,
 * and CollectHeader reads them back into the bill's header. Pickers and orders change only the
 * edits, so nothing reaches the bill before CollectHeader runs.
 */
#include "documents/purchase_receipt_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "documents/price_reference_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/supplier_card_dialog.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "shell/footer_sums.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

// The order of the blocks matters: layout, pricing, connections and keys all take the widget
// pointers as they stand, so each edit has to exist before the first of them uses it.
TFrmBillIn::TFrmBillIn(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillIn"));
    LbCaption->setText(QStringLiteral("采购入仓单"));

    DateTime = headerDateEdit(Panel2);
    EditSupplier = lookupEdit(Panel2, "EditSupplier", QStringLiteral("Client"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOperationer = lookupEdit(Panel2, "EditOperationer", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    CmbPiao = new QComboBox(Panel2);
    CmbPiao->setObjectName(QStringLiteral("CmbPiao"));
    // Editable, so the type is free text and need not be one of the entries; CollectHeader and
    // ShowBill therefore work with the text, not the index.
    CmbPiao->setEditable(true);
    // The third entry comes from the store's constant because the invoice type decides at posting
    // whether tax is part of the cost. A differently spelled entry here could be costed as an
    // ordinary invoice.
    CmbPiao->addItems({QStringLiteral("发票"), QStringLiteral("收据"), PurchaseReceipt::kVatInvoice});
    EditZhe = headerEdit(Panel2, "EditZhe");
    EditZhe->setToolTip(QStringLiteral("请输入整单折扣"));
    EditDept = headerEdit(Panel2, "EditDept");
    SpeedButton6 = pickerButton(Panel2, QStringLiteral("SpeedButton6"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString());
    // The ticket number takes 15 characters here, fewer than its column.
    bindHeaderColumn(EditOriginal, QStringLiteral("OriginalNo"));
    bindHeaderColumn(EditDept, QStringLiteral("Department"));
    bindHeaderColumn(EditRemark, QStringLiteral("Remark"));
    Btprice = headerButton(Panel2, "Btprice", QStringLiteral("参考价"));
    BtData = headerButton(Panel2, "BtData", QStringLiteral("供应商(&Z)"), QStringLiteral("查看供应商资料"));

    // A row a line; the buttons stand in the seventh column.
    placeHeader({
        {{QStringLiteral("供应商:"), EditSupplier, SpeedButton2}, {QStringLiteral("日期:"), DateTime}, {QStringLiteral("票  号:"), EditOriginal}, {{}, Btprice}},
        {{QStringLiteral("仓  库:"), EditStorage, SpeedButton3}, {QStringLiteral("业务员:"), EditOperationer, SpeedButton1}, {QStringLiteral("开票类型:"), CmbPiao}, {{}, BtData}},
        {{QStringLiteral("部门:"), EditDept, SpeedButton6}, {.caption = QStringLiteral("整单折扣:"), .layout = withSign(Panel2, EditZhe, QStringLiteral("%"))}, {QStringLiteral("备  注:"), EditRemark}},
    });

    // The supplier and whole-bill discount edits are passed as widgets, not as values, so this has
    // to follow their creation.
    usePricing({LinePricingProfile::purchaseReceipt(), EditSupplier, EditZhe});
    // No order is picked from inside this window.
    BtOrder->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(Btprice, &QPushButton::clicked, this, [this] { BtpriceClick(); });
    connect(BtData, &QPushButton::clicked, this, [this] { BtDataClick(); });

    HeaderKeys keys;
    // Follows the layout above row by row, without the buttons; an edit moved in placeHeader
    // should move here as well.
    keys.order = {EditSupplier, DateTime, EditOriginal, EditStorage, EditOperationer,
                   CmbPiao,      EditDept, EditZhe,      EditRemark};
    // The department has a picker button but no entry here, so its picker is opened only through
    // SpeedButton6.
    keys.pickers = {{EditSupplier, [this] { SpeedButton2Click(); }},
                     {EditOperationer, [this] { SpeedButton1Click(); }},
                     {EditStorage, [this] { SpeedButton3Click(); }}};
    keys.lookups = {EditSupplier, EditOperationer, EditStorage};
    keys.keepDown = {EditOperationer};
    keys.keepUp = {EditOperationer};
    // Only partners marked as suppliers are taken; another partner's code or
    // name opens the supplier picker with the text.
    keys.accepts = {{EditSupplier, [this] { return acceptPartner(EditSupplier, QStringLiteral("IsSupplier")); }}};
    // keys is moved from here; later additions to it would not reach the window.
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(true, true);
}

TFrmBillIn::~TFrmBillIn() = default;

// PurchaseReceipt's constructor writes out the same three names, since CreateStore passes no
// tables on, and PrintMasterStatement names the tables once more. All three places have to agree.
BillTables TFrmBillIn::DefaultTables() const {
    return {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn"), QStringLiteral("BillNo")};
}

// CollectHeader fills a PurchaseReceiptHeader through bill(), so the store made here has to be a
// PurchaseReceipt.
std::unique_ptr<BillStore> TFrmBillIn::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<PurchaseReceipt>(db);
}

// The report, print view and last entry column are assigned before the base InitForm runs; put
// further settings of this kind above that call.
void TFrmBillIn::InitForm() {
    ReportFile = QStringLiteral("GoodsIn.rmf");
    LastEntryField = QStringLiteral("TaxRate");
    ReportClass = QStringLiteral("GoodsIn");
    PrintView = QStringLiteral("QueryInDlt");
    TMDIBaseBill::InitForm();
}

// --- header -----------------------------------------------------------------

QWidget* TFrmBillIn::FirstHeaderControl() const { return EditSupplier; }

// Has to cover each edit that CollectHeader reads, or a new receipt would start with a value of
// the one shown before.
void TFrmBillIn::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditSupplier, EditOriginal, EditOperationer, EditStorage, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    // The index covers a type chosen from the list and the edit text one that was typed; both are
    // reset so that neither carries over.
    CmbPiao->setCurrentIndex(-1);
    CmbPiao->setEditText(QString());
    EditZhe->clear();
    EditDept->clear();
}

void TFrmBillIn::CollectHeader() {
    // The window's current warehouse travels separately from header.storageCode, which is read
    // from the edit below.
    bill().CurrentStorageNo = CurrentStorageNo;
    PurchaseReceiptHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditSupplier, h.supplierCode, h.supplierName);
    readCodeName(EditStorage, h.storageCode, h.storageName);
    readCodeName(EditOperationer, h.clerkCode, h.clerkName);
    h.originalNo = EditOriginal->text();
    h.invoiceType = CmbPiao->currentText();
    // Text that gives no number is kept as an invalid QVariant, not as 0, so "no discount entered"
    // stays distinct from a typed 0. A typed 95 is held as 95 and shown as 95 again; an invalid
    // value shows as an empty edit.
    const auto zhe = typedNumber(EditZhe->text());
    h.wholeBillDiscount = zhe ? *zhe : QVariant();
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

// The base call comes first, and the header is then worked out from the current master and line
// rows. headerOf is static and returns a copy, so bill().header is not changed here. The warehouse
// comes from the first line, so a receipt whose lines lie in several warehouses shows only that
// one.
void TFrmBillIn::ShowBill() {
    TMDIBaseBill::ShowBill();
    const PurchaseReceiptHeader h = PurchaseReceipt::headerOf(qv::db(), logic().currentMaster(), logic().lineRows());
    // An invalid date would be ignored by QDateEdit and leave the previous receipt's date in
    // place, hence the work day.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    showCodeName(EditSupplier, h.supplierCode, h.supplierName);
    showCodeName(EditOperationer, h.clerkCode, h.clerkName);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    // Set as text so that a stored type missing from the list still shows as it was saved.
    CmbPiao->setEditText(h.invoiceType);
    EditZhe->setText(h.wholeBillDiscount.isValid() ? h.wholeBillDiscount.toString() : QString());
    EditDept->setText(h.department);
    EditRemark->setText(h.remark);
    showAuditMark();
}

// One row per receipt, with the lines summed: quantities 2 and 4 with amounts 20 and 50 print as 6
// and 70. A receipt without lines gives no row because of the inner join; an unknown clerk or
// supplier only leaves its own columns empty. Supplier phone and address are read from Client at
// printing time, so a reprint shows the present ones. A plain column added to the select must be
// added to the group by.
PrintStatement TFrmBillIn::PrintMasterStatement() {
    return {QStringLiteral(
                "select a.BillNo as 单号,a.Dates as 录单日期,d.Name as 供应商,c.Name as 业务员,a.OriginalNo as 票号,"
                "Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,d.Tel as 电话,d.Addr as 地址,"
                "a.Department as 部门,a.Remark as 备注 from ((GoodsIn a inner join DetailGsIn b on a.BillNo=b.BillNo) "
                "left join Operationer c on a.Operationer=c.Id) left join Client d on a.Supplier=d.Id "
                "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.Operator,d.Tel,d.Addr,"
                "a.Department,a.Remark"),
            {{QStringLiteral("no"), CurrentBillNo()}}};
}

// Date, invoice type and whole-bill discount are not taken from the order and keep what the window
// holds. The other header edits are overwritten, even where the order's value is empty.
void TFrmBillIn::takeOrderHeader(const OrderForBill& o) {
    EditOriginal->setText(o.originalNo);
    showCodeName(EditSupplier, o.partnerCode, o.partnerName);
    showCodeName(EditOperationer, o.clerkCode, o.clerkName);
    EditDept->setText(o.department);
    EditRemark->setText(o.remark);
    showCodeName(EditStorage, o.storageCode, o.storageName);
}

// --- pickers ----------------------------------------------------------------

void TFrmBillIn::SpeedButton2Click() { pickSupplierInto(this, EditSupplier); }

void TFrmBillIn::SpeedButton1Click() { pickClerkInto(this, EditOperationer, EditDept); }

void TFrmBillIn::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

// The department has no code: CollectHeader saves the edit's text as it stands, so a typed name
// serves as well as a picked one.
void TFrmBillIn::SpeedButton6Click() { pickDepartmentInto(this, EditDept); }

void TFrmBillIn::BtDataClick() {
    // The card of the supplier typed or chosen; empty when none matches.
    ShowSupplierDetail(this, EditSupplier->text(), EditSupplier->Hint());
}

void TFrmBillIn::BtpriceClick() { chooseReferencePrice(PriceReference::PurchaseSide, true); }

}  // namespace qv
