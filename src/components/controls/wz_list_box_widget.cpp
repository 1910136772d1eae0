/*
 * Implements a list whose rows can carry a check box, a picture and a text, each row painted by a
 * delegate of its own. Check state and enabled flag are stored as item data, picture numbers in a
 * separate list found by row number. Space, Control, the keypad plus, a click on the check column
 * and a double click all end in toggleItem, which changes the state and then emits clickCheck.
 */
#include "components/controls/wz_list_box_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include "components/controls/wz_common_ui.h"
#include "components/controls/wz_small_controls_widget.h"

namespace qv {

namespace {

// The item's enabled flag; disabled items stay selectable but never toggle.
constexpr int kEnabledRole = Qt::UserRole + 0x51;

// Paints a row by cutting columns off one rectangle: the check box first, then the picture, and
// the text gets what is left. Right-to-left lists cut from the right side instead.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(TWZListBox* list) : QStyledItemDelegate(list), list_(list) {}

    // The row is as high as its tallest part: with text 15 high and pictures 24 high it gets at
    // least 24. The first picture speaks for all of them.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int h = QFontMetrics(option.font).boundingRect(QStringLiteral("Wg")).height();
        int imageH = 0;
        if ((list_->ListBoxStyle() & lbsBitmap) && !list_->ImageList().isEmpty())
            imageH = list_->ImageList().first().height();
        return QSize(option.rect.width(), std::max({h, imageH, TWZListBox::kCheckWidth}));
    }

    // The list toggles its items itself; the standard check handling of a
    // view would toggle them a second time.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        const bool rtl = option.direction == Qt::RightToLeft;
        const bool enabled = list_->ItemEnabled(row);
        QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());

        if (list_->ListBoxStyle() & lbsCheckBox) {
            // QRect::right() is the last pixel inside, hence the ones added and taken away. This
            // column has to agree with checkColumn(), which decides where a click toggles.
            QRect column = rtl ? QRect(r.right() - TWZListBox::kCheckWidth + 1, r.top(), TWZListBox::kCheckWidth, r.height())
                               : QRect(r.left(), r.top(), TWZListBox::kCheckWidth, r.height());
            if (rtl)
                r.setRight(column.left() - 1);
            else
                r.setLeft(column.right() + 1);
            drawCheck(p, column, list_->State(row), enabled);
        }
        if ((list_->ListBoxStyle() & lbsBitmap) && !list_->ImageList().isEmpty()) {
            const QPixmap& first = list_->ImageList().first();
            const int w = first.width();
            // The cast is needed because the lookup fills up the list of picture numbers on demand
            // and so is not const.
            const int image = const_cast<TWZListBox*>(list_)->ItemImageIndex(row);
            // In a row 100 pixels wide, read right to left with a picture 16 wide, the cell starts
            // at 99 - 16 + 1 = 84 and the text ends at 83.
            QRect cell = rtl ? QRect(r.right() - w + 1, r.top(), w, r.height()) : QRect(r.left(), r.top(), w, r.height());
            // A number without a picture leaves the cell empty, yet the cell still takes its
            // width, so the texts stay in line.
            if (image >= 0 && image < list_->ImageList().size()) {
                const QPixmap& pm = list_->ImageList().at(image);
                // Centres the picture in the row: 16 high in a row of 24 starts 4 pixels down.
                p->drawPixmap(cell.left(), cell.top() + (cell.height() - pm.height()) / 2, pm);
            }
            if (rtl)
                r.setRight(cell.left() - 1);
            else
                r.setLeft(cell.right() + 1);
        }
        QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        // Set last, so a disabled row keeps its grey text even when selected.
        if (!enabled) text = clGrayText(list_);
        p->setPen(text);
        p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    void drawCheck(QPainter* p, const QRect& column, Qt::CheckState state, bool enabled) const {
        QRect box(0, 0, TWZListBox::kCheckWidth, TWZListBox::kCheckWidth);
        box.moveCenter(column.center());
        QStyleOptionButton opt;
        opt.initFrom(list_);
        opt.rect = box;
        // Drops the state taken over from the list, so that the box shows the item's enabled flag
        // and not the list's focus or hover.
        opt.state = QStyle::State_None;
        if (enabled) opt.state |= QStyle::State_Enabled;
        opt.state |= state == Qt::Checked ? QStyle::State_On : state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
        p->save();
        // Flat boxes are clipped two pixels in, which cuts off the border the style draws; the
        // thin frame below takes its place.
        if (list_->Flat()) p->setClipRect(box.adjusted(2, 2, -2, -2));
        list_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, p, list_);
        p->restore();
        if (list_->Flat()) {
            p->save();
            p->setBrush(Qt::NoBrush);
            p->setPen(clBtnShadow(list_));
            const QRect frame = box.adjusted(1, 1, -1, -1);
            // A one-pixel pen makes drawRect cover one pixel more than the size given, so an 11
            // pixel frame is passed as 10.
            p->drawRect(frame.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }

    TWZListBox* list_;
};

}  // namespace

TWZListBox::TWZListBox(QWidget* parent) : QListWidget(parent) {
    // The view does not take ownership of a delegate; being created with the list as parent gets
    // it deleted.
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use that size for the rest, which fits since the height
    // does not depend on the row.
    setUniformItemSizes(true);
}

void TWZListBox::setFlat(bool flat) {
    flat_ = flat;
    viewport()->update();
}

void TWZListBox::setListBoxStyle(TListBoxStyle style) {
    style_ = style;
    // Showing or hiding pictures can change the row height, which a repaint alone would not pick
    // up.
    doItemsLayout();
    viewport()->update();
}

void TWZListBox::setImageList(const QList<QPixmap>& images) {
    images_ = images;
    doItemsLayout();
    viewport()->update();
}

// A missing row and an item that never had a state both read as unchecked.
Qt::CheckState TWZListBox::State(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return Qt::Unchecked;
    const QVariant v = it->data(Qt::CheckStateRole);
    return v.isValid() ? static_cast<Qt::CheckState>(v.toInt()) : Qt::Unchecked;
}

void TWZListBox::setState(int index, Qt::CheckState state) {
    QListWidgetItem* it = item(index);
    // An item without a stored state still gets one written, even when the new state is unchecked
    // and State() already says so. Changes made here do not emit clickCheck.
    if (!it || (it->data(Qt::CheckStateRole).isValid() && State(index) == state)) return;
    it->setData(Qt::CheckStateRole, static_cast<int>(state));
    viewport()->update(checkColumn(index));
}

bool TWZListBox::Checked(int index) const { return State(index) == Qt::Checked; }

void TWZListBox::setChecked(int index, bool checked) { setState(index, checked ? Qt::Checked : Qt::Unchecked); }

// Enabled is the default: the flag counts only once it has been stored, and a missing row reads as
// enabled.
bool TWZListBox::ItemEnabled(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return true;
    const QVariant v = it->data(kEnabledRole);
    return !v.isValid() || v.toBool();
}

void TWZListBox::setItemEnabled(int index, bool enabled) {
    if (QListWidgetItem* it = item(index)) {
        it->setData(kEnabledRole, enabled);
        viewport()->update(visualItemRect(it));
    }
}

// Grows the list just far enough, with "0" as the filler, so asking for row 5 of an empty list
// leaves six entries. Callers have to keep negative rows out.
void TWZListBox::padImageIndexes(int index) {
    while (imageIndexes_.size() <= index) imageIndexes_.append(QStringLiteral("0"));
}

int TWZListBox::ItemImageIndex(int index) {
    if (index < 0) return 0;
    padImageIndexes(index);
    return imageIndexes_.at(index).toInt();
}

void TWZListBox::setItemImageIndex(int index, int imageIndex) {
    if (index < 0) return;
    padImageIndexes(index);
    imageIndexes_[index] = QString::number(imageIndex);
    if (QListWidgetItem* it = item(index)) viewport()->update(visualItemRect(it));
}

QRect TWZListBox::checkColumn(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return QRect();
    const QRect r = visualItemRect(it);
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(r.right() - kCheckWidth + 1, r.top(), kCheckWidth, r.height());
    return QRect(r.left(), r.top(), kCheckWidth, r.height());
}

// Without the grey state an item goes back and forth between unchecked and checked. With
// allowGrayed_ the round is unchecked, partially checked, checked, unchecked. A row of -1, as when
// there is no current row, has no item and ends here.
void TWZListBox::toggleItem(int index) {
    if (!item(index) || !ItemEnabled(index)) return;
    switch (State(index)) {
        case Qt::Unchecked: setState(index, allowGrayed_ ? Qt::PartiallyChecked : Qt::Checked); break;
        case Qt::Checked: setState(index, Qt::Unchecked); break;
        case Qt::PartiallyChecked: setState(index, Qt::Checked); break;
    }
    emit clickCheck();
}

// The keys handled here are accepted and not passed on, so the base list does not act on them as
// well.
void TWZListBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space) {
        toggleItem(currentRow());
        event->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SelectNextControl(this, true);
        event->accept();
        return;
    }
    // Pressing Control by itself is enough to toggle the current row.
    if ((key == Qt::Key_Control || isKeypadPlus(event)) && isEnabled()) {
        toggleItem(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TWZListBox::mousePressEvent(QMouseEvent* event) {
    // The base class goes first so that the clicked row is already current when slots of
    // clickCheck run.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    QListWidgetItem* it = itemAt(pos);
    if (!it) return;
    const int index = row(it);
    if (ItemEnabled(index) && checkColumn(index).contains(pos)) toggleItem(index);
}

void TWZListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // Qt delivers the second press of a double click as this event. On the text the item toggles
    // once; on the check column the first press has toggled it already, so an unchecked item
    // without the grey state ends up unchecked again.
    toggleItem(currentRow());
}

}  // namespace qv
