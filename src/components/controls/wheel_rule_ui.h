#pragma once

class QApplication;

namespace qv {

// The mouse wheel changes a value only where the user works: a combo box or
// a spin box (the program's date fields among them) that does not have the
// focus neither takes it by the wheel nor changes by it; the notch goes on
// to what lies under it (the panel or list that scrolls), as over any other
// control. Qt's own boxes take the focus on a notch and change by it
// whether focused or not, so a notch meant to scroll a window turned the
// value under the pointer.
//
// Filed once on the application, before the first window is made, so that
// every such box of every window keeps it, also the plain ones a window
// makes for itself.
void installWheelRule(QApplication& app);

}  // namespace qv
