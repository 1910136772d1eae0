#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace qv {

// The controls' own font: the program's font at the given size.
QFont libraryFont(int pointSize = 9);
QFont libraryFontPixels(int pixelSize);
// The font of the program's windows and boxes: "宋体" at 12 pixels, with the
// CJK sans face where the platform lacks it.
QFont programFont();
// Every window, box and grid draws its text in the program's font: the
// application's font takes its families, so a widget that sets no font of
// its own, a dialog outside the main window and a grid's default cell font
// all use it. Sizes stay as the platform gives them. Runs at start-up
// before any window is made.
void useProgramFont();

// Width of a text measured one character at a time (a Chinese character, or
// a character outside the basic plane, counts as one), as the pads fit their
// width to it.
int TextWidthDBCS(const QFontMetrics& metrics, const QString& text);

}  // namespace qv
