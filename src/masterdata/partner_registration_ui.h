#pragma once

namespace qv {

// Makes the lists and edit dialogs of partners, suppliers, warehouses,
// departments, employees, the code lists and the cash and bank accounts
// available: the list windows to the commands that open them, the edit
// dialogs to the add buttons of the pickers. Called once at start-up.
void registerRecordWindows();

}  // namespace qv
