#pragma once

#include <functional>

class QWidget;

namespace qv {

// Runs `action` when `target` is double-clicked with the mouse (the double
// click itself goes no further). Used for the remark boxes that open their
// memo window.
void onDoubleClick(QWidget* target, std::function<void()> action);

}  // namespace qv
