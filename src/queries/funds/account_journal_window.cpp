/*
 * Fills and shows the journal of one account over a date range. Both ways in, the find button and
 * the balances list, end in showJournal, which has FillAccountJournal write rows under this
 * window's fillOwner() and then displays them. The find asks for a closing row, the balances list
 * does not. A row's document is opened from its number and brief.
 */
#include "queries/funds/account_journal_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/code_picker_ui.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "funds/account_journal.h"
#include "funds/fund_drill_ui.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "queries/funds/fund_query_support_ui.h"

namespace qv {

TFrmBankDlt::TFrmBankDlt(QWidget* parent) : TQryBoxWindow(parent, QStringLiteral("从：")) {
    setObjectName(QStringLiteral("frmBankDlt"));
    EditAccount = new QLineEdit(GroupBox1);
    EditAccount->setObjectName(QStringLiteral("EditAccount"));
    EditAccount->setMaxLength(20);
    SpeedButton1 = pickerButton(GroupBox1, QStringLiteral("SpeedButton1"));
    addBoxField(QStringLiteral("帐户："), pickerBox(GroupBox1, EditAccount, SpeedButton1));
    BtCalc = new QPushButton(QStringLiteral("计算器"), GroupBox1);
    BtCalc->setObjectName(QStringLiteral("BtCalc"));
    BtCalc->setToolTip(QStringLiteral("计算器"));
    BtCalc->setAutoDefault(false);
    addBoxTail(BtCalc);

    BtLook = addToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
    connect(BtCalc, &QPushButton::clicked, this, [this] { CaculateClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

TFrmBankDlt::~TFrmBankDlt() = default;

void TFrmBankDlt::InitForm() {
    TQryBoxWindow::InitForm();
    // Only the amounts received and paid are totalled; adding up running balances would give a
    // figure without meaning.
    sumColumnsInFooter(*this, {QStringLiteral("GetSum"), QStringLiteral("PaySum")});
    resetDatesToMonth();
}

// The fields are set first, so that the form names the same account and dates as the rows, also
// when another window makes the call. The return value tells whether the fill succeeded, not
// whether rows are shown.
bool TFrmBankDlt::showJournal(const QString& account, const QDate& from, const QDate& to, bool withClosing) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    EditAccount->setText(account);
    bool filled = false;
    // filled starts as false and is set only when the call comes back, so a fill that
    // guardedAction cuts short is reported as failed.
    guardedAction([&] { filled = FillAccountJournal(db(), fillOwner(), account, from, to, withClosing); });
    // The grid shows the window's rows again, the new ones or, after a
    // failure, those of the previous fill.
    showOwnRows(dateRangeCaption(from, to), withClosing ? QStringLiteral("帐户：") + account : QString());
    return filled;
}

// The base class's find step comes first and can stop the search. The account is trimmed before
// the test, so one made of blanks counts as missing and prompts the user.
bool TFrmBankDlt::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    const QString account = EditAccount->text().trimmed();
    if (account.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请先选择现金银行帐户!"));
        return false;
    }
    return showJournal(account, DateFrom->date(), DateTo->date(), true);
}

void TFrmBankDlt::BtClearDataClick() {
    BtClearClick();
    resetDatesToMonth();
    clearOwnRows();
    EditAccount->clear();
}

QString TFrmBankDlt::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed).code; }

void TFrmBankDlt::SpeedButton1Click() {
    const QString code = pickAccount(EditAccount->text());
    // An empty code from the picker changes nothing, so the account already typed stays.
    if (!code.isEmpty()) EditAccount->setText(code);
    EditAccount->setFocus();
}

bool TFrmBankDlt::BtLookClick() {
    if (!hasRows()) return false;
    return openFundDocument(currentValue(QStringLiteral("FundBillNo")).toString(),
                            currentValue(QStringLiteral("Brief")).toString());
}

}  // namespace qv
