/*
 * Builds the in-house line edit in three layers: a base with frame, focus colour, key navigation
 * and pick-list pad, a layer with a button inside the right end, and one that chooses by data type
 * what the button opens. Mouse, keypad plus and double click all end in ButtonClick(), which takes
 * over a shared pad, wires it to this edit and calls ShowPopup(). The pad then reports back
 * through PopupAccept() or PopupCancel(). Border, button and glyph change the text area, so their
 * setters call SetEditRect() to renew the margins.
 */
#include "components/controls/wz_edit_widget.h"

#include "components/controls/lookup_windows_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "components/controls/calendar_widget.h"
#include "components/controls/num_pad_widget.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_paint_ui.h"
#include "components/controls/wz_small_controls_widget.h"
#include "foundation/common.h"

namespace qv {

namespace {

// One pad of each kind for the whole program; an edit that opens one takes
// it over (a pad stands in its owner's coordinates).
QPointer<TWzIMEPad>& imePad() {
    // The pad is a child of the edit that opened it and dies with it; the QPointer then reads
    // null, and padFor() builds a new one.
    static QPointer<TWzIMEPad> pad;
    return pad;
}
QPointer<TWZNumPad>& numPad() {
    static QPointer<TWZNumPad> pad;
    return pad;
}
QPointer<TWZDatePad>& datePad() {
    static QPointer<TWZDatePad> pad;
    return pad;
}

// Returns the shared pad as a child of `edit`. A pad of another edit is hidden at once but deleted
// later, as it may still be handling an event; emptying the slot first makes the next lines build
// a new one. An edit asking again gets the same pad, still visible if it was open, which
// ButtonClick() uses to choose between opening and closing.
template <typename Pad>
Pad* padFor(QPointer<Pad>& shared, QWidget* edit) {
    if (shared && shared->parentWidget() != edit) {
        shared->hide();
        shared->deleteLater();
        shared = nullptr;
    }
    if (!shared) shared = new Pad(edit);
    return shared;
}

}  // namespace

const QString TWZCustomLinkEdit::kHotKeyHint = QStringLiteral(" [+键]: 弹出对话框选择 ");

TWZCustomEdit::TWZCustomEdit(QWidget* parent) : QLineEdit(parent) {
    QFont f = programFont();
    f.setPointSize(9);
    setFont(f);
    savedColor_ = palette().color(QPalette::Base);
}

TWZCustomEdit::~TWZCustomEdit() = default;

TWzIMEPad* TWZCustomEdit::sharedImePad() { return imePad(); }

void TWZCustomEdit::setFrameStyle(TFrameStyle s) {
    frameStyle_ = s;
    update();
}

void TWZCustomEdit::setLineColor(const QColor& c) {
    lineColor_ = c;
    update();
}

void TWZCustomEdit::setBorderSingle(bool on) {
    borderSingle_ = on;
    setFrame(on);
    SetEditRect();
    update();
}

QColor TWZCustomEdit::Color() const { return palette().color(QPalette::Base); }

void TWZCustomEdit::applyColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void TWZCustomEdit::setColor(const QColor& c) {
    // The focus colour is applied but not remembered, or the edit would keep it after losing the
    // focus.
    if (c != clInfoBk(this)) savedColor_ = c;
    applyColour(c);
}

bool TWZCustomEdit::IsValidChar(QChar key) const {
    if (key.unicode() == 13 || key.unicode() == 27) return false;
    return validChars_.isEmpty() || validChars_.contains(key);
}

// For a flat edit 100 wide, rect() runs from 0 to 99 and the result from 2 to 98; SetEditRect()
// turns that into margins of 2 on the left and 1 on the right. The top offset of 3 is not passed
// on to the margins.
QRect TWZCustomEdit::GetEditRect() const {
    QRect r = rect();
    if (!borderSingle_) r.adjust(2, 3, -1, 0);
    return r;
}

void TWZCustomEdit::SetEditRect() {
    const QRect r = GetEditRect();
    const QRect all = rect();
    // The frame of a single border already keeps its own margins.
    if (borderSingle_)
        setTextMargins(0, 0, all.right() - r.right(), 0);
    else
        setTextMargins(r.left() - all.left(), 0, all.right() - r.right(), 0);
}

void TWZCustomEdit::keyPressEvent(QKeyEvent* event) {
    if (linkKeyDown(event)) return;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        // Down moves on without asking for a code. The code starts empty, so a handler that leaves
        // it alone keeps the text. Enter never reaches QLineEdit here, so returnPressed is not
        // emitted.
        if (key != Qt::Key_Down && imePadVisible_ && OnImeCode) {
            QString code;
            OnImeCode(text(), code);
            if (!code.isEmpty()) setText(code);
        }
        event->accept();
        SelectNextControl(this, true);
        return;
    }
    if (key == Qt::Key_Up) {
        event->accept();
        SelectNextControl(this, false);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Never typed; the window may use it.
        event->ignore();
        return;
    }
    const QString t = event->text();
    // Backspace, Delete and other keys without a printable character skip the test and reach
    // QLineEdit, whatever ValidChars holds.
    if (!t.isEmpty() && t.at(0).isPrint() && !IsValidChar(t.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TWZCustomEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    const int key = event->key();
    // Enter moves the focus on when pressed, so its release can arrive in the next edit, which
    // must not open its pad for it. Other keys have changed the text by now, so the owner fills
    // the emptied list from the text as it stands.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || !imePadVisible_ || text().isEmpty()) return;
    TWzIMEPad* pad = padFor(imePad(), this);
    pad->Items().clear();
    if (OnImeTextChange) OnImeTextChange(text(), pad);
    pad->setEditControl(this);
    pad->Popup(0, height());
}

void TWZCustomEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    SetEditRect();
    const QColor info = clInfoBk(this);
    // If the edit already wears the focus colour, the colour saved before is kept rather than
    // overwritten with it.
    if (Color() != info) savedColor_ = Color();
    applyColour(info);
    selectAll();
    update();
}

void TWZCustomEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    applyColour(savedColor_);
    if (imePad()) {
        imePad()->hide();
        imePad()->deleteLater();
        // deleteLater() leaves the pad alive until control returns to the event loop; emptying the
        // slot now keeps padFor() from handing out a dying pad.
        imePad() = nullptr;
    }
}

void TWZCustomEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // Painted after QLineEdit so that the frame, and in a descendant the button, lies on top of
    // it.
    QPainter p(this);
    PaintFrame(p);
}

void TWZCustomEdit::PaintFrame(QPainter& p) {
    if (!borderSingle_) DrawFrameLines(p, rect(), frameStyle_, lineColor_);
}

TWZCustomLinkEdit::TWZCustomLinkEdit(QWidget* parent) : TWZCustomEdit(parent) {
    button_.Visible = false;
    // Without tracking, moves arrive only while a mouse button is held, and the cursor would not
    // change when merely passing over the button.
    setMouseTracking(true);
}

void TWZCustomLinkEdit::setButtonVisible(bool on) {
    if (button_.Visible == on) return;
    button_.Visible = on;
    SetEditRect();
    update();
}

void TWZCustomLinkEdit::setButtonGlyph(const QPixmap& glyph) {
    button_.Glyph = glyph;
    SetEditRect();
    update();
}

QRect TWZCustomLinkEdit::ButtonRect() const {
    if (!button_.Visible || button_.Glyph.isNull()) return QRect();
    QRect r = rect();
    if (!BorderSingle()) r.adjust(0, 1, 0, -1);
    // The glyph's width plus 3, flush with the right edge: in an edit 100 wide a glyph of 12 gives
    // 99 + 1 - 12 - 3 = 85, so the button covers 85 to 99, 15 pixels. The empty rectangle returned
    // above contains no point, which turns off clicking, hint and painting together.
    r.setLeft(r.right() + 1 - button_.Glyph.width() - 3);
    return r;
}

QRect TWZCustomLinkEdit::GetEditRect() const {
    QRect r = rect();
    const QRect b = ButtonRect();
    // With that 15 pixel button the right end goes from 99 to 85, and to 84 in a flat edit, giving
    // right margins of 14 and 15.
    if (isEnabled() && !b.isEmpty()) r.setRight(r.right() - (b.width() - 1));
    if (!BorderSingle()) r.adjust(2, 3, -1, 0);
    return r;
}

bool TWZCustomLinkEdit::linkKeyDown(QKeyEvent* event) {
    if (isKeypadPlus(event) && button_.Visible) {
        event->accept();
        ButtonClick();
        return true;
    }
    return false;
}

void TWZCustomLinkEdit::keyPressEvent(QKeyEvent* event) {
    // No "+" can be typed into an edit whose button shows.
    if (button_.Visible && event->text() == QLatin1String("+")) {
        // The keypad plus clicks the button; any other key that yields "+" is swallowed.
        if (!linkKeyDown(event)) event->accept();
        return;
    }
    TWZCustomEdit::keyPressEvent(event);
}

void TWZCustomLinkEdit::focusInEvent(QFocusEvent* event) {
    TWZCustomEdit::focusInEvent(event);
    if (OnHotKeyHint) OnHotKeyHint(button_.Visible ? kHotKeyHint : QString());
}

void TWZCustomLinkEdit::focusOutEvent(QFocusEvent* event) {
    TWZCustomEdit::focusOutEvent(event);
    if (OnHotKeyHint) OnHotKeyHint(QString());
}

void TWZCustomLinkEdit::mousePressEvent(QMouseEvent* event) {
    // A press on the button is kept from QLineEdit, so it neither moves the text cursor nor drops
    // the selection.
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        pressed_ = true;
        update();
        event->accept();
        return;
    }
    TWZCustomEdit::mousePressEvent(event);
}

void TWZCustomLinkEdit::mouseMoveEvent(QMouseEvent* event) {
    const bool over = ButtonRect().contains(event->position().toPoint());
    if (over)
        setCursor(button_.Cursor);
    else
        setCursor(Qt::IBeamCursor);
    TWZCustomEdit::mouseMoveEvent(event);
}

void TWZCustomLinkEdit::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    // Lowered before ButtonClick(), which may open a window, so the button is not left drawn as
    // pressed. A click needs both press and release on the button; releasing elsewhere calls it
    // off.
    pressed_ = false;
    if (wasPressed) {
        update();
        if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
            event->accept();
            ButtonClick();
            return;
        }
    }
    TWZCustomEdit::mouseReleaseEvent(event);
}

bool TWZCustomLinkEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (button_.ShowHint && ButtonRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), button_.Hint, this);
            return true;
        }
    }
    return TWZCustomEdit::event(event);
}

void TWZCustomLinkEdit::changeEvent(QEvent* event) {
    TWZCustomEdit::changeEvent(event);
    // A disabled edit hides its button; enabling shows it again.
    if (event->type() == QEvent::EnabledChange) setButtonVisible(isEnabled());
}

void TWZCustomLinkEdit::resizeEvent(QResizeEvent* event) {
    TWZCustomEdit::resizeEvent(event);
    SetEditRect();
}

void TWZCustomLinkEdit::PaintFrame(QPainter& p) {
    TWZCustomEdit::PaintFrame(p);
    const QRect r = ButtonRect();
    if (r.isEmpty()) return;
    DrawButtonFace(p, r, pressed_);
    const QPixmap& g = button_.Glyph;
    p.drawPixmap(r.left() + r.width() / 2 - g.width() / 2, r.top() + r.height() / 2 - g.height() / 2, g);
}

// Draws on a transparent 12 by 12 pixmap. A type without a drawing gets a blank pixmap, which is
// not null, so ButtonRect() would still give it room.
QPixmap editButtonGlyph(TEditDataType t) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    switch (t) {
        case edtNumber:
            // A calculator: a body with a display and keys.
            p.drawRect(1, 0, 9, 11);
            p.fillRect(3, 2, 6, 2, QColor(40, 40, 40));
            for (int y = 6; y <= 9; y += 3)
                for (int x = 3; x <= 8; x += 3) p.drawPoint(x, y);
            break;
        case edtDate:
            // A calendar leaf.
            p.drawRect(0, 1, 11, 10);
            p.fillRect(1, 2, 10, 2, QColor(200, 30, 30));
            for (int y = 6; y <= 9; y += 3)
                for (int x = 2; x <= 9; x += 3) p.drawPoint(x, y);
            break;
        case edtFind:
            // A magnifying glass.
            p.drawEllipse(1, 1, 6, 6);
            p.drawLine(6, 6, 10, 10);
            break;
        default: break;
    }
    return pm;
}

TWZEdit::TWZEdit(QWidget* parent) : TWZCustomLinkEdit(parent) {}

TWZNumPad* TWZEdit::sharedNumPad() { return numPad(); }
TWZDatePad* TWZEdit::sharedDatePad() { return datePad(); }

void TWZEdit::setDataType(TEditDataType t) {
    dataType_ = t;
    switch (t) {
        case edtText: setButtonVisible(false); break;
        case edtNumber:
        case edtDate:
        case edtFind:
            setButtonGlyph(editButtonGlyph(t));
            setButtonVisible(true);
            break;
        case edtPickList: break;
    }
}

// Read-only comes first, then the owner's handler, and only then the data type; edtText and
// edtPickList do nothing here.
void TWZEdit::ButtonClick() {
    if (!CanModify()) return;
    if (OnButtonClick) {
        OnButtonClick();
        return;
    }
    if (dataType_ == edtNumber) {
        OldText = text();
        TWZNumPad* pad = padFor(numPad(), this);
        pad->OnAccept = [this] { PopupAccept(); };
        pad->OnCancel = [this] { PopupCancel(); };
        pad->OnChange = [this, pad] { setText(pad->Text()); };
        ShowPopup(!pad->isVisible());
    } else if (dataType_ == edtDate) {
        OldText = text();
        TWZDatePad* pad = padFor(datePad(), this);
        pad->setCaller(this);
        // The same pad may be opened by this edit many times, and each connect adds to the earlier
        // ones; without this, one accept would run PopupAccept() repeatedly. The number pad's
        // handlers are assigned, which replaces them.
        disconnect(pad, nullptr, this, nullptr);
        connect(pad, &TWZCustomCalendar::accepted, this, [this] { PopupAccept(); });
        connect(pad, &TWZCustomCalendar::cancelled, this, [this] { PopupCancel(); });
        connect(pad, &TWZCustomCalendar::valueChanged, this, [this, pad] {
            // ShowPopup() sets the pad's date before showing it; the test keeps such a change from
            // rewriting the text.
            if (pad->isVisible()) setText(pad->Date().GetDate().toString(QStringLiteral("yyyy-MM-dd")));
        });
        ShowPopup(!pad->isVisible());
    } else if (dataType_ == edtFind && !InPutType.isEmpty() && !InPutField.isEmpty()) {
        const TLookupWindows& windows = lookupWindows();
        if (InPutType.compare(QLatin1String("BPYWB"), Qt::CaseInsensitive) == 0) {
            // A cancelled pick leaves the text.
            const QString picked =
                windows.ShowIME ? windows.ShowIME(QStringLiteral("I") + InPutField, QString(), text()) : QString();
            if (!picked.isEmpty()) setText(picked);
        } else if (windows.ShowSelectByCode) {
            // A cancelled select window empties it.
            setText(windows.ShowSelectByCode(InPutField, InPutType));
        }
    }
}

// Works on the pad in the shared slot and does nothing when that is empty, so padFor() must have
// run first, as in ButtonClick(). Closing counts as a cancel and returns the focus to the edit.
void TWZEdit::ShowPopup(bool show) {
    QWidget* pad = dataType_ == edtNumber ? static_cast<QWidget*>(numPad().data())
                   : dataType_ == edtDate ? static_cast<QWidget*>(datePad().data())
                                          : nullptr;
    if (!pad) return;
    if (!show) {
        PopupCancel();
        pad->hide();
        setFocus();
        return;
    }
    if (dataType_ == edtNumber) {
        // A text that is no number opens the pad on 0.
        const std::optional<double> typed = ParseFigure(text());
        numPad()->setText(typed ? HalfWidthFigure(text()).trimmed() : QStringLiteral("0"));
        numPad()->Popup(width() - 3, height());
    } else {
        const QDate d = QDate::fromString(text().trimmed(), QStringLiteral("yyyy-MM-dd"));
        // A text that is no date, such as "2027-02-30" or an empty one, leaves the pad on the date
        // it already holds.
        if (d.isValid()) datePad()->Date().SetDate(d);
        datePad()->Popup(-3, height());
    }
    popupOpen_ = true;
}

void TWZEdit::PopupAccept() {
    if (dataType_ == edtNumber && numPad()) {
        double v = 0;
        // A pad content that cannot be evaluated is accepted as 0 rather than letting the
        // exception out into the event handling.
        try {
            v = numPad()->GetValue();
        } catch (...) {
            v = 0;
        }
        setText(TWZNumPadEngine::formatValue(v));
    } else if (dataType_ == edtDate && datePad()) {
        setText(datePad()->Date().GetDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    // setText() is silent, so the signal is sent by hand; without it a data-bound descendant would
    // not see an edit and would not write the value to its field.
    emit textEdited(text());
    popupOpen_ = false;
}

void TWZEdit::PopupCancel() {
    setText(OldText);
    popupOpen_ = false;
}

void TWZEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    TWZCustomLinkEdit::mouseDoubleClickEvent(event);
    // A double click anywhere in the edit counts, not just on the button, and also while the
    // button is hidden.
    ButtonClick();
}

}  // namespace qv
