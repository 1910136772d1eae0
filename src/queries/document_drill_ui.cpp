/*
 * Opens a stock document in the window belonging to its kind, which is derived from the number.
 * Kind, right and existence are checked in that order, and a failed check returns before any
 * window is touched.
 */
#include "queries/document_drill_ui.h"

#include "documents/bill_base_window.h"
#include "documents/bill_kinds.h"
#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"
#include "shell/main_window.h"

namespace qv {

bool openStockDocument(const QString& billNo, bool lookOnly) {
    const BillKind* kind = billKindOfNumber(billNo);
    if (!kind || !TMDIBaseBill::CanOpenBillWindow(kind->windowClass)) return false;
    if (!CheckRight(kind->moduleId, QStringLiteral("RBrow"), true)) return false;
    bool stored = false;
    // The table name comes from the program's own kind list.
    if (!guardedAction([&] {
            stored = db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE BillNo = :n").arg(kind->masterTable),
                                 {{QStringLiteral("n"), billNo}});
        }))
        return false;
    // Reached only when the lookup itself ran, so a failed query is not reported as a missing
    // document.
    if (!stored) {
        ShowInfoMsg(QStringLiteral("单据不存在!"));
        return false;
    }
    // Showing the document drops what its window holds unsaved: ask first.
    auto* open = qobject_cast<TMDIBaseBill*>(FrmMain()->findMdiChild(kind->windowClass));
    // Asked only if a window of this class is open and not browsing; declining leaves its entry
    // untouched.
    if (open && open->EditState != DocState::Browse &&
        !messages().question(QStringLiteral("数据未存盘，是否继续？"), false))
        return false;
    TMDIBaseBill* w = TMDIBaseBill::OpenBillInWindow(kind->windowClass, billNo);
    if (w && lookOnly) w->LockForLooking();
    return w != nullptr;
}

}  // namespace qv
