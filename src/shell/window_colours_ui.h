#pragma once

#include <QColor>

class QWidget;

namespace qv {

// The colours the windows are painted in: the panels' light blue, and the
// sand of the button bars and the grids' title rows.
inline const QColor kPanelColour(220, 232, 251);
inline const QColor kBarColour(242, 228, 185);

// Fills a widget's background (its window role) with a colour.
void fillBackground(QWidget* w, const QColor& colour);

}  // namespace qv
