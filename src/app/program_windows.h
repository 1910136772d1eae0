#pragma once

namespace qv {

// Registers the windows of every subsystem with the command registry, as
// the program does at start-up, so that every menu item, tool button,
// navigator and guide button can open its window.
void registerProgramWindows();

}  // namespace qv
