/*
 * Paints the grid's small glyphs and cell text at fixed pixel offsets from the rectangle or point
 * passed in. The glyph functions save and restore the painter, so their pen, brush and
 * antialiasing changes do not reach the caller. DrawCellText changes no painter state and
 * therefore uses the caller's pen and font.
 */
#include "components/grid/dbgrid_paint_ui.h"

#include <QPainter>

#include "components/grid/grid_paint_ui.h"

namespace qv {

void DrawIndicatorImage(QPainter& p, const QRect& cell, int image) {
    const int w = 8;
    const int h = 9;
    // QRect::right() is the last pixel inside the cell. A cell at 0,0 sized 12 x 20 gives x = 11 -
    // 8 - 1 = 2 and y = ((0 + 19 - 9) >> 1) + 1 = 6, so the star covers columns 2 to 10 and leaves
    // one free.
    const int x = cell.right() - w - 1;
    const int y = ((cell.top() + cell.bottom() - h) >> 1) + 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    switch (image) {
    case 0: {
        const QPoint tri[3] = {QPoint(x + 2, y), QPoint(x + 6, y + 4), QPoint(x + 2, y + 8)};
        p.drawPolygon(tri, 3);
        break;
    }
    case 1:  // an I-beam
        p.drawLine(x + 1, y, x + 5, y);
        p.drawLine(x + 3, y, x + 3, y + 8);
        p.drawLine(x + 1, y + 8, x + 5, y + 8);
        break;
    case 2:  // a star
        p.drawLine(x + 4, y, x + 4, y + 8);
        p.drawLine(x, y + 4, x + 8, y + 4);
        p.drawLine(x + 1, y + 1, x + 7, y + 7);
        p.drawLine(x + 7, y + 1, x + 1, y + 7);
        break;
    default:  // a check mark
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(x, y + 4, x + 3, y + 7);
        p.drawLine(x + 3, y + 7, x + 8, y + 1);
        break;
    }
    p.restore();
}

void DrawFlatCheckBox(QPainter& p, const QPoint& topLeft, bool checked) {
    const QRect box(topLeft, QSize(13, 13));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box, Qt::white);
    p.setPen(toQColor(colors::clBtnShadow));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so shrinking by
    // one keeps it inside the 13 x 13 box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 9);
        p.drawLine(box.left() + 5, box.top() + 9, box.left() + 10, box.top() + 3);
    }
    p.restore();
}

void DrawDropDownArrow(QPainter& p, const QRect& r, bool enabled) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = enabled ? QColor(Qt::black) : toQColor(colors::clGrayText);
    p.setPen(ink);
    p.setBrush(ink);
    const int cx = r.center().x();
    const int cy = r.center().y();
    // For a 16 x 20 rectangle at 0,0 the centre is 7,9, giving the points 4,8, 10,8 and 7,11.
    const QPoint tri[3] = {QPoint(cx - 3, cy - 1), QPoint(cx + 3, cy - 1), QPoint(cx, cy + 2)};
    p.drawPolygon(tri, 3);
    p.restore();
}

void DrawCellText(QPainter& p, const QRect& rect, TAlignment alignment, const QString& text) {
    Qt::Alignment h = Qt::AlignLeft;
    // Left is the fallback for every alignment other than right or centre.
    QRect tr = rect.adjusted(2, 0, 0, 0);
    if (alignment == TAlignment::taRightJustify) {
        h = Qt::AlignRight;
        tr = rect.adjusted(0, 0, -3, 0);
    } else if (alignment == TAlignment::taCenter) {
        h = Qt::AlignHCenter;
        tr = rect;
    }
    p.drawText(tr, int(h | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

}  // namespace qv
