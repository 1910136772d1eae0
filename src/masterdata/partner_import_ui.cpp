/*
 * Holds one program-wide wizard function; running it reports false until one is installed.
 */
#include "masterdata/partner_import_ui.h"

namespace qv {

namespace {
// Constructed on first use, whichever caller comes first.
ImportWizard& wizard() {
    static ImportWizard w;
    return w;
}
}  // namespace

void setImportWizard(ImportWizard w) { wizard() = std::move(w); }

bool hasImportWizard() { return static_cast<bool>(wizard()); }

bool runImportWizard(QWidget* owner, ListGrid* grid, const QString& share, const QString& table) {
    if (!wizard()) return false;
    wizard()(owner, grid, share, table);
    return true;
}

}  // namespace qv
