/*
 * Draws and runs a calculator pad that has no child widgets: its buttons are computed rectangles,
 * and mouse and keyboard input both become single characters. Each character goes through send to
 * the engine, which holds the number and the pending operator. Engine changes repaint the pad and
 * reach the owner through OnChange. Accept and Cancel both hide the pad, give the focus back to
 * the owner and then run their callback.
 */
#include "components/controls/num_pad_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "components/controls/wz_common_ui.h"
#include "components/controls/wz_paint_ui.h"

namespace qv {

// Moves a rectangle up or left by as much as it passes the bottom or right edge. On a 1920 x 1080
// screen, a height of 104 at y 1000 ends 24 too low, so y becomes 976. The screen under the
// anchor's centre comes first, then the anchor's own, then the primary one.
QPoint fitOnScreen(const QPoint& topLeft, const QSize& size, const QWidget* anchor) {
    QScreen* screen = anchor ? anchor->screen() : nullptr;
    if (anchor) {
        if (QScreen* s = QGuiApplication::screenAt(anchor->mapToGlobal(anchor->rect().center()))) screen = s;
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return topLeft;
    const QRect area = screen->geometry();
    QPoint p = topLeft;
    const int overBottom = p.y() + size.height() - (area.y() + area.height());
    if (overBottom > 0) p.ry() -= overBottom;
    const int overRight = p.x() + size.width() - (area.x() + area.width());
    if (overRight > 0) p.rx() -= overRight;
    return p;
}

TWZNumPad::TWZNumPad(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), engine_(QLatin1Char('.')), owner_(owner) {
    setObjectName(QStringLiteral("WZNumPad"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    hide();
    engine_.OnChange = [this] {
        update();
        if (OnChange) OnChange();
    };
}

// Cells are 20 pixels in rows of four, after a 2-pixel margin: index 6 is column 2, row 1, so it
// starts at (42, 22). Index 18 is twice as wide and also fills the place of a 19th cell.
QRect TWZNumPad::buttonRect(int index) {
    if (index < 0 || index > 18) return QRect();
    return QRect(2 + 20 * (index % 4), 2 + 20 * (index / 4), index == 18 ? 40 : 20, 20);
}

int TWZNumPad::buttonAt(const QPoint& p) {
    if (p.x() < 2 || p.y() < 2 || p.x() >= 82 || p.y() >= 102) return kNone;
    if (p.x() > 80 || p.y() > 100) return kNone;
    // The reverse of buttonRect: point (50, 30) gives 28 / 20 * 4 + 48 / 20 = 4 + 2 = 6. Place 19
    // is the right half of the wide button, hence 18.
    const int index = (p.y() - 2) / 20 * 4 + (p.x() - 2) / 20;
    return index == 19 ? 18 : std::min(index, 18);
}

QString TWZNumPad::buttonLabel(int index) {
    static const char* const labels[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2",
                                         "3", "-", "0", ".", "\xc2\xb1", "+", "C", "<-", "="};
    return index >= 0 && index <= 18 ? QString::fromUtf8(labels[index]) : QString();
}

// Translates the buttons whose label is not the character the engine expects; the others send the
// first character of their label.
QChar TWZNumPad::buttonChar(int index) const {
    switch (index) {
        case 13: return engine_.decimalSeparator();
        case 14: return QLatin1Char('_');
        case 17: return QChar(8);
        case 18: return QLatin1Char('=');
        default: return index >= 0 && index < 18 ? buttonLabel(index).at(0) : QChar();
    }
}

int TWZNumPad::buttonOfKey(QChar c) {
    static const QString digits = QStringLiteral("789456123");
    if (c == QLatin1Char('0')) return 12;
    const qsizetype d = digits.indexOf(c);
    // The string lists the digits row by row, three to a row, while the pad has four columns: '5'
    // is at 4, so 4 / 3 * 4 + 4 % 3 gives button 5.
    if (d >= 0) return int(d / 3 * 4 + d % 3);
    switch (c.unicode()) {
        case '*': return 7;
        case '+': return 15;
        case ',':
        case '.': return 13;
        case '-': return 11;
        case '/': return 3;
        case '_': return 14;
        case 'C':
        case 'c': return 16;
        case 8: return 17;
        default: return kNone;
    }
}

void TWZNumPad::send(QChar c) {
    // The engine answers true just for Enter with a valid result, so after an error the pad stays
    // open.
    if (engine_.process(c)) Accept();
}

void TWZNumPad::Popup(int x, int y) {
    // A non-zero start value counts as finished: no old operator is waiting, and the first digit
    // typed replaces it.
    if (GetValue() != 0) engine_.startFresh();
    // The position is relative to the owner; without one it is taken as a screen position.
    const QPoint anchor = owner_ ? owner_->mapToGlobal(QPoint(x + 1, y + 1)) : QPoint(x + 1, y + 1);
    // Anchored by its right edge.
    const QPoint at = fitOnScreen(QPoint(anchor.x() - kWidth, anchor.y()), size(), owner_);
    move(at);
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TWZNumPad::Accept() {
    // Hiding comes before the focus change, so focusOutEvent finds the pad invisible and does not
    // cancel what was just accepted.
    hide();
    if (owner_) owner_->setFocus();
    if (OnAccept) OnAccept();
}

void TWZNumPad::Cancel() {
    hide();
    if (owner_) owner_->setFocus();
    if (OnCancel) OnCancel();
}

void TWZNumPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = clBtnFace(this);
    p.fillRect(rect(), face);
    DrawButtonFace(p, rect(), false);
    // The fill leaves a one-pixel rim of the button face, here and around the hot or pressed
    // button below.
    p.fillRect(rect().adjusted(1, 1, -1, -1), face);
    p.setFont(font());
    for (int i = 0; i <= 18; ++i) {
        const QRect r = buttonRect(i);
        // A held button is drawn down only while the pointer is over it, so dragging off shows
        // that a release will do nothing.
        const bool down = i == pressed_ && inside_;
        if (down || i == hot_) {
            DrawButtonFace(p, r, down);
            p.fillRect(r.adjusted(1, 1, -1, -1), face);
        }
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(down ? r.translated(1, 1) : r, Qt::AlignCenter | Qt::TextSingleLine, buttonLabel(i));
    }
}

void TWZNumPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = buttonAt(event->position().toPoint());
    inside_ = pressed_ != kNone;
    update();
}

void TWZNumPad::mouseMoveEvent(QMouseEvent* event) {
    const int at = buttonAt(event->position().toPoint());
    if (pressed_ != kNone) {
        inside_ = at == pressed_;
    } else {
        hot_ = at;
    }
    update();
}

void TWZNumPad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ == kNone) return QWidget::mouseReleaseEvent(event);
    // The button is remembered and the press state cleared before send, which may hide the pad and
    // run the owner's callback.
    const int button = pressed_;
    const bool inside = buttonAt(event->position().toPoint()) == button;
    pressed_ = kNone;
    inside_ = false;
    update();
    if (inside) send(buttonChar(button));
}

void TWZNumPad::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hot_ = kNone;
    update();
}

void TWZNumPad::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // During an entry or an error the first Escape only clears, which returns the engine to
        // Ready; the next one closes the pad.
        if (engine_.state() != TWZNumPadEngine::Ready)
            send(QLatin1Char('C'));
        else
            Cancel();
        return;
    }
    QChar c;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        c = QChar(13);
    else if (key == Qt::Key_Backspace)
        c = QChar(8);
    else if (!event->text().isEmpty())
        c = event->text().at(0);
    // Keys that produce no text, such as the arrows, are left to the base class.
    if (c.isNull()) return QWidget::keyPressEvent(event);
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = engine_.decimalSeparator();
    // The separator is looked up as a point, which buttonOfKey knows, whatever character the
    // engine uses. A key without a button lights nothing but is still sent.
    pressed_ = buttonOfKey(c == engine_.decimalSeparator() ? QLatin1Char('.') : c);
    inside_ = pressed_ != kNone;
    update();
    send(c);
}

void TWZNumPad::keyReleaseEvent(QKeyEvent* event) {
    pressed_ = kNone;
    inside_ = false;
    update();
    QWidget::keyReleaseEvent(event);
}

void TWZNumPad::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Focus moving to another window cancels the pad.
    if (isVisible() && event->reason() != Qt::PopupFocusReason) {
        // The focus widget is null when another program takes over, and that cancels the pad too.
        QWidget* f = QApplication::focusWidget();
        if (f != this) Cancel();
    }
}

}  // namespace qv
