/*
 * Builds the header shared by the three voucher kinds on Panel2 and carries its values to and from
 * the store. ShowHeader copies the store's header into the controls, and CollectHeader copies the
 * controls back, so a field added to one belongs in the other and in ClearHeader. The clerk is
 * held in two parts, the name as the edit's text and the code as its hint. Keys are handled from
 * the table keys_, which the constructor fills and FormKeyDown consults.
 */
#include "funds/voucher_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "documents/code_picker_ui.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "funds/fund_header_ui.h"
#include "funds/fund_layout.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"

namespace qv {

TFrmOtherVoucher::TFrmOtherVoucher(const VoucherKind& kind, QWidget* parent) : TFrmBaseOther(kind, parent) {
    DateTime = new TWZDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    EditFareSum = lookupEdit(Panel2, "EditFareSum", QString());
    EditFareSum->setAlignment(Qt::AlignRight);
    EditClerk = lookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton3 = pickerButton(Panel2, QStringLiteral("SpeedButton3"));
    EditOriginal = lookupEdit(Panel2, "EditOriginal", QString(), 15);
    EditRemarks = lookupEdit(Panel2, "EditRemarks", QString(), 200);
    EditAccount = lookupEdit(Panel2, "EditAccount", QString(), 30);
    SpeedButton2 = pickerButton(Panel2, QStringLiteral("SpeedButton2"));
    EditDept = lookupEdit(Panel2, "EditDept", QString(), 30);
    SpeedButton4 = pickerButton(Panel2, QStringLiteral("SpeedButton4"));

    // Three label and field pairs share a row, in columns 0-1, 2-3 and 4-5; the remark takes
    // columns 1 to 5 of the last row. The total and account labels come from the kind, so their
    // wording differs between vouchers.
    QGridLayout* grid = Panel2Layout();
    grid->addWidget(new QLabel(QStringLiteral("日期:"), Panel2), 0, 0);
    grid->addWidget(DateTime, 0, 1);
    grid->addWidget(new QLabel(kind.totalLabel, Panel2), 0, 2);
    grid->addWidget(EditFareSum, 0, 3);
    grid->addWidget(new QLabel(kind.accountLabel, Panel2), 0, 4);
    grid->addWidget(pickerBox(Panel2, EditAccount, SpeedButton2), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("经办人:"), Panel2), 1, 0);
    grid->addWidget(pickerBox(Panel2, EditClerk, SpeedButton3), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("部门:"), Panel2), 1, 2);
    grid->addWidget(pickerBox(Panel2, EditDept, SpeedButton4), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("票号:"), Panel2), 1, 4);
    grid->addWidget(EditOriginal, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("备注:"), Panel2), 2, 0);
    grid->addWidget(EditRemarks, 2, 1, 1, 5);

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(EditAccount, &TMyEdit::exited, this, [this] { EditAccountExit(); });

    // This is the order in which Enter walks the header, and the remark comes last, so Enter there
    // runs lastEnter and moves on to the line grid. The list must be complete before
    // tabFollowsEnter and the loop below read it.
    keys_.order = {DateTime, EditFareSum, EditAccount, EditClerk, EditDept, EditOriginal, EditRemarks};
    keys_.pickers = {{EditAccount, [this] { SpeedButton2Click(); }}, {EditClerk, [this] { SpeedButton3Click(); }}};
    keys_.lookups = {EditClerk};
    keys_.lastEnter = [this] { enterLines(); };
    // The edits were made in another order, which would send Tab from the
    // amount to the clerk.
    tabFollowsEnter(keys_);
    for (QWidget* w : keys_.order) bindFormKeys(w);
}

TFrmOtherVoucher::~TFrmOtherVoucher() = default;

// The base is set up first, then the header gets its starting values. A call made from a base
// constructor would not reach this override, so it has to run on a finished window.
void TFrmOtherVoucher::InitForm() {
    TFrmBaseOther::InitForm();
    ClearHeader();
}

// Entry starts in the amount, the second stop of the Enter order, since the date already holds a
// value from ClearHeader or ShowHeader.
QWidget* TFrmOtherVoucher::FirstHeaderControl() const { return EditFareSum; }

// Hints are emptied along with the texts: CollectHeader saves the clerk's hint as the code, so one
// left behind would attach the former clerk's code to the next voucher.
void TFrmOtherVoucher::ClearHeader() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditOriginal, EditFareSum, EditClerk, EditRemarks, EditAccount, EditDept}) {
        e->clear();
        e->setHint(QString());
    }
}

// A header without a valid date shows the work day, and the next CollectHeader then writes that
// day into the store's header.
void TFrmOtherVoucher::ShowHeader() {
    const VoucherHeader& h = store().header;
    DateTime->setDate(h.date.isValid() ? h.date : session().workDay());
    EditFareSum->setText(h.totalText);
    EditClerk->setText(h.clerkName);
    EditClerk->setHint(h.clerkCode);
    EditOriginal->setText(h.originalNo);
    EditRemarks->setText(h.remarks);
    EditAccount->setText(h.accountNo);
    EditDept->setText(h.department);
}

void TFrmOtherVoucher::CollectHeader() {
    // A clerk name typed without a pick has no code yet, so the lookup has to run before Hint() is
    // read below. An empty clerk is not looked up.
    if (EditClerk->Hint().isEmpty() && !EditClerk->text().isEmpty()) EditClerk->lookupText();
    VoucherHeader& h = store().header;
    h.date = DateTime->date();
    h.totalText = EditFareSum->text();
    h.accountNo = EditAccount->text().trimmed();
    h.clerkCode = EditClerk->Hint();
    h.clerkName = EditClerk->text();
    h.originalNo = EditOriginal->text();
    h.remarks = EditRemarks->text();
    h.department = EditDept->text();
}

// Header keys act only while a voucher is being entered; in browse, or when headerKey does not
// take the key, the base handles it.
bool TFrmOtherVoucher::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (inEntryState() && headerKey(keys_, source, event)) return true;
    return TFrmBaseOther::FormKeyDown(source, event);
}

CodePick TFrmOtherVoucher::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed); }

CodePick TFrmOtherVoucher::pickClerk(const QString& typed) { return runCodePicker<TFrmFindOperationer>(this, typed); }

CodePick TFrmOtherVoucher::pickDepartment(const QString& typed) { return runCodePicker<TFrmFindDepartment>(this, typed); }

// What is already typed is passed to the picker as its starting text.
void TFrmOtherVoucher::SpeedButton2Click() { takeCodePick(EditAccount, pickAccount(EditAccount->text())); }

// The clerk has its own take function because CollectHeader later needs both the name and the code
// from this edit.
void TFrmOtherVoucher::SpeedButton3Click() { takeClerkPick(EditClerk, pickClerk(EditClerk->text())); }

void TFrmOtherVoucher::SpeedButton4Click() { takeCodePick(EditDept, pickDepartment(EditDept->text())); }

// Connected to the edit's exited signal, so it runs on leaving the field, not on each keystroke.
void TFrmOtherVoucher::EditAccountExit() { dropUnknownAccount(db(), EditAccount); }

}  // namespace qv
