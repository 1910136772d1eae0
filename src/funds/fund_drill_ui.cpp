/*
 * Opens a ledger row's document in its window after checking, in turn, the route, the right and
 * the stored number. A refusal at these steps returns before a window is opened.
 */
#include "funds/fund_drill_ui.h"

#include <QPushButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "funds/bank_transfer_window.h"
#include "funds/fund_drill.h"
#include "funds/money_bill_window.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"

namespace qv {

bool openFundDocument(const QString& fundBillNo, const QString& brief, const QString& right, bool lookOnly) {
    const FundDocumentRoute route = fundDocumentRoute(fundBillNo, brief);
    if (route.isEmpty() || !FrmMain() || !commands().hasWindow(route.windowClass)) return false;
    if (!CheckRight(right.isEmpty() ? route.moduleId : right, QStringLiteral("RBrow"), true)) return false;
    bool stored = false;
    // stored alone could not tell a failed query from a missing document; the guard's own result
    // keeps the message below for the missing one.
    if (!guardedAction([&] { stored = fundDocumentStored(db(), route, fundBillNo); })) return false;
    if (!stored) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    QWidget* w = FrmMain()->OpenMdiChild(route.windowClass);
    // The cast finds which kind of window came back; a null or other widget falls through to
    // false.
    if (auto* money = qobject_cast<TMDIBaseMoneyBill*>(w)) {
        if (!money->ShowStoredBill(fundBillNo)) return false;
        // Reached only once the document is shown, so a failed show leaves the buttons as they
        // were.
        for (QPushButton* b : {money->BtAdd, money->BtEdit, money->BtClose, money->BtDelete}) b->setEnabled(false);
        if (lookOnly) money->LockForLooking();
        return true;
    }
    if (auto* bank = qobject_cast<TFrmOtherBank*>(w)) {
        if (!bank->ShowStoredBill(fundBillNo)) return false;
        for (QPushButton* b : {bank->BtAdd, bank->BtSave, bank->BtDelete}) b->setEnabled(false);
        return true;
    }
    return false;
}

}  // namespace qv
