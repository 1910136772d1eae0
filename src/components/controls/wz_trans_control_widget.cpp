/*
 * Paints a control's background either as a plain colour or, when transparent, from a cached
 * picture of its parent. Moves, resizes and setTransparent() only mark the cache stale;
 * background() rebuilds it when a paint routine next asks. Derived controls call these routines
 * with their own painter.
 */
#include "components/controls/wz_trans_control_widget.h"

#include <QPainter>

#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_common_ui.h"

namespace qv {

TWzTransControl::TWzTransControl(QWidget* parent) : QWidget(parent) {
    QFont f = programFont();
    f.setPointSize(9);
    setFont(f);
}

void TWzTransControl::setTransparent(bool on) {
    transparent_ = on;
    dirty_ = true;
    update();
}

QColor TWzTransControl::Color() const { return palette().color(QPalette::Window); }

void TWzTransControl::rebuildBackground() {
    cache_ = QPixmap(size());
    // Filled first, so that the image has defined pixels without a parent or where the parent
    // paints nothing.
    cache_.fill(Color());
    // geometry() is in the parent's coordinates, so just the area under this control is rendered,
    // with its corner at (0, 0). Leaving out DrawChildren also keeps this control from being
    // rendered into its own background.
    if (QWidget* parent = parentWidget()) {
        // The parent's own painting (not its other controls) behind this one.
        parent->render(&cache_, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    dirty_ = false;
}

const QPixmap& TWzTransControl::background() {
    if (dirty_ || cache_.size() != size()) rebuildBackground();
    return cache_;
}

void TWzTransControl::PaintBackground(QPainter& p) { PaintBackgroundRect(p, rect()); }

void TWzTransControl::PaintBackgroundRect(QPainter& p, const QRect& r) {
    if (transparent_)
        p.drawPixmap(r, background(), r);
    else
        p.fillRect(r, Color());
}

void TWzTransControl::EraseFrame(QPainter& p, const QRect& r, int w) {
    if (transparent_) {
        // With w = 2 a 10 x 10 rectangle keeps its inner 6 x 6.
        const QRegion ring = QRegion(r).subtracted(QRegion(r.adjusted(w, w, -w, -w)));
        p.save();
        p.setClipRegion(ring);
        p.drawPixmap(r, background(), r);
        p.restore();
        return;
    }
    p.save();
    p.setPen(Color());
    p.setBrush(Qt::NoBrush);
    QRect ring = r;
    for (int i = 0; i <= w && ring.width() > 0 && ring.height() > 0; ++i) {
        // A one-pixel pen makes drawRect() cover one pixel more than the given width and height,
        // hence the -1.
        p.drawRect(ring.adjusted(0, 0, -1, -1));
        ring.adjust(1, 1, -1, -1);
    }
    p.restore();
}

void TWzTransControl::DrawThinFrame(QPainter& p, const QRect& r, bool pressed) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(clBtnShadow(this));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Right and bottom as exclusive edges, the polyline's end point left out.
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    p.setPen(palette().color(QPalette::HighlightedText));
    // For a 10 x 10 rectangle at (0, 0) the raised top line ends at x = 8, leaving the corner
    // pixel (9, 0) in the shadow colour.
    if (pressed) {
        p.drawLine(left, bottom - 1, right - 1, bottom - 1);
        p.drawLine(right - 1, bottom - 1, right - 1, top);
    } else {
        p.drawLine(left, bottom - 1, left, top);
        p.drawLine(left, top, right - 2, top);
    }
    p.restore();
}

void TWzTransControl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A move alone changes what lies behind the control, though the cached size still fits.
    dirty_ = true;
    update();
}

void TWzTransControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dirty_ = true;
    update();
}

void DrawFlatBorder(QPainter& p, const QWidget* w, bool face) {
    const QColor c = face ? clBtnFace(w) : w->palette().color(QPalette::Base);
    const QRect r = w->rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), 2), c);
    p.fillRect(QRect(r.left(), r.top(), 2, r.height()), c);
    // bottom() is the last row inside the rectangle: at height 20 this fills rows 18 and 19.
    p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), c);
    p.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), c);
}

}  // namespace qv
