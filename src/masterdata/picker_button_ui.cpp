/*
 * Small helpers for an edit with a picker button beside it: one makes the button, one boxes the
 * pair, one recognises the key.
 */
#include "masterdata/picker_button_ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace qv {

QToolButton* pickerButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* pickerBox(QWidget* parent, QLineEdit* edit, QToolButton* button) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // Adding both to the box's layout makes the box their parent, whatever parent they had before.
    h->addWidget(edit, 1);
    h->addWidget(button);
    return box;
}

bool isPickerKey(const QKeyEvent* e) {
    // The keypad modifier is required, so a plus typed on the main keyboard still reaches the edit
    // as text.
    return e->key() == Qt::Key_F5 || (e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier));
}

}  // namespace qv
