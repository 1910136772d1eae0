#include "masterdata/partner_registration_ui.h"

#include "masterdata/account_edit_dialog.h"
#include "masterdata/client_edit_dialog.h"
#include "masterdata/codelist_item_dialog.h"
#include "masterdata/department_edit_dialog.h"
#include "masterdata/employee_edit_dialog.h"
#include "masterdata/storage_edit_dialog.h"
#include "shell/command_registry.h"

namespace qv {

namespace {

// An edit dialog opened by a picker's add button: it works on its own query
// over its table; the picker sets the add mode, shows it and frees it.
template <class Dialog>
void registerAddDialog(CommandRegistry& r, const char* dialogClass) {
    r.registerWindow(QLatin1String(dialogClass), [](QWidget* owner) -> QWidget* {
        auto* d = new Dialog(owner);
        d->useOwnQuery();
        return d;
    });
}

}  // namespace

void registerRecordWindows() {
    CommandRegistry& r = commands();
    registerAddDialog<TFrmClientDataEdit>(r, "TFrmClientDataEdit");
    registerAddDialog<TFrmStorageDataEdit>(r, "TFrmStorageDataEdit");
    registerAddDialog<TFrmOperationerDataEdit>(r, "TFrmOperationerDataEdit");
    registerAddDialog<TFrmDepartmentDataEdit>(r, "TFrmDepartmentDataEdit");
    registerAddDialog<TFrmFareDataEdit>(r, "TFrmFareDataEdit");
    registerAddDialog<TFrmBriefSetDataEdit>(r, "TFrmBriefSetDataEdit");
    registerAddDialog<TFrmOtherTypeDataEdit>(r, "TFrmOtherTypeDataEdit");
    registerAddDialog<TFrmAccountDataEdit>(r, "TFrmAccountDataEdit");
}

}  // namespace qv
