/*
 * Lays out, paints and drives a bar of tabs in which one panel at a time is open. layoutBar stacks
 * the tabs and gives the leftover height to the open panel, then layoutArea places the buttons
 * that fit, starting at first_. Painting and hit testing read the stored rectangles, so a change
 * to panels, images or tab height must be followed by a layout before they are right. Mouse
 * presses record what was hit, and the release acts on that record by scrolling, opening a panel
 * or calling a handler.
 */
#include "components/controls/wz_out_bar_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "components/controls/caption_language.h"

namespace qv {

namespace {

// Draws nested one-pixel rings inwards. The bottom and right lines come last, so the top-right and
// bottom-left corners take the second colour.
void frameRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        const QRect q = r.adjusted(i, i, -i, -i);
        p.setPen(topLeft);
        p.drawLine(q.left(), q.top(), q.right(), q.top());
        p.drawLine(q.left(), q.top(), q.left(), q.bottom());
        p.setPen(bottomRight);
        p.drawLine(q.left(), q.bottom(), q.right(), q.bottom());
        p.drawLine(q.right(), q.top(), q.right(), q.bottom());
    }
}

}  // namespace

TWZOutBar::TWZOutBar(QWidget* parent) : QWidget(parent) {
    resize(150, height());
    // Hover highlighting needs move events while no mouse button is down, which Qt delivers only
    // with tracking on.
    setMouseTracking(true);
    repeat_.setInterval(200);
    connect(&repeat_, &QTimer::timeout, this, [this] { RepeatTick(); });
}

void TWZOutBar::PanelsChanged() {
    layoutBar();
    update();
}

// Opening another panel starts its buttons from the top. The hover marks are dropped even when the
// index stays the same, because they refer to the earlier pointer position. An index outside the
// laid out panels, such as -1, leaves the bar with tabs alone.
void TWZOutBar::setPanelIndex(int index) {
    hotTab_ = -1;
    hotButton_ = -1;
    if (index == panelIndex_) return;
    panelIndex_ = index;
    first_ = 0;
    layoutBar();
    update();
}

void TWZOutBar::setTabHeight(int h) {
    tabHeight_ = h;
    layoutBar();
    update();
}

// The layout has to be redone here because the size of the first image sets the height of the
// button rows.
void TWZOutBar::setImages(const QList<QPixmap>* images) {
    images_ = images;
    PanelsChanged();
}

void TWZOutBar::setSmallImages(const QList<QPixmap>* images) {
    smallImages_ = images;
    PanelsChanged();
}

int TWZOutBar::laidOutPanels() const { return std::min<int>(panels_.size(), kMaxPanels); }

const QList<QPixmap>* TWZOutBar::imagesOf(const TPXOutPanel& p) const {
    return p.SmallImages ? smallImages_ : images_;
}

void TWZOutBar::layoutBar() {
    const int n = laidOutPanels();
    // Two pixels go to the frame. With height 400 and three tabs of 23, free is 400 - 2 - 69 =
    // 329; if panel 1 is open, its tab covers rows 24 to 46, the area 47 to 375 and the last tab
    // 376 to 398.
    const int free = height() - 2 - n * tabHeight_;
    int y = 1;
    area_ = QRect();
    for (int i = 0; i < panels_.size(); ++i) {
        if (i >= n) {
            panels_[i].TabRect = QRect();
            continue;
        }
        panels_[i].TabRect = QRect(QPoint(1, y), QPoint(width() - 2, y + tabHeight_ - 1));
        y += tabHeight_;
        if (i == panelIndex_) {
            area_ = QRect(QPoint(1, y), QPoint(width() - 2, y + free - 1));
            y += free;
        }
    }
    layoutArea(false);
}

void TWZOutBar::layoutArea(bool resetFirst) {
    if (resetFirst) first_ = 0;
    // Everything is reset before the early returns below. With last_ at -1 and no arrows shown,
    // painting and hit testing then find no buttons.
    upShown_ = downShown_ = false;
    last_ = -1;
    for (TPXOutPanel& p : panels_)
        for (TPXOutButton& b : p.Buttons) b.ButtonRect = b.IconRect = QRect();
    if (panelIndex_ < 0 || panelIndex_ >= laidOutPanels() || area_.isEmpty()) return;
    upRect_ = QRect(QPoint(area_.right() - 25, area_.top() + 5), QPoint(area_.right() - 6, area_.top() + 24));
    downRect_ = QRect(QPoint(area_.right() - 25, area_.bottom() - 25), QPoint(area_.right() - 6, area_.bottom() - 6));
    TPXOutPanel& panel = panels_[panelIndex_];
    const QList<QPixmap>* images = imagesOf(panel);
    if (!images || panel.Buttons.isEmpty()) return;
    // The first image stands for the size of the whole list; an empty list falls back to a fixed
    // size for the panel's kind.
    const QSize img = images->isEmpty() ? (panel.SmallImages ? QSize(16, 16) : QSize(24, 24)) : images->first().size();
    const int step = panel.SmallImages ? img.height() + 9 : img.height() + 28;
    first_ = std::clamp(first_, 0, int(panel.Buttons.size()) - 1);
    // Counts whole rows. Large 24-pixel images give a step of 52, so an area 329 high holds 330 /
    // 52 = 6 rows, and first_ = 0 gives last_ = 5. An area lower than one step gives last_ =
    // first_ - 1, an empty range.
    last_ = std::min<int>((area_.height() + 1) / step + first_ - 1, panel.Buttons.size() - 1);
    int y = area_.top() + 2;
    for (int i = first_; i <= last_; ++i) {
        TPXOutButton& b = panel.Buttons[i];
        b.ButtonRect = QRect(QPoint(area_.left() + 2, y), QPoint(area_.right() - 2, y + step - 2));
        if (panel.SmallImages) {
            b.IconRect = QRect(b.ButtonRect.left() + 2, b.ButtonRect.top() + 2, img.width() + 4, img.height() + 4);
        } else {
            const int w = img.width() + 10;
            const int left = area_.left() + 2 + (area_.width() - 4 - w) / 2;
            b.IconRect = QRect(left, b.ButtonRect.top() + 4, w, img.height() + 8);
        }
        y += step;
    }
    upShown_ = first_ > 0;
    downShown_ = last_ < panel.Buttons.size() - 1;
}

void TWZOutBar::resizeEvent(QResizeEvent*) { layoutBar(); }

int TWZOutBar::tabAt(QPoint pos) const {
    for (int i = 0; i < laidOutPanels(); ++i)
        if (panels_[i].TabRect.contains(pos)) return i;
    return -1;
}

// Presses test the icon frame, while hovering tests the whole row. The search is limited to first_
// through last_, since buttons scrolled out of view have empty rectangles.
int TWZOutBar::buttonAt(QPoint pos, bool byIcon) const {
    if (panelIndex_ < 0 || panelIndex_ >= laidOutPanels()) return -1;
    const TPXOutPanel& panel = panels_[panelIndex_];
    for (int i = first_; i <= last_ && i < panel.Buttons.size(); ++i)
        if ((byIcon ? panel.Buttons[i].IconRect : panel.Buttons[i].ButtonRect).contains(pos)) return i;
    return -1;
}

void TWZOutBar::RepeatTick() {
    if (upPressed_ && upShown_) {
        --first_;
        layoutArea(false);
        update();
    } else if (downPressed_ && downShown_) {
        ++first_;
        layoutArea(false);
        update();
    }
    // Checked after the step, because layoutArea has just updated the arrow flags: on reaching
    // either end the arrow disappears and the timer stops.
    if (!((upPressed_ && upShown_) || (downPressed_ && downShown_))) repeat_.stop();
}

void TWZOutBar::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    pressedTab_ = pressedButton_ = -1;
    // Arrows are tested before buttons because they lie on top of the button column. A hidden
    // arrow keeps its rectangle, so its shown flag must be tested too.
    if (upShown_ && upRect_.contains(pos)) {
        upPressed_ = true;
        repeat_.start();
    } else if (downShown_ && downRect_.contains(pos)) {
        downPressed_ = true;
        repeat_.start();
    } else if ((pressedTab_ = tabAt(pos)) >= 0) {
        hotTab_ = -1;
    } else {
        pressedButton_ = buttonAt(pos, true);
    }
    update();
}

void TWZOutBar::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (upPressed_ || downPressed_) {
        repeat_.stop();
        const bool up = upPressed_;
        upPressed_ = downPressed_ = false;
        // The release adds one step of its own, so a click shorter than the 200 ms interval still
        // scrolls by one button.
        if (up ? upShown_ : downShown_) {
            first_ += up ? -1 : 1;
            layoutArea(false);
        }
        update();
        return;
    }
    if (pressedButton_ >= 0 && panelIndex_ >= 0 && panelIndex_ < panels_.size()) {
        // The release position is not checked: the pressed button fires.
        const int b = pressedButton_;
        // Cleared before the handler runs, so the handler finds no button still marked as pressed.
        pressedButton_ = -1;
        update();
        TPXOutButton& button = panels_[panelIndex_].Buttons[b];
        if (button.onClick) button.onClick(button);
        return;
    }
    if (pressedTab_ >= 0) {
        const int t = pressedTab_;
        pressedTab_ = -1;
        // The panel is opened before its handler is called. Clicking the tab that is already open
        // changes nothing in setPanelIndex, which is why the repaint is asked for separately, but
        // the handler still runs.
        setPanelIndex(t);
        update();
        if (panels_[t].onClick) panels_[t].onClick(panels_[t]);
    }
}

void TWZOutBar::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const int tab = tabAt(pos);
    setCursor(tab >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Hover marks stay frozen while the left button is held.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (tab != hotTab_) {
            hotTab_ = tab;
            if (panelIndex_ >= panels_.size()) setPanelIndex(panels_.size() - 1);
            update();
        }
        if (area_.contains(pos)) {
            const int b = buttonAt(pos, false);
            if (b != hotButton_) {
                hotButton_ = b;
                update();
            }
        }
    }
}

void TWZOutBar::drawTab(QPainter& p, int i) {
    const QRect r = panels_[i].TabRect;
    p.fillRect(r, QColor(192, 192, 192));
    if (i == pressedTab_) frameRect(p, r, palette().color(QPalette::Dark), palette().color(QPalette::Light), 2);
    else if (i == hotTab_) frameRect(p, r, palette().color(QPalette::Light), Qt::black, 1);
    else frameRect(p, r, palette().color(QPalette::Midlight), palette().color(QPalette::Dark), 1);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, panels_[i].Text);
}

void TWZOutBar::drawButton(QPainter& p, const TPXOutPanel& panel, int i) {
    const TPXOutButton& b = panel.Buttons[i];
    const QColor grey(128, 128, 128), silver(192, 192, 192);
    if (i == pressedButton_) frameRect(p, b.IconRect, Qt::black, silver, 1);
    else if (i == hotButton_) frameRect(p, b.IconRect, silver, Qt::black, 1);
    else frameRect(p, b.IconRect, grey, grey, 1);
    const QList<QPixmap>* images = imagesOf(panel);
    // An index outside the list just leaves the icon out; frame and text are still drawn.
    if (images && b.ImageIndex >= 0 && b.ImageIndex < images->size()) {
        const QPixmap& pm = images->at(b.ImageIndex);
        p.drawPixmap(b.IconRect.center().x() - pm.width() / 2 + 1, b.IconRect.center().y() - pm.height() / 2 + 1, pm);
    }
    p.setPen(Qt::white);
    if (panel.SmallImages) {
        p.drawText(QRect(QPoint(b.IconRect.right() + 5, b.ButtonRect.top()), b.ButtonRect.bottomRight()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, b.Text);
    } else {
        p.drawText(QRect(area_.left(), b.IconRect.bottom() + 3, area_.width(), fontMetrics().height()),
                   Qt::AlignHCenter | Qt::TextSingleLine, b.Text);
    }
}

void TWZOutBar::drawArrow(QPainter& p, const QRect& r, bool up, bool sunken) {
    const QColor silver(192, 192, 192), grey(128, 128, 128), light = palette().color(QPalette::Midlight);
    p.fillRect(r, silver);
    if (sunken) {
        frameRect(p, r, Qt::black, light, 1);
        frameRect(p, r.adjusted(1, 1, -1, -1), grey, silver, 1);
    } else {
        frameRect(p, r, light, Qt::black, 1);
        frameRect(p, r.adjusted(1, 1, -1, -1), Qt::white, grey, 1);
    }
    p.setPen(Qt::black);
    const int x = r.left(), y = r.top();
    // Five shrinking lines form the triangle: x + 5 to x + 13 at k = 0, down to the single point x
    // + 9 at k = 4. The up arrow's rows climb from y + 11 to y + 7, the down arrow's descend from
    // y + 8 to y + 12.
    for (int k = 0; k < 5; ++k) {
        const int row = up ? y + 11 - k : y + 8 + k;
        p.drawLine(x + 5 + k, row, x + 13 - k, row);
    }
}

void TWZOutBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    frameRect(p, rect(), palette().color(QPalette::Dark), palette().color(QPalette::Light), 1);
    for (int i = 0; i < laidOutPanels(); ++i) drawTab(p, i);
    if (area_.isEmpty() || panelIndex_ < 0 || panelIndex_ >= laidOutPanels()) return;
    p.fillRect(area_, QColor(128, 128, 128));
    const TPXOutPanel& panel = panels_[panelIndex_];
    for (int i = first_; i <= last_; ++i) drawButton(p, panel, i);
    // Painted last so that the arrows cover the buttons beneath them.
    if (upShown_) drawArrow(p, upRect_, true, upPressed_);
    if (downShown_) drawArrow(p, downRect_, false, downPressed_);
}

// Overwrites the stored captions. A repaint is enough, since no rectangle depends on text.
void TWZOutBar::translateCaptions() {
    for (TPXOutPanel& panel : panels_) {
        panel.Text = TranslateText(panel.Text);
        for (TPXOutButton& b : panel.Buttons) b.Text = TranslateText(b.Text);
    }
    update();
}

}  // namespace qv
