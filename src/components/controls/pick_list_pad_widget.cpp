/*
 * Shows a numbered candidate list as a top-level window that leaves the keyboard with the edit.
 * Popup fits the width, finds a place on the screen and shows the pad; mouse moves then set the
 * highlighted row, and a press reports that row and hides the pad. The row index is 1-based and is
 * shared by painting, mouse handling and the owner's setItemIndex.
 */
#include "components/controls/pick_list_pad_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>
#include <algorithm>

#include "components/controls/text_metrics_ui.h"

namespace qv {

namespace {
constexpr int kInset = 5;  // frame margin plus the 2 pixels rows start further in
constexpr int kTitleBottom = 25;
}  // namespace

TWzIMEPad::TWzIMEPad(QWidget* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("WzIMEPad"));
    // Qt::Tool makes the pad a window of its own despite its parent, so move() takes screen
    // coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setFont(libraryFont(9));
    resize(kWidth, kHeight);
    hide();
}

void TWzIMEPad::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TWzIMEPad::setItemIndex(int row) {
    if (row == itemIndex_) return;
    itemIndex_ = row;
    update();
}

int TWzIMEPad::shownRows() const { return std::min<int>(static_cast<int>(items_.size()), kMaxRows); }

void TWzIMEPad::fitWidth() {
    if (items_.isEmpty()) return;
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& item : items_) widest = std::max(widest, TextWidthDBCS(fm, item));
    // The 50 pixels leave room for the insets and the number before each item, which the measured
    // text lacks.
    resize(widest + 50, kHeight);
}

void TWzIMEPad::Popup(int x, int y) {
    // Runs before the visibility test, so a pad already shown is still resized to new items.
    fitWidth();
    if (isVisible()) return;
    if (items_.isEmpty()) {
        hide();
        return;
    }
    QPoint at = owner_ ? owner_->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen && owner_) screen = owner_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // QRect::bottom() is the last pixel inside, hence the + 1. On a screen 1080 high, a pad
        // opening at 1000 under an edit 20 high would end at 1190, so it moves to 1000 - 210 = 790
        // and ends at 980, the edit's top.
        if (at.y() + height() > area.bottom() + 1 && editControl_)
            at.ry() -= editControl_->height() + height();
        if (at.x() + width() > area.right() + 1) at.rx() -= at.x() + width() - (area.right() + 1);
    }
    move(at);
    show();
}

void TWzIMEPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    QRect r = rect();
    p.fillRect(r, pal.button());
    qDrawWinPanel(&p, r, pal, false);
    r.adjust(2, 2, -2, -2);
    qDrawShadeRect(&p, r, pal, true, 1);

    const QRect title(kInset, kInset, width() - 2 * kInset, kTitleBottom - kInset);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    qDrawShadeLine(&p, title.left(), title.bottom(), title.right(), title.bottom(), pal, true);

    p.setFont(font());
    const QFontMetrics fm(font());
    for (int i = 0; i < shownRows(); ++i) {
        const QRect row(kInset, kTitleBottom + i * kRowHeight, width() - 2 * kInset, kRowHeight);
        const QString text = QStringLiteral("·%1: %2").arg(i + 1).arg(items_.at(i));
        p.setPen(i + 1 == itemIndex_ ? Qt::red : Qt::black);
        p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, row.width()));
        qDrawShadeLine(&p, row.left(), row.bottom(), row.right(), row.bottom(), pal, true);
    }
}

void TWzIMEPad::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // Rows are counted in steps of the row height from the top of the pad,
    // so the lower part of the title band already highlights row 1.
    const int y = static_cast<int>(event->position().y());
    if (y <= (shownRows() + 1) * kRowHeight) setItemIndex(y / kRowHeight);
}

void TWzIMEPad::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // Directly connected slots run while the pad is still visible, so a Popup called from one
    // returns without moving it, and the hide below still follows.
    emit mouseDown(itemIndex_);
    hide();
}

}  // namespace qv
