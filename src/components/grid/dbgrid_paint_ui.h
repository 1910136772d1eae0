#pragma once

// Small drawings of the data grid and its cell editor (the button face is
// the controls library's DrawButtonFace).

#include <QPoint>
#include <QRect>

#include "components/controls/wz_paint_ui.h"
#include "components/grid/grid_types.h"

class QPainter;

namespace qv {

// A 13 x 13 flat check box with its top-left corner at `topLeft`.
void DrawFlatCheckBox(QPainter& p, const QPoint& topLeft, bool checked);
// The indicator pictures at the right of an indicator cell: 0 current
// record, 1 editing, 2 inserting, 3 marked.
void DrawIndicatorImage(QPainter& p, const QRect& cell, int image);
// A cell text on one line, vertically centred: 2 pixels in from the left,
// 3 from the right, or centred.
void DrawCellText(QPainter& p, const QRect& rect, TAlignment alignment, const QString& text);
// The drop-down arrow of a list button, grey when there is no list.
void DrawDropDownArrow(QPainter& p, const QRect& r, bool enabled);

}  // namespace qv
