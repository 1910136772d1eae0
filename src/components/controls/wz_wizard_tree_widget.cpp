/*
 * Draws a wizard's steps and lets a click select one. Painting and hit testing both derive their
 * positions from stepBox() and textLeft() on each call, so no layout is stored that could go
 * stale. Setters pass through store(), which repaints on a real change. A click goes from
 * StepRects() to OnChanging, then to the new index, a repaint and OnChange.
 */
#include "components/controls/wz_wizard_tree_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "components/controls/caption_language.h"

namespace qv {

TWZWizardTree::TWZWizardTree(QWidget* parent) : QWidget(parent) {
    items_ = {QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"),
              QStringLiteral("Finish")};
    resize(133, 140);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
}

template <typename T>
void TWZWizardTree::store(T& field, const T& value) {
    // An equal value causes no repaint. Values are not range-checked here; a setter that needs
    // limits checks them first.
    if (field == value) return;
    field = value;
    update();
}

void TWZWizardTree::setItems(const QStringList& items) { store(items_, items); }
void TWZWizardTree::setItemIndex(int index) {
    // -1 is let through and selects nothing, since no step has that index. Setting the index here
    // calls neither OnChanging nor OnChange; those belong to clicks.
    if (index < -1 || index >= items_.size()) return;
    store(itemIndex_, index);
}
void TWZWizardTree::setLineColor(const QColor& c) { store(lineColor_, c); }
void TWZWizardTree::setSelectedBoxColor(const QColor& c) { store(selectedBoxColor_, c); }
void TWZWizardTree::setBoxColor(const QColor& c) { store(boxColor_, c); }
void TWZWizardTree::setHorizontalSpace(int v) { store(hSpace_, v); }
void TWZWizardTree::setVerticalSpace(int v) { store(vSpace_, v); }
void TWZWizardTree::setBoxHeight(int v) { store(boxHeight_, v); }
void TWZWizardTree::setBoxWidth(int v) { store(boxWidth_, v); }
void TWZWizardTree::setLeftMargin(int v) { store(leftMargin_, v); }
void TWZWizardTree::setTopMargin(int v) { store(topMargin_, v); }

// The box of step i: the first and the last step at the left, the steps
// between indented by a box and a space.
QRect TWZWizardTree::stepBox(int i) const {
    const int n = items_.size();
    int x = leftMargin_ + hSpace_;
    if (i > 0 && i < n - 1) x += boxWidth_ + hSpace_;
    // Rows are 2 * 8 + 17 = 33 pixels apart by default, which puts step 0 at (8, 12) and step 1 at
    // (28, 45).
    const int y = topMargin_ + vSpace_ + i * (2 * vSpace_ + boxHeight_);
    return QRect(x, y, boxWidth_, boxHeight_);
}

int TWZWizardTree::textLeft(int i) const {
    const QRect box = stepBox(i);
    int left = box.left() + boxWidth_ + hSpace_;
    // Puts the outer captions one space to the right of the vertical line through the indented
    // boxes: by default that line is at x = 36 and the text starts at 40.
    if (i == 0 || i == items_.size() - 1) left += boxWidth_ / 2 + hSpace_;
    return left;
}

QList<QRect> TWZWizardTree::StepRects() const {
    QList<QRect> rects;
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < items_.size(); ++i) {
        // The selected step is measured in bold, as it is painted, so its clickable area covers
        // the wider text.
        const QFontMetrics fm(i == itemIndex_ ? bold : font());
        const QRect box = stepBox(i);
        // Both corners belong to a QRect built from two points, so a box 17 high at y = 12 gives a
        // rectangle from 12 to 29, 18 rows.
        rects << QRect(QPoint(box.left(), box.top()),
                       QPoint(textLeft(i) + fm.horizontalAdvance(items_[i]), box.top() + boxHeight_));
    }
    return rects;
}

void TWZWizardTree::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int n = items_.size();
    // The lines first, so that the boxes cover their ends.
    p.setPen(lineColor_);
    // stepBox(1) is an indented step only from three steps on.
    if (n >= 3) {
        const int indentMid = stepBox(1).left() + boxWidth_ / 2;
        const QRect first = stepBox(0);
        p.drawLine(first.left() + boxWidth_, first.top() + vSpace_, indentMid, first.top() + vSpace_);
        p.drawLine(indentMid, first.top() + vSpace_, indentMid, stepBox(1).top());
        // Joins neighbouring indented boxes, bottom to top; with four steps it runs once, from y =
        // 62 to 78.
        for (int i = 1; i < n - 2; ++i)
            p.drawLine(indentMid, stepBox(i).top() + boxHeight_, indentMid, stepBox(i + 1).top());
        const QRect last = stepBox(n - 1);
        p.drawLine(indentMid, stepBox(n - 2).top() + boxHeight_, indentMid, last.top() + vSpace_);
        // Runs back to x = 19 by default, inside the last box (8 to 23), which is filled later and
        // hides the end.
        p.drawLine(indentMid, last.top() + vSpace_, indentMid - boxWidth_ - 1, last.top() + vSpace_);
        // The spine along the left steps; with fewer than three steps it
        // would come out short or negative and is left out.
        const int x = leftMargin_ + hSpace_ + boxWidth_ / 2;
        const int top = topMargin_ + vSpace_ + boxHeight_;
        // The distance from the bottom of the first box to the top of the last. Four steps by
        // default: 34 + 32 + 16 = 82, from y = 29 to 111.
        const int length = (n - 2) * boxHeight_ + 4 * vSpace_ + 2 * vSpace_ * (n - 3);
        p.drawLine(x, top, x, top + length);
    }
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < n; ++i) {
        const bool selected = i == itemIndex_;
        const QRect box = stepBox(i);
        p.fillRect(box, selected ? selectedBoxColor_ : boxColor_);
        // Set before the text is measured below: drawText() clips to its rectangle, so a width
        // taken from the normal font could cut off bold text.
        p.setFont(selected ? bold : font());
        const int left = textLeft(i);
        const QRect text(left, box.top(), QFontMetrics(p.font()).horizontalAdvance(items_[i]), boxHeight_);
        p.fillRect(text, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, items_[i]);
    }
}

void TWZWizardTree::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QList<QRect> rects = StepRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (!rects[i].contains(event->position().toPoint())) continue;
        // A click on the step already selected calls no handler.
        if (i == itemIndex_) return;
        // Stays true when OnChanging is not set. During that call ItemIndex() still returns the
        // old step; OnChange sees the new one.
        bool allow = true;
        if (OnChanging) OnChanging(i, allow);
        if (!allow) return;
        itemIndex_ = i;
        update();
        if (OnChange) OnChange();
        return;
    }
}

void TWZWizardTree::translateCaptions() {
    // Replaces the stored texts, so Items() returns the translated ones from here on and the step
    // rectangles follow their widths.
    for (QString& item : items_) item = TranslateText(item);
    update();
}

}  // namespace qv
