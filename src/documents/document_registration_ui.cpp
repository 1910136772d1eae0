#include "documents/document_registration_ui.h"

#include "documents/production_receipt_window.h"
#include "documents/purchase_receipt_window.h"
#include "shell/command_registry.h"

namespace qv {

void registerDocumentWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmBillIn"), [](QWidget* owner) { return new TFrmBillIn(owner); });
    r.registerWindow(QStringLiteral("TFrmBillProdIn"), [](QWidget* owner) { return new TFrmBillProdIn(owner); });
}

}  // namespace qv
