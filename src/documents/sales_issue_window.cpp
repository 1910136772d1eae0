/*
 * Builds the sales issue form on TMDIBaseBill and moves the header between its edits and the
 * SalesIssue store. CollectHeader copies the edits into bill().header, and ShowBill fills them
 * from the stored master and lines. takeOrderHeader fills the same edits from an order and
 * remembers the order's client, which EditClientExit consults before it replaces the delivery
 * address. ClearHeader and ShowBill drop that memory, so it does not pass from one bill to the
 * next.
 */
#include "documents/sales_issue_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "documents/price_reference.h"
#include "documents/recipe_choice.h"
#include "documents/recipe_chooser_dialog.h"
#include "foundation/messages.h"
#include "documents/sales_history_link.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "masterdata/lookup_edit_widget.h"

namespace qv {

// The controls are created before placeHeader, usePricing and setHeaderKeys, which take their
// pointers by value; a control created after such a call would reach it as an unset pointer.
TFrmBillOut::TFrmBillOut(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillOut"));
    LbCaption->setText(QStringLiteral("销售出仓单"));

    DateTime = headerDateEdit(Panel2);
    EditClient = lookupEdit(Panel2, "EditClient", QStringLiteral("Client"));
    // The button numbers do not follow the layout: 2 picks the client, 1 the clerk, 3 the
    // warehouse and 5 the department, while 4 opens the sales history.
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditOperationer = lookupEdit(Panel2, "EditOperationer", QStringLiteral("Operationer"));
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    EditDept = headerEdit(Panel2, "EditDept");
    SpeedButton5 = pickerButton(Panel2, QStringLiteral("SpeedButton5"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditStorage = lookupEdit(Panel2, "EditStorage", QStringLiteral("Storage"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditDeliAddr = headerEdit(Panel2, "EditDeliAddr", 200);
    CmbPiao = new QComboBox(Panel2);
    CmbPiao->setObjectName(QStringLiteral("CmbPiao"));
    // Editable, so the invoice type may be text outside the three items. That is why the header is
    // collected from the text and not from the index.
    CmbPiao->setEditable(true);
    CmbPiao->addItems({QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("增值税发票")});
    EditZhe = headerEdit(Panel2, "EditZhe");
    EditZhe->setToolTip(QStringLiteral("请输入整单折扣"));
    EditRemark = lookupEdit(Panel2, "EditRemark", QString(), 200);
    Btprice = headerButton(Panel2, "Btprice", QStringLiteral("参考价"));
    SpeedButton4 = headerButton(Panel2, "SpeedButton4", QStringLiteral("查销售历史(&Z)"), QStringLiteral("查看商品销售历史情况"));
    BtGetProc = headerButton(Panel2, "BtGetProc", QStringLiteral("调配料单(&L)"), QStringLiteral("查看单据收款,快捷键[Alt+L]"));

    // A row a line; the buttons stand in the seventh column.
    placeHeader({
        {{QStringLiteral("客  户:"), EditClient, SpeedButton2}, {QStringLiteral("日期:"), DateTime}, {QStringLiteral("发票号:"), EditOriginal}, {{}, Btprice}},
        {{QStringLiteral("仓  库:"), EditStorage, SpeedButton3}, {QStringLiteral("业务员:"), EditOperationer, SpeedButton1}, {QStringLiteral("开票类型:"), CmbPiao}, {{}, SpeedButton4}},
        {{QStringLiteral("部门:"), EditDept, SpeedButton5}, {QStringLiteral("送货地址:"), EditDeliAddr, nullptr, 3}, {{}, BtGetProc}},
        {{.caption = QStringLiteral("整单折扣:"), .layout = withSign(Panel2, EditZhe, QStringLiteral("%"))}, {QStringLiteral("备  注:"), EditRemark, nullptr, 3}},
    });
    // Orders come into a sales issue from the sales order's side.
    BtOrder->hide();
    // The history serves a shown bill too; the recipe pull says when it cannot.
    keepUsableInBrowse({SpeedButton4, BtGetProc});

    usePricing({LinePricingProfile::salesIssue(), EditClient, EditZhe});
    warnStockOnQuantityExit(QStringLiteral("DetailGsO"));

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(Btprice, &QPushButton::clicked, this, [this] { BtpriceClick(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(BtGetProc, &QPushButton::clicked, this, [this] { BtGetProcClick(); });
    connect(EditClient, &TMyEdit::exited, this, [this] { EditClientExit(); });

    HeaderKeys keys;
    keys.order = {EditClient, DateTime, EditOriginal, EditStorage, EditOperationer, CmbPiao,
                  EditDept,   EditDeliAddr, EditZhe, EditRemark};
    // The department has a picker button but no entry here or among the lookups, so these keys do
    // not lead to its picker.
    keys.pickers = {{EditClient, [this] { SpeedButton2Click(); }},
                    {EditOperationer, [this] { SpeedButton1Click(); }},
                    {EditStorage, [this] { SpeedButton3Click(); }}};
    keys.lookups = {EditClient, EditOperationer, EditStorage};
    // Only partners marked as clients are taken; another partner's code or
    // name opens the client picker with the text.
    keys.accepts = {{EditClient, [this] { return acceptPartner(EditClient, QStringLiteral("IsClient")); }}};
    setHeaderKeys(std::move(keys));
    followStorageEdit(EditStorage);
    defaultStorageOnAdd(EditStorage);
    refuseRedReversals(true, true);
}

TFrmBillOut::~TFrmBillOut() = default;

// The same three names that SalesIssue passes to StockBillStore; a change in one place has to be
// made in the other.
BillTables TFrmBillOut::DefaultTables() const {
    return {QStringLiteral("GoodsOut"), QStringLiteral("DetailGsO"), QStringLiteral("BillNo")};
}

// The tables argument is ignored because SalesIssue names its own. The store has to be a
// SalesIssue, since CollectHeader writes a SalesIssueHeader into it.
std::unique_ptr<BillStore> TFrmBillOut::CreateStore(Database& db, const BillTables&) {
    return std::make_unique<SalesIssue>(db);
}

void TFrmBillOut::InitForm() {
    // These fields are set before the base InitForm runs, so that it finds them filled.
    ReportFile = QStringLiteral("GoodsOut.rmf");
    LastEntryField = QStringLiteral("TaxRate");
    ReportClass = QStringLiteral("GoodsOut");
    PrintView = QStringLiteral("QueryOutDlt");
    TMDIBaseBill::InitForm();
}

// --- header -----------------------------------------------------------------

QWidget* TFrmBillOut::FirstHeaderControl() const { return EditClient; }

void TFrmBillOut::ClearHeader() {
    // Left in place, the memory would affect the next bill: after an order of client C01, entering
    // C01 on a new bill would return early from EditClientExit and leave the address empty.
    orderClientCode_.clear();
    DateTime->setDate(session().workDay());
    // These edits hold a code in the hint beside the text, and both must go. A warehouse hint left
    // behind an empty text would still be collected as the bill's warehouse.
    for (TMyEdit* e : {EditClient, EditOriginal, EditOperationer, EditStorage, EditRemark}) {
        e->clear();
        e->setHint(QString());
    }
    CmbPiao->setCurrentIndex(-1);
    // Typed text belongs to no item, so it is emptied in addition to the selection.
    CmbPiao->setEditText(QString());
    for (QLineEdit* e : {EditDeliAddr, EditZhe, EditDept}) e->clear();
}

void TFrmBillOut::CollectHeader() {
    bill().CurrentStorageNo = CurrentStorageNo;
    SalesIssueHeader& h = bill().header;
    h.date = DateTime->date();
    readCodeName(EditClient, h.clientCode, h.clientName);
    // Without a held code the form's current warehouse is used: an empty hint with
    // CurrentStorageNo "01" gives code "01", while the name stays whatever the edit shows.
    h.storageCode = EditStorage->Hint().isEmpty() ? CurrentStorageNo : EditStorage->Hint();
    h.storageName = EditStorage->text();
    readCodeName(EditOperationer, h.clerkCode, h.clerkName);
    h.originalNo = EditOriginal->text();
    h.invoiceType = CmbPiao->currentText();
    h.deliveryAddress = EditDeliAddr->text();
    // Text that yields no number leaves the discount invalid, which is different from a typed 0:
    // that is kept as the number 0 and shown again by ShowBill.
    const auto zhe = typedNumber(EditZhe->text());
    h.wholeBillDiscount = zhe ? *zhe : QVariant();
    h.department = EditDept->text();
    h.remark = EditRemark->text();
}

void TFrmBillOut::ShowBill() {
    // The base runs first; the header is then read from the master and lines that logic() holds.
    TMDIBaseBill::ShowBill();
    orderClientCode_.clear();
    const SalesIssueHeader h = SalesIssue::headerOf(qv::db(), logic().currentMaster(), logic().lineRows());
    // A master without a valid date shows the session's work day, as a new bill does.
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    showCodeName(EditClient, h.clientCode, h.clientName);
    showCodeName(EditOperationer, h.clerkCode, h.clerkName);
    showCodeName(EditStorage, h.storageCode, h.storageName);
    // Sets the text without choosing an item, so a stored type outside the list is shown as well.
    CmbPiao->setEditText(h.invoiceType);
    EditDeliAddr->setText(h.deliveryAddress);
    EditZhe->setText(h.wholeBillDiscount.isValid() ? h.wholeBillDiscount.toString() : QString());
    EditDept->setText(h.department);
    EditRemark->setText(h.remark);
    showAuditMark();
}

PrintStatement TFrmBillOut::PrintMasterStatement() {
    // Gives one row with the totals of the bill's lines. The inner join means a bill without lines
    // returns no row, while the left joins keep a bill whose clerk or client is not found. A plain
    // column added to the select list belongs in the group by as well.
    return {QStringLiteral(
                "select a.BillNo as 单号,a.Dates as 录单日期,d.Name as 客户,c.Name as 业务员,a.OriginalNo as 票号,"
                "Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,a.DeliAddr as 送货地址,"
                "d.Tel as 电话,d.Contact as 联系人,d.Addr as 客户地址,a.Department as 部门,a.Remark as 备注 "
                "from ((GoodsOut a inner join DetailGsO b on a.BillNo=b.BillNo) "
                "left join Operationer c on a.Operationer=c.Id) left join Client d on a.Client=d.Id "
                "where a.BillNo=:no group by a.BillNo,a.Dates,d.Name,c.Name,a.OriginalNo,a.Operator,a.DeliAddr,"
                "d.Tel,d.Contact,d.Addr,a.Department,a.Remark"),
            {{QStringLiteral("no"), CurrentBillNo()}}};
}

// Fills the delivery address from the client unless the order's client still stands. With order
// client C01 named "North", hint C01 and text "North" or "c01" leave the address alone; text "C02"
// drops the memory and looks the address up. Once dropped it does not come back: entering C01
// again then gives the client's own address.
void TFrmBillOut::EditClientExit() {
    // A bill made from an order keeps the order's delivery place while its
    // client stays the order's.
    if (!orderClientCode_.isEmpty()) {
        const QString text = EditClient->text();
        // The hint alone is not enough, because it still holds the old code when new text has just
        // been typed. Codes are compared without regard to case, the name exactly.
        const bool orderClient = EditClient->Hint().compare(orderClientCode_, Qt::CaseInsensitive) == 0 &&
                                 (text.compare(orderClientCode_, Qt::CaseInsensitive) == 0 || text == orderClientName_);
        if (orderClient) return;
        orderClientCode_.clear();
    }
    // The code is still the one held before the edit was left; the text is
    // tried as a code too, so a client typed by its code fills its address.
    EditDeliAddr->setText(SalesIssue::clientAddress(qv::db(), EditClient->Hint(), EditClient->text()));
}

// Copies an order's header into the edits. The date, invoice type and whole-bill discount are not
// touched and keep what the form shows.
void TFrmBillOut::takeOrderHeader(const OrderForBill& o) {
    EditOriginal->setText(o.originalNo);
    showCodeName(EditClient, o.partnerCode, o.partnerName);
    showCodeName(EditOperationer, o.clerkCode, o.clerkName);
    EditDeliAddr->setText(o.givePlace);
    // Remembered so that leaving the client edit does not replace the order's delivery place. An
    // order without a partner code leaves this empty, and the address then follows the client edit
    // as usual.
    orderClientCode_ = o.partnerCode;
    orderClientName_ = o.partnerName;
    EditDept->setText(o.department);
    EditRemark->setText(o.remark);
    showCodeName(EditStorage, o.storageCode, o.storageName);
}

// --- pickers and buttons ----------------------------------------------------

void TFrmBillOut::SpeedButton2Click() { pickClientInto(this, EditClient); }

void TFrmBillOut::SpeedButton1Click() { pickClerkInto(this, EditOperationer, EditDept); }

void TFrmBillOut::SpeedButton3Click() { pickHeaderStorage(EditStorage); }

void TFrmBillOut::SpeedButton5Click() { pickDepartmentInto(this, EditDept); }

void TFrmBillOut::BtpriceClick() { chooseReferencePrice(PriceReference::SalesSide, true); }

void TFrmBillOut::SpeedButton4Click() {
    // With no active line set the row is empty, so the request goes out with an empty goods id and
    // name but still carries the client.
    const Row line = logic().lines().isActive() ? currentLineRow(logic().lines()) : Row();
    SalesHistoryRequest r;
    r.goodsId = rowValue(line, QStringLiteral("GoodsId")).toString();
    r.goodsName = rowValue(line, QStringLiteral("GoodsName")).toString();
    r.clientCode = EditClient->Hint();
    r.clientText = EditClient->text();
    // The result is not used: the opener shows its own refusal, and with no opener installed the
    // click does nothing.
    openSalesHistory(r);
}

void TFrmBillOut::execRecipeDialog(TFrmSelectMixBill& dialog) { dialog.exec(); }

void TFrmBillOut::BtGetProcClick() {
    // The button stays usable while browsing, so the state is tested here, before the dialog opens
    // and lines could be added to a bill that is only shown.
    if (EditState != DocState::Add && EditState != DocState::Edit) {
        ShowInfoMsg(QStringLiteral("请确认在新增或修改状态才可以使用此功能!"));
        return;
    }
    TFrmSelectMixBill dlg(this);
    // The result of exec is not examined; what is taken depends on the recipe number and
    // quantities that the dialog holds after closing. It lives on the stack, so they are read
    // before this method returns.
    execRecipeDialog(dlg);
    // Each component takes its default price like a goods picked by hand.
    takeLines(RecipeChoice(qv::db()).lines(dlg.MixBillNo, dlg.MixProcQty, dlg.MixQty), true, true);
}

}  // namespace qv
