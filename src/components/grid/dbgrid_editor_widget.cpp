/*
 * Edits the grid's current cell in place as plain text, text with an ellipsis button, a drop-down
 * list or a check box. UpdateContents picks the form from the current column whenever the editor
 * is loaded, and painting, keys and mouse then branch on that choice. Reads and writes of the
 * record go through host_. The list itself only moves a highlight and reports a mouse release;
 * CloseUp turns the highlighted row into a write. The editor keeps the keyboard focus while a list
 * is open, so keyPressEvent has to offer keys to the list before it treats them as text.
 */
#include "components/grid/dbgrid_editor_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "components/controls/pick_list_pad_widget.h"
#include "components/grid/dbgrid_model.h"
#include "components/grid/dbgrid_paint_ui.h"
#include "components/grid/db_cell_host_ui.h"
#include "components/grid/dbgrid_widget.h"
#include "components/grid/grid_paint_ui.h"

namespace qv {

// ---- TPopupListbox ----------------------------------------------------------------------

TPopupListbox::TPopupListbox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("PopupListbox"));
    // Laid over the window the editor is in; it never takes the focus, so
    // the editor keeps it and hands the list its keys.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

// The two lists run in parallel by row. The search text goes because it was built up against the
// former entries.
void TPopupListbox::SetEntries(const QStringList& texts, const QVariantList& values) {
    clear();
    addItems(texts);
    values_ = values;
    search_.clear();
}

// A row without a value of its own yields its text, so values may be shorter than texts. A row
// outside the list, such as the -1 of no current row, yields an invalid QVariant.
QVariant TPopupListbox::ValueAt(int row) const {
    if (row < 0 || row >= count()) return {};
    return row < values_.size() ? values_.at(row) : QVariant(item(row)->text());
}

// The pause is measured from the key before, not from the first one: "b", then "e" within 2000 ms,
// looks for "be", while a later "e" starts again with "e". When nothing matches, the highlight
// stays but the character is kept, so further ones extend a text that still finds nothing until a
// pause or a clearing key.
void TPopupListbox::Search(QChar ch) {
    if (!sinceLastKey_.isValid() || sinceLastKey_.elapsed() > kSearchInterval) search_.clear();
    sinceLastKey_.restart();
    // Once 32 characters are held, a further one is dropped and the same text is searched again.
    if (search_.size() < kSearchMax) search_ += ch;
    for (int r = 0; r < count(); ++r) {
        if (item(r)->text().startsWith(search_, Qt::CaseInsensitive)) {
            setCurrentRow(r);
            return;
        }
    }
}

// Works out a target row and clamps it at the end, so Down on the last row stays there. With no
// current row, the arrow and page keys go to row 0. Escape merely clears the search here; closing
// the list is the work of the editor's keyPressEvent.
void TPopupListbox::HandleKey(QKeyEvent* e) {
    const int n = count();
    const int cur = currentRow();
    // sizeHintForRow gives -1 for an empty list, so the inner max keeps the divisor at 1 or more
    // and the outer one lets a page move at least one row. A viewport of 100 pixels with rows of
    // 16 makes a page of 6.
    const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
    int to = cur;
    switch (e->key()) {
    case Qt::Key_Down: to = cur < 0 ? 0 : cur + 1; break;
    case Qt::Key_Up: to = cur < 0 ? 0 : cur - 1; break;
    case Qt::Key_PageDown: to = cur < 0 ? 0 : cur + page; break;
    case Qt::Key_PageUp: to = cur < 0 ? 0 : cur - page; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        search_.clear();
        return;
    default: {
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint()) Search(t.at(0));
        return;
    }
    }
    // Must come before the clamp, whose upper bound would be -1, below its lower bound.
    if (n == 0) return;
    search_.clear();
    setCurrentRow(std::clamp(to, 0, n - 1));
}

// A press just highlights; the choice is made on release, so the user can still drag to another
// entry.
void TPopupListbox::mousePressEvent(QMouseEvent* e) {
    if (QListWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
}

void TPopupListbox::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (QListWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
}

// While the button is held the list gets the mouse events, so the release can lie outside it. The
// row is made current before the signal, because CloseUp reads currentRow to find what to write. A
// release inside the list but over no entry also counts as no choice.
void TPopupListbox::mouseReleaseEvent(QMouseEvent* e) {
    QListWidgetItem* it = rect().contains(e->position().toPoint()) ? itemAt(e->position().toPoint()) : nullptr;
    if (it) setCurrentItem(it);
    emit released(it != nullptr);
}

// ---- TWZDBGridInplaceEdit -----------------------------------------------------------------

namespace {

// Keys whose release lets the window fill the input pad: Insert, Delete,
// digits, letters, the numeric keypad and F1 to F11.
bool IsPadKey(const QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Insert || k == Qt::Key_Delete) return true;
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return true;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F11) return true;
    // Keypad digits have passed the digit test above already; the operator keys count only with
    // the keypad modifier, so a plus from the main keys does not.
    if (e->modifiers() & Qt::KeypadModifier)
        return k == Qt::Key_Asterisk || k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Period ||
               k == Qt::Key_Slash || k == Qt::Key_Comma;
    return false;
}

// The keypad plus works as a command key (open the list, press the button, turn the box), while
// the plus of the main keys stays typed text.
bool IsKeypadPlus(const QKeyEvent* e) { return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier); }

}  // namespace

// Each pointer is null if its list was not created or was destroyed with the window before;
// deleting null does nothing.
TWZDBGridInplaceEdit::~TWZDBGridInplaceEdit() {
    // The lists live on the window, not on the editor.
    delete pickList_.data();
    delete dataList_.data();
}

TWZDBGridInplaceEdit::TWZDBGridInplaceEdit(TWZCustomGrid* grid, TDBCellHost* host)
    : TWZInplaceEdit(grid), host_(host) {
    setObjectName(QStringLiteral("InplaceEditor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(colors::clInfoBk));
    setPalette(pal);
    setAutoFillBackground(true);
    // Without tracking, mouseMoveEvent would not run until a button is held, and the cursor could
    // not change over the button or a check box.
    setMouseTracking(true);
    // Typing starts the record's edit, as the indicator then shows.
    connect(this, &QLineEdit::textEdited, this, [this] { host_->BeginFieldEdit(); });
}

int TWZDBGridInplaceEdit::ButtonWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

// Lies flush with the right edge at full height: an editor 100 wide with a button of 17 gives x
// from 83 to 99. The empty rectangle of a simple editor contains no point.
QRect TWZDBGridInplaceEdit::ButtonRect() const {
    if (!HasButton()) return {};
    const int w = ButtonWidth();
    return QRect(width() - w, 0, w, height());
}

// activeList_ stays set after CloseUp, so being visible is what marks a list as open.
bool TWZDBGridInplaceEdit::ListVisible() const { return activeList_ && activeList_->isVisible(); }

// An open list is closed without a write first, since its entries belong to the column shown
// before. The form starts as simple text and stays so when there is no column or none of the cases
// below applies.
void TWZDBGridInplaceEdit::UpdateContents() {
    if (ListVisible()) CloseUp(false);
    const TWZColumn* c = host_->CurrentColumn();
    style_ = TEditStyle::esSimple;
    boolean_ = false;
    if (c) {
        switch (c->ButtonStyle()) {
        case TWZColumnButtonStyle::cbsEllipsis:
            style_ = TEditStyle::esEllipsis;
            break;
        case TWZColumnButtonStyle::cbsAuto:
            // A lookup ranks above a pick list, and one that cannot be written falls through to
            // the pick list test. For the lookup, read-only counts when it is assigned on the
            // column; for the pick list it counts however it came about.
            if (host_->LookupOf(c) && host_->CellModifiable(c) && !(c->ReadOnlyAssigned() && c->ReadOnly()))
                style_ = TEditStyle::esDataList;
            else if (!c->PickList().isEmpty() && !c->ReadOnly())
                style_ = TEditStyle::esPickList;
            break;
        case TWZColumnButtonStyle::cbsNone:
            break;
        }
        // Kept apart from the style, so a Boolean column can carry a button style too; painting
        // and left presses look at boolean_ first.
        boolean_ = host_->IsBooleanColumn(c);
        setFont(toQFont(c->Font()));
    }
    TWZInplaceEdit::UpdateContents();
    // The grid's EditorModified tests this flag, so text that was loaded but not typed into is not
    // posted on a move.
    setModified(false);
    // The button may have come or gone with the new column, so the text margin is worked out
    // again.
    BoundsChanged();
    update();
}

void TWZDBGridInplaceEdit::BoundsChanged() { setTextMargins(0, 2, HasButton() ? ButtonWidth() : 0, 0); }

// Each list is created on first use and kept, with its signal connected just once. It is a child
// of the window so that it can reach beyond the editor's own rectangle. If the window destroys it,
// the QPointer turns null and the next call creates another.
TPopupListbox* TWZDBGridInplaceEdit::ListFor(TEditStyle style) {
    QPointer<TPopupListbox>& list = style == TEditStyle::esDataList ? dataList_ : pickList_;
    if (!list) {
        list = new TPopupListbox(window());
        connect(list, &TPopupListbox::released, this, [this](bool accept) { CloseUp(accept); });
    }
    return list;
}

// Fills the list from the column's pick list or the lookup data set, highlights the entry of the
// field's value, then sizes and places it. Does nothing when the list is open already or no active
// data set is there. With no entries it still opens, one row high.
void TWZDBGridInplaceEdit::DropDown() {
    if (!IsListStyle() || ListVisible()) return;
    const TWZColumn* c = host_->CurrentColumn();
    DataSet* ds = host_->dataSet();
    if (!c || !ds || !ds->isActive()) return;
    TPopupListbox* list = ListFor(style_);
    QStringList texts;
    QVariantList values;
    int current = -1;
    if (style_ == TEditStyle::esPickList) {
        texts = c->PickList();
        for (const QString& t : texts) values << t;
        const int f = host_->FieldOf(c);
        // Matched on the displayed text, since that is the form the pick entries are in. A null
        // field or a value not in the list leaves no entry highlighted.
        if (f >= 0 && !ds->value(f).isNull()) current = int(texts.indexOf(ds->displayText(f, ds->value(f))));
    } else if (const TWZLookupField* l = host_->LookupOf(c)) {
        DataSet* other = l->lookupDataSet.data();
        const QVariant key = ds->value(l->keyField);
        // A null lookup data set skips the loop, so the list opens empty. Each record adds one
        // entry, so the record number r is also the list row.
        for (int r = 0; other && r < other->recordCount(); ++r) {
            texts << other->valueAt(r, l->resultField).toString();
            values << other->valueAt(r, l->lookupKeyField);
            // Keys are compared as text, so a number 5 matches a text "5" where the two fields
            // differ in type. The first match wins.
            if (current < 0 && !key.isNull() && values.last().toString() == key.toString()) current = r;
        }
    }
    list->SetEntries(texts, values);
    list->setFont(font());
    list->setPalette(palette());
    // With no match the current item is cleared, so accepting without a move finds row -1 and
    // writes nothing.
    if (current >= 0)
        list->setCurrentRow(current);
    else
        list->setCurrentItem(nullptr);
    const int itemHeight = std::max(list->sizeHintForRow(0), QFontMetrics(font()).height());
    // Twenty entries with DropDownRows at 8 give 8 rows; at 16 pixels each the height below comes
    // to 8 * 16 + 4 = 132.
    const int rows = std::max(1, std::min(int(texts.size()), c->DropDownRows()));
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, QFontMetrics(font()).horizontalAdvance(t) + 8);
    // With more entries than shown rows a vertical scroll bar appears and takes width, so it is
    // added to the longest text.
    if (int(texts.size()) > c->DropDownRows()) widest += list->verticalScrollBar()->sizeHint().width();
    const int w = std::max(width(), widest);
    const int h = rows * itemHeight + 4;
    // Below the editor, or above it when the window has no room below.
    QWidget* area = list->parentWidget();
    QPoint at = mapTo(area, QPoint(0, height()));
    // Goes above only if it fits there whole; otherwise it stays below. In an area 400 high, an
    // editor from 350 to 370 with a list of 132 gives 370 + 132 = 502, past the end, and 350 - 132
    // = 218, so the list starts at 218.
    if (at.y() + h > area->height() && mapTo(area, QPoint(0, 0)).y() - h >= 0) at.setY(mapTo(area, QPoint(0, 0)).y() - h);
    list->setGeometry(at.x(), at.y(), w, h);
    activeList_ = list;
    list->show();
    list->raise();
    if (list->currentRow() >= 0) list->scrollToItem(list->currentItem());
    update();
}

// The list is hidden before the write, because writing the value reloads the editor, and
// UpdateContents would then find the list still open.
void TWZDBGridInplaceEdit::CloseUp(bool accept) {
    if (!ListVisible()) return;
    TPopupListbox* list = activeList_.data();
    list->hide();
    const int row = list->currentRow();
    if (accept && row >= 0) host_->WriteCellValue(list->ValueAt(row));
    update();
}

void TWZDBGridInplaceEdit::paintEvent(QPaintEvent* e) {
    if (boolean_) {
        // A check box instead of text, and no caret.
        QPainter p(this);
        p.fillRect(rect(), toQColor(colors::clInfoBk));
        DataSet* ds = host_->dataSet();
        const int f = host_->FieldOf(host_->CurrentColumn());
        const bool checked = ds && ds->isActive() && f >= 0 && ds->value(f).toBool();
        // The bottom pixel row is left out, then a 13 pixel box is centred: an editor of 61 by 21
        // leaves 61 by 20 and puts the box at 24, 3.
        const QRect r = rect().adjusted(0, 0, 0, -1);
        DrawFlatCheckBox(p, QPoint(r.left() + (r.width() - 13) / 2, r.top() + (r.height() - 13) / 2), checked);
        return;
    }
    QLineEdit::paintEvent(e);
    if (!HasButton()) return;
    QPainter p(this);
    const QRect b = ButtonRect();
    if (IsListStyle()) {
        // For the list styles the button looks pressed as long as the list is open; pressed_
        // serves the ellipsis button alone.
        DrawButtonFace(p, b, ListVisible());
        const TWZColumn* c = host_->CurrentColumn();
        const bool hasList = style_ == TEditStyle::esDataList || (c && !c->PickList().isEmpty());
        DrawDropDownArrow(p, b, hasList);
        return;
    }
    DrawButtonFace(p, b, pressed_);
    const TWZColumn* c = host_->CurrentColumn();
    QPixmap glyph = GlyphPixmap(c && !c->Glyph().isEmpty() ? c->Glyph() : QString::fromLatin1(glyphs::Button));
    if (!glyph.isNull()) {
        // On a high-density screen a pixmap holds more pixels than the units it covers, so the
        // device-independent size is the one to centre by.
        const QSize gs = glyph.deviceIndependentSize().toSize();
        p.drawPixmap(b.left() + b.width() / 2 - gs.width() / 2, b.top() + b.height() / 2 - gs.height() / 2, glyph);
    }
}

void TWZDBGridInplaceEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    // Set anew at each press: after Ctrl and then F it is false, and releasing Ctrl turns no check
    // box.
    ctrlAlone_ = key == Qt::Key_Control;
    if (key == Qt::Key_Control) return;

    // The list keys come first.
    if (IsListStyle()) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && !alt && ListVisible()) {
            CloseUp(key != Qt::Key_Escape);
            return;
        }
        // A Down that opens the list goes on to HandleKey and moves as well, from a highlighted
        // row 2 to row 3, or to row 0 if none was highlighted. The keypad plus only opens it.
        if (key == Qt::Key_Down || IsKeypadPlus(e)) {
            if (!ListVisible()) {
                DropDown();
                if (IsKeypadPlus(e)) return;
            }
        }
        if (ListVisible()) {
            activeList_->HandleKey(e);
            return;
        }
    }

    if (IsKeypadPlus(e) && style_ == TEditStyle::esEllipsis) {
        host_->EditButtonClick();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves on as Tab does; the next cell's editor opens.
        const int col = Grid()->Col();
        const int row = Grid()->Row();
        int k = key;
        host_->HostKeyDown(k, mods);
        // Opens the editor only when the cell changed. If the move was refused, it stays on the
        // old cell.
        if (!ctrl && (Grid()->Col() != col || Grid()->Row() != row)) Grid()->ShowEditor();
        return;
    }
    // The text is tested too, so a key that types a space counts even when its code is not
    // Key_Space.
    if ((key == Qt::Key_Space || e->text() == QLatin1String(" ") || IsKeypadPlus(e)) && boolean_) {
        host_->ToggleBooleanCell();
        return;
    }
    if (key == Qt::Key_Left && text().isEmpty()) host_->EmptyCellLeft();
    if (key == Qt::Key_F && ctrl) {
        int k = key;
        host_->HostKeyDown(k, mods);
        return;
    }
    TWZInplaceEdit::keyPressEvent(e);
}

void TWZDBGridInplaceEdit::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Control) {
        // A Ctrl tap on its own turns a check box over; Ctrl used with another
        // key (Ctrl+Enter, Ctrl+F) does not.
        const bool alone = ctrlAlone_;
        ctrlAlone_ = false;
        if (alone && boolean_) host_->ToggleBooleanCell();
        return;
    }
    QLineEdit::keyReleaseEvent(e);
    const TWZColumn* c = host_->CurrentColumn();
    // A held key sends releases as it repeats; the pad waits for the real one.
    if (!c || !c->IMEControl() || !IsPadKey(e) || e->isAutoRepeat()) return;
    TWzIMEPad* pad = host_->ImePad();
    if (!pad) return;
    pad->Items().clear();
    // The pad pointer goes by reference, so the handler can set it to null to keep the pad closed;
    // hence the second test.
    host_->CellTextChange(text(), pad);
    if (!pad) return;
    pad->setEditControl(this);
    const QPoint at = mapTo(Grid(), QPoint(0, height()));
    pad->Popup(at.x(), at.y());
}

void TWZDBGridInplaceEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && boolean_) {
        host_->ToggleBooleanCell();
        return;
    }
    if (e->button() == Qt::LeftButton && HasButton() && ButtonRect().contains(e->position().toPoint())) {
        if (IsListStyle()) {
            if (ListVisible())
                CloseUp(false);
            else
                DropDown();
        } else {
            // The ellipsis button acts on release, so the user can still slide off it; a list
            // opens on the press itself.
            pressed_ = true;
            update();
        }
        return;
    }
    TWZInplaceEdit::mousePressEvent(e);
}

void TWZDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
    const bool overButton = HasButton() && ButtonRect().contains(e->position().toPoint());
    setCursor(overButton || boolean_ ? Qt::ArrowCursor : Qt::IBeamCursor);
    // While the button is held, moves are kept from the line edit, so dragging off the button
    // selects no text.
    if (!pressed_) TWZInplaceEdit::mouseMoveEvent(e);
}

void TWZDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_) {
        pressed_ = false;
        update();
        // A release away from the button drops the click.
        if (e->button() == Qt::LeftButton && ButtonRect().contains(e->position().toPoint())) host_->EditButtonClick();
        return;
    }
    TWZInplaceEdit::mouseReleaseEvent(e);
}

void TWZDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    // Swallowed, so a quick pair on the button selects no word in the text, and a list opened by
    // the first press stays open.
    if (HasButton() && ButtonRect().contains(e->position().toPoint())) return;
    if (boolean_) {
        // The second click of a quick pair turns the box back, as a click does.
        host_->ToggleBooleanCell();
        return;
    }
    TWZInplaceEdit::mouseDoubleClickEvent(e);
}

// The hints add up: a pick list column with an ellipsis button gets both, and a column with
// neither sends an empty string.
void TWZDBGridInplaceEdit::focusInEvent(QFocusEvent* e) {
    TWZInplaceEdit::focusInEvent(e);
    const TWZColumn* c = host_->CurrentColumn();
    QString hint;
    if (c && !c->PickList().isEmpty()) hint += QString::fromUtf8(dbgridtexts::PickListHint);
    if (c && c->ButtonStyle() == TWZColumnButtonStyle::cbsEllipsis) hint += QString::fromUtf8(dbgridtexts::ButtonHint);
    host_->HotKeyHint(hint);
}

// The list belongs to the window, so hiding the editor would not take the list with it.
void TWZDBGridInplaceEdit::hideEvent(QHideEvent* e) {
    if (ListVisible()) CloseUp(false);
    TWZInplaceEdit::hideEvent(e);
}

}  // namespace qv
