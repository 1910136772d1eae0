/*
 * Turns Enter, arrow and toggle keys into focus moves or state changes on small Qt controls, and
 * converts check box and button captions through a CaptionLanguageWatch before they are shown. The
 * key handlers accept an event they act on and pass the others to the Qt base class.
 */
#include "components/controls/wz_small_controls_widget.h"

#include <QKeyEvent>

namespace qv {

bool isKeypadPlus(const QKeyEvent* event) {
    return event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier);
}

TWZPopupMenu::TWZPopupMenu(QWidget* parent) : QMenu(parent) {}

TWZCheckBox::TWZCheckBox(const QString& caption, QWidget* parent) : QCheckBox(parent) { setCaption(caption); }

void TWZCheckBox::setCaption(const QString& caption) { setText(language_.apply(caption)); }

void TWZCheckBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            SelectNextControl(this, true);
            event->accept();
            return;
        case Qt::Key_Up:
            SelectNextControl(this, false);
            event->accept();
            return;
        case Qt::Key_Control:
            // toggle() emits toggled() but not clicked(), so a slot on clicked() does not hear the
            // keyboard.
            if (isEnabled()) toggle();
            event->accept();
            return;
        default:
            break;
    }
    // Tested apart from the switch because the main keyboard's plus has the same key code; only
    // the keypad modifier tells them apart.
    if (isKeypadPlus(event)) {
        if (isEnabled()) toggle();
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

TWZBitBtn::TWZBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void TWZBitBtn::showEvent(QShowEvent* event) {
    // The flag limits the conversion to the first show; text set after that stays as given.
    if (!loaded_) {
        loaded_ = true;
        setText(language_.apply(text()));
    }
    QPushButton::showEvent(event);
}

TWZGroupBox::TWZGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TWZGroupBox::keyPressEvent(QKeyEvent* event) {
    // Keys the group's controls leave unused travel up to it; only its own count.
    if (hasFocus()) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Right:
                SelectNextControl(this, true);
                event->accept();
                return;
            case Qt::Key_Left:
                SelectNextControl(this, false);
                event->accept();
                return;
            default:
                break;
        }
    }
    QGroupBox::keyPressEvent(event);
}

}  // namespace qv
