/*
 * Runs the shared entry window for supplier payments and client receipts, with the side record
 * choosing tables, captions and pickers. Header edits keep the visible name in their text and the
 * resolved code in their hint; CollectHeader copies both into the store's header, and ShowBill
 * takes them back out. The chosen pay type decides which controls work and whether bills can be
 * allocated, and a change of partner or type can empty the allocation. Bills arrive through the
 * selection dialog, after which amounts are spread by auto pay or by double clicks in the grid.
 * Most handlers call the base class first and stop if it refuses.
 */
#include "funds/partner_fund_window.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/bill_base_window.h"
#include "documents/code_picker_ui.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/fund_header_ui.h"
#include "funds/fund_layout.h"
#include "funds/select_bill_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"

namespace qv {

namespace {

const QString kThisPay = QStringLiteral("ThisPay");

// An edit entered by the keyboard or a click has its whole text selected,
// so what is typed replaces the amount shown (a 0 included). Focus coming
// back with the window leaves the selection as it was.
class WholeTextOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    // Returns false on every path, so the edit still handles its own focus event; the filter
    // merely schedules the selection.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, edit, [edit] {
                // The focus may have moved on before the timer fires, hence the check. Passing the
                // edit as the timer's context drops the call if the edit is destroyed first.
                if (edit->hasFocus()) edit->selectAll();
            });
        return false;
    }
};

// Gives the same word the side holds in payTypes at index Advance, but spelled out here, so
// changing the type's text does not change the balance label.
QString advanceWord(const PartnerFundSide& side) {
    return side.receipt ? QStringLiteral("预收款") : QStringLiteral("预付款");
}

}  // namespace

// side_ is stored as a reference, so the argument must outlive the window; the two function-local
// statics of PartnerFundSide do.
TFrmPartnerFund::TFrmPartnerFund(const PartnerFundSide& side, QWidget* parent) : TMDIBaseFund(parent), side_(side) {
    setObjectName(side.moduleCode);
    LbCaption->setText(side.caption);
    const bool r = side.receipt;

    DateTime = new TWZDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    EditPartner = lookupEdit(Panel2, r ? "EditClient" : "EditSupplier", side.partnerTable);
    SpeedButton1 = pickerButton(Panel2, QStringLiteral("SpeedButton1"));
    ComboBoxType = new QComboBox(Panel2);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    // Filled before the change signal is connected further down, so the jump from no selection to
    // index 0 does not run ComboBoxTypeChange on a half-built window.
    ComboBoxType->addItems(side.payTypes);
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditPay = new QLineEdit(Panel2);
    EditPay->setObjectName(QStringLiteral("EditPay"));
    EditPay->setAlignment(Qt::AlignRight);
    // The filter is a child of the edit it watches and is deleted together with it.
    EditPay->installEventFilter(new WholeTextOnEntry(EditPay));
    EditAccount = lookupEdit(Panel2, "EditAccount", QString());
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton4 = pickerButton(Panel2, QStringLiteral("SpeedButton4"));
    EditRemarks = lookupEdit(Panel2, "EditRemarks", QString(), 200);
    Label16 = new QLabel(advanceWord(side), Panel2);
    Label16->setObjectName(QStringLiteral("Label16"));
    QFont bold = Label16->font();
    bold.setBold(true);
    Label16->setFont(bold);
    Label16->setStyleSheet(QStringLiteral("color: navy"));

    QGridLayout* grid = Panel2Layout();
    grid->addWidget(new QLabel(r ? QStringLiteral("客  户:") : QStringLiteral("供应商:"), Panel2), 0, 0);
    grid->addWidget(pickerBox(Panel2, EditPartner, SpeedButton1), 0, 1);
    grid->addWidget(new QLabel(r ? QStringLiteral("收款类型:") : QStringLiteral("付款类型:"), Panel2), 0, 2);
    grid->addWidget(ComboBoxType, 0, 3);
    grid->addWidget(new QLabel(r ? QStringLiteral("收款日期:") : QStringLiteral("日期:"), Panel2), 0, 4);
    grid->addWidget(DateTime, 0, 5);
    grid->addWidget(new QLabel(r ? QStringLiteral("收款帐户:") : QStringLiteral("付款帐户:"), Panel2), 1, 0);
    grid->addWidget(pickerBox(Panel2, EditAccount, SpeedButton3), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("总金额:"), Panel2), 1, 2);
    grid->addWidget(EditPay, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("票  号:"), Panel2), 1, 4);
    grid->addWidget(EditOriginal, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("经办人:"), Panel2), 2, 0);
    grid->addWidget(pickerBox(Panel2, EditClerk, SpeedButton4), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("备  注:"), Panel2), 2, 2);
    grid->addWidget(EditRemarks, 2, 3, 1, 3);
    grid->addWidget(Label16, 0, 6);

    BtSelectBill->setText(r ? QStringLiteral("选择应收销售单(&X)") : QStringLiteral("选择应付进货单(&X)"));
    BtPay->setText(r ? QStringLiteral("自动收款(&Z)") : QStringLiteral("自动付款(&Z)"));
    BtLook->setText(r ? QStringLiteral("查看销售单(&L)") : QStringLiteral("查看进货单(&L)"));
    if (!r) {
        LbTotal->setText(QStringLiteral("应付金额:"));
        LbBepay->setText(QStringLiteral("已付金额:"));
        LbNotPay->setText(QStringLiteral("未付金额:"));
    } else {
        LbBepay->setText(QStringLiteral("已收金额:"));
        LbNotPay->setText(QStringLiteral("未收金额:"));
    }

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this](int i) { ComboBoxTypeChange(i); });
    connect(EditAccount, &TMyEdit::exited, this, [this] { EditAccountExit(); });
    // Keeps the code held on entry, so that partnerChanged can tell a real change of partner from
    // a mere pass through the field.
    connect(EditPartner, &TMyEdit::entered, this, [this] { enteredPartner_ = EditPartner->Hint(); });
    // The edit resolves what was typed right after this handler; the label
    // and the allocation follow the partner it resolved to.
    connect(EditPartner, &TMyEdit::exited, this, [this] {
        QTimer::singleShot(0, this, [this] {
            // Tested when the timer fires rather than when the edit is left, since the window may
            // have gone out of entry state in between.
            if (!inEntryState()) return;
            partnerChanged();
            showBalance();
        });
    });
    connect(BtSelectBill, &QPushButton::clicked, this, [this] { BtSelectBillClick(); });
    connect(BtPay, &QPushButton::clicked, this, [this] { BtPayClick(); });
    connect(BtLook, &QPushButton::clicked, this, [this] { BtLookClick(); });

    // This one list gives the Enter order, the Tab order and the widgets bound to FormKeyDown at
    // the end of the constructor. A new header field has to be added here to take part in the
    // three of them.
    keys_.order = {EditPartner, ComboBoxType, EditAccount, EditPay, DateTime, EditOriginal, EditClerk, EditRemarks};
    // The edits were made in another order, which would send Tab from the
    // amount back to the account.
    tabFollowsEnter(keys_);
    keys_.pickers = {{EditPartner, [this] { SpeedButton1Click(); }},
                     {EditAccount, [this] { SpeedButton3Click(); }},
                     {EditClerk, [this] { SpeedButton4Click(); }}};
    keys_.lookups = {EditPartner, EditClerk};
    // The payment window moves on with Enter only; the receipt window also
    // with Down, and back with Up.
    if (!r)
        for (QWidget* w : keys_.order) {
            keys_.keepDown.insert(w);
            keys_.keepUp.insert(w);
        }
    keys_.lastEnter = [this] { focusAllocation(); };
    // May run shortly before the exit handler does the same work. The repeat does no harm: the
    // first call stores the new code in enteredPartner_, so the second finds no difference and
    // clears nothing.
    keys_.afterLookup = [this](QWidget* source) {
        if (source != EditPartner) return;
        partnerChanged();
        showBalance();
    };
    for (QWidget* w : keys_.order) bindFormKeys(w);
}

TFrmPartnerFund::~TFrmPartnerFund() = default;

// The table names passed in are ignored, because the store gets them through the side. The object
// must be a PartnerFundStore, since bill() casts the base store to that type without a check.
std::unique_ptr<FundStore> TFrmPartnerFund::CreateStore(Database& db, const FundTables&, FundAllocation& allocation) {
    return std::make_unique<PartnerFundStore>(db, side_, allocation);
}

FundTables TFrmPartnerFund::DefaultTables() const { return {side_.masterTable, side_.detailTable}; }

void TFrmPartnerFund::InitForm() {
    TMDIBaseFund::InitForm();
    ClearHeader();
}

// The index equals the kind because the combo was filled from payTypes in PayKind order; with
// nothing selected it is -1. The method shares its name with the namespace, but PayKind:: still
// finds the namespace, as lookup before :: skips functions.
int TFrmPartnerFund::PayKind() const { return ComboBoxType->currentIndex(); }

// --- header ------------------------------------------------------------------------

void TFrmPartnerFund::ClearHeader() {
    // Undoes the locks BtEditClick puts on partner and type, so that the next new document can
    // choose them again.
    EditPartner->setEnabled(true);
    SpeedButton1->setEnabled(true);
    ComboBoxType->setEnabled(true);
    {
        const QSignalBlocker quiet(ComboBoxType);
        ComboBoxType->setCurrentIndex(PayKind::Settle);
    }
    // Called directly because the signal is blocked above, and because an unchanged index would
    // emit none anyway.
    applyTypeState(PayKind::Settle);
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditOriginal, EditPartner, EditAccount, EditClerk, EditRemarks}) {
        e->clear();
        // The hint has to go along with the text: a code left behind would make hasEntries report
        // input and would be collected as the partner or clerk of the next document.
        e->setHint(QString());
    }
    EditPay->clear();
    Label16->setText(advanceWord(side_));
    enteredPartner_.clear();
}

// Settle (0) enables bill selection, bill viewing and the account. Advance (1) turns off selection
// and viewing but keeps the account. Apply (2) keeps selection and viewing but empties and locks
// the account, as a set-off moves no money through one.
void TFrmPartnerFund::applyTypeState(int index) {
    const bool advance = index == PayKind::Advance;
    BtSelectBill->setEnabled(!advance);
    BtLook->setEnabled(!advance);
    const bool apply = index == PayKind::Apply;
    if (apply) {
        EditAccount->clear();
        EditAccount->setHint(QString());
    }
    EditAccount->setEnabled(!apply);
    SpeedButton3->setEnabled(!apply);
}

void TFrmPartnerFund::ComboBoxTypeChange(int index) {
    // An advance settles no bill: whatever was allocated goes.
    if (index == PayKind::Advance) {
        // Going to Advance and back to Settle does not bring the allocation back; the bills have
        // to be selected again.
        guardedAction([&] { allocation().clear(); });
        refreshSums();
    }
    applyTypeState(index);
}

void TFrmPartnerFund::CollectHeader() {
    // Text typed but not yet resolved counts as chosen.
    for (TMyEdit* e : {EditPartner, EditClerk})
        if (e->Hint().isEmpty() && !e->text().isEmpty()) e->lookupText();
    PartnerFundHeader& h = bill().header;
    h.date = DateTime->date();
    h.partnerCode = EditPartner->Hint();
    h.partnerName = EditPartner->text();
    h.kind = PayKind();
    // Handed over as typed, without parsing; BtSaveClick later shows the header's amountText in
    // place of this input.
    h.amountText = EditPay->text();
    // Kind Apply stores an empty account number whatever the edit holds, in line with
    // applyTypeState.
    h.accountNo = PayKind() == PayKind::Apply ? QString() : EditAccount->text().trimmed();
    h.clerkCode = EditClerk->Hint();
    h.clerkName = EditClerk->text();
    h.originalNo = EditOriginal->text();
    h.remarks = EditRemarks->text();
}

void TFrmPartnerFund::BeforeSave() {
    TMDIBaseFund::BeforeSave();
    // OpenPrintQuery reads the kind from the store and not from the combo, so it must be recorded
    // with the save.
    bill().PayKind = PayKind();
}

bool TFrmPartnerFund::hasEntries() {
    // A partner counts once its code is in the hint. The amount counts as soon as it is not blank,
    // so a typed "0" is an entry too.
    return TMDIBaseFund::hasEntries() || !EditPartner->Hint().isEmpty() || !EditPay->text().trimmed().isEmpty();
}

bool TFrmPartnerFund::ShowBill() {
    bool known = true;
    if (!bill().show(ShowBillNo, &known)) return false;
    const PartnerFundHeader& h = bill().header;
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditOriginal->setText(h.originalNo);
    EditPartner->setText(h.partnerName);
    EditPartner->setHint(h.partnerCode);
    if (known) {
        // Without the block, showing an advance would run ComboBoxTypeChange, which empties the
        // allocation as if the user had just picked that type. When the stored type is not known,
        // the combo keeps its previous index.
        const QSignalBlocker quiet(ComboBoxType);
        ComboBoxType->setCurrentIndex(h.kind);
    }
    // Must come before the account text is set: for kind Apply it clears that edit, and would wipe
    // the number just loaded if it ran afterwards.
    applyTypeState(ComboBoxType->currentIndex());
    EditAccount->setText(h.accountNo);
    EditPay->setText(h.amountText);
    // A shown document has no balance beside it; the label is filled by showBalance during entry.
    Label16->clear();
    EditClerk->setText(h.clerkName);
    EditClerk->setHint(h.clerkCode);
    EditRemarks->setText(h.remarks);
    EditNo->setText(bill().CurFundBillNo);
    LbOpr->setText(docOperatorLabel(bill().StoredMaster(bill().CurFundBillNo).value(QStringLiteral("Operator")).toString()));
    return true;
}

void TFrmPartnerFund::OpenPrintQuery() {
    const QString no = EditNo->text();
    // Settle and Apply share one print class and Advance has its own, so the kind goes both to the
    // class choice and to the master data.
    const int kind = bill().PayKind;
    ReportClass = bill().reportClass(kind);
    PrintMaster = bill().printMaster(no, kind);
    PrintDetail = allocation().printStatement(side_.receipt);
}

// --- states ------------------------------------------------------------------------

bool TFrmPartnerFund::BtAddClick() {
    if (!TMDIBaseFund::BtAddClick()) return false;
    ClearHeader();
    EditPartner->setFocus();
    return true;
}

bool TFrmPartnerFund::BtSaveClick() {
    if (!TMDIBaseFund::BtSaveClick()) return false;
    // The amount as the document shows it when loaded again.
    EditPay->setText(bill().header.amountText);
    return true;
}

bool TFrmPartnerFund::BtEditClick() {
    if (!TMDIBaseFund::BtEditClick()) return false;
    // The partner and the kind stay what was posted.
    EditPartner->setEnabled(false);
    SpeedButton1->setEnabled(false);
    ComboBoxType->setEnabled(false);
    if (PayKind() == PayKind::Apply) {
        EditAccount->setEnabled(false);
        SpeedButton3->setEnabled(false);
    }
    EditPay->setFocus();
    return true;
}

// --- pickers -----------------------------------------------------------------------

CodePick TFrmPartnerFund::pickPartner(const QString& typed) {
    std::unique_ptr<TFrmFindCode> picker;
    if (side_.receipt)
        picker = std::make_unique<TFrmFindClient>(this);
    else
        picker = std::make_unique<TFrmFindSupplier>(this);
    picker->FindCode = typed;
    // Cancelling returns an empty pick, and SpeedButton1Click reads an empty code as no choice.
    if (picker->exec() != QDialog::Accepted) return {};
    return {picker->FindCode, picker->FindName};
}

CodePick TFrmPartnerFund::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed); }

CodePick TFrmPartnerFund::pickClerk(const QString& typed) { return runCodePicker<TFrmFindOperationer>(this, typed); }

void TFrmPartnerFund::SpeedButton1Click() {
    const CodePick p = pickPartner(EditPartner->text());
    if (!p.code.isEmpty()) {
        // The supplier pickers list the trading partners; payments keep
        // their balances in the supplier register, which must know the code.
        if (!bill().partnerExists(p.code)) {
            ShowInfoMsg(QStringLiteral("%1资料中没有编码为“%2”的%1,请先登记%1资料!").arg(side_.partnerWord, p.code));
            EditPartner->setFocus();
            return;
        }
        // Text and hint are both set to the code first, so the lookup starts from the picked code
        // and not from the fragment typed before the picker opened.
        EditPartner->setText(p.code);
        EditPartner->setHint(p.code);
        EditPartner->lookupText();
    }
    // Reached after a cancelled pick as well; if the partner is still the one remembered, this
    // just refreshes the balance.
    partnerChanged();
    showBalance();
    EditPartner->setFocus();
}

void TFrmPartnerFund::SpeedButton3Click() { takeCodePick(EditAccount, pickAccount(EditAccount->text())); }

void TFrmPartnerFund::SpeedButton4Click() { takeClerkPick(EditClerk, pickClerk(EditClerk->text())); }

void TFrmPartnerFund::EditAccountExit() { dropUnknownAccount(db(), EditAccount); }

void TFrmPartnerFund::partnerChanged() {
    const QString code = EditPartner->Hint();
    // Codes that differ only in case are the same partner: going from "a01" to "A01" keeps the
    // allocation, going to "A02" empties it.
    if (code.compare(enteredPartner_, Qt::CaseInsensitive) != 0 && PayKind() != PayKind::Advance &&
        EditState == DocState::Add) {
        guardedAction([&] { allocation().clear(); });
        refreshSums();
    }
    // Updated on each call, even when nothing was cleared, so that the next comparison starts from
    // the current partner.
    enteredPartner_ = code;
}

void TFrmPartnerFund::showBalance() {
    const QString code = EditPartner->Hint();
    // Stays 0 when no partner is resolved or the balance cannot be read, and the label then shows
    // zero instead of the previous partner's figure.
    double balance = 0;
    if (!code.isEmpty()) guardedAction([&] { balance = bill().partnerBalance(code); });
    Label16->setText(advanceWord(side_) + QStringLiteral(":") + formatFixed(balance, session().QuantityDecimals));
}

// --- allocation --------------------------------------------------------------------

void TFrmPartnerFund::focusAllocation() {
    // With no open rows the focus stays where it is, so Enter on the last header field does not
    // land in an empty grid.
    if (!allocation().rows().isActive() || allocation().rows().isEmpty()) return;
    DBGrid1->setFocus();
    focusField(kThisPay);
}

bool TFrmPartnerFund::execSelectDialog(TFrmSelectPartnerBill& dialog) { return dialog.exec() == QDialog::Accepted; }

void TFrmPartnerFund::BtSelectBillClick() {
    if (!inEntryState()) return;
    if (EditPartner->Hint().isEmpty() && !EditPartner->text().isEmpty()) EditPartner->lookupText();
    if (EditPartner->text().isEmpty() || EditPartner->Hint().isEmpty()) {
        ShowInfoMsg(side_.noPartnerToSelect);
        return;
    }
    std::unique_ptr<TFrmSelectPartnerBill> dialog;
    if (side_.receipt)
        dialog = std::make_unique<TFrmSelectClientBill>(this);
    else
        dialog = std::make_unique<TFrmSelectSupplierBill>(this);
    // Has to be set before the dialog runs, because its InitForm uses the code to gather the
    // partner's bills.
    dialog->PartnerId = EditPartner->Hint();
    if (!execSelectDialog(*dialog)) return;
    // No list is passed back: the dialog writes the ticks to its work table before it accepts,
    // which is why this runs only after an accepted dialog.
    guardedAction([&] { allocation().addSelected(); });
    refreshSums();
    focusAllocation();
}

void TFrmPartnerFund::BtPayClick() {
    // An advance settles no bill: there is nothing to pay automatically.
    if (!inEntryState() || PayKind() == PayKind::Advance) return;
    if (!allocation().hasBillsToPay()) {
        if (EditPartner->Hint().isEmpty() && !EditPartner->text().isEmpty()) EditPartner->lookupText();
        // The message depends on whether a partner is resolved, which is why the typed text gets
        // one more lookup just before.
        ShowInfoMsg(FundAllocation::autoPayMissingText(side_, !EditPartner->Hint().isEmpty()));
        return;
    }
    double open = 0;
    if (!guardedAction([&] {
            // A set-off spends the advance and no money: it pays no more
            // than the advance holds.
            std::optional<double> limit;
            if (PayKind() == PayKind::Apply)
                limit = bill().advanceAvailable(EditPartner->Hint(),
                                                EditState == DocState::Edit ? EditNo->text() : QString());
            open = allocation().autoPay(limit);
        }))
        return;
    // The amount field is replaced by the figure autoPay returned, rounded to four decimals:
    // 12.34567 becomes 12.3457. If auto pay fails, the return above leaves the typed amount alone.
    EditPay->setText(formatNumber(RoundTo(4, open)));
    refreshSums();
}

void TFrmPartnerFund::DBGrid1DblClick() {
    // Works on the ThisPay column during entry, and a blank amount is passed over silently. Text
    // that is not a number gets a message below instead.
    if (!inEntryState() || currentField() != kThisPay || EditPay->text().trimmed().isEmpty()) return;
    const std::optional<double> amount = typedAmount(EditPay->text());
    if (!amount) {
        ShowInfoMsg(QStringLiteral("'%1'不是有效的数值").arg(EditPay->text().trimmed()));
        return;
    }
    // Rounding removes binary residue from adding doubles: with two decimals, 0.1 + 0.2 counts as
    // 0.3 and not 0.30000000000000004, so the comparison with the typed amount is not thrown off.
    const double allocated = RoundTo(session().AmountDecimals, allocation().sum(kThisPay));
    guardedAction([&] { allocation().fillFromAmount(*amount, allocated, side_.receipt); });
}

TMDIBaseBill* TFrmPartnerFund::showBillInWindow(const QString& billNo) {
    const QString windowClass = side_.receipt ? QStringLiteral("TFrmBillOut") : QStringLiteral("TFrmBillIn");
    // Asked before locating the bill, so a window that cannot be opened ends in a message and a
    // null result.
    if (!TMDIBaseBill::CanOpenBillWindow(windowClass)) {
        ShowInfoMsg(QStringLiteral("无法打开%1单据窗口!").arg(side_.receipt ? QStringLiteral("销售") : QStringLiteral("进货")));
        return nullptr;
    }
    return TMDIBaseBill::LocateBillInWindow(windowClass, billNo);
}

void TFrmPartnerFund::BtLookClick() {
    DataSet& rows = allocation().rows();
    if (!rows.isActive() || rows.isEmpty()) return;
    // Takes the grid's current row. There is no entry state check, so a bill can also be viewed
    // from a document that is merely being shown.
    const QString billNo = rows.value(QStringLiteral("BillNo")).toString();
    // The opening debt is no bill.
    if (billNo.isEmpty() || billNo == side_.openingBillNo) return;
    showBillInWindow(billNo);
}

// --- keys --------------------------------------------------------------------------

bool TFrmPartnerFund::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Header navigation and picker keys apply during entry only. Outside it, or when headerKey
    // does not take the key, the base class decides.
    if (inEntryState() && headerKey(keys_, source, event)) return true;
    return TMDIBaseFund::FormKeyDown(source, event);
}

bool TFrmPartnerFund::doubleClickField(const QString& field) const { return field == kThisPay; }

// --- the two windows ---------------------------------------------------------------

TFrmFundPay::TFrmFundPay(QWidget* parent) : TFrmPartnerFund(PartnerFundSide::payment(), parent) {
    // A second name for the same widget, not another edit; the base class owns and fills it
    // through EditPartner.
    EditSupplier = EditPartner;
}

TFrmFundGet::TFrmFundGet(QWidget* parent) : TFrmPartnerFund(PartnerFundSide::receiptSide(), parent) {
    EditClient = EditPartner;
}

}  // namespace qv
