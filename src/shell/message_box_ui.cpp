/*
 * Shows a message in a QMessageBox and tells which button ended it, in the terms of the Messages
 * interface. Small mappings turn that interface's buttons and icons into Qt's. show() builds the
 * box from them, runs it modally and finds the answer by comparing the clicked button with each
 * one it added.
 */
#include "shell/message_box_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {
QMessageBox::StandardButton standard(Messages::Button b) {
    switch (b) {
    case Messages::Button::Yes: return QMessageBox::Yes;
    case Messages::Button::No: return QMessageBox::No;
    case Messages::Button::Ok: return QMessageBox::Ok;
    case Messages::Button::Cancel: return QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumeration, since each named button returns above.
    return QMessageBox::Ok;
}

QString buttonText(Messages::Button b) {
    switch (b) {
    case Messages::Button::Yes: return QStringLiteral("是(&Y)");
    case Messages::Button::No: return QStringLiteral("否(&N)");
    case Messages::Button::Ok: return QStringLiteral("确定");
    case Messages::Button::Cancel: return QStringLiteral("取消");
    }
    return {};
}

QMessageBox::Icon boxIcon(Messages::Icon i) {
    switch (i) {
    case Messages::Icon::None: return QMessageBox::NoIcon;
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Error: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

Messages::Button MessageBoxes::show(const QString& text, const QString& caption, Icon icon,
                                    const QList<Button>& buttons, Button defaultButton) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    // An empty list still gives a box with Ok, so shown is never empty and shown.first() below has
    // an element.
    const QList<Button> shown = buttons.isEmpty() ? QList<Button>{Button::Ok} : buttons;
    for (Button b : shown) {
        QPushButton* pb = box.addButton(standard(b));
        pb->setText(buttonText(b));
        if (b == defaultButton) box.setDefaultButton(pb);
    }
    // Escape answers No or Cancel where the box has one, else its only button.
    if (shown.contains(Button::Cancel))
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    else if (shown.contains(Button::No))
        box.setEscapeButton(box.button(QMessageBox::No));
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (Button b : shown)
        if (clicked == box.button(standard(b))) return b;
    // No added button matches when the box ended without a click. The answer then follows the
    // Escape order: a Yes/No box gives No, a box with Ok alone gives Ok.
    if (shown.contains(Button::Cancel)) return Button::Cancel;
    if (shown.contains(Button::No)) return Button::No;
    return shown.first();
}

void installMessageBoxes() { setMessages(std::make_shared<MessageBoxes>()); }

}  // namespace qv
