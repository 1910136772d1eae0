/*
 * Shows a data set turned on its side: each record is a grid column and each field a grid row, so
 * Col() less IndicatorOffset() gives the record and Row() the index into columns_. The data set's
 * current row leads. Keys, clicks and the scroll bar move it through MoveDataSetBy, and its
 * currentChanged signal brings FollowDataSet to move the cell and scroll. Typed text is posted
 * before MoveDataSetBy or MoveCol leaves a cell, and a failed post stops them. internalMove_ is a
 * nesting counter: while it is raised, SelectCell passes cell moves unasked, column notices are
 * ignored and the editor may not open.
 */
#include "components/grid/dbvgrid_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "components/controls/caption_language.h"
#include "components/controls/date_choice_dialog.h"
#include "components/controls/lookup_windows_ui.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/grid/dbvgrid_editor_widget.h"
#include "components/grid/dbgrid_paint_ui.h"
#include "components/grid/grid_paint_ui.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"

namespace qv {

namespace {

// The options a new vertical grid starts with.
TDBVGridOptions defaultVGridOptions() {
    return TDBVGridOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                           dgConfirmDelete | dgCancelOnExit);
}

}  // namespace

// ---- the model -------------------------------------------------------------------

TVGridModel::TVGridModel(TWZCustomDBVGrid* grid) : grid_(grid) {}

// Rows are fields, so the count comes from the column list and not from the data set. The table is
// flat, so a valid parent has no rows.
int TVGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->Columns().Count();
}

// The result is at least 1 even for an empty data set, so it can exceed recordCount(). Code that
// turns a grid column into a record has to test it against recordCount() too, as GetEditText and
// DrawCell do.
int TVGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // One empty record column while no record shows.
    return grid_->LinkActive() ? std::max(1, grid_->dataSet()->recordCount()) : 1;
}

// The axes swap here: the index's row picks the column definition and its column picks the record.
QVariant TVGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return grid_->CellText(grid_->Columns()[index.row()], index.column());
}

// A reset makes the view forget its current index, so LayoutChanged reads Row() before calling
// this and sets the cell again afterwards.
void TVGridModel::refresh() {
    beginResetModel();
    endResetModel();
}

// One record is one model column, so the changed block runs down that column from the first field
// row to the last. A record out of range or a grid without rows emits nothing, as there would be
// no valid index to name.
void TVGridModel::refreshRecord(int record) {
    if (record < 0 || record >= columnCount() || rowCount() == 0) return;
    emit dataChanged(index(0, record), index(rowCount() - 1, record));
}

// ---- construction ---------------------------------------------------------------

TWZCustomDBVGrid::TWZCustomDBVGrid(QWidget* parent) : TWZCustomGrid(parent) {
    setObjectName(QStringLiteral("dbvgrid"));
    options_ = defaultVGridOptions();
    // The column list has to exist before setModel below, because the view asks the model for its
    // row count and the model asks this list.
    columns_ = std::make_unique<TWZDBVGridColumns>(this);
    model_ = std::make_unique<TVGridModel>(this);
    TWZCustomGrid::SetDefaultDrawing(false);
    SetTitlesVisible(false);
    SetDefaultColWidth(120);
    SetScrollBars(TScrollStyle::ssHorizontal);
    TWZCustomGrid::SetOptions(TPXGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                             goColSizing | goColMoving | goEditing | goTabs));
    imePad_ = new TWzIMEPad(this);
    connect(imePad_, &TWzIMEPad::mouseDown, this, [this](int index) { PickFromImePad(index); });
    setModel(model_.get());
    // The bar moves through the records.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        // Qt emits actionTriggered after it has adjusted the slider position but before the bar's
        // value takes it. The position set at the end of this handler is therefore the one that
        // counts, and after a refused move the thumb goes back to the record that stayed current.
        if (!LinkActive()) return;
        setFocus();
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: MoveDataSetBy(-1); break;
        case QAbstractSlider::SliderSingleStepAdd: MoveDataSetBy(1); break;
        case QAbstractSlider::SliderPageStepSub: MoveDataSetBy(-std::max(1, VisibleRecordCount())); break;
        case QAbstractSlider::SliderPageStepAdd: MoveDataSetBy(std::max(1, VisibleRecordCount())); break;
        case QAbstractSlider::SliderToMinimum: MoveDataSetTo(0); break;
        case QAbstractSlider::SliderToMaximum: MoveDataSetTo(ds_->recordCount() - 1); break;
        case QAbstractSlider::SliderMove: MoveDataSetTo(horizontalScrollBar()->sliderPosition()); break;
        default: break;
        }
        // The thumb stays on the record reached.
        horizontalScrollBar()->setSliderPosition(std::max(0, ds_->currentRow()));
    });
    // Without thumb tracking the record follows when the thumb is let go.
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        // With tracking on, the thumb already stands on the current record, so the distance is 0
        // and MoveDataSetTo changes nothing.
        if (!LinkActive()) return;
        MoveDataSetTo(horizontalScrollBar()->sliderPosition());
        ShowRecords();
    });
    LayoutChanged();
}

TWZCustomDBVGrid::~TWZCustomDBVGrid() {
    // The data set can outlive the grid, so its signals are cut off here. The model goes with the
    // members, before the base view does, so the view has to let go of it first.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    setModel(nullptr);
}

DataSet* TWZCustomDBVGrid::dataSet() const { return ds_.data(); }

void TWZCustomDBVGrid::setDataSet(DataSet* ds) {
    // Setting the same data set again returns at once, so the signals below are not connected
    // twice.
    if (ds == ds_.data()) return;
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    // The editor closes while ds_ still names the set its text came from, so it does not stay open
    // over a record of the new one.
    HideEditor();
    selected_.setDataSet(ds);
    ds_ = ds;
    BindTextHandlers(ds);
    if (ds) {
        connect(ds, &DataSet::currentChanged, this, [this](int) { FollowDataSet(); });
        connect(ds, &DataSet::stateChanged, this, [this] { viewport()->update(); });
        connect(ds, &DataSet::rowChanged, this, [this](int row) {
            model_->refreshRecord(row);
            viewport()->update();
        });
        connect(ds, &DataSet::rowsInserted, this, [this] { LayoutChanged(); });
        connect(ds, &DataSet::rowsRemoved, this, [this] {
            // Marks are kept by record identity, so those of removed records are dropped before
            // the layout is redone.
            selected_.dropMissing();
            LayoutChanged();
        });
        connect(ds, &DataSet::reset, this, [this] { LayoutChanged(); });
        connect(ds, &QObject::destroyed, this, [this] {
            selected_.setDataSet(nullptr);
            HideEditor();
        });
    }
    LayoutChanged();
}

// With default columns the lookup gets a row of its own after the fields, since LayoutChanged
// rebuilds them. With columns given to setColumns it shows only where one of them carries its
// name.
void TWZCustomDBVGrid::AddLookupField(const TWZLookupField& lookup) {
    lookups_.append(lookup);
    LayoutChanged();
}

// Names are compared without regard to case and the first match wins. The pointer leads into
// lookups_, so it must not be kept across a call of AddLookupField, which may move the list's
// items.
const TWZLookupField* TWZCustomDBVGrid::FindLookup(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (const TWZLookupField& l : lookups_)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

// ---- columns -----------------------------------------------------------------------

void TWZCustomDBVGrid::setColumns(const QList<TWZDBGridColumnDef>& defs) {
    // The raised counter silences the notices of the single column changes, so the grid is laid
    // out once, by the call at the end after the counter is back.
    ++internalMove_;
    columns_->BeginUpdate();
    columns_->Clear();
    for (const TWZDBGridColumnDef& s : defs) {
        TWZColumn* c = columns_->Add();
        c->SetFieldName(s.field);
        if (!s.title.isEmpty()) c->Title()->SetCaption(s.title);
        if (s.readOnly) c->SetReadOnly(true);
    }
    // An empty list clears the flag, and the LayoutChanged below then goes back to the default
    // columns. It has to be set before that call, which would otherwise replace the columns just
    // added.
    customized_ = !defs.isEmpty();
    columns_->EndUpdate();
    --internalMove_;
    LayoutChanged();
}

// Three fields and one lookup give four rows, the lookup last. Without an active link a single
// column with no field name is left, so the grid still has a row. LayoutChanged calls this with
// internalMove_ raised, so the additions do not start another layout.
void TWZCustomDBVGrid::RebuildDefaultColumns() {
    // One column per field, in field order; at least one column.
    columns_->BeginUpdate();
    columns_->Clear();
    if (LinkActive())
        for (const FieldDef& def : ds_->fieldDefs()) columns_->Add()->SetFieldName(def.name);
    for (const TWZLookupField& l : lookups_)
        if (LinkActive()) columns_->Add()->SetFieldName(l.name);
    if (columns_->Count() == 0) columns_->Add();
    columns_->EndUpdate();
}

TWZColumn* TWZCustomDBVGrid::CurrentColumn() const {
    const int i = SelectedIndex();
    return i >= 0 && i < columns_->Count() ? columns_->Items(i) : nullptr;
}

// A change that affects the layout redoes the whole grid; any other repaints just the grid row
// that shows this column. Notices during an internal move are dropped, because the code that
// raised the counter refreshes the grid itself.
void TWZCustomDBVGrid::OwnerColumnChanged(TWZColumn* column, bool layout) {
    if (internalMove_) return;
    if (layout) {
        LayoutChanged();
        return;
    }
    const int i = columns_->IndexOf(column);
    if (i >= 0) InvalidateRow(i);
}

void TWZCustomDBVGrid::OwnerColumnsChanged() {
    if (!internalMove_) LayoutChanged();
}

TColor TWZCustomDBVGrid::OwnerColor() const { return fromQColor(Color()); }
TColor TWZCustomDBVGrid::OwnerFixedColor() const { return fromQColor(FixedColor()); }
TFontDesc TWZCustomDBVGrid::OwnerFont() const { return fromQFont(font()); }
TFontDesc TWZCustomDBVGrid::OwnerTitleFont() const { return fromQFont(TitleFont()); }

int TWZCustomDBVGrid::OwnerTextWidth(const TFontDesc& font, const QString& text) const {
    return QFontMetrics(toQFont(font)).horizontalAdvance(text);
}

// ---- properties ----------------------------------------------------------------------

void TWZCustomDBVGrid::SetOptions(TDBVGridOptions options) {
    // Selecting whole records rules out editing. The flags are dropped before the comparison, so a
    // request that differs from the present options only by them counts as no change.
    if (options & dgRowSelect) options &= ~TDBVGridOptions(dgEditing | dgAlwaysShowEditor);
    if (options == options_) return;
    const TDBVGridOptions layoutFlags(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                                      dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    // The exclusive or leaves the flags that differ. Adding dgRowSelect to the default options
    // also takes dgEditing away, so both bits remain and the grid is laid out again.
    const bool relayout = (options ^ options_) & layoutFlags;
    // DeleteRecords goes by selected_ without asking for dgMultiSelect, so marks left behind here
    // would still be deleted by Ctrl+Delete.
    if ((options_ & dgMultiSelect) && !(options & dgMultiSelect)) ClearSelection();
    options_ = options;
    TPXGridOptions b = TPXGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goReceiptMode);
    // A column of the list is a grid row here, so the flag that allows resizing also allows rows
    // to be dragged; RowMoved then reorders the list.
    if (options & dgColumnResize) b |= goColSizing | goRowMoving;
    if (options & dgTabs) b |= goTabs;
    if (options & dgRowSelect) b |= goRowSelect;
    if (options & dgEditing) b |= goEditing;
    if (options & dgAlwaysShowEditor) b |= goAlwaysShowEditor;
    TWZCustomGrid::SetOptions(b);
    if (relayout) LayoutChanged();
    viewport()->update();
}

void TWZCustomDBVGrid::SetReadOnly(bool on) {
    if (on == readOnly_) return;
    readOnly_ = on;
    if (InplaceEditor() && InplaceEditor()->isVisible()) InvalidateEditor();
    viewport()->update();
}

// Without dgTitles the width is only stored. LayoutChanged picks it up once the titles show
// without dgIndicator.
void TWZCustomDBVGrid::SetTitlesWidth(int w) {
    if (w == titlesWidth_) return;
    titlesWidth_ = w;
    if (options_ & dgTitles) SetIndicatorWidth(w);
}

void TWZCustomDBVGrid::LayoutChanged() {
    // A call two or more levels deep is dropped, which ends layouts that set each other off. One
    // level is let through, because DoSelection holds the counter at one while the data set moves,
    // and a signal arriving then still gets its layout.
    if (internalMove_ > 1) return;
    ++internalMove_;
    // Read before the model reset, which loses the current cell, and put back further down. It is
    // cut to the rows that remain: row 7 of a grid that now has 5 rows becomes row 4. Without a
    // current cell it starts from 0.
    const int keepRow = std::max(0, Row());
    if (!customized_) RebuildDefaultColumns();
    model_->refresh();
    // The title column: TitlesWidth until the layout, which gives it 100.
    int titleWidth = (options_ & dgTitles) ? titlesWidth_ : 0;
    if (options_ & dgIndicator) titleWidth = kTitleColumnWidth;
    if (options_ & dgTitles) SetIndicatorWidth(titleWidth);
    else SetIndicatorWidth(0);
    // Row height: "Wg" + 3 (and the line with dgRowLines), at least 20,
    // raised to the tallest title font.
    int h = QFontMetrics(font()).height() + 3;
    if (options_ & dgRowLines) h += GridLineWidth();
    h = std::max(h, 20);
    if (options_ & dgTitles) {
        int k = QFontMetrics(TitleFont()).height() + 4;
        for (int i = 0; i < columns_->Count(); ++i)
            k = std::max(k, QFontMetrics(toQFont(columns_->Items(i)->Title()->Font())).height() + 4);
        h = std::max(h, k);
    }
    SetDefaultRowHeight(h);
    --internalMove_;
    if (RowCount() > 0) {
        // Putting the cell back is no move by the user. The raised counter makes SelectCell accept
        // it without moving the data set or asking ColExit.
        ++internalMove_;
        const int record = LinkActive() && ds_->currentRow() >= 0 ? ds_->currentRow() : 0;
        SetCurrentCell(record, std::min(keepRow, RowCount() - 1));
        --internalMove_;
    }
    ShowRecords();
    viewport()->update();
}

void TWZCustomDBVGrid::resizeEvent(QResizeEvent* e) {
    TWZCustomGrid::resizeEvent(e);
    FollowDataSet();
}

void TWZCustomDBVGrid::updateGeometries() {
    TWZCustomGrid::updateGeometries();
    // Qt's table view sets the scroll bar's range for its own scrolling in updateGeometries, so
    // the range counted in records has to be set again after it.
    ShowRecords();
}

void TWZCustomDBVGrid::scrollContentsBy(int dx, int dy) {
    // The bar's value is the current record's place: the record columns are
    // placed from the first record shown, never from the bar.
    TWZCustomGrid::scrollContentsBy(0, dy);
    if (dx != 0) PlaceRecordColumns();
}

// Adds up section widths from the given record until the viewport is full, counting only records
// that fit whole. Sections of 120 in a viewport of 400 give 3, as a fourth would need 480. A
// record wider than the viewport still counts as 1, so page steps never become 0.
int TWZCustomDBVGrid::RecordsFitting(int from) const {
    const QHeaderView* h = horizontalHeader();
    const int width = viewport()->width();
    int n = 0, used = 0;
    for (int c = from; c < h->count(); ++c) {
        used += h->sectionSize(c);
        if (used > width) break;
        ++n;
    }
    return std::max(1, n);
}

void TWZCustomDBVGrid::PlaceRecordColumns() {
    QHeaderView* h = horizontalHeader();
    if (h->count() == 0) return;
    const int offset = h->sectionPosition(std::clamp(leftRecord_, 0, h->count() - 1));
    // An unchanged offset returns here, so TopLeftChanged is called only when the records shown
    // really shift. The offset is in pixels: with sections of 120, a leftRecord_ of 2 gives 240.
    if (h->offset() == offset) return;
    h->setOffset(offset);
    viewport()->update();
    TopLeftChanged();
}

void TWZCustomDBVGrid::ShowRecords() {
    const QHeaderView* h = horizontalHeader();
    const int count = h->count();
    // Changing the bar can make Qt call updateGeometries, which leads back here; the flag stops
    // that inner pass while the outer one is still working.
    if (count == 0 || showingRecords_) return;
    showingRecords_ = true;
    const int current = LinkActive() ? std::clamp(ds_->currentRow(), 0, count - 1) : 0;
    int left = std::clamp(leftRecord_, 0, count - 1);
    // Scrolls no further than needed to show the current record whole. With 10 records, 3 fitting,
    // the first shown 2 and the current 6, the loop steps to 4 and shows 4 to 6. Filling up from
    // the right works backwards: with 5 records left and the first shown 4, it goes back to 2 and
    // shows 2 to 4.
    if (current < left) left = current;
    while (left < current && current >= left + RecordsFitting(left)) ++left;
    // No blank room at the right while earlier records could fill it (after
    // a delete at the end).
    while (left > 0 && RecordsFitting(left - 1) >= count - (left - 1)) --left;
    leftRecord_ = left;
    QScrollBar* bar = horizontalScrollBar();
    const bool allFit = RecordsFitting(0) >= count;
    // The bar counts records, not pixels: its value is the current record, so its last position is
    // count - 1. When all records fit, the range shrinks to nothing.
    bar->setRange(0, allFit ? 0 : count - 1);
    bar->setPageStep(RecordsFitting(left));
    bar->setSingleStep(1);
    bar->setValue(current);
    PlaceRecordColumns();
    showingRecords_ = false;
}

// ---- the current cell -----------------------------------------------------------------

int TWZCustomDBVGrid::SelectedIndex() const { return columns_->Count() > 0 ? Row() : -1; }

// Goes through MoveCol and not SetCurrentCell, so the open editor is posted and the column exit
// may refuse the move.
void TWZCustomDBVGrid::SetSelectedIndex(int index) { MoveCol(index); }

// A column whose name matches neither a field nor a lookup gives an empty string, as does a grid
// without a current column.
QString TWZCustomDBVGrid::SelectedFieldName() const {
    const TWZColumn* c = CurrentColumn();
    return c && (FieldOf(c) >= 0 || LookupOf(c)) ? c->FieldName() : QString();
}

void TWZCustomDBVGrid::SetSelectedField(const QString& fieldName) {
    if (fieldName.isEmpty()) return;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) MoveCol(i);
}

int TWZCustomDBVGrid::CurrentRecord() const { return LinkActive() ? ds_->currentRow() : -1; }

int TWZCustomDBVGrid::FirstVisibleRecord() const { return std::max(0, LeftCol() - IndicatorOffset()); }

int TWZCustomDBVGrid::VisibleRecordCount() const { return VisibleColCount(); }

// Moves the grid cell alone and leaves the data set where it is. The record is clamped: with an
// IndicatorOffset of 1 and a ColCount of 4, record 9 gives column 3. The model's minimum of one
// record column keeps the clamp's bounds in order. A row out of range is refused, not clamped.
void TWZCustomDBVGrid::SetCurrentCell(int record, int row) {
    const int col = std::clamp(record + IndicatorOffset(), IndicatorOffset(), ColCount() - 1);
    if (row < 0 || row >= RowCount()) return;
    ++internalMove_;
    if (col != Col() || row != Row()) MoveColRow(col, row, true, true);
    --internalMove_;
}

// Brings the grid to the data set's current record, keeping the field row. When the cell already
// stands there, the editor is left alone and the records are just scrolled and repainted.
void TWZCustomDBVGrid::FollowDataSet() {
    if (!LinkActive() || RowCount() == 0) return;
    const int record = std::max(0, ds_->currentRow());
    if (record + IndicatorOffset() != Col()) {
        // The editor still holds the record left: it is reloaded, never
        // written into this one.
        if (!(options_ & dgAlwaysShowEditor)) HideEditor();
        SetCurrentCell(record, std::max(0, Row()));
        UpdateEdit();
    }
    ShowRecords();
    viewport()->update();
}

// Returns true also when there is nothing to do, and false when the typed text or the move itself
// failed. The text has to be posted first: SetEditText takes text for the data set's current
// record alone, so after the move it would be dropped.
bool TWZCustomDBVGrid::MoveDataSetBy(int distance) {
    if (!LinkActive() || distance == 0) return true;
    if (!PostEditorText()) return false;
    return guardedAction([&] { ds_->moveBy(distance); });
}

// A record out of range counts as done and moves nothing. Callers can therefore pass recordCount()
// - 1 for an empty set, which is -1, without a test of their own.
bool TWZCustomDBVGrid::MoveDataSetTo(int record) {
    if (!LinkActive() || record < 0 || record >= ds_->recordCount()) return true;
    return MoveDataSetBy(record - ds_->currentRow());
}

bool TWZCustomDBVGrid::SelectCell(int col, int row) {
    // The code that raised the counter looks after the data set and the column exit itself; asking
    // again here would do both twice.
    if (internalMove_) return true;
    // A move the base makes (a click, a scroll): the record follows at once,
    // the field row through the column exit.
    if (col != Col() && LinkActive() && !MoveDataSetTo(col - IndicatorOffset())) return false;
    if (row != Row()) {
        bool ok = true;
        ColExit(ok);
        if (!ok) return false;
    }
    return true;
}

void TWZCustomDBVGrid::ColEnter() {
    if (OnColEnter) OnColEnter();
}

// The flag is set before the handler runs, so without a handler the exit is allowed, and a handler
// has to clear it to refuse.
void TWZCustomDBVGrid::ColExit(bool& canExit) {
    canExit = true;
    if (OnColExit) OnColExit(canExit);
}

// ---- moves ------------------------------------------------------------------------------

bool TWZCustomDBVGrid::MoveCol(int rawRow) {
    if (!PostEditorText()) return false;
    // Up on the first row asks for row -1, which becomes 0 and ends as no move on the next line.
    rawRow = std::clamp(rawRow, 0, std::max(0, RowCount() - 1));
    if (rawRow == Row()) return true;
    bool ok = true;
    // A handler may change the row itself, for instance through SetSelectedIndex. The flag keeps
    // ColExit from being raised again inside it, and if the row has changed by the time it
    // returns, the handler's choice stands and this move gives way.
    if (!colExiting_) {
        colExiting_ = true;
        const int before = Row();
        ColExit(ok);
        colExiting_ = false;
        if (Row() != before) return false;
    }
    if (!(options_ & dgAlwaysShowEditor)) HideEditor();
    if (!ok) return false;
    SetCurrentCell(std::max(0, Col() - IndicatorOffset()), rawRow);
    ColEnter();
    return true;
}

bool TWZCustomDBVGrid::DoSelection(bool select, int direction) {
    if (!LinkActive()) return false;
    ++internalMove_;
    // The record left is kept by its identity, since a row number could mean another record after
    // the move.
    const RecordId before = ds_->bookmark();
    const bool multi = (options_ & dgMultiSelect) && select && (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    bool moved = false;
    bool result = true;
    const bool editorOpen = InplaceEditor() && InplaceEditor()->isVisible();
    if (!editorOpen) {
        // Which flag of mode_ allows the step depends on the editor: dmAppend while it is closed,
        // dmNext while it is open.
        if (mode_ & dmAppend) moved = MoveDataSetBy(direction);
    } else {
        // The counter is lowered while the text is posted, so that column changes set off by the
        // write are not ignored, and raised again for the move.
        --internalMove_;
        const bool posted = PostEditorText();
        ++internalMove_;
        bool ok = posted;
        if (ok) ColExit(ok);
        if (!ok) result = false;
        else if (mode_ & dmNext) moved = MoveDataSetBy(direction);
    }
    if (multi) {
        // The first Shift step makes the record left the anchor and marks both it and the record
        // reached. Later steps measure their distance from that anchor.
        if (!selecting_) {
            selecting_ = true;
            anchor_ = before;
            selected_.setSelected(before, true);
            if (moved) selected_.SetCurrentRowSelected(true);
        } else if (moved) {
            // Back towards the anchor unselects the record left.
            const int anchorRow = ds_->rowOf(anchor_);
            // With the anchor at row 3, going from 4 to 5 raises the distance from 1 to 2, so 5 is
            // marked. Going back to 4 lowers it to 1, so 5, the record left, loses its mark.
            const int from = ds_->rowOf(before);
            if (anchorRow >= 0 && std::abs(ds_->currentRow() - anchorRow) < std::abs(from - anchorRow))
                selected_.setSelected(before, false);
            else
                selected_.SetCurrentRowSelected(true);
        }
        viewport()->update();
    } else if (options_ & dgMultiSelect) {
        // A step without Shift ends the run: ClearSelection also resets selecting_, so the next
        // Shift step sets a new anchor.
        ClearSelection();
    }
    --internalMove_;
    FollowDataSet();
    return result;
}

// Returns false only when the cell has been placed for a new record at the end; in the other cases
// true, even if nothing moved.
bool TWZCustomDBVGrid::NextRow(bool select) {
    if (!LinkActive()) return true;
    if (ds_->state() == DataSet::Insert && !ds_->isModified()) {
        // An untouched new record in the last place stays as it is. Without this return, another
        // step forward would cancel it.
        if (ds_->currentRow() == ds_->recordCount() - 1) return true;
        guardedAction([&] { ds_->cancel(); });
    } else {
        DoSelection(select, 1);
    }
    if (ds_->eof() && DataSetModifiable() && !readOnly_ && (options_ & dgEditing)) {
        if (mode_ & dmAppend) guardedAction([&] { ds_->append(); });
        HideEditor();
        // The new record's first editable field row becomes current.
        int row = 0;
        while (row < RowCount() && !RowEditable(row)) ++row;
        // SetCurrentCell refuses a row out of range, so row 0 is taken when the search found no
        // editable row.
        SetCurrentCell(ds_->currentRow(), row < RowCount() ? row : 0);
        ColEnter();
        return false;
    }
    return true;
}

bool TWZCustomDBVGrid::PriorRow(bool select) {
    if (!LinkActive()) return true;
    // Stepping back from an untouched new record at the end discards it, and that counts as the
    // whole step; DoSelection is not called as well.
    if (ds_->state() == DataSet::Insert && !ds_->isModified() && ds_->currentRow() == ds_->recordCount() - 1) {
        guardedAction([&] { ds_->cancel(); });
        return true;
    }
    return DoSelection(select, -1);
}

bool TWZCustomDBVGrid::RowEditable(int row) const {
    if (row < 0 || row >= columns_->Count()) return false;
    return CellModifiable(columns_->Items(row));
}

// Walks the field rows to the next editable one, going on into the neighbouring record at either
// end. With rows 1 and 3 of four editable, Tab from row 3 calls NextRow, passes row 0 and stops on
// row 1.
void TWZCustomDBVGrid::Tab(bool forward) {
    const int start = Row();
    int row = start;
    const int count = RowCount();
    if (count == 0) return;
    // The bound ends the walk when no row can be edited. With 3 rows it allows 16 steps, and each
    // wrap on the way also asks for a record move.
    for (int guard = 0; guard < 4 * count + 4; ++guard) {
        row += forward ? 1 : -1;
        if (row >= count) {
            NextRow(false);
            row = 0;
        } else if (row < 0) {
            PriorRow(false);
            row = count - 1;
        }
        // Back at the starting row after a full round, the walk stops whether the row is editable
        // or not. Going forward, row 0 is excepted and is judged by the ordinary test below.
        if (row == start && guard > 0 && !(forward && row == 0)) {
            if (RowEditable(row)) MoveCol(row);
            return;
        }
        if (RowEditable(row)) {
            MoveCol(row);
            return;
        }
    }
}

// A mode_ without dmDelete forbids deleting altogether, while missing dgConfirmDelete only skips
// the question and answers yes.
bool TWZCustomDBVGrid::DeletePrompt() {
    if (!(mode_ & dmDelete)) return false;
    if (!(options_ & dgConfirmDelete)) return true;
    const QString text = selected_.Count() > 1 ? QStringLiteral("Delete all selected records?")
                                               : QStringLiteral("Delete record?");
    return messages().show(text, QString(), Messages::Icon::Question, {Messages::Button::Ok, Messages::Button::Cancel},
                           Messages::Button::Ok) == Messages::Button::Ok;
}

// Uses ds_ without a test; KeyDown calls it after checking the link, the read-only state, that
// records exist and the prompt. With nothing marked the current record goes.
void TWZCustomDBVGrid::DeleteRecords() {
    if (selected_.Count() == 0) {
        guardedAction([&] { ds_->remove(); });
        return;
    }
    // The records are found by their identities, so exactly those go.
    const QList<RecordId> ids = selected_.items();
    // The list above is a copy, because removals can reach dropMissing, which changes selected_
    // while the loop runs. The controls are held during the loop and the layout is redone once
    // after it.
    ds_->disableControls();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (ds_->gotoBookmark(*it)) guardedAction([&] { ds_->remove(); });
    selected_.Clear();
    ds_->enableControls();
    LayoutChanged();
}

void TWZCustomDBVGrid::ClearSelection() {
    // Reset even when nothing is marked, so that a following Shift step starts from a new anchor.
    selecting_ = false;
    if (selected_.Count() == 0) return;
    selected_.Clear();
    viewport()->update();
}

// ---- keys --------------------------------------------------------------------------------

void TWZCustomDBVGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The handler sees the key first and can set it to 0 to keep the grid from acting on it.
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key == 0 || !LinkActive()) return;
    const bool ctrl = shift & Qt::ControlModifier;
    const bool rowSelect = options_ & dgRowSelect;
    const int lastRow = RowCount() - 1;
    const int visible = std::max(1, VisibleRecordCount());
    auto firstBuffered = [&] { MoveDataSetTo(FirstVisibleRecord()); };
    // With record 4 shown first and 3 visible, this goes to record 6, or to the last record if
    // there are fewer.
    auto lastBuffered = [&] { MoveDataSetTo(std::min(ds_->recordCount() - 1, FirstVisibleRecord() + visible - 1)); };
    bool used = true;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Left: firstBuffered(); break;
        case Qt::Key_Right: lastBuffered(); break;
        case Qt::Key_Up: ClearSelection(); MoveCol(0); break;
        case Qt::Key_Down: ClearSelection(); MoveCol(lastRow); break;
        case Qt::Key_PageUp: ClearSelection(); firstBuffered(); break;
        case Qt::Key_PageDown: ClearSelection(); lastBuffered(); break;
        case Qt::Key_Home: ClearSelection(); MoveDataSetTo(0); break;
        case Qt::Key_End: ClearSelection(); MoveDataSetTo(ds_->recordCount() - 1); break;
        case Qt::Key_Delete:
            // The prompt comes last in the chain, so the user is not asked about a deletion that
            // could not be carried out.
            if (!readOnly_ && !ds_->isEmpty() && DataSetModifiable() && DeletePrompt()) DeleteRecords();
            break;
        default: used = false; break;
        }
    } else {
        switch (key) {
        // Left and Right pass true, so with Shift they extend the marks in DoSelection. Up and
        // Down in row select pass false, which clears them.
        case Qt::Key_Left: PriorRow(true); break;
        case Qt::Key_Right: NextRow(true); break;
        case Qt::Key_Up:
            if (rowSelect) PriorRow(false);
            else MoveCol(Row() - 1);
            break;
        case Qt::Key_Down:
            if (rowSelect) NextRow(false);
            else MoveCol(Row() + 1);
            break;
        case Qt::Key_PageUp: ClearSelection(); MoveDataSetBy(-visible); break;
        case Qt::Key_PageDown: ClearSelection(); MoveDataSetBy(visible); break;
        case Qt::Key_Home:
            // With a single field row, or with whole records selected, there is no other field to
            // go to, so Home and End move through the records instead.
            if (lastRow == 0 || rowSelect) {
                ClearSelection();
                MoveDataSetTo(0);
            } else {
                MoveCol(0);
            }
            break;
        case Qt::Key_End:
            if (lastRow == 0 || rowSelect) {
                ClearSelection();
                MoveDataSetTo(ds_->recordCount() - 1);
            } else {
                MoveCol(lastRow);
            }
            break;
        case Qt::Key_Insert:
            if (DataSetModifiable() && !readOnly_ && (options_ & dgEditing)) {
                ClearSelection();
                if (mode_ & dmInsert) {
                    // Typed text belongs to the record being left, so it is posted before the
                    // insert makes another one current.
                    PostEditorText();
                    guardedAction([&] { ds_->insert(); });
                }
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Qt reports Shift+Tab as Key_Backtab, so the direction is taken from the key as well
            // as from Shift. With Alt held the key goes to the base grid.
            if (shift & Qt::AltModifier) used = false;
            else Tab(!(shift & Qt::ShiftModifier) && key != Qt::Key_Backtab);
            break;
        case Qt::Key_Escape:
            ResetRecord();
            ClearSelection();
            if (!(options_ & dgAlwaysShowEditor)) HideEditor();
            break;
        default: used = false; break;
        }
    }
    // A key handled above is set to 0 to tell the caller it has been used; the base grid gets just
    // the others.
    if (used) key = 0;
    else TWZCustomGrid::KeyDown(key, shift);
}

void TWZCustomDBVGrid::KeyPress(QChar& key) {
    if ((key == QChar(13)) && !(options_ & dgAlwaysShowEditor)) PostEditorText();
    TWZCustomGrid::KeyPress(key);
}

void TWZCustomDBVGrid::ResetRecord() {
    TWZInplaceEdit* ed = InplaceEditor();
    // Undoes one level at a time: changed text in the open editor is discarded first and the
    // record stays in edit. Without such text the record's own edit or insert is cancelled.
    if (ed && ed->isVisible() && ed->isModified()) {
        InvalidateEditor();
        return;
    }
    if (ds_->isEditing()) guardedAction([&] { ds_->cancel(); });
    FollowDataSet();
}

// ---- editing -----------------------------------------------------------------------------

bool TWZCustomDBVGrid::CanEditShow() const { return internalMove_ == 0 && TWZCustomGrid::CanEditShow(); }

TWZInplaceEdit* TWZCustomDBVGrid::CreateEditor() { return new TDBVGridInplaceEdit(this); }

// The cell's text for the editor: a lookup gives what the cell displays, a field its editing form,
// and a check-box cell nothing, as it is toggled and not typed into.
QString TWZCustomDBVGrid::GetEditText(int col, int row) const {
    const int record = col - IndicatorOffset();
    const TWZColumn* c = row >= 0 && row < columns_->Count() ? columns_->Items(row) : nullptr;
    if (!c || !LinkActive() || record < 0 || record >= ds_->recordCount() || IsBooleanColumn(c)) return {};
    if (LookupOf(c)) return CellText(c, record);
    const int f = FieldOf(c);
    return f < 0 ? QString() : FieldEditText(f, ds_->valueAt(record, f));
}

void TWZCustomDBVGrid::SetEditText(int col, int row, const QString& value) {
    // The write below names a field but no record and goes to the current one, so text for another
    // column would end up in the wrong record.
    if (!LinkActive() || col - IndicatorOffset() != ds_->currentRow()) return;
    const TWZColumn* c = row >= 0 && row < columns_->Count() ? columns_->Items(row) : nullptr;
    if (!c || IsBooleanColumn(c) || LookupOf(c) || !CellModifiable(c)) return;
    const int f = FieldOf(c);
    // Text equal to what the field already gives is not written, so passing through a cell leaves
    // the record as it was.
    if (f < 0 || value == FieldEditText(f, ds_->value(f))) return;
    // There is no return value to carry a failure, so it is left in editFailed_, which
    // PostEditorText clears before the call and reads after it.
    editFailed_ = !guardedAction([&] { WriteField(f, value); });
}

bool TWZCustomDBVGrid::PostEditorText() {
    TWZInplaceEdit* ed = InplaceEditor();
    if (!ed || !ed->isVisible() || !ed->isModified()) return true;
    editFailed_ = false;
    SetEditText(InplaceCol(), InplaceRow(), ed->text());
    // The modified mark stays set after a failure, so the text remains pending and the next
    // attempt to leave the cell posts it again.
    if (editFailed_) return false;
    ed->setModified(false);
    return true;
}

// Only string fields have a declared size to pass on. A lookup, an unbound column or another type
// gives 0.
int TWZCustomDBVGrid::GetEditLimit() const {
    const TWZColumn* c = CurrentColumn();
    const int f = FieldOf(c);
    if (f < 0) return 0;
    const FieldDef& def = ds_->fieldDef(f);
    return def.type == QMetaType::QString ? def.size : 0;
}

bool TWZCustomDBVGrid::CanEditAcceptKey(QChar key) const {
    return LinkActive() && (FieldOf(CurrentColumn()) >= 0 || LookupOf(CurrentColumn())) && key.isPrint();
}

bool TWZCustomDBVGrid::BeginFieldEdit() {
    // One return serves two cases: without a link it gives false, and with a record already being
    // edited it gives true.
    if (!LinkActive() || ds_->isEditing()) return LinkActive();
    if (!CellModifiable(CurrentColumn())) return false;
    return guardedAction([&] { ds_->edit(); });
}

bool TWZCustomDBVGrid::WriteCellValue(const QVariant& value) {
    TWZColumn* c = CurrentColumn();
    if (!CellModifiable(c)) return false;
    int f = FieldOf(c);
    // The write goes to the lookup's key field, so that field's index takes the place of the
    // column's own. A key field missing from the data set stops at the test below.
    if (const TWZLookupField* l = LookupOf(c)) f = ds_->fieldIndex(l->keyField);
    if (f < 0) return false;
    // A lookup column writes its key field's value; other cells take the
    // picked text as typed text.
    const bool ok = guardedAction([&] { WriteField(f, value, !LookupOf(c)); });
    // An open editor still shows the old text, so it is reloaded; with everything selected, the
    // next typed character replaces the value.
    if (ok && InplaceEditor() && InplaceEditor()->isVisible()) {
        InplaceEditor()->UpdateContents();
        InplaceEditor()->selectAll();
    }
    viewport()->update();
    return ok;
}

bool TWZCustomDBVGrid::ToggleBooleanCell() {
    TWZColumn* c = CurrentColumn();
    if (!IsBooleanColumn(c) || !CellModifiable(c)) return false;
    const int f = FieldOf(c);
    const bool ok = guardedAction([&] {
        // Opening the edit and setting the value share one guard, so a failure of either gives
        // false. An empty value reads as false, so its first toggle sets true.
        if (!ds_->isEditing()) ds_->edit();
        ds_->setValue(f, !ds_->value(f).toBool());
    });
    if (InplaceEditor()) InplaceEditor()->update();
    viewport()->update();
    return ok;
}

void TWZCustomDBVGrid::EditButtonClick() {
    // A handler replaces the built-in behaviour entirely, and it is called even when the grid is
    // read-only.
    if (OnEditButtonClick) {
        OnEditButtonClick();
        return;
    }
    if (readOnly_) return;
    const int f = FieldOf(CurrentColumn());
    const int type = f >= 0 ? ds_->fieldDef(f).type : QMetaType::UnknownType;
    if (type == QMetaType::QDateTime || type == QMetaType::QTime) {
        // The text is posted before the dialog opens, because its answer comes back through
        // WriteCellValue, which reloads the editor.
        if (!PostEditorText()) return;
        TFrmSetQueryDate::ShowSetQueryDate(window(), [this](const QString& text) { WriteCellValue(text); });
        return;
    }
    if (lookupWindows().ShowSelect) lookupWindows().ShowSelect(this);
}

void TWZCustomDBVGrid::HotKeyHint(const QString& hint) {
    if (OnHotKeyHint) OnHotKeyHint(hint);
}

void TWZCustomDBVGrid::CellTextChange(const QString& cellText, TWzIMEPad*& pad) {
    if (OnCellTextChange) OnCellTextChange(cellText, pad);
}

void TWZCustomDBVGrid::CellImeCode(int itemIndex, QString& code) {
    if (OnCellImeCode) OnCellImeCode(itemIndex, code);
}

void TWZCustomDBVGrid::RowMoved(int fromIndex, int toIndex) {
    // Without the raised counter the move would be reported to OwnerColumnsChanged, and
    // LayoutChanged would rebuild default columns in field order, undoing it.
    ++internalMove_;
    columns_->Move(fromIndex, toIndex);
    --internalMove_;
    model_->refresh();
    if (OnColumnMoved) OnColumnMoved(fromIndex, toIndex);
}

void TWZCustomDBVGrid::KillFocus(QWidget* newFocus) {
    TWZCustomGrid::KillFocus(newFocus);
    if (!LinkActive()) return;
    // Leaving the grid on a new record nobody has typed into discards that record instead of
    // keeping it blank.
    if ((options_ & dgCancelOnExit) && ds_->state() == DataSet::Insert && !ds_->isModified()) {
        guardedAction([&] { ds_->cancel(); });
        return;
    }
    // Text that cannot be posted brings the focus back, so the user can correct it.
    if (!PostEditorText()) setFocus();
}

// ---- mouse ---------------------------------------------------------------------------------

void TWZCustomDBVGrid::mousePressEvent(QMouseEvent* e) {
    // The event's position is relative to the viewport, while MouseCoord is given coordinates of
    // the whole grid widget.
    const QPoint at = viewport()->mapTo(this, e->position().toPoint());
    const TGridCoord cell = MouseCoord(at.x(), at.y());
    if (cell.X < IndicatorOffset() || cell.Y < 0 || !LinkActive()) {
        TWZCustomGrid::mousePressEvent(e);
        return;
    }
    setFocus();
    if (e->type() == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton) DblClick();
    // Noted before the moves below change the current cell. A first click therefore just selects
    // the cell, and a second click on it opens the editor.
    pressedOnCurrent_ = cell.X == Col() && cell.Y == Row();
    ++internalMove_;
    PostEditorText();
    if (!(options_ & dgAlwaysShowEditor)) HideEditor();
    --internalMove_;
    // A press on another record moves to it whatever DBGridMode holds.
    MoveDataSetBy(cell.X - Col());
    MoveCol(cell.Y);
    if (options_ & dgMultiSelect) {
        // A click ends any Shift run. With Ctrl it switches the mark of this record alone; without
        // it this record becomes the only one marked.
        selecting_ = false;
        if (e->modifiers() & Qt::ControlModifier) {
            selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
        } else {
            selected_.Clear();
            selected_.SetCurrentRowSelected(true);
        }
        viewport()->update();
    }
    if (e->button() == Qt::LeftButton && (pressedOnCurrent_ || (options_ & dgAlwaysShowEditor)) &&
        (options_ & dgEditing))
        ShowEditor();
}

void TWZCustomDBVGrid::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = viewport()->mapTo(this, e->position().toPoint());
    const TGridCoord cell = MouseCoord(at.x(), at.y());
    TWZCustomGrid::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || cell.Y < 0 || cell.Y >= columns_->Count()) return;
    // The handler gets the current column, not one looked up from where the button came up.
    if (cell.X >= IndicatorOffset() && OnCellClick) OnCellClick(CurrentColumn());
}

void TWZCustomDBVGrid::FixedCellReleased(int col, int row, QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && row >= 0 && row < columns_->Count() && OnTitleClick)
        OnTitleClick(columns_->Items(row));
}

// ---- painting ------------------------------------------------------------------------------

bool TWZCustomDBVGrid::HighlightCell(int fieldRow, int record, TPXGridDrawState state) const {
    // A marked record is highlighted in all its field rows. Otherwise just the selected cell is,
    // and it loses the highlight when the grid is not active unless dgAlwaysShowSelection is set.
    if ((options_ & dgMultiSelect) && LinkActive() && record < ds_->recordCount() &&
        selected_.contains(ds_->idAt(record)))
        return true;
    return (state & gdSelected) && ((options_ & dgAlwaysShowSelection) || IsActiveControl());
}

void TWZCustomDBVGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState state) {
    const int record = col - IndicatorOffset();
    TWZColumn* column = row >= 0 && row < columns_->Count() ? columns_->Items(row) : nullptr;
    if (record < 0) {
        // The title column: the field row's caption.
        p.fillRect(rect, column ? toQColor(column->Title()->Color()) : FixedColor());
        if (!column) return;
        p.setFont(toQFont(column->Title()->Font()));
        p.setPen(toQColor(column->Title()->Font().color));
        DrawCellText(p, rect, column->Title()->Alignment(), column->Title()->Caption());
        return;
    }
    QColor brush = column ? toQColor(column->Color()) : Color();
    // Covers the blank record column of an empty or inactive data set, where reading a value would
    // ask for a record that is not there.
    if (!column || !LinkActive() || record >= ds_->recordCount()) {
        p.fillRect(rect, brush);
        return;
    }
    QColor pen = toQColor(column->Font().color);
    if (HighlightCell(row, record, state)) {
        brush = toQColor(colors::clHighlight);
        pen = toQColor(colors::clHighlightText);
    }
    p.fillRect(rect, brush);
    p.setFont(toQFont(column->Font()));
    p.setPen(pen);
    if (IsBooleanColumn(column)) {
        // Centres a box of 13 pixels: in a cell 120 by 20 it starts 53 from the left and 3 from
        // the top.
        DrawFlatCheckBox(p, QPoint(rect.left() + (rect.width() - 13) / 2, rect.top() + (rect.height() - 13) / 2),
                         ds_->valueAt(record, FieldOf(column)).toBool());
    } else {
        DrawCellText(p, rect, column->Alignment(), CellText(column, record));
    }
    // Called after the cell's own content, so a handler can paint over it, and before the focus
    // frame, which stays on top.
    if (OnDrawColumnCell) OnDrawColumnCell(p, rect, row, column, state);
    if ((state & gdSelected) && (state & gdFocused) && !(options_ & dgRowSelect) && IsActiveControl()) {
        p.save();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
        // frame is drawn smaller to stay inside the cell.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

void TWZDBVGrid::translateCaptions() {
    for (int i = 0; i < Columns().Count(); ++i) {
        TWZColumnTitle* t = Columns()[i]->Title();
        t->SetCaption(TranslateText(t->Caption()));
        // Just the titles in this green take the library's font colour, and only if one is set;
        // titles in other colours keep theirs.
        if (toQColor(t->Font().color) == clGreen)
            if (const auto c = libraryFontColor()) {
                TFontDesc f = t->Font();
                f.color = fromQColor(*c);
                t->SetFont(f);
            }
    }
    if (const auto c = libraryLineColor()) SetLineColor(*c);
}

}  // namespace qv
