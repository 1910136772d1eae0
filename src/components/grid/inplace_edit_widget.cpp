/*
 * A line edit laid over a grid cell that shares its keyboard and mouse handling with the grid.
 * UpdateContents pulls mask, text and length limit from the grid's current cell, and Move,
 * UpdateLoc and Hide place or remove the editor. Key presses pass through the grid's handlers
 * before QLineEdit sees them, and changes depend on EditCanModify. The grid pointer is used
 * throughout without a check, so it must be valid from construction on.
 */
#include "components/grid/inplace_edit_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include "components/grid/grid_widget.h"

namespace qv {

// As a child of the viewport, the editor takes its rectangles in viewport coordinates. It stays
// hidden until Move gets a rectangle that is not empty.
TWZInplaceEdit::TWZInplaceEdit(TWZCustomGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
    setFrame(false);
    // Not a Tab stop: the grid hands it the focus.
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLineEdit::hide();
    BoundsChanged();
}

bool TWZInplaceEdit::EditCanModify() const { return grid_->CanEditModify(); }

// Dropping the kept selection stops one cell's selection from being restored in another. The mask
// is set before the text because QLineEdit fits text into the mask in force. A limit of zero or
// less means QLineEdit's usual maximum of 32767.
void TWZInplaceEdit::UpdateContents() {
    kept_ = {};
    clear();
    setInputMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
    setText(grid_->GetEditText(grid_->Col(), grid_->Row()));
    limit_ = grid_->GetEditLimit();
    setMaxLength(limit_ > 0 ? limit_ : 32767);
}

void TWZInplaceEdit::BoundsChanged() {
    // The line edit keeps two pixels at the sides itself.
    setTextMargins(0, 2, 0, 0);
}

void TWZInplaceEdit::Move(const QRect& r) {
    if (r.isEmpty()) {
        Hide();
        return;
    }
    setGeometry(r);
    if (!isVisible()) show();
    raise();
    // Takes the focus only from the grid itself, so moving the editor does not pull it away from
    // another control in the window.
    if (grid_->window()->focusWidget() == grid_) setFocus(Qt::OtherFocusReason);
    update();
}

// Changes only the geometry: unlike Move, it neither shows or raises the editor nor touches the
// focus.
void TWZInplaceEdit::UpdateLoc(const QRect& r) {
    if (r.isEmpty()) {
        Hide();
        return;
    }
    setGeometry(r);
}

void TWZInplaceEdit::Hide() {
    if (!isVisible()) return;
    const bool hadFocus = window()->focusWidget() == this;
    grid_->viewport()->update(geometry());
    // The focus goes to the grid first: hiding the focused editor would make
    // the window pass the focus on as if Tab had been pressed in the grid.
    if (hadFocus) grid_->setFocus(Qt::OtherFocusReason);
    QLineEdit::hide();
}

void TWZInplaceEdit::Deselect() {
    deselect();
    setCursorPosition(int(text().size()));
}

// True with the caret at the start or the whole text selected. In "abc", caret 0 and selection 0
// to 3 qualify, while selection 0 to 2 does not.
bool TWZInplaceEdit::CaretAtLeft() const {
    const int len = int(text().size());
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    return start == 0 && (end == 0 || end == len);
}

// The mirror case: in "abc", caret 3 and selection 0 to 3 qualify, while selection 1 to 3 does
// not, since its start is neither 0 nor its end.
bool TWZInplaceEdit::CaretAtRight() const {
    const int len = int(text().size());
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    return (start == 0 || start == end) && end == len;
}

void TWZInplaceEdit::SendToGrid(int key, Qt::KeyboardModifiers shift) { grid_->KeyDown(key, shift); }

bool TWZInplaceEdit::event(QEvent* e) {
    // Tab belongs to the grid, not to the window's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::AltModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// Works in stages: the switch sends navigation keys to the grid, OnKeyDown may then clear the key,
// KeyPress may clear the character, and only what is left reaches QLineEdit. The order matters,
// since each stage can end the handling.
void TWZInplaceEdit::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool always = grid_->Options() & goAlwaysShowEditor;

    // The key itself.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        SendToGrid(key, mods);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!alt) {
            // Shift is added for Backtab so that the grid sees a backward Tab even if the event
            // came without that modifier.
            SendToGrid(key, key == Qt::Key_Backtab ? (mods | Qt::ShiftModifier) : mods);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (!shift && !ctrl && !alt) {
            SendToGrid(key, mods);
            return;
        }
        // Shift+Insert pastes in a line edit, so it is stopped when the cell may not change.
        if (shift && !ctrl && !alt && !EditCanModify()) return;
        break;
    case Qt::Key_Left:
    case Qt::Key_Home:
        // With the editor permanently shown, Left and Home leave the cell only at the text's left
        // edge or with Ctrl; otherwise they move the caret inside the text.
        if (always && (ctrl || CaretAtLeft())) {
            SendToGrid(key, mods);
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if (always && (ctrl || CaretAtRight())) {
            SendToGrid(key, mods);
            return;
        }
        break;
    case Qt::Key_F2:
        if (grid_->OnKeyDown) grid_->OnKeyDown(key, mods);
        // Checked again because the handler may have changed the key.
        if (key == Qt::Key_F2) Deselect();
        return;
    case Qt::Key_Delete:
        // Ctrl+Delete is never the grid's: it would delete rows there.
        if (!EditCanModify()) return;
        break;
    default:
        break;
    }
    if (key != 0 && key != Qt::Key_unknown && grid_->OnKeyDown) {
        grid_->OnKeyDown(key, mods);
        // A cleared key ends the handling only if the event carries no text; a key that types
        // something still goes to KeyPress below.
        if (key == 0 && e->text().isEmpty()) return;
    }

    // The character it types, as a control character when Ctrl is held.
    QChar ch;
    // Ctrl+V becomes 86 - 65 + 1 = 22 (0x16) and Ctrl+X becomes 24 (0x18), the two codes refused
    // further down when the cell is read-only. Ctrl+C becomes 3 and passes, so copying still
    // works.
    if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        ch = QChar(e->key() - Qt::Key_A + 1);
    else if (!e->text().isEmpty() && e->text().at(0).unicode() != 127)
        ch = e->text().at(0);
    if (!ch.isNull()) {
        grid_->KeyPress(ch);  // "+" ends here; Enter may close the editor
        if (ch.isNull()) return;
        const ushort c = ch.unicode();
        if (c >= 32 && !grid_->CanEditAcceptKey(ch)) {
            QApplication::beep();
            return;
        }
        if (c == '\t' || c == 0x1B) return;
        if (c == '\r') {
            // Enter toggles: a fully selected text is deselected with the caret at its end,
            // anything else is selected whole.
            if (!text().isEmpty() && selectedText().size() == text().size())
                Deselect();
            else
                selectAll();
            return;
        }
        if (!EditCanModify() && (c == '\b' || c == 0x16 || c == 0x18 || c >= 32)) return;
    }
    if (!EditCanModify() && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) return;
    QLineEdit::keyPressEvent(e);
}

void TWZInplaceEdit::mousePressEvent(QMouseEvent* e) {
    // A second press soon after the grid's own counts as a double click.
    if (e->button() == Qt::LeftButton && grid_->lastLeftPress_ != 0 &&
        e->timestamp() - grid_->lastLeftPress_ < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
        // Zero fails the test above, so a third quick press does not count as another double click
        // until the grid records a new press.
        grid_->lastLeftPress_ = 0;
        grid_->DblClick();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TWZInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) { grid_->DblClick(); }

void TWZInplaceEdit::wheelEvent(QWheelEvent* e) { grid_->wheelEvent(e); }

void TWZInplaceEdit::focusOutEvent(QFocusEvent* e) {
    // An edit control keeps its selection while another window has the focus.
    kept_ = {};
    if (hasSelectedText())
        kept_ = {text(), selectionStart(), int(selectedText().size()), cursorPosition() == selectionStart()};
    QLineEdit::focusOutEvent(e);
}

void TWZInplaceEdit::focusInEvent(QFocusEvent* e) {
    // The base class runs first because it may set a selection of its own on focus, which the kept
    // one then replaces. A text changed in the meantime makes the kept positions meaningless, so
    // they are dropped.
    QLineEdit::focusInEvent(e);
    if (kept_.start >= 0 && kept_.text == text()) {
        // A negative length puts the caret at the left end: start 2 and length 3 give
        // setSelection(5, -3), which selects 2 to 5 with the caret at 2.
        if (kept_.caretAtStart)
            setSelection(kept_.start + kept_.length, -kept_.length);
        else
            setSelection(kept_.start, kept_.length);
    }
    kept_ = {};
}

void TWZInplaceEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    BoundsChanged();
}

}  // namespace qv
