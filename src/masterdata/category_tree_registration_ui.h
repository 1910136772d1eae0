#pragma once

namespace qv {

// Makes the category tree windows available to the commands that open them
// (the goods, client and supplier category entries of the main menu and the
// first-use guide) and to every category pick (pickCategory in
// shell/find_data_dialog.h). Called once at start-up.
void registerCategoryTreeWindows();

}  // namespace qv
