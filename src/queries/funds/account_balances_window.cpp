/*
 * Lists the balances from StkGetPayTotal3 and works on the selected row, either opening its
 * journal or setting its balance. The list is filled once on opening with an empty condition and
 * read again after each adjustment dialog. Both actions take the account from the row's Id, so
 * they do nothing on an empty list.
 */
#include "queries/funds/account_balances_window.h"

#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "queries/funds/account_adjust_dialog.h"
#include "queries/funds/account_journal_window.h"
#include "queries/funds/fund_query_support_ui.h"
#include "shell/main_window.h"

namespace qv {

TFrmOtherAccount::TFrmOtherAccount(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmOtherAccount"));
    OwnStatement = {QStringLiteral("SELECT * from StkGetPayTotal3"), QStringLiteral(" order by Id")};
    hideToolButton(BtFind);
    BtLook = addToolButton("BtLook", QStringLiteral("查日记帐"), QStringLiteral("查日记帐"));
    BtAdjust = addToolButton("BtAdjust", QStringLiteral("余额调整"), QStringLiteral("余额调整"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看日记帐"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(BtAdjust, &QToolButton::clicked, this, [this] { BtAdjustClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TFrmOtherAccount::InitForm() {
    TQryCondWindow::InitForm();
    sumColumnsInFooter(*this, {QStringLiteral("BalanceSum")});
    // The list shows every account as soon as it opens.
    showCondition(OwnStatement, Condition{}, QString(), QString());
}

TFrmBankDlt* TFrmOtherAccount::BtLookClick() {
    if (!hasRows() || !FrmMain()) return nullptr;
    const QString account = currentValue(QStringLiteral("Id")).toString();
    auto* journal = qobject_cast<TFrmBankDlt*>(FrmMain()->OpenMdiChild(QStringLiteral("TFrmBankDlt")));
    if (!journal) return nullptr;
    const QDate day = session().workDay();
    // The range runs from the first of the work day's month to the work day itself, not to the
    // month's end: a work day of 17 May gives 1 May to 17 May.
    journal->showJournal(account, QDate(day.year(), day.month(), 1), day, false);
    return journal;
}

bool TFrmOtherAccount::execAdjust(TFrmQryAccountEdit& dialog) { return dialog.exec() == QDialog::Accepted; }

bool TFrmOtherAccount::BtAdjustClick() {
    if (!hasRows()) return false;
    // Setting a balance overwrites it: it needs the right to edit accounts.
    if (!CheckRight(QStringLiteral("FrmAccountData"), QStringLiteral("REdit"))) return false;
    TFrmQryAccountEdit dialog(this);
    // The balance given here is the one the dialog later reports as the old figure, so it must
    // come from the same row as the Id.
    dialog.setAccount(currentValue(QStringLiteral("Id")).toString(), currentValue(QStringLiteral("BalanceSum")).toDouble());
    const bool saved = execAdjust(dialog);
    // Runs after a cancel or a failed save too, so the list shows the balances as they stand now,
    // however the dialog ended.
    runStatement();
    return saved;
}

}  // namespace qv
