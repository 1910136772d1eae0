#pragma once

class QWidget;

namespace qv {

// For a window that holds many rows: once it is gone, what it took goes
// back to the system (giveMemoryBack), and with it the style's cached
// pixmaps, which are made while the rows fill the memory and would keep
// pieces of it from going back. Called from the window's constructor.
void giveMemoryBackWhenGone(QWidget* window);

}  // namespace qv
