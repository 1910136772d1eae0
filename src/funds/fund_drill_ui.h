#pragma once

#include <QString>

namespace qv {

// Opens the document behind a fund-ledger row read-only in its own window
// (fundDocumentRoute): the browse right on the window's module (a refusal
// shows its message), the window opened or brought up through the main
// window, the document shown there by number ("单据不存在!" when it is
// gone), and the window's adding, editing, cancelling and deleting
// disabled. False when nothing was shown.
// `right` replaces the module whose browse right is checked (the other
// income list opens other-expense vouchers under its own right).
// `lookOnly`: a document window is then locked for looking only
// (TMDIBase::LockForLooking), printing included.
bool openFundDocument(const QString& fundBillNo, const QString& brief, const QString& right = QString(),
                      bool lookOnly = false);

}  // namespace qv
