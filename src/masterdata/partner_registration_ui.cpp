/*
 * Fills the shared command registry with factories keyed by class name. Two small templates build
 * them: one for list windows, one for edit dialogs that the pickers open from their add button. A
 * picker looks its dialog up by the same string, and TFrmFindCode decides in InitForm whether its
 * add button is enabled, so the registration has to run before a picker opens.
 */
#include "masterdata/partner_registration_ui.h"

#include "masterdata/account_edit_dialog.h"
#include "masterdata/account_list_window.h"
#include "masterdata/client_list_window.h"
#include "masterdata/codelist_list_window.h"
#include "masterdata/department_list_window.h"
#include "masterdata/employee_list_window.h"
#include "masterdata/storage_list_window.h"
#include "masterdata/supplier_list_window.h"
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
    // The lambda captures nothing: the dialog type is fixed by the template argument, and the name
    // is only the lookup key.
    r.registerWindow(QLatin1String(dialogClass), [](QWidget* owner) -> QWidget* {
        auto* d = new Dialog(owner);
        d->useOwnQuery();
        return d;
    });
}

// A list window: one per class, in the main window's client area.
template <class Window>
void registerList(CommandRegistry& r, const char* windowClass) {
    // The owner handed to the factory is ignored, so the window starts without a parent and
    // nothing deletes it through Qt's object tree until it is given one.
    r.registerWindow(QLatin1String(windowClass), [](QWidget*) -> QWidget* { return new Window; });
}

}  // namespace

void registerRecordWindows() {
    CommandRegistry& r = commands();
    registerList<TFrmClientData>(r, "TFrmClientData");
    registerList<TFrmSupplierData>(r, "TFrmSupplierData");
    registerList<TFrmStorageData>(r, "TFrmStorageData");
    registerList<TFrmDepartmentData>(r, "TFrmDepartmentData");
    registerList<TFrmOperationerData>(r, "TFrmOperationerData");
    registerList<TFrmFareData>(r, "TFrmFareData");
    registerList<TFrmBriefSetData>(r, "TFrmBriefSetData");
    registerList<TFrmOtherTypeData>(r, "TFrmOtherTypeData");
    registerList<TFrmPayModeData>(r, "TFrmPayModeData");
    registerList<TFrmAccountData>(r, "TFrmAccountData");

    // These strings must match the ones given to setAddDialog letter for letter. The department
    // picker asks for "TFrmDepartmentDataEdit", for example; under another spelling hasWindow
    // finds nothing and its add button stays disabled.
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
