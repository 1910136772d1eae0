/*
 * Implements a line edit that shows a record's name while idle and its code while being edited,
 * with a child widget drawing its border. Gaining focus swaps the code kept in the hint into the
 * text; losing it runs the look-up, which writes both values back. Resizing or changing the border
 * type lays the border out again.
 */
#include "masterdata/lookup_edit_widget.h"

#include <QFocusEvent>
#include <QPainter>

#include "masterdata/lookup_edit.h"
#include "foundation/data_modules.h"

namespace qv {

TMyEditShape::TMyEditShape(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Shape1"));
    // The shape lies over the edit, so mouse events must pass through it for clicks to reach the
    // text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMyEditShape::setPenColor(const QColor& c) {
    pen_ = c;
    update();
}

void TMyEditShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(pen_);
    if (height() <= 1)
        p.drawLine(0, 0, width() - 1, 0);
    else
        p.drawRect(0, 0, width() - 1, height() - 1);
}

TMyEdit::TMyEdit(QWidget* parent) : QLineEdit(parent), connection_(&db()) {
    Shape1 = new TMyEditShape(this);
    Shape1->setGeometry(1, height(), 0, 0);
}

void TMyEdit::setHint(const QString& code) {
    hint_ = code;
    setToolTip(code);
}

void TMyEdit::setBorderType(TBorderType type) {
    borderType_ = type;
    layoutShape();
}

void TMyEdit::layoutShape() {
    switch (borderType_) {
    case TBorderType::btUnder:
        setFrame(false);
        Shape1->setPenColor(Qt::black);
        // In an edit 20 pixels high the line takes row 19, the bottom one.
        Shape1->setGeometry(1, height() - 1, width() - 1, 1);
        break;
    case TBorderType::btSingle:
        setFrame(false);
        Shape1->setPenColor(QColor(0xC0, 0xC0, 0xC0));
        Shape1->setGeometry(1, 1, width() - 2, height() - 2);
        break;
    case TBorderType::btNone:
        Shape1->setGeometry(Shape1->x(), Shape1->y(), 0, 0);
        break;
    }
}

void TMyEdit::lookupText() {
    if (TableName.isEmpty()) return;
    const LookupEditResult r = lookupCodeOrName(connection_, TableName, text());
    switch (r.outcome) {
    case LookupEditResult::Found:
        setHint(r.code);
        setText(r.name);
        break;
    case LookupEditResult::NotFound:
        setHint(QString());
        setText(QString());
        break;
    // Text and hint stay as they are, so a lost connection does not wipe the user's entry.
    case LookupEditResult::Failed:
        break;
    }
}

// Both focus handlers use this test, so opening a popup such as the context menu neither looks up
// half-typed text nor replaces it with the hint on return.
static bool leavesWithWindow(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

void TMyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (leavesWithWindow(event)) return;
    emit entered();
    // Runs after entered(), so a hint set by that handler is the one shown.
    if (!TableName.isEmpty()) setText(hint_);
}

void TMyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (leavesWithWindow(event)) return;
    emit exited();
    lookupText();
}

void TMyEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    layoutShape();
}

}  // namespace qv
