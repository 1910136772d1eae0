/*
 * Lets the user enter, save, find and delete bank transfers, leaving the checks, the database work
 * and most messages to BankTransferStore. The window is either entering a new transfer or showing
 * a stored one, and adding_ holds which. Input travels from the fields through collect() to the
 * store, and a stored transfer comes back through showTransfer(). The number in EditNo links the
 * two: a save or load puts it there, and a delete reads it. InitForm has to run before the button
 * handlers, because it creates the store.
 */
#include "funds/bank_transfer_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/controls/number_edit_widget.h"
#include "components/controls/wz_date_edit_widget.h"
#include "documents/find_bill_dialog.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/fund_header_ui.h"
#include "documents/code_picker_ui.h"
#include "masterdata/lookup_edit_widget.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"

namespace qv {

namespace {

// Auto-default is switched off because in a dialog such a button would react to Enter, which here
// moves from field to field.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Only builds and wires the widgets. The store does not exist yet, which is why accountExit and
// ShowStoredBill test for it.
TFrmOtherBank::TFrmOtherBank(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(BankTransferStore::kModule);
    setWindowTitle(BankTransferStore::kOpType);

    // Closed to typing because BtDeleteClick passes this text to the store as the number to
    // delete.
    EditNo = new QLineEdit(this);
    EditNo->setObjectName(QStringLiteral("EditNo"));
    EditNo->setReadOnly(true);
    EditNo->setEnabled(false);
    DateTime = new TWZDateEdit(this);
    DateTime->setObjectName(QStringLiteral("DateTime"));

    // The entry fields are children of this frame, so setAdding locks or opens them with one call;
    // the date belongs to the window itself and is not affected.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    EditSum = new TNumberEdit(Panel1, 4);
    EditSum->setObjectName(QStringLiteral("EditSum"));
    EditSum->setAlignment(Qt::AlignRight);
    EditAccount1 = lookupEdit(Panel1, "EditAccount1", QString(), 30);
    SpeedButton1 = pickerButton(Panel1, QStringLiteral("SpeedButton1"));
    EditAccount2 = lookupEdit(Panel1, "EditAccount2", QString(), 30);
    SpeedButton2 = pickerButton(Panel1, QStringLiteral("SpeedButton2"));
    EditClerk = lookupEdit(Panel1, "EditClerk", QStringLiteral("Operationer"));
    SpeedButton3 = pickerButton(Panel1, QStringLiteral("SpeedButton3"));
    EditOriginal = lookupEdit(Panel1, "EditOriginal", QString(), 30);
    EditRemarks = lookupEdit(Panel1, "EditRemarks", QString(), 200);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("金额:"), Panel1), 0, 0);
    grid->addWidget(EditSum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经办人:"), Panel1), 0, 2);
    grid->addWidget(pickerBox(Panel1, EditClerk, SpeedButton3), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("转出帐户:"), Panel1), 1, 0);
    grid->addWidget(pickerBox(Panel1, EditAccount1, SpeedButton1), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("转入帐户:"), Panel1), 1, 2);
    grid->addWidget(pickerBox(Panel1, EditAccount2, SpeedButton2), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("票号:"), Panel1), 2, 0);
    grid->addWidget(EditOriginal, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("摘要:"), Panel1), 2, 2);
    grid->addWidget(EditRemarks, 2, 3);

    BtAdd = button(this, "BtAdd", "新增(&A)");
    BtSave = button(this, "BtSave", "保存(&S)");
    BtDelete = button(this, "BtDelete", "删除(&D)");
    BtFind = button(this, "BtFind", "查找(&F)");
    BtExit = button(this, "BtExit", "关闭(&E)");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("单据编号:"), this));
    top->addWidget(EditNo);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("日期:"), this));
    top->addWidget(DateTime);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtAdd, BtSave, BtDelete, BtFind, BtExit}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Panel1);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BtAdd, &QPushButton::clicked, this, [this] { BtAddClick(); });
    connect(BtSave, &QPushButton::clicked, this, [this] { BtSaveClick(); });
    connect(BtDelete, &QPushButton::clicked, this, [this] { BtDeleteClick(); });
    connect(BtFind, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // Leaving an account field swaps the typed code for its stored spelling.
    connect(EditAccount1, &TMyEdit::exited, this, [this] { accountExit(EditAccount1); });
    connect(EditAccount2, &TMyEdit::exited, this, [this] { accountExit(EditAccount2); });

    // Enter moves on everywhere; the account and clerk edits also move with
    // Down and Up and open their pickers with "+" or F5.
    keys_.order = {DateTime, EditSum, EditAccount1, EditAccount2, EditClerk, EditOriginal, EditRemarks};
    keys_.pickers = {{EditAccount1, [this] { SpeedButton1Click(); }},
                     {EditAccount2, [this] { SpeedButton2Click(); }},
                     {EditClerk, [this] { SpeedButton3Click(); }}};
    keys_.keepDown = {DateTime, EditSum, EditOriginal, EditRemarks};
    keys_.keepUp = keys_.keepDown;
    // Enter in the last field only moves to the save button; saving takes a further key press.
    keys_.lastEnter = [this] { BtSave->setFocus(); };
    for (QWidget* w : keys_.order) bindFormKeys(w);
}

TFrmOtherBank::~TFrmOtherBank() = default;

void TFrmOtherBank::InitForm() {
    TFrmBaseD::InitForm();
    store_ = std::make_unique<BankTransferStore>(db());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(p);
    DateTime->setDate(session().workDay());
    // The module table may give the window another title. With no row or an empty name, the title
    // set in the constructor stays.
    const QVariant name = db().scalar(QStringLiteral("SELECT ModuleName FROM SystemModule WHERE ModuleCode = :m"),
                                      {{QStringLiteral("m"), BankTransferStore::kModule}});
    if (name.isValid() && !name.toString().isEmpty()) setWindowTitle(name.toString());
    session().CurrentModuleName = name.toString();
    guardedAction([&] { store_->writeLog(QStringLiteral("进入")); });
    // Set without looking at the result of the log step, and it makes closeEvent write the
    // matching exit row.
    entered_ = true;
    // The window opens locked; entry starts with BtAddClick.
    setAdding(false);
}

// Switches the flag, the entry panel and the save button together.
void TFrmOtherBank::setAdding(bool on) {
    adding_ = on;
    Panel1->setEnabled(on);
    BtSave->setEnabled(on);
}

// The hint is reset along with the text because the clerk's hint holds the code that collect()
// saves; a leftover would attach the previous clerk to the next transfer. EditNo is left to the
// callers, which need different texts in it.
void TFrmOtherBank::clearEntry() {
    DateTime->setDate(session().workDay());
    for (TMyEdit* e : {EditAccount1, EditAccount2, EditClerk, EditOriginal, EditRemarks}) {
        e->clear();
        e->setHint(QString());
    }
    EditSum->clear();
}

// Number, closed mark and stamp keep their defaults, since Save draws its own number. Accounts go
// out as typed because Save looks them up itself; the clerk's code comes from the hint and the
// name from the visible text.
BankTransfer TFrmOtherBank::collect() const {
    BankTransfer t;
    t.date = DateTime->date();
    t.amountText = EditSum->text();
    t.fromAccount = EditAccount1->text();
    t.toAccount = EditAccount2->text();
    t.clerkCode = EditClerk->Hint();
    t.clerkName = EditClerk->text();
    t.originalNo = EditOriginal->text();
    t.remarks = EditRemarks->text();
    return t;
}

// Fills the fields without changing the entry state, which is up to the caller. A transfer with no
// valid date shows the business date.
void TFrmOtherBank::showTransfer(const BankTransfer& t) {
    DateTime->setDate(t.date.isValid() ? t.date : session().workDay());
    EditAccount1->setText(t.fromAccount);
    EditAccount2->setText(t.toAccount);
    EditClerk->setHint(t.clerkCode);
    EditClerk->setText(t.clerkName);
    EditOriginal->setText(t.originalNo);
    EditRemarks->setText(t.remarks);
    EditSum->setText(t.amountText);
    EditNo->setText(t.fundBillNo);
}

// --- buttons ---------------------------------------------------------------------

bool TFrmOtherBank::BtAddClick() {
    if (!CheckRight(BankTransferStore::kModule, QStringLiteral("RAdd"))) return false;
    BtSave->setEnabled(true);
    if (adding_) {
        // The transfer being entered is saved first, with the date its field
        // shows; only a date half typed, a missing input or a failure keeps
        // it on screen.
        if (!settleDateFields(this)) return false;
        const BankTransferStore::SaveResult r = store_->Save(collect(), nullptr);
        // Declined is deliberately absent here: when the date is refused or its question answered
        // No, the entry is cleared and a new one begins.
        if (r == BankTransferStore::SaveResult::Refused || r == BankTransferStore::SaveResult::Failed) return false;
    }
    clearEntry();
    // A placeholder until Save returns the real number.
    EditNo->setText(QStringLiteral("新单"));
    // Must come before the focus call, because a field inside a disabled panel cannot take the
    // focus.
    setAdding(true);
    EditSum->setFocus();
    return true;
}

// Any early return leaves entry mode on with the input in place, so the user can correct it and
// save again.
bool TFrmOtherBank::BtSaveClick() {
    if (!adding_) return false;
    // Saved by its shortcut, the date still being typed is taken first.
    if (!settleDateFields(this)) return false;
    // A clerk typed but not yet resolved has text and no hint; the lookup is run now so that a
    // code can be saved with it.
    if (EditClerk->Hint().isEmpty() && !EditClerk->text().isEmpty()) EditClerk->lookupText();
    // A shortcut can save while an account field still has the focus, so the exit step is run by
    // hand. An unknown account is emptied by it, and Save then refuses with the missing-input
    // message.
    for (TMyEdit* e : {EditAccount1, EditAccount2}) accountExit(e);
    QString no;
    if (store_->Save(collect(), &no) != BankTransferStore::SaveResult::Saved) return false;
    EditNo->setText(no);
    // Locks the entry, so a second click cannot save the same transfer twice.
    setAdding(false);
    BtFind->setEnabled(true);
    return true;
}

// The store asks the question and reports refusals, so nothing is shown here. After a delete the
// number is emptied too, and another click ends in "单据不存在!".
bool TFrmOtherBank::BtDeleteClick() {
    if (!CheckRight(BankTransferStore::kModule, QStringLiteral("Rdelete"))) return false;
    if (store_->Delete(EditNo->text()) != BankTransferStore::DeleteResult::Deleted) return false;
    clearEntry();
    EditNo->clear();
    return true;
}

bool TFrmOtherBank::execFindDialog(TFrmFindFundBill& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TFrmOtherBank::BtFindClick() {
    if (!CheckRight(BankTransferStore::kModule, QStringLiteral("Rbrow"))) return false;
    // A transfer being entered is dropped.
    BtSave->setEnabled(false);
    adding_ = false;
    TFrmFindFundBill dialog(this);
    dialog.MasterTable = QStringLiteral("GoodsBank");
    execFindDialog(dialog);
    // The number, not the dialog's return value, decides whether something was chosen.
    if (dialog.FindBillNo.isEmpty()) return false;
    const std::optional<BankTransfer> t = store_->Load(dialog.FindBillNo);
    if (!t) return false;
    showTransfer(*t);
    return true;
}

// Only an amount or an account counts as input worth asking about; with nothing but remarks typed,
// the entry is left without a question.
bool TFrmOtherBank::ShowStoredBill(const QString& fundBillNo) {
    if (adding_ && !(EditSum->text().isEmpty() && EditAccount1->text().isEmpty() && EditAccount2->text().isEmpty()) &&
        !messages().question(QStringLiteral("数据未存盘，是否继续？"), false))
        return false;
    // Loaded before entry mode is left, so an unknown number keeps the current entry on screen.
    // Before InitForm there is no store, and the number is treated as not found.
    const std::optional<BankTransfer> t = store_ ? store_->Load(fundBillNo) : std::nullopt;
    if (!t) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    setAdding(false);
    showTransfer(*t);
    return true;
}

// --- pickers and keys --------------------------------------------------------------

CodePick TFrmOtherBank::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed); }

// Virtual like the account picker, so the modal dialog can be replaced.
CodePick TFrmOtherBank::pickClerk(const QString& typed) { return runCodePicker<TFrmFindOperationer>(this, typed); }

void TFrmOtherBank::SpeedButton1Click() { takeCodePick(EditAccount1, pickAccount(EditAccount1->text())); }

void TFrmOtherBank::SpeedButton2Click() { takeCodePick(EditAccount2, pickAccount(EditAccount2->text())); }

// An empty code means nothing was picked and the earlier clerk stays; the focus returns to the
// field either way.
void TFrmOtherBank::SpeedButton3Click() {
    const CodePick p = pickClerk(EditClerk->text());
    if (!p.code.isEmpty()) {
        EditClerk->setText(p.code);
        EditClerk->setHint(p.code);
    }
    EditClerk->setFocus();
}

// Runs when an account field is left and again before saving. A blank field is left alone, an
// unknown code empties the field, and if the lookup itself fails the typed text stays.
void TFrmOtherBank::accountExit(TMyEdit* edit) {
    if (!store_) return;
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty()) return;
    QString id;
    if (guardedAction([&] { id = store_->accountId(typed); })) edit->setText(id);
}

// The shared header keys get the event first; the base class sees only what they did not take.
bool TFrmOtherBank::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (headerKey(keys_, source, event)) return true;
    return TFrmBaseD::FormKeyDown(source, event);
}

// If the user chooses to stay, the event is ignored before anything is logged, so the window
// remains fully usable.
void TFrmOtherBank::closeEvent(QCloseEvent* event) {
    if (adding_ && !ConfirmExitUnsaved()) {
        event->ignore();
        return;
    }
    if (entered_ && !left_) {
        // Set before the log is written, so that neither a failed write nor a second close event
        // leads to another exit row. A window that never finished InitForm writes none.
        left_ = true;
        closingStep([&] { store_->writeLog(QStringLiteral("退出")); });
    }
    TFrmBaseD::closeEvent(event);
}

}  // namespace qv
