#pragma once

namespace qv {

// Makes the administration commands of the system menu open their windows.
// Called once by main() at start-up.
void registerAdminWindows();

}  // namespace qv
