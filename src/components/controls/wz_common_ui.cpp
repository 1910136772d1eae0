/*
 * Holds the helpers the flat controls share: moving the focus, drawing frame lines, reading
 * palette colours and converting captions. The colour functions read the widget's palette on each
 * call, so they follow a palette change.
 */
#include "components/controls/wz_common_ui.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "components/controls/caption_language.h"

namespace qv {

void SelectNextControl(QWidget* from, bool forward) {
    if (!from) return;
    QWidget* window = from->window();
    QWidget* w = from;
    // The focus chain is circular; one round at most.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        // Stays in the starting window and skips the window itself, which is part of the chain
        // too.
        if (w->window() != window || w == window) continue;
        // Widgets with a focus proxy are passed over, as setFocus on them would go to another
        // widget.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void DrawFrameLines(QPainter& p, const QRect& r, TFrameStyle style, const QColor& color) {
    if (!style) return;
    p.save();
    p.setPen(QPen(color, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    const int left = r.left(), top = r.top();
    // Last pixels inside r: for a 10 x 10 rectangle at 0 both are 9, and the top line covers x 0
    // to 8.
    const int right = r.left() + r.width() - 1, bottom = r.top() + r.height() - 1;
    // End points excluded: (right - 1, top) is reached by a line to `right`.
    if (style & fsTop) p.drawLine(left, top, right - 1, top);
    if (style & fsBottom) p.drawLine(left, bottom, right - 1, bottom);
    if (style & fsLeft) p.drawLine(left, top, left, bottom - 1);
    if (style & fsRight) p.drawLine(right, top, right, bottom - 1);
    p.restore();
}

QColor clBtnFace(const QWidget* w) { return w->palette().color(QPalette::Button); }
QColor clBtnHighlight(const QWidget* w) { return w->palette().color(QPalette::Light); }
QColor clBtnShadow(const QWidget* w) { return w->palette().color(QPalette::Dark); }
QColor clGrayText(const QWidget* w) { return w->palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor clInfoBk(const QWidget* w) { return w->palette().color(QPalette::ToolTipBase); }

QString CaptionLanguageWatch::apply(const QString& caption) {
    // Only the first call after a change of language converts; later captions come back as given.
    if (CaptionLanguage == last_) return caption;
    last_ = CaptionLanguage;
    return last_ == 2 ? toTraditional(caption) : caption;
}

}  // namespace qv
