// Documents opened from query windows: the drill-down of a query row into the
// document's own window, shown read-only.
#include <QPushButton>

#include "documents/bill_base_window.h"
#include "documents/bill_kinds.h"
#include "foundation/data_modules.h"
#include "foundation/dataset.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"

namespace qv {

namespace {

// The window of a known document kind, after the browse right on its module.
TMDIBaseBill* documentWindow(const QString& windowClass) {
    if (!TMDIBaseBill::CanOpenBillWindow(windowClass)) return nullptr;
    const BillKind* kind = billKindOfWindow(windowClass);
    if (!CheckRight(kind->moduleId, QStringLiteral("RBrow"), true)) return nullptr;
    return qobject_cast<TMDIBaseBill*>(FrmMain()->OpenMdiChild(windowClass));
}

}  // namespace

bool TMDIBaseBill::CanOpenBillWindow(const QString& windowClass) {
    return billKindOfWindow(windowClass) && commands().hasWindow(windowClass) && FrmMain();
}

bool TMDIBaseBill::ShowBillFromQuery(const QString& billNo) { return showFromQuery(billNo, false); }

bool TMDIBaseBill::LocateBillFromQuery(const QString& billNo) { return showFromQuery(billNo, true); }

bool TMDIBaseBill::showFromQuery(const QString& billNo, bool inList) {
    if (!logic_) return false;
    BtCloseClick();
    bool shown = false;
    try {
        shown = inList && logic_->locate(billNo);
        if (!shown) {
            logic_->openBill(billNo);
            shown = !logic_->master().isEmpty();
            if (shown) logic_->showCurrent();
        }
    } catch (const DbError& e) {
        messages().error(e.fullText());
        shown = false;
    } catch (const DataSetError& e) {
        messages().error(e.message());
        shown = false;
    }
    if (shown) showCurrentBill();
    refreshSums();
    // Only printing is offered; a located document keeps the copy button
    // as the cancel left it.
    for (QPushButton* b : {BtAdd, BtEdit, BtDelete, BtClose}) b->setEnabled(false);
    if (!inList) BtCopy->setEnabled(false);
    BtPrint->setEnabled(shown);
    return shown;
}

TMDIBaseBill* TMDIBaseBill::OpenBillInWindow(const QString& windowClass, const QString& billNo) {
    TMDIBaseBill* w = documentWindow(windowClass);
    if (w) w->ShowBillFromQuery(billNo);
    return w;
}

TMDIBaseBill* TMDIBaseBill::LocateBillInWindow(const QString& windowClass, const QString& billNo) {
    TMDIBaseBill* w = documentWindow(windowClass);
    if (w) w->LocateBillFromQuery(billNo);
    return w;
}

TMDIBaseBill* TMDIBaseBill::OpenBillByNumber(const QString& billNo) {
    const BillKind* kind = billKindOfNumber(billNo);
    return kind ? OpenBillInWindow(kind->windowClass, billNo) : nullptr;
}

}  // namespace qv
