#pragma once

namespace qv {

// Every window, box and grid draws its text in the program's font
// (programFont()): the application's font takes its families, so a widget
// that sets no font of its own, a dialog outside the main window and a
// grid's default cell font all use it. Sizes stay as the platform gives them.
// Runs at start-up before any window is made.
void useProgramFont();

}  // namespace qv
