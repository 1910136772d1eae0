/*
 * Builds a flat combo box in three layers: frame, focus colour and keys, then images before the
 * items, then a link to a dataset field. In the bound box DataChange carries the field's text into
 * the box, a user's change passes through userChanged and startEdit to set modified_, and
 * UpdateRecord writes the text back when the focus leaves. selfChange_ is above zero while the box
 * itself changes its contents or the dataset, so that the signals this causes are not taken for
 * the user's. Keys reach the comboKeyDown hook before Enter and the standard handling.
 */
#include "components/controls/wz_combo_box_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "components/controls/field_link_ui.h"
#include "foundation/dataset.h"
#include "foundation/common.h"
#include "foundation/messages.h"

namespace qv {

namespace {

bool isKeypadPlus(const QKeyEvent* e) {
    return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
}

// Items of TWZComboBox: the image at the left, centred on the item height,
// the text 6 pixels after it on one line.
class ImageItemDelegate : public QStyledItemDelegate {
public:
    // The box is also the parent, so the delegate does not outlive the box it points to.
    explicit ImageItemDelegate(TWZComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        int textLeft = r.left() + 6;
        const QList<QPixmap>* images = box_->ImageList();
        if (images) {
            const int n = box_->ImageIndexOf(index.row());
            // An item whose number is outside the list draws no image but keeps the width of the
            // first one, so the texts line up: with images 16 wide the text starts at 22 either
            // way.
            QSize size = images->isEmpty() ? QSize() : images->first().size();
            if (n >= 0 && n < images->size()) {
                const QPixmap& pm = images->at(n);
                size = pm.size();
                p->drawPixmap(r.left(), r.top() + (r.height() - pm.height()) / 2, pm);
            }
            textLeft = r.left() + size.width() + 6;
        }
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    }

private:
    TWZComboBox* box_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TWZCustomComboBox

TWZCustomComboBox::TWZCustomComboBox(QWidget* parent) : QComboBox(parent) {
    savedColor_ = palette().color(QPalette::Base);
}

void TWZCustomComboBox::setFrameStyle(TFrameStyle s) {
    frameStyle_ = s;
    update();
}

void TWZCustomComboBox::setLineColor(const QColor& c) {
    lineColor_ = c;
    update();
}

void TWZCustomComboBox::setCtl3D(bool on) {
    ctl3D_ = on;
    update();
}

QColor TWZCustomComboBox::Color() const { return palette().color(QPalette::Base); }

// Paints without touching savedColor_, which lets the focus handlers change the colour and still
// know the one to return to.
void TWZCustomComboBox::applyColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    setPalette(p);
    if (lineEdit()) lineEdit()->setPalette(p);
}

void TWZCustomComboBox::setColor(const QColor& c) {
    // A new colour set while the box has the focus shows at once and stays after the focus leaves;
    // the focus colour itself is not remembered.
    if (c != clInfoBk(this)) savedColor_ = c;
    applyColour(c);
}

void TWZCustomComboBox::showPopup() {
    // Set before the base call, so code running while the list opens already sees it as open.
    // DataChange relies on this flag.
    dropped_ = true;
    QComboBox::showPopup();
}

void TWZCustomComboBox::hidePopup() {
    dropped_ = false;
    QComboBox::hidePopup();
}

void TWZCustomComboBox::toggleDropDown() {
    if (dropped_) hidePopup();
    else showPopup();
}

void TWZCustomComboBox::paintEvent(QPaintEvent* event) {
    // The style paints its own frame first; the 2-pixel bands then cover it and the lines go on
    // the outermost pixels.
    QComboBox::paintEvent(event);
    if (ctl3D_) return;
    QPainter p(this);
    const QColor band = Color() == QColor(255, 255, 255) ? palette().color(QPalette::Base) : clBtnFace(this);
    const QRect r = rect();
    p.fillRect(QRect(0, 0, r.width(), 2), band);
    p.fillRect(QRect(0, r.height() - 2, r.width(), 2), band);
    p.fillRect(QRect(0, 0, 2, r.height()), band);
    p.fillRect(QRect(r.width() - 2, 0, 2, r.height()), band);
    DrawFrameLines(p, r, frameStyle_, lineColor_);
}

void TWZCustomComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    const QColor info = clInfoBk(this);
    // If the box already shows the focus colour, the saved one is kept; otherwise losing the focus
    // would leave the box in the focus colour.
    if (Color() != info) savedColor_ = Color();
    applyColour(info);
    if (lineEdit()) lineEdit()->selectAll();
}

void TWZCustomComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    applyColour(savedColor_);
}

void TWZCustomComboBox::keyPressEvent(QKeyEvent* event) {
    if (isKeypadPlus(event)) {
        toggleDropDown();
        event->accept();
        return;
    }
    // The hook comes after the keypad "+", which descendants therefore never get here, and before
    // Enter, which they could consume.
    if (comboKeyDown(event)) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SelectNextControl(this, true);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// TWZComboBox

TWZComboBox::TWZComboBox(QWidget* parent) : TWZCustomComboBox(parent) {
    setItemDelegate(new ImageItemDelegate(this));
}

void TWZComboBox::setImageList(const QList<QPixmap>* images) {
    images_ = images;
    update();
}

// Lengthens the list as a side effect, also when called from painting. With one entry "2", asking
// for item 2 makes it "2", "0", "0" and returns 0. Text that is no number gives 0 too, and a
// negative item gives 0 without padding.
int TWZComboBox::ImageIndexOf(int item) {
    if (item < 0) return 0;
    while (imageNumbers_.size() <= item) imageNumbers_ << QStringLiteral("0");
    return imageNumbers_.at(item).trimmed().toInt();
}

void TWZComboBox::childEvent(QChildEvent* event) {
    // A child can be announced while still under construction, when the cast to QLineEdit fails;
    // the polished event offers it again. Installing the same filter twice does not make it run
    // twice.
    TWZCustomComboBox::childEvent(event);
    // The edit part of an editable box sees the keys first: it learns the
    // "+" rules too.
    if (event->added() || event->polished())
        if (auto* edit = qobject_cast<QLineEdit*>(event->child())) edit->installEventFilter(this);
}

bool TWZComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested before the general "+" below, since both keys carry the same text.
        if (isKeypadPlus(key)) {
            toggleDropDown();
            return true;
        }
        if (key->text() == QLatin1String("+")) return true;
    }
    return TWZCustomComboBox::eventFilter(watched, event);
}

void TWZComboBox::keyPressEvent(QKeyEvent* event) {
    // "+" is the list key, never a character of the text.
    if (event->text() == QLatin1String("+") && !(event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return;
    }
    TWZCustomComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// TWZDBComboBox

TWZDBComboBox::TWZDBComboBox(QWidget* parent) : TWZComboBox(parent) {
    setEditable(false);
    // Both signals also fire for changes made by code; userChanged tells them apart by
    // selfChange_.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { userChanged(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { userChanged(); });
}

void TWZDBComboBox::setStyle(TComboBoxStyle s) {
    // Thrown before anything is changed, so a refused style leaves the box as it was.
    if (s == csSimple && fixed_) throw DataSetError(QStringLiteral("不能替换！！"));
    style_ = s;
    ++selfChange_;
    setEditable(!isListStyle());
    // Must drop back before DataChange, which returns at once while the count is above zero.
    --selfChange_;
    DataChange();
}

void TWZDBComboBox::setItems(const QStringList& items) {
    // Clearing and refilling move the current index, which would otherwise count as a choice by
    // the user and start an edit.
    ++selfChange_;
    clear();
    addItems(items);
    --selfChange_;
    DataChange();
}

void TWZDBComboBox::setDataSource(DataSet* ds) {
    linkDataSet(ds_, ds, this, [this] { DataChange(); });
    DataChange();
}

void TWZDBComboBox::setDataField(const QString& field) {
    dataField_ = field;
    DataChange();
}

void TWZDBComboBox::setReadOnly(bool on) {
    readOnly_ = on;
    DataChange();
}

int TWZDBComboBox::fieldIndex() const { return linkedFieldIndex(ds_, dataField_); }

bool TWZDBComboBox::CanModify() const { return linkedFieldWritable(ds_, fieldIndex(), readOnly_); }

void TWZDBComboBox::setEditReadOnly() {
    // Locks the edit part only when the box lacks the focus and the dataset is not being edited or
    // the field cannot be changed.
    if (lineEdit()) lineEdit()->setReadOnly(!(ds_ && ds_->isEditing() && CanModify()) && !hasFocus());
}

void TWZDBComboBox::DataChange() {
    if (selfChange_) return;
    // An open list keeps what the user is choosing.
    if (droppedDown() && style_ != csSimple) return;
    ++selfChange_;
    const int f = fieldIndex();
    // Without a field or a current row the box shows empty text. ds_ is used as soon as f is not
    // negative, so fieldIndex must be negative when there is no dataset.
    const QString text = f >= 0 && ds_->currentRow() >= 0 ? Field(ds_, f).asString() : QString();
    if (isListStyle()) {
        // Only an item equal to the whole text, case included, is selected; for other texts the
        // index is -1 and nothing is selected.
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    } else {
        setEditText(text);
    }
    if (isListStyle() && currentIndex() < 0 && isEditable()) setEditText(text);
    // What is shown now comes from the record, so there is nothing to write back.
    modified_ = false;
    setEditReadOnly();
    --selfChange_;
}

bool TWZDBComboBox::startEdit() {
    if (!CanModify()) return false;
    if (!ds_->isEditing()) {
        // The user's new text may already be in the box. Should edit() lead back to DataChange,
        // the count keeps the old field value from overwriting it.
        ++selfChange_;
        try {
            ds_->edit();
        } catch (const std::exception&) {
            --selfChange_;
            return false;
        }
        --selfChange_;
    }
    if (lineEdit()) lineEdit()->setReadOnly(false);
    return true;
}

void TWZDBComboBox::userChanged() {
    if (selfChange_) return;
    if (!startEdit()) {
        // Nothing to change: the field's text comes back.
        DataChange();
        return;
    }
    modified_ = true;
}

bool TWZDBComboBox::UpdateRecord() {
    const int f = fieldIndex();
    // Nothing to write counts as success, so the focus may leave.
    if (f < 0 || !modified_ || !CanModify()) return true;
    // A list style with no item selected writes an empty text.
    const QString text = isListStyle() ? (currentIndex() >= 0 ? itemText(currentIndex()) : QString()) : currentText();
    try {
        startEdit();
        ++selfChange_;
        // Full-width digits typed into a number are the digits they are.
        Field(ds_, f).setValue(ds_->fieldDef(f).isNumeric() ? HalfWidthFigure(text) : text);
        --selfChange_;
    } catch (const std::exception& e) {
        // The exception may have skipped the decrement; a count left above zero would make the box
        // ignore the user and the dataset. modified_ stays set, so the next loss of focus tries
        // again.
        selfChange_ = 0;
        ShowInfoMsg(QString::fromUtf8(e.what()));
        return false;
    }
    modified_ = false;
    return true;
}

bool TWZDBComboBox::comboKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // Esc brings back the field's text but does not take the dataset out of edit mode.
        if (modified_ && ds_) {
            modified_ = false;
            DataChange();
        }
        if (lineEdit()) lineEdit()->selectAll();
        event->accept();
        return true;
    }
    // Consumed when no edit can start, so the arrows do not move the selection of a box that may
    // not change.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !startEdit()) {
        event->accept();
        return true;
    }
    const QString t = event->text();
    const bool printable = !t.isEmpty() && t.at(0).unicode() >= 32;
    if (printable || key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        const int f = fieldIndex();
        // In a numeric field "5" and "e" pass while "a" beeps. This checks single characters, not
        // whether the whole text is a number. A full-width digit passes isDigit as well and is
        // converted in UpdateRecord.
        if (printable && f >= 0 && ds_->fieldDef(f).isNumeric() &&
            !(t.at(0).isDigit() || QStringLiteral("+-.eE").contains(HalfWidthFigure(t.left(1))))) {
            QApplication::beep();
            event->accept();
            return true;
        }
        if (!startEdit()) {
            event->accept();
            return true;
        }
    }
    return false;
}

void TWZDBComboBox::focusInEvent(QFocusEvent* event) {
    TWZComboBox::focusInEvent(event);
    // Unlocked before the dataset is in edit mode; the first change starts the edit.
    if (lineEdit() && CanModify()) lineEdit()->setReadOnly(false);
}

void TWZDBComboBox::focusOutEvent(QFocusEvent* event) {
    if (!UpdateRecord()) {
        // The base handler runs even after a refused write, so the colour is restored before
        // setFocus brings the user back to the text.
        TWZComboBox::focusOutEvent(event);
        setFocus();
        return;
    }
    TWZComboBox::focusOutEvent(event);
    setEditReadOnly();
}

}  // namespace qv
