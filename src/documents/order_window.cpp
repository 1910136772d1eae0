/*
 * Runs the sales order window and the purchase order window from one class, where side_ picks the
 * captions, tables, pricing profile, report and partner pickers. The constructor builds the
 * widgets on panels the base already owns and wires them up. CollectHeader copies the edits into
 * the OrderBill's header, and ShowBill fills them again from the stored master row. Partner, clerk
 * and warehouse edits show a name while their Hint carries the code, so both must change together.
 * BtToBillClick ends the order's life on screen: it closes this window and hands the stored order
 * to a new bill.
 */
#include "documents/order_window.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "documents/bill_kinds.h"
#include "documents/price_reference.h"
#include "foundation/record_code.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/partner_card_dialog.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/supplier_card_dialog.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace qv {

// DefaultTables and CreateStore read side_, which is set only after the base constructor has
// finished, so neither can serve a call made from inside that constructor. The body uses the side
// parameter, which has the same value.
TOrderWindow::TOrderWindow(OrderBill::Side side, QWidget* parent) : TMDIBaseBill(parent), side_(side) {
    const bool sales = side == OrderBill::Side::Sales;
    setObjectName(sales ? QStringLiteral("FrmOrderOut") : QStringLiteral("FrmOrderIn"));
    LbCaption->setText(sales ? QStringLiteral("销售订单") : QStringLiteral("采购订单"));

    DateTime = headerDateEdit(Panel2);
    DateGive = headerDateEdit(Panel2, "DateGive");
    EditPartner = lookupEdit(Panel2, sales ? "EditClient" : "EditSupplier", QStringLiteral("Client"));
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOperationer = lookupEdit(Panel2, "EditOperationer", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    // Unlike its neighbours this edit holds plain text: CollectHeader takes its text as the ticket
    // number and reads no code from the Hint.
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    BtStoragePicker = pickerButton(Panel2, sales ? QStringLiteral("SpeedButton3") : QStringLiteral("SpeedButton5"));
    EditPlace = headerEdit(Panel2, "EditPlace");
    // Only the purchase order caps the delivery place, at 50 characters; the sales order keeps
    // whatever headerEdit sets.
    if (!sales) EditPlace->setMaxLength(50);
    LbNotpay = new QLabel(sales ? QStringLiteral("客户总欠收:") : QStringLiteral("供应商欠付:"), Panel2);
    EditNotpay = headerEdit(Panel2, "EditNotpay");
    // EditPartnerExit fills the balance, so the user may not type here, and without a focus policy
    // neither Tab nor a click stops on it.
    EditNotpay->setReadOnly(true);
    EditNotpay->setFocusPolicy(Qt::NoFocus);

    // The balance passes its label as a widget because LbNotpay is a member; the other entries
    // give only the label's text.
    placeHeader({{{sales ? QStringLiteral("客户编码:") : QStringLiteral("供应商编码:"), EditPartner, SpeedButton2},
                  {QStringLiteral("日期:"), DateTime},
                  {.control = EditNotpay, .label = LbNotpay}},
                 {{QStringLiteral("业务员编码:"), EditOperationer, SpeedButton1},
                  {sales ? QStringLiteral("票  号:") : QStringLiteral("票 号:"), EditOriginal},
                  {QStringLiteral("仓  库:"), EditStorage, BtStoragePicker}},
                 {{QStringLiteral("到货日期:"), DateGive},
                  {QStringLiteral("到货地点:"), EditPlace, nullptr, 3}}});

    // The advance in the footer, before the totals.
    LbPay = new QLabel(sales ? QStringLiteral("预收订金:") : QStringLiteral("预付订金:"), Panel4);
    EditPay = new QLineEdit(Panel4);
    EditPay->setObjectName(QStringLiteral("EditPay"));
    EditPay->setToolTip(sales ? QStringLiteral("请输入订金金额,切换键F8") : QStringLiteral("请输入付款金额,切换键F8"));
    BtAllPay = new QPushButton(sales ? QStringLiteral("全收(&K)") : QStringLiteral("全付(&K)"), Panel4);
    BtAllPay->setObjectName(QStringLiteral("BtAllPay"));
    BtAllPay->setToolTip(sales ? QStringLiteral("收全部款,快捷键[Alt+K]") : QStringLiteral("付全部款,快捷键[Alt+K]"));
    BtAllPay->setAutoDefault(false);
    LbAccount = new QLabel(sales ? QStringLiteral("收款帐户:") : QStringLiteral("付款帐户:"), Panel4);
    EditAccount = lookupEdit(Panel4, "EditAccount", QString());
    SpeedButton4 = pickerButton(Panel4, QStringLiteral("SpeedButton4"));
    // The index counts up from 0, so the five widgets land in list order ahead of whatever the
    // footer already holds. If Panel4 had another kind of layout they would exist but not be
    // placed.
    if (auto* footer = qobject_cast<QHBoxLayout*>(Panel4->layout())) {
        int at = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{LbPay, EditPay, BtAllPay, LbAccount,
                                                         pickerBox(Panel4, EditAccount, SpeedButton4)})
            footer->insertWidget(at++, w);
    }

    // On the tool bar, which stays usable while an order is only shown.
    BtCard = headerButton(Panel5, sales ? "BtData" : "SpeedButton3", sales ? QStringLiteral("客户(&Z)")
                                                                         : QStringLiteral("供应商(&Z)"));
    Btprice = headerButton(Panel5, "Btprice", QStringLiteral("参考价"));
    BtToBill = headerButton(Panel5, sales ? "BtToSale" : "BtToIn",
                          sales ? QStringLiteral("生成销售单(&O)") : QStringLiteral("生成进货单(&O)"));
    // Inserting at count() - 1 keeps the strip's last item last. With 4 items the buttons go in at
    // 3, 4 and 5, because the count grows with each insertion, and the old last item ends at 6.
    if (auto* strip = qobject_cast<QHBoxLayout*>(Panel5->layout()))
        for (QPushButton* b : {BtCard, Btprice, BtToBill}) strip->insertWidget(strip->count() - 1, b);
    BtOrder->hide();

    PricingSetUp pricing;
    pricing.profile = sales ? LinePricingProfile::salesOrder() : LinePricingProfile::purchaseOrder();
    // Pricing gets the edit itself rather than a code, since the partner is not chosen yet when
    // the window is built.
    pricing.partner = EditPartner;
    // A warehouse code typed into a purchase order's line is looked up; the
    // sales order's cell takes what is typed.
    pricing.storageCodeLookup = !sales;
    usePricing(pricing);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BtStoragePicker, &QToolButton::clicked, this, [this] { StoragePickerClick(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(BtAllPay, &QPushButton::clicked, this, [this] { BtAllPayClick(); });
    connect(BtCard, &QPushButton::clicked, this, [this] { BtCardClick(); });
    connect(Btprice, &QPushButton::clicked, this, [this] { BtpriceClick(); });
    connect(BtToBill, &QPushButton::clicked, this, [this] { BtToBillClick(); });
    connect(EditPartner, &TMyEdit::exited, this, [this] { EditPartnerExit(); });
    // Qt emits editingFinished on Enter as well as on loss of focus, so the account is checked in
    // both cases. Text set by the program does not emit it.
    connect(EditAccount, &QLineEdit::editingFinished, this, [this] { EditAccountExit(); });

    HeaderKeys keys;
    // The key order differs from the layout: the document date stands in the first row on screen
    // but comes after the warehouse here. EditAccount is in the footer, so it has a picker key but
    // no place in this order.
    keys.order = {EditPartner, EditOperationer, EditOriginal, EditStorage, DateTime, DateGive, EditPlace};
    keys.pickers = {{EditPartner, [this] { SpeedButton2Click(); }},
                    {EditOperationer, [this] { SpeedButton1Click(); }},
                    {EditStorage, [this] { StoragePickerClick(); }},
                    {EditAccount, [this] { SpeedButton4Click(); }}};
    keys.lookups = {EditStorage};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    // The F8 branch of eventFilter depends on seeing the grid's key presses.
    DBGrid1->installEventFilter(this);
}

TOrderWindow::~TOrderWindow() = default;

BillTables TOrderWindow::DefaultTables() const {
    // Master table, line table and key column, in that order. PrintMasterStatement joins the two
    // tables on BillNo, so its SQL must change if the key does.
    if (side_ == OrderBill::Side::Sales)
        return {QStringLiteral("GoodsOutOrder"), QStringLiteral("DetailOutOrder"), QStringLiteral("BillNo")};
    return {QStringLiteral("GoodsInOrder"), QStringLiteral("DetailInOrder"), QStringLiteral("BillNo")};
}

// order() casts the store to OrderBill without a check, so this must go on returning an OrderBill
// or a class derived from it. The tables argument is ignored because the side is passed instead.
std::unique_ptr<BillStore> TOrderWindow::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<OrderBill>(db, side_);
}

// The report, print view and last entry field are assigned before the base InitForm is called, so
// they are in place while it runs.
void TOrderWindow::InitForm() {
    const bool sales = side_ == OrderBill::Side::Sales;
    ReportFile = sales ? QStringLiteral("GoodsOutOrder.rmf") : QStringLiteral("GoodsInOrder.rmf");
    ReportClass = sales ? QStringLiteral("GoodsOutOrder") : QStringLiteral("GoodsInOrder");
    LastEntryField = QStringLiteral("TaxRate");
    PrintView = sales ? QStringLiteral("QueryOutOrder") : QStringLiteral("QueryInOrder");
    TMDIBaseBill::InitForm();
}

// --- header -----------------------------------------------------------------

QWidget* TOrderWindow::FirstHeaderControl() const { return EditPartner; }

// Dates start from the session's work day, not the computer's clock, so a new order falls on the
// day the user is working in.
void TOrderWindow::ClearHeader() {
    DateTime->setDate(session().workDay());
    DateGive->setDate(session().workDay());
    // Text and Hint are emptied together. A leftover Hint would let CollectHeader save, and
    // FillLinePrice price by, the previous order's codes behind a blank edit.
    for (TMyEdit* e : {EditPartner, EditOriginal, EditOperationer, EditStorage, EditAccount}) {
        e->clear();
        e->setHint(QString());
    }
    EditPlace->clear();
    EditPay->clear();
    EditNotpay->clear();
    EditAccount->setEnabled(true);
    SpeedButton4->setEnabled(true);
}

// The counterpart of ShowBill: a header field added to one needs its line in the other, or it is
// lost on saving or on display. The advance is passed on as typed, with no conversion to a number
// here.
void TOrderWindow::CollectHeader() {
    OrderHeader& h = order().header;
    h.date = DateTime->date();
    readCodeName(EditPartner, h.partnerCode, h.partnerName);
    readCodeName(EditOperationer, h.clerkCode, h.clerkName);
    // Only the warehouse code is collected; ShowBill looks the name up again from Storage.
    h.storageCode = EditStorage->Hint();
    h.originalNo = EditOriginal->text();
    h.giveDate = DateGive->date();
    h.givePlace = EditPlace->text();
    h.advanceText = EditPay->text();
    h.accountNo = EditAccount->text();
}

void TOrderWindow::ShowBill() {
    TMDIBaseBill::ShowBill();
    // The header is rebuilt from the master row and the lines into a local copy, so showing an
    // order does not itself overwrite order().header.
    const OrderHeader h = order().headerOf(logic().currentMaster(), logic().lineRows());
    // QDateEdit ignores an invalid date, so without the work day as a fallback the edit would keep
    // showing the date of the order shown before.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    DateGive->setDate(h.giveDate.isValid() ? h.giveDate : session().workDay());
    EditOriginal->setText(h.originalNo);
    EditPlace->setText(h.givePlace);
    showCodeName(EditPartner, h.partnerCode, h.partnerName);
    showCodeName(EditOperationer, h.clerkCode, h.clerkName);
    EditAccount->setText(h.accountNo);
    EditPay->setText(h.advanceText);
    EditStorage->setHint(h.storageCode);
    EditStorage->setText(db().scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = :i"),
                                     {{QStringLiteral("i"), h.storageCode}})
                             .toString());
    showAuditMark();
}

// Yields one row per order, with quantity and amount summed over its lines, so every plain column
// selected must also stand in the group by. The inner join means an order without lines prints no
// row, while the left joins keep an order whose clerk or partner is not found.
PrintStatement TOrderWindow::PrintMasterStatement() {
    const bool sales = side_ == OrderBill::Side::Sales;
    // Captions, table names and the partner column cannot be bound as SQL values and are filled in
    // through arg(); the order number is bound as :no. Partner names come from Client on both
    // sides.
    const QString sql =
        QStringLiteral("select a.BillNo as 单号,a.Dates as 录单日期,d.Name as %1,c.Name as 业务员,a.OriginalNo as 票号,"
                       "a.PaySum as %2,a.AccountNo as %3,Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,"
                       "a.Operator as 操作员,a.GiveDate as 到货日期,a.GivePlace as 到货地点 "
                       "from ((%4 a inner join %5 b on a.BillNo=b.BillNo) "
                       "left join Operationer c on a.Operationer=c.Id) left join Client d on a.%6=d.Id "
                       "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.PaySum,a.AccountNo,"
                       "a.Operator,a.GiveDate,a.GivePlace")
            .arg(sales ? QStringLiteral("客户") : QStringLiteral("供应商"),
                 sales ? QStringLiteral("收款额") : QStringLiteral("付款额"),
                 sales ? QStringLiteral("收款帐号") : QStringLiteral("付款帐号"), MasterTable(), DetailTable(),
                 order().partnerField());
    return {sql, {{QStringLiteral("no"), CurrentBillNo()}}};
}

// The price is worked out on a copy of the current line, for the partner code in the Hint, and
// reaches the grid only through writeLineRow.
void TOrderWindow::FillLinePrice(DataSet& lines) {
    Row row = currentLineRow(lines);
    order().fillLinePrice(row, EditPartner->Hint());
    writeLineRow(lines, row);
}

// --- states -----------------------------------------------------------------

bool TOrderWindow::BtAddClick() { return TMDIBaseBill::BtAddClick(); }

bool TOrderWindow::BtEditClick() { return TMDIBaseBill::BtEditClick(); }

// --- pickers, keys and buttons ----------------------------------------------

void TOrderWindow::SpeedButton2Click() {
    if (side_ == OrderBill::Side::Sales)
        pickClientInto(this, EditPartner);
    else
        pickSupplierInto(this, EditPartner);
}

void TOrderWindow::SpeedButton1Click() {
    // The order has no department edit; the clerk's department is not kept.
    QLineEdit unused;
    pickClerkInto(this, EditOperationer, &unused);
}

void TOrderWindow::StoragePickerClick() {
    pickHeaderStorage(EditStorage);
}

// FindCode carries the typed text in and the chosen code out. Cancelling returns an empty string,
// which SpeedButton4Click takes as leaving the edit alone.
QString TOrderWindow::pickAccount(const QString& typed) {
    TFrmFindAccount picker(this);
    picker.FindCode = typed;
    if (picker.exec() != QDialog::Accepted) return {};
    return picker.FindCode;
}

void TOrderWindow::SpeedButton4Click() {
    if (const QString code = pickAccount(EditAccount->text()); !code.isEmpty()) EditAccount->setText(code);
    // Focus goes back to the edit even after a cancel, so leaving it later runs EditAccountExit on
    // a picked code as on a typed one.
    EditAccount->setFocus();
}

// An empty account is accepted as it is. Otherwise the edit ends up with the code exactly as
// stored, or blank when there is no match; if the lookup answers "A01" for a typed "a01", the edit
// changes to "A01".
void TOrderWindow::EditAccountExit() {
    const QString code = EditAccount->text();
    if (code.isEmpty()) return;
    // Found by its folded form, in either stored form (FoldCode).
    const QString stored = storedCodeOf(db(), QStringLiteral("AccountSet"), code);
    if (stored.isEmpty())
        EditAccount->clear();
    else if (stored != code)
        EditAccount->setText(stored);
}

// A null balance would convert to 0, so it is shown as blank instead; that keeps a partner with no
// known balance apart from one who owes nothing.
void TOrderWindow::EditPartnerExit() {
    const QVariant owed = order().partnerBalance(EditPartner->Hint(), EditPartner->text());
    EditNotpay->setText(owed.isNull() || !owed.isValid() ? QString() : formatNumber(owed.toDouble()));
}

// The order of steps matters: moving focus closes an open cell editor, post() stores the line
// being edited, and refreshSums then counts it. Copying Edit2 earlier would give a total without
// the last change.
void TOrderWindow::BtAllPayClick() {
    EditPay->setFocus();
    DataSet& lines = logic().lines();
    if (lines.isActive() && lines.isEditing()) lines.post();
    refreshSums();
    EditPay->setText(Edit2->text());
}

void TOrderWindow::BtpriceClick() {
    chooseReferencePrice(side_ == OrderBill::Side::Sales ? PriceReference::SalesSide : PriceReference::PurchaseSide,
                         false);
}

void TOrderWindow::BtCardClick() {
    if (side_ == OrderBill::Side::Sales)
        ShowClientDetail(this, EditPartner->text(), EditPartner->Hint());
    else
        ShowSupplierDetail(this, EditPartner->text(), EditPartner->Hint());
}

// When the advance is disabled or hidden, F8 falls through to the base like other keys. Returning
// true keeps a handled F8 from reaching the grid as well.
bool TOrderWindow::eventFilter(QObject* watched, QEvent* event) {
    // F8 from the lines goes to the advance.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8 && EditPay->isEnabled() && EditPay->isVisibleTo(this)) {
        EditPay->setFocus();
        return true;
    }
    return TMDIBaseBill::eventFilter(watched, event);
}

// Returns null when the bill window may not be opened or when the opened child is not a
// TMDIBaseBill, so callers must test the result.
TMDIBaseBill* TOrderWindow::openBillWindow(const QString& windowClass) {
    if (!CanOpenBillWindow(windowClass)) return nullptr;
    return qobject_cast<TMDIBaseBill*>(FrmMain()->OpenMdiChild(windowClass));
}

void TOrderWindow::BtToBillClick() {
    const bool sales = side_ == OrderBill::Side::Sales;
    // The right to add a bill is checked before anything else, so a user without it keeps the
    // order open.
    if (!CheckRight(sales ? QStringLiteral("FrmBillOut") : QStringLiteral("FrmBillIn"), QStringLiteral("RAdd"), true))
        return;
    const QString no = EditNo->text();
    if (no.isEmpty() || no == kNewBillNo) {
        showPlainMessage(QStringLiteral("单号不存在,请先保存!"));
        return;
    }
    const OrderBill::Side side = side_;
    // The order window closes as the user closes it: unsaved changes are
    // asked about, and No keeps it open and converts nothing.
    QPointer<TOrderWindow> self(this);
    closeForm();
    // The pointer turns null if closing deleted the window, and a closed window may also just be
    // hidden. Only one that is still visible means the user chose to stay.
    if (self && self->isVisible()) return;
    TMDIBaseBill* bill = openBillWindow(sales ? QStringLiteral("TFrmBillOut") : QStringLiteral("TFrmBillIn"));
    // If the bill window does not open or refuses a new bill, nothing is taken over and the order
    // window stays closed.
    if (!bill || !bill->BtAddClick()) return;
    // The stored order, read after the bill window's pending save.
    OrderBill reader(db(), side);
    bill->takeOrder(reader.forBill(no));
}

}  // namespace qv
