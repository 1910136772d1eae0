/*
 * Paints a label's text itself instead of leaving it to QLabel: first the offset copies that the
 * style asks for, then the text, then the frame lines. The setters store a value and request a
 * repaint. On a label with link control, the mouse events also switch the style and the font.
 */
#include "components/controls/wz_label_widget.h"

#include <QPainter>

namespace qv {

TWZLabel::TWZLabel(const QString& caption, QWidget* parent) : QLabel(parent) { setCaption(caption); }

void TWZLabel::setCaption(const QString& caption) { setText(language_.apply(caption)); }

void TWZLabel::setTextStyle(TTextStyle style) {
    textStyle_ = style;
    update();
}

// Until a valid colour is set the shadow follows clBtnShadow; setting an invalid colour goes back
// to that.
QColor TWZLabel::ShadowColor() const { return shadowColor_.isValid() ? shadowColor_ : clBtnShadow(this); }

void TWZLabel::setShadowColor(const QColor& color) {
    shadowColor_ = color;
    update();
}

void TWZLabel::setShadowDepth(int depth) {
    shadowDepth_ = depth;
    update();
}

void TWZLabel::setFrameStyle(TFrameStyle style) {
    frameStyle_ = style;
    update();
}

void TWZLabel::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void TWZLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    if (!transparent_) p.fillRect(rect(), palette().color(backgroundRole()));
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    // The horizontal alignment is taken from the label, with left as the fallback, while the text
    // is always centred vertically. An ampersand in the caption underlines the next letter.
    const int flags = int(h ? h : Qt::AlignLeft) | Qt::TextExpandTabs | Qt::AlignVCenter | Qt::TextShowMnemonic;
    const int single = flags | Qt::TextSingleLine;
    const QString caption = text();
    const int d = shadowDepth_;
    switch (textStyle_) {
        case tsRaised:
        case tsRecessed: {
            const QColor first = textStyle_ == tsRaised ? clBtnShadow(this) : clBtnHighlight(this);
            const QColor second = textStyle_ == tsRaised ? clBtnHighlight(this) : clBtnShadow(this);
            p.setPen(first);
            // At depth 1 this copy lies one pixel right and down and the next one pixel left and
            // up. Swapping the two colours turns raised into recessed.
            p.drawText(r.translated(d, d), single, caption);
            p.setPen(second);
            p.drawText(r.translated(-d, -d), single, caption);
            break;
        }
        case tsShadow:
            p.setPen(ShadowColor());
            p.drawText(r.translated(d, d), flags, caption);
            break;
        case tsNone:
        case tsFrame: break;
    }
    const QColor fontColor = isEnabled() ? palette().color(foregroundRole()) : clGrayText(this);
    p.setPen(fontColor);
    // Drawn after the copies so that it covers them, leaving their edges to show.
    p.drawText(r, single, caption);
    DrawFrameLines(p, rect(), frameStyle_, fontColor);
}

void TWZLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!linkControl_) return;
    textStyle_ = tsRaised;
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    update();
}

void TWZLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!linkControl_) return;
    // The resting look of a link is fixed: no style, not bold, not underlined.
    textStyle_ = tsNone;
    QFont f = font();
    f.setBold(false);
    f.setUnderline(false);
    setFont(f);
    update();
}

void TWZLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (!linkControl_) return;
    // Nothing here handles the release, so the recessed look lasts until the mouse leaves or
    // enters again.
    textStyle_ = tsRecessed;
    update();
}

}  // namespace qv
