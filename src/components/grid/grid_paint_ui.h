#pragma once

// Painting helpers shared by the grid widgets: the plain colours and fonts of
// the column model turned into Qt ones, the flat and raised cell edges and
// the built-in button glyphs.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

#include "components/grid/grid_types.h"

class QPainter;

namespace qv {

QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);
QFont toQFont(const TFontDesc& f);
TFontDesc fromQFont(const QFont& f, const QColor& color = Qt::black);

// A one-pixel raised inner edge: highlight on the top and left, shadow on the
// bottom and right. `sides` chooses which of them are drawn.
enum EdgeSide { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeAll = 15 };
void DrawRaisedInnerEdge(QPainter& p, const QRect& r, int sides = EdgeAll);

// Height of a caption drawn word-wrapped within `wrapWidth` pixels.
int WrappedTextHeight(const QFont& font, const QString& text, int wrapWidth);

// The button glyph of a column: one of the built-in names ("WZDATEBMP",
// "WZMEMOBMP", "WZBUTTONBMP") or an image file or resource path. A null
// pixmap for an empty or unknown name.
QPixmap GlyphPixmap(const QString& name);

}  // namespace qv
