/*
 * Draws a flat tool button and turns mouse presses into either a click or a drop-down menu, and
 * lets ToggleImeMode put a new caption on one such button. The mouse handlers only record hot_,
 * pressed_ and mainPressed_ and ask for a repaint; paintEvent reads these flags to choose the
 * edges. Painting and hit testing both split the button by dropDownWidth(), so what looks like the
 * arrow part is also what opens the menu.
 */
#include "components/controls/wz_button_widget.h"

#include <QApplication>
#include <QBitmap>
#include <QEnterEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "components/controls/library_context.h"

namespace qv {

TWzButton::TWzButton(QWidget* parent) : QWidget(parent) {
    resize(32, 22);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// Prefers the size the button has now, so a size set from code is also the one a layout is told;
// 32 x 22 serves when either side is zero.
QSize TWzButton::sizeHint() const { return size().isValid() && !size().isEmpty() ? size() : QSize(32, 22); }

void TWzButton::click() {
    if (isVisible() && isEnabled()) emit clicked();
}

void TWzButton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void TWzButton::setButtonStyle(TButtonStyle style) {
    style_ = style;
    update();
}

void TWzButton::setLayout(TPXLayOut layout) {
    layout_ = layout;
    update();
}

void TWzButton::setCaption(const QString& caption) {
    caption_ = language_.apply(caption);
    update();
}

QRect TWzButton::mainRect() const { return QRect(0, 0, width() - dropDownWidth(), height()); }

QRect TWzButton::dropDownRect() const {
    if (!dropDownWidth()) return QRect();
    return QRect(width() - dropDownWidth(), 0, dropDownWidth(), height());
}

QPoint TWzButton::glyphCentre() const {
    const QRect m = mainRect();
    // Right and bottom as exclusive edges; halves rounded toward zero.
    const int right = m.left() + m.width(), bottom = m.top() + m.height();
    // A 16 x 16 glyph in a 32 x 22 button without drop-down part lands at (16 - 8, 11 - 8) = (8,
    // 3). With the drop-down part the main part is 23 wide and the glyph moves to x = 11 - 8 = 3.
    return QPoint(right / 2 - glyph_.width() / 2, bottom / 2 - glyph_.height() / 2);
}

QRect TWzButton::glyphRect() const {
    if (glyph_.isNull()) return QRect();
    const QRect m = mainRect();
    const QPoint c = glyphCentre();
    const QSize s = glyph_.size();
    // Without a caption the layout does not count: the glyph is centred.
    if (caption_.isEmpty()) return QRect(c, s);
    switch (layout_) {
        case GlyphTop: return QRect(QPoint(c.x(), m.top() + 4), s);
        case GlyphBottom: return QRect(QPoint(c.x(), m.top() + m.height() - 4 - s.height()), s);
        case GlyphLeft: return QRect(QPoint(m.left() + 5, c.y()), s);
        case GlyphRight: {
            // The caption starts 5 pixels in (see captionRect), so adding 10 to its width leaves 5
            // pixels between text and glyph.
            const int captionWidth = fontMetrics().horizontalAdvance(caption_);
            return QRect(QPoint(m.left() + captionWidth + 10, c.y()), s);
        }
    }
    return QRect(c, s);
}

QRect TWzButton::captionRect() const {
    const QRect m = mainRect();
    if (glyph_.isNull()) return m;
    switch (layout_) {
        case GlyphTop: return m.adjusted(0, 0, 0, -2);
        case GlyphBottom: return m.adjusted(0, 2, 0, 0);
        // The glyph stands 5 pixels in and 5 more follow it: a glyph 16 wide covers x 5 to 20 and
        // the text starts at 26.
        case GlyphLeft: return m.adjusted(glyph_.width() + 10, 0, 0, 0);
        case GlyphRight: return m.adjusted(5, 0, 0, 0);
    }
    return m;
}

void TWzButton::drawEdge(QPainter& p, const QRect& r, bool sunken) const {
    const QColor topLeft = sunken ? clBtnShadow(this) : clBtnHighlight(this);
    const QColor bottomRight = sunken ? clBtnHighlight(this) : clBtnShadow(this);
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn second, these two lines own the corners they share with the first pair, top right and
    // bottom left.
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void TWzButton::drawArrow(QPainter& p) const {
    const QRect d = dropDownRect();
    // The middle column of the 9-pixel part, 0 to 8. The triangle spans x - 2 to x + 2 and is
    // three rows high, so the single point drawn at (x, y) fills its inside.
    const int x = d.left() + 4;
    const int y = (d.top() + d.top() + d.height()) / 2;
    auto outline = [&](int dy, const QColor& c) {
        const QPoint pts[] = {{x - 2, y - 1 + dy}, {x + 2, y - 1 + dy}, {x, y + 1 + dy}};
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(pts, 3);
    };
    if (isEnabled()) {
        outline(0, palette().color(QPalette::ButtonText));
        p.setPen(Qt::black);
        p.drawPoint(x, y);
    } else {
        // Highlight one row lower first, then the shadow over it; in the other order the highlight
        // would cover parts of the arrow.
        outline(1, clBtnHighlight(this));
        p.setPen(clBtnHighlight(this));
        p.drawPoint(x, y + 1);
        outline(0, clBtnShadow(this));
        p.setPen(clBtnShadow(this));
        p.drawPoint(x, y);
    }
}

void TWzButton::drawGlyph(QPainter& p, const QPoint& at) const {
    if (isEnabled()) {
        p.drawPixmap(at, glyph_);
        return;
    }
    // The glyph's shape (every pixel but its background, white and light grey)
    // embossed: highlight one pixel down-right, shadow in place.
    const QImage img = glyph_.toImage().convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel gives the background colour. Alpha is masked off so that colours
    // compare by RGB alone. The glyph must not be null here; paintEvent returns before the call
    // when it is.
    const QRgb back = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    QImage shape(img.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const QRgb rgb = c & 0xFFFFFF;
            if (qAlpha(c) == 0 || rgb == back || rgb == 0xFFFFFF || rgb == 0xC0C0C0) continue;
            shape.setPixel(x, y, 0xFF000000);
        }
    auto tinted = [&](const QColor& colour) {
        QImage t = shape;
        QPainter tp(&t);
        // SourceIn keeps the shape's alpha and replaces its colour: opaque pixels take the tint
        // and transparent ones stay transparent.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), colour);
        return t;
    };
    p.fillRect(QRect(at, glyph_.size()), clBtnFace(this));
    p.drawImage(at + QPoint(1, 1), tinted(clBtnHighlight(this)));
    p.drawImage(at, tinted(clBtnShadow(this)));
}

void TWzButton::drawCaption(QPainter& p, const QRect& r, int flags) const {
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, flags, caption_);
        return;
    }
    // The highlight stays in r and the shadow text moves up and left, by 2 pixels for a caption
    // alone and by 1 beside a glyph.
    const int shift = glyph_.isNull() ? 2 : 1;
    p.setPen(clBtnHighlight(this));
    p.drawText(r, flags, caption_);
    p.setPen(clBtnShadow(this));
    p.drawText(r.translated(-shift, -shift), flags, caption_);
}

void TWzButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    const QRect m = mainRect();
    if (hot_ && isEnabled()) {
        // Only the part where the press began is drawn sunken; the other keeps its raised edge.
        const bool mainSunken = pressed_ && mainPressed_;
        drawEdge(p, m, mainSunken);
        if (dropDownWidth()) drawEdge(p, dropDownRect(), pressed_ && !mainPressed_);
    }
    if (dropDownWidth()) drawArrow(p);

    const int single = Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (glyph_.isNull()) {
        drawCaption(p, m, single | Qt::AlignCenter);
        return;
    }
    drawGlyph(p, glyphRect().topLeft());
    if (caption_.isEmpty()) return;
    int flags = single;
    switch (layout_) {
        case GlyphTop: flags |= Qt::AlignHCenter | Qt::AlignBottom; break;
        case GlyphBottom: flags |= Qt::AlignHCenter | Qt::AlignTop; break;
        case GlyphLeft:
        case GlyphRight: flags |= Qt::AlignLeft | Qt::AlignVCenter; break;
    }
    drawCaption(p, captionRect(), flags);
}

void TWzButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!isEnabled()) return;
    hot_ = true;
    update();
}

void TWzButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hot_ = false;
    update();
}

void TWzButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return QWidget::mousePressEvent(event);
    pressed_ = true;
    hot_ = true;
    const int x = event->position().toPoint().x();
    // Decided at the press and kept until the release. A 32-pixel sbsRightButton has its main part
    // at x 0 to 22 and the menu part from 23; in a sbsButtonMenu button every press counts as one
    // for the menu.
    mainPressed_ = style_ != sbsButtonMenu && x < width() - dropDownWidth();
    update();
}

void TWzButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    // Copied because the flags are cleared before the menu opens or clicked is sent, so a slot
    // already finds the button released.
    const bool main = mainPressed_;
    mainPressed_ = false;
    // Clearing hot_ also stops the menu below from opening when the mouse was let go outside.
    if (!inside) hot_ = false;
    update();
    if (!main) {
        if (hot_ && popup_) popup_->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    // The release may be anywhere on the button: a press on the main part let go over the arrow
    // still clicks.
    if (inside && isVisible() && isEnabled()) emit clicked();
}

void TWzButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        // A button disabled under the mouse must not come back with a raised edge; the next enter
        // or press sets hot_ again.
        if (!isEnabled()) hot_ = false;
        update();
    }
}

void ToggleImeMode() {
    // Called before the window search, so the kind moves on even when no button is found to show
    // it.
    const int kind = NextImeType();
    QMainWindow* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* mw = qobject_cast<QMainWindow*>(w)) {
            main = mw;
            // The first visible main window wins; if none is visible, the last one met is used.
            if (mw->isVisible()) break;
        }
    }
    if (!main) return;
    if (auto* button = main->findChild<TWzButton*>(QStringLiteral("BtnIme"))) {
        button->setCaption(ImeTypeCaption(kind));
        // Paints at once instead of waiting for the event loop.
        button->repaint();
    }
}

}  // namespace qv
