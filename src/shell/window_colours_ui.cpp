/*
 * Colours one widget by changing the Window role in its own palette and turning on automatic
 * background filling, without which the colour might not be painted.
 */
#include "shell/window_colours_ui.h"

#include <QPalette>
#include <QWidget>

namespace qv {

void fillBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace qv
