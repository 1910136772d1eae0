/*
 * Draws a panel with bevels, border, caption and a tiled background, and lets the user resize it
 * by dragging one edge when the splitter is on. The alignment decides which edge that is:
 * facingEdge feeds the margins, the painting, the grab strip and the drag alike. updateMargins
 * must reserve the same pixels that paintEvent draws, so the two have to change together. A drag
 * sets a fixed size, and the resulting resize event invalidates the parent's layout.
 */
#include "components/controls/wz_panel_widget.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

namespace {

// Which edge of the panel faces its neighbour, by its alignment.
enum Edge { NoEdge, TopEdge, BottomEdge, LeftEdge, RightEdge };

// A panel aligned to the top has its neighbour below it, so its bottom edge is the movable one.
// Any other alignment gives NoEdge, which leaves the splitter without a strip even when it is on.
Edge facingEdge(TAlign align) {
    switch (align) {
        case alTop: return BottomEdge;
        case alBottom: return TopEdge;
        case alLeft: return RightEdge;
        case alRight: return LeftEdge;
        default: return NoEdge;
    }
}

// One ring per pixel of width, shrinking `r` as it goes (top and left in one
// colour, bottom and right in the other).
void frame3D(QPainter& p, QRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
    // The caller's rectangle ends up as the space inside the rings, ready for the next layer. The
    // size test stops the drawing once a small panel has no room left.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

// A single line on one edge, narrowing the rectangle by a pixel there.
void edgeLine(QPainter& p, QRect& r, Edge edge, const QColor& c) {
    p.setPen(c);
    switch (edge) {
        case TopEdge: p.drawLine(r.left(), r.top(), r.right(), r.top()); r.setTop(r.top() + 1); break;
        case BottomEdge: p.drawLine(r.left(), r.bottom(), r.right(), r.bottom()); r.setBottom(r.bottom() - 1); break;
        case LeftEdge: p.drawLine(r.left(), r.top(), r.left(), r.bottom()); r.setLeft(r.left() + 1); break;
        case RightEdge: p.drawLine(r.right(), r.top(), r.right(), r.bottom()); r.setRight(r.right() - 1); break;
        case NoEdge: break;
    }
}

}  // namespace

TWZPanel::TWZPanel(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to clear the background first, so paintEvent has to cover the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateMargins();
}

void TWZPanel::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
    // Nested panels without a picture of their own show this one.
    for (TWZPanel* child : findChildren<TWZPanel*>()) child->update();
}

void TWZPanel::setSplitter(bool on) {
    splitter_ = on;
    // Without tracking, the resize cursor could not appear before a button is pressed.
    setMouseTracking(on);
    updateMargins();
    realignParent();
    update();
}

void TWZPanel::setCaption(const QString& caption) {
    caption_ = language_.apply(caption);
    update();
}

void TWZPanel::setAlignment(Qt::Alignment a) {
    alignment_ = a;
    update();
}

void TWZPanel::setBevelOuter(TPanelBevel b) {
    bevelOuter_ = b;
    updateMargins();
    update();
}

void TWZPanel::setBevelInner(TPanelBevel b) {
    bevelInner_ = b;
    updateMargins();
    update();
}

void TWZPanel::setBevelWidth(int w) {
    // At least one pixel, so a bevel that is switched on cannot vanish; bvNone is the way to
    // remove it.
    bevelWidth_ = std::max(1, w);
    updateMargins();
    update();
}

void TWZPanel::setBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    updateMargins();
    update();
}

void TWZPanel::setAlign(TAlign align) {
    align_ = align;
    updateMargins();
    update();
}

void TWZPanel::updateMargins() {
    int m = borderWidth_;
    if (bevelOuter_ != bvNone) m += bevelWidth_;
    if (bevelInner_ != bvNone) m += bevelWidth_;
    int l = m, t = m, r = m, b = m;
    const Edge edge = splitter_ ? facingEdge(align_) : NoEdge;
    if (edge != NoEdge) {
        // The strip is three lines, less one for each of outer bevel, border and inner bevel that
        // is present, because paintEvent draws an edge line in place of each absent layer. With
        // only an outer bevel of width 1 on an alTop panel, the bottom margin is 1 + 2 = 3 and the
        // others are 1.
        int strip = bevelOuter_ != bvNone ? 2 : 3;
        if (bevelInner_ != bvNone) --strip;
        if (borderWidth_ != 0) --strip;
        strip = std::max(0, strip);
        switch (edge) {
            case TopEdge: t += strip; break;
            case BottomEdge: b += strip; break;
            case LeftEdge: l += strip; break;
            case RightEdge: r += strip; break;
            case NoEdge: break;
        }
    }
    setContentsMargins(l, t, r, b);
}

// Marks the parent's layout as out of date; a parent without a layout is left alone.
void TWZPanel::realignParent() {
    if (QWidget* p = parentWidget())
        if (p->layout()) p->layout()->invalidate();
}

// The area where a press starts a drag, in the panel's own coordinates: 3 pixels deep, or the
// border plus 2, so 6 for a border of 4. It is empty when there is no edge to drag, and then no
// press can fall inside it.
QRect TWZPanel::splitterStrip() const {
    if (!splitter_) return QRect();
    const int s = borderWidth_ != 0 ? borderWidth_ + 2 : 3;
    switch (facingEdge(align_)) {
        case BottomEdge: return QRect(0, height() - s, width(), s);
        case TopEdge: return QRect(0, 0, width(), s);
        case RightEdge: return QRect(width() - s, 0, s, height());
        case LeftEdge: return QRect(0, 0, s, height());
        case NoEdge: break;
    }
    return QRect();
}

QPixmap TWZPanel::backgroundPicture(QPoint* offset) const {
    if (offset) *offset = QPoint();
    if (!picture_.isNull()) return picture_;
    // The nearest ancestor panel with a picture wins; widgets of other kinds in between are
    // stepped over.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* panel = qobject_cast<TWZPanel*>(w);
        if (!panel || panel->picture_.isNull()) continue;
        // This panel's place in the panel whose picture it shows, so that
        // its tiles continue that panel's pattern.
        if (offset) *offset = mapTo(panel, QPoint(0, 0));
        return panel->picture_;
    }
    return QPixmap();
}

void TWZPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPoint offset;
    const QPixmap pic = backgroundPicture(&offset);
    if (pic.isNull() || pic.width() < 1 || pic.height() < 1) {
        p.fillRect(rect(), clBtnFace(this));
    } else {
        // The remainder in C++ keeps the sign of the offset, so the width is added and the
        // remainder taken again to get a start inside the tile. For a tile 32 wide, an offset of
        // 40 gives 8 and an offset of -5 gives 27.
        const QPoint start((offset.x() % pic.width() + pic.width()) % pic.width(),
                           (offset.y() % pic.height() + pic.height()) % pic.height());
        p.drawTiledPixmap(rect(), pic, start);
    }

    const QColor light = clBtnHighlight(this), dark = clBtnShadow(this), face = clBtnFace(this);
    const QColor panelColour = palette().color(QPalette::Button);
    QRect r = rect();
    const Edge edge = splitter_ ? facingEdge(align_) : NoEdge;
    // The colour a raised (or lowered) bevel gives the edge.
    auto bevelColour = [&](bool raised) {
        const bool lightEdge = edge == TopEdge || edge == LeftEdge;
        // Raised means light on top and left, dark on bottom and right, and lowered the reverse. A
        // raised bottom edge compares true with false and gets dark.
        return raised == lightEdge ? light : dark;
    };
    // Three layers are drawn from the outside in, each shrinking r for the next. Where a layer is
    // absent, a splitter panel gets one line on its facing edge instead. An alTop panel with no
    // bevels and no border shows light, face and dark lines at the bottom, outermost first.
    if (bevelOuter_ != bvNone)
        frame3D(p, r, bevelOuter_ == bvRaised ? light : dark, bevelOuter_ == bvRaised ? dark : light, bevelWidth_);
    else if (edge != NoEdge)
        edgeLine(p, r, edge, bevelColour(bevelInner_ == bvRaised));
    if (borderWidth_ > 0)
        frame3D(p, r, panelColour, panelColour, borderWidth_);
    else if (edge != NoEdge)
        edgeLine(p, r, edge, face);
    if (bevelInner_ != bvNone)
        frame3D(p, r, bevelInner_ == bvRaised ? light : dark, bevelInner_ == bvRaised ? dark : light, bevelWidth_);
    else if (edge != NoEdge)
        edgeLine(p, r, edge, bevelColour(bevelOuter_ != bvLowered));

    if (!caption_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(Qt::NoBrush);
        // Only the horizontal part of the alignment is used; the text is centred vertically in
        // what the layers left of r.
        p.drawText(r, int(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    }
}

void TWZPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && splitterStrip().contains(event->position().toPoint())) {
        dragging_ = true;
        // Global coordinates are needed because a panel dragged by its top or left edge can move
        // under the pointer, which would shift local positions.
        dragStart_ = event->globalPosition().toPoint();
        sizeAtStart_ = size();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TWZPanel::mouseMoveEvent(QMouseEvent* event) {
    const QRect strip = splitterStrip();
    if (dragging_) {
        // Measured from the start of the drag, not from the last event, so rounding and clamping
        // do not add up. For an alBottom panel 100 high, moving 20 up gives d.y() = -20 and a
        // height of 100 + 20 = 120.
        const QPoint d = event->globalPosition().toPoint() - dragStart_;
        switch (facingEdge(align_)) {
            case BottomEdge: setFixedHeight(std::max(0, sizeAtStart_.height() + d.y())); break;
            case TopEdge: setFixedHeight(std::max(0, sizeAtStart_.height() - d.y())); break;
            case RightEdge: setFixedWidth(std::max(0, sizeAtStart_.width() + d.x())); break;
            case LeftEdge: setFixedWidth(std::max(0, sizeAtStart_.width() - d.x())); break;
            case NoEdge: break;
        }
        event->accept();
        return;
    }
    if (!strip.isEmpty()) {
        const bool vertical = align_ == alTop || align_ == alBottom;
        if (strip.contains(event->position().toPoint()))
            setCursor(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void TWZPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button does not end the drag.
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TWZPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The neighbours have to be placed again once the splitter panel has a new size.
    if (splitter_) realignParent();
}

}  // namespace qv
