/*
 * Registers a callback that passes its four arguments unchanged to ShowImportData, which opens the
 * wizard modally.
 */
#include "masterdata/import_registration_ui.h"

#include "masterdata/import_wizard_dialog.h"
#include "masterdata/partner_import_ui.h"

namespace qv {

void registerImportWizards() {
    setImportWizard([](QWidget* owner, ListGrid* grid, const QString& share, const QString& table) {
        ShowImportData(owner, grid, share, table);
    });
}

}  // namespace qv
