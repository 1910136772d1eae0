#include "funds/fund_drill_ui.h"

#include <QPushButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "funds/bank_transfer_window.h"
#include "funds/fund_base_window.h"
#include "funds/fund_drill.h"
#include "funds/voucher_base_window.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"

namespace qv {

bool openFundDocument(const QString& fundBillNo, const QString& brief, const QString& right, bool lookOnly) {
    const FundDocumentRoute route = fundDocumentRoute(fundBillNo, brief);
    if (route.isEmpty() || !FrmMain() || !commands().hasWindow(route.windowClass)) return false;
    if (!CheckRight(right.isEmpty() ? route.moduleId : right, QStringLiteral("RBrow"), true)) return false;
    bool stored = false;
    if (!guardedAction([&] { stored = fundDocumentStored(db(), route, fundBillNo); })) return false;
    if (!stored) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    QWidget* w = FrmMain()->OpenMdiChild(route.windowClass);
    if (auto* fund = qobject_cast<TMDIBaseFund*>(w)) {
        if (!fund->ShowStoredBill(fundBillNo)) return false;
        for (QPushButton* b : {fund->BtAdd, fund->BtEdit, fund->BtClose, fund->BtDelete}) b->setEnabled(false);
        if (lookOnly) fund->LockForLooking();
        return true;
    }
    if (auto* voucher = qobject_cast<TFrmBaseOther*>(w)) {
        if (!voucher->ShowStoredBill(fundBillNo)) return false;
        for (QPushButton* b : {voucher->BtAdd, voucher->BtEdit, voucher->BtClose, voucher->BtDelete}) b->setEnabled(false);
        if (lookOnly) voucher->LockForLooking();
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
