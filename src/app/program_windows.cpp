/*
 * Gathers the window registrations of the subsystems into one call, which start-up makes before it
 * builds the main window. A new subsystem needs its registration function added here for this call
 * to include its windows.
 */
#include "app/program_windows.h"

#include "admin/admin_registration_ui.h"
#include "documents/document_registration_ui.h"
#include "funds/fund_registration_ui.h"
#include "masterdata/category_tree_registration_ui.h"
#include "masterdata/goods_register_ui.h"
#include "masterdata/import_registration_ui.h"
#include "masterdata/partner_registration_ui.h"
#include "queries/query_registration_ui.h"
#include "sms/sms_registration_ui.h"

namespace qv {

void registerProgramWindows() {
    registerCategoryTreeWindows();
    registerRecordWindows();
    registerGoodsWindows();
    registerImportWizards();
    registerDocumentWindows();
    registerQueryWindows();
    registerFundWindows();
    registerAdminWindows();
    registerSmsWindows();
}

}  // namespace qv
