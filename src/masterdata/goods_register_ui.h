#pragma once

namespace qv {

// Makes the goods windows available to the commands and pickers that open
// them: the goods list of the main menu and the guide, and the goods edit
// dialog of the goods pickers' add buttons. Called once at start-up.
void registerGoodsWindows();

}  // namespace qv
