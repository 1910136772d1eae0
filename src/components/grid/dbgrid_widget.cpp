/*
 * Binds a grid to a data set: a collection of columns says what is shown, a model supplies the
 * cells, and the code here builds both, lays them out and paints the cells. Changes to options,
 * columns, freezing or the model lead to LayoutChanged, which pushes the column settings down into
 * the base grid and then lines the grid up with the data set's current record. While that runs,
 * inLayout_ is set, so changes the pass itself causes do not start another one. The view points at
 * the model and the model at the lookup list, so rebinding and teardown detach in a fixed order.
 */
#include "components/grid/dbgrid_widget.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "components/controls/caption_language.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/export/find_edit_widget.h"
#include "components/export/grid_popup_menu_ui.h"
#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbgrid_model.h"
#include "components/grid/dbgrid_paint_ui.h"
#include "components/grid/dbgrid_view_ui.h"
#include "components/grid/grid_paint_ui.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {


// ---- construction ---------------------------------------------------------------

TWZCustomDBGrid::TWZCustomDBGrid(QWidget* parent) : TWZCustomGrid(parent) {
    setObjectName(QStringLiteral("DBGrid"));
    columns_ = std::make_unique<TWZDBGridColumns>(this);
    model_ = std::make_unique<TWZDBGridModel>(nullptr);
    // The model keeps the address of lookups_, so lookups added later reach it without another
    // call. Each model made in setDataSet is given the same address.
    model_->setLookupFields(&lookups_);
    // Cells are painted whole here; the base only draws the lines.
    TWZCustomGrid::SetDefaultDrawing(false);
    imePad_ = new TWzIMEPad(this);
    connect(imePad_, &TWzIMEPad::mouseDown, this, [this](int index) { PickFromImePad(index); });
    viewGrid_ = new TWZDBGridView(this);
    popupMenu_ = new GridPopupMenu(viewGrid_);
    // Right clicks on the titles, Ctrl+F and the menu's row items are the
    // grid's own: it knows its frozen titles, its editor and its selected rows.
    removeEventFilter(popupMenu_);
    horizontalHeader()->viewport()->removeEventFilter(popupMenu_);
    disconnect(popupMenu_->menu(), &QMenu::triggered, popupMenu_, &GridPopupMenu::GridPopupMenuClick);
    connect(popupMenu_->menu(), &QMenu::triggered, this, [this](QAction* a) { PopupMenuTriggered(a); });
    connect(viewGrid_, &ViewGrid::SaveTitleClick, this, [this] {
        if (OnSaveTitleClick) OnSaveTitleClick();
    });
    // KeyDown takes the key by reference and sets it to 0 once it has used it. The result
    // therefore tells the view whether the key was consumed.
    viewGrid_->setKeyDownHandler([this](QKeyEvent* e) {
        int key = e->key();
        KeyDown(key, e->modifiers());
        return key == 0;
    });
    setModel(model_.get());
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    // The default options never pass through SetOptions, so they are handed to the base grid here.
    ApplyBaseOptions();
    // LayoutChanged is virtual, but during construction the call runs this class's version, not an
    // override in a derived class.
    LayoutChanged();
}

TWZCustomDBGrid::~TWZCustomDBGrid() {
    // The data set can outlive the grid. Its signals are cut first so that none arrives while
    // members are being torn down.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    // The view must not reach a model being destroyed.
    setModel(nullptr);
}

DataSet* TWZCustomDBGrid::dataSet() const { return ds_.data(); }

TWZDBGridInplaceEdit* TWZCustomDBGrid::CellEditor() const {
    return static_cast<TWZDBGridInplaceEdit*>(InplaceEditor());
}

// Rebinding to the same data set does nothing and keeps the marked rows. Otherwise the old signals
// are cut and the editor is closed while ds_ still names the old data set; only then are the
// marks, the pointer and the model switched.
void TWZCustomDBGrid::setDataSet(DataSet* ds) {
    if (ds == ds_.data()) return;
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    HideEditor();
    selected_.setDataSet(ds);
    ds_ = ds;
    BindTextHandlers(ds);
    auto model = std::make_unique<TWZDBGridModel>(ds);
    model->setLookupFields(&lookups_);
    setModel(model.get());
    // After the swap the local pointer owns the old model, which is destroyed on return. By then
    // the view already uses the new one, so it never holds a dangling model. The old modelReset
    // connection goes with its sender.
    model_.swap(model);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    if (ds) {
        connect(ds, &DataSet::currentChanged, this, [this](int) { FollowDataSet(); });
        // An edit or insert state shows only as the picture in the indicator cell, so repainting
        // column 0 is enough.
        connect(ds, &DataSet::stateChanged, this, [this] { InvalidateCol(0); });
        connect(ds, &DataSet::rowChanged, this, [this](int row) { OnRowChanged(row); });
        connect(ds, &DataSet::rowsRemoved, this, [this] { OnRowsRemoved(); });
        connect(ds, &DataSet::rowsInserted, this, [this] { FollowDataSet(); });
        // When this signal arrives the QPointer ds_ already reads null. The marks keep a pointer
        // of their own and have to be told separately.
        connect(ds, &QObject::destroyed, this, [this] {
            selected_.setDataSet(nullptr);
            HideEditor();
        });
    }
    LayoutChanged();
    FollowDataSet();
    // Emitted on every change of data set, even when no row was marked before.
    emit selectedRowsChanged();
}

// ---- columns ---------------------------------------------------------------------

void TWZCustomDBGrid::setColumns(const QList<TWZDBGridColumnDef>& defs) {
    columns_->BeginUpdate();
    columns_->Clear();
    for (const TWZDBGridColumnDef& s : defs) {
        TWZColumn* c = columns_->Add();
        c->SetFieldName(s.field);
        if (!s.title.isEmpty()) c->Title()->SetCaption(s.title);
        // A width of 0 or less leaves the column on its default. With a default of 64 and a
        // requested 64, the width goes to 65 and then to 64, so the second call is a real change
        // and the width counts as assigned.
        if (s.width > 0) {
            // A column keeps a width it was given even when that equals the
            // default of the moment (the default changes once data is open).
            if (!c->WidthAssigned() && s.width == c->DefaultWidth()) c->SetWidth(s.width + 1);
            c->SetWidth(s.width);
        }
        c->SetVisible(s.visible);
        if (s.readOnly) c->SetReadOnly(true);
    }
    columns_->EndUpdate();
    LayoutChanged();
}

// The plain column list has no visibility or read-only flag, so every column arrives visible and
// editable.
void TWZCustomDBGrid::setColumnsFrom(const QList<DataSetModel::Column>& columns) {
    QList<TWZDBGridColumnDef> defs;
    for (const DataSetModel::Column& c : columns) defs << TWZDBGridColumnDef{c.field, c.title, c.width, true, false};
    setColumns(defs);
}

// An index outside the collection gives null, including the negative ones that stand for the
// indicator column. Callers rely on this instead of checking the range themselves.
TWZColumn* TWZCustomDBGrid::ColumnAt(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= columns_->Count()) return nullptr;
    return columns_->Items(dataIndex);
}

TWZColumn* TWZCustomDBGrid::ColumnByFieldName(const QString& name) const {
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0) return columns_->Items(i);
    return nullptr;
}

TWZColumn* TWZCustomDBGrid::ColumnByTitle(const QString& caption) const {
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Title()->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return columns_->Items(i);
    return nullptr;
}

void TWZCustomDBGrid::AddLookupField(const TWZLookupField& lookup) {
    bool known = false;
    // Two lookups may share one data set. It is connected only for the first of them, otherwise
    // each change would repaint the grid twice. A lookup without a data set never counts as known
    // and is not connected at all.
    for (const TWZLookupField& l : lookups_) known = known || (l.lookupDataSet && l.lookupDataSet == lookup.lookupDataSet);
    lookups_.append(lookup);
    if (DataSet* other = lookup.lookupDataSet.data(); other && !known) {
        // The shown texts follow the lookup data set.
        connect(other, &DataSet::reset, this, [this] { InvalidateGrid(); });
        connect(other, &DataSet::rowChanged, this, [this] { InvalidateGrid(); });
    }
    InvalidateGrid();
}

const TWZLookupField* TWZCustomDBGrid::FindLookup(const QString& name) const { return model_->lookupField(name); }

// ---- TWZColumnsOwner ---------------------------------------------------------------

TColor TWZCustomDBGrid::OwnerColor() const { return fromQColor(Color()); }
TColor TWZCustomDBGrid::OwnerFixedColor() const { return fromQColor(FixedColor()); }
TFontDesc TWZCustomDBGrid::OwnerFont() const { return fromQFont(font()); }
TFontDesc TWZCustomDBGrid::OwnerTitleFont() const { return fromQFont(TitleFont()); }

std::optional<TWZFieldInfo> TWZCustomDBGrid::OwnerFindField(const QString& name) const { return FieldInfo(name); }

QList<TWZFieldInfo> TWZCustomDBGrid::OwnerFields() const { return AllFieldInfos(); }

int TWZCustomDBGrid::OwnerTextWidth(const TFontDesc& font, const QString& text) const {
    return QFontMetrics(toQFont(font)).horizontalAdvance(text);
}

void TWZCustomDBGrid::OwnerColumnChanged(TWZColumn* column, bool layout) {
    // Changes reported during a layout pass are dropped, because the pass repaints the whole grid
    // at its end.
    if (layout || inLayout_) {
        if (!inLayout_) LayoutChanged();
        return;
    }
    // Captions, widths and tab stops: cheap enough to lay out again.
    LayoutChanged();
    const int i = columns_->IndexOf(column);
    if (i >= 0) InvalidateCol(GridColOf(i));
}

// Column additions, removals and moves reported while a layout pass is rebuilding the default
// columns must not start a nested pass.
void TWZCustomDBGrid::OwnerColumnsChanged() {
    if (!inLayout_) LayoutChanged();
}

void TWZCustomDBGrid::OwnerWriteField(const QString& fieldName, TFieldAttribute attr, const QVariant& value) {
    WriteFieldAttribute(fieldName, attr, value);
}

// ---- options and layout -----------------------------------------------------------

void TWZCustomDBGrid::SetOptions(TWZDBGridOptions o) {
    if (o == dbOptions_) return;
    // Row selection rules out cell editing: asking for dgRowSelect together with dgEditing stores
    // dgRowSelect alone.
    if (o & dgRowSelect) o &= ~TWZDBGridOptions(dgEditing | dgAlwaysShowEditor);
    const TWZDBGridOptions layoutOpts = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                                        dgRowLines | dgRowSelect | dgAlwaysShowSelection;
    // Compared before dbOptions_ is overwritten. An option outside this set, such as
    // dgMultiSelect, only causes a repaint.
    const bool relayout = (o & layoutOpts) != (dbOptions_ & layoutOpts);
    // Without multiple selection the marks could no longer be shown as highlighted rows, so they
    // are dropped while the old options are still in force.
    if ((dbOptions_ & dgMultiSelect) && !(o & dgMultiSelect)) ClearSelectedRows();
    dbOptions_ = o;
    ApplyBaseOptions();
    if (relayout) LayoutChanged();
    InvalidateGrid();
}

// Translates the grid's options into those of the base grid, starting from an empty set each time.
// One option can stand for two: dgColumnResize allows both sizing and moving columns, and each
// line option covers fixed and data cells alike.
void TWZCustomDBGrid::ApplyBaseOptions() {
    TPXGridOptions b;
    if (dbOptions_ & dgColLines) b |= goFixedVertLine | goVertLine;
    if (dbOptions_ & dgRowLines) b |= goFixedHorzLine | goHorzLine;
    if (dbOptions_ & dgColumnResize) b |= goColSizing | goColMoving;
    if (dbOptions_ & dgReceiptMode) b |= goReceiptMode;
    if (dbOptions_ & dgTabs) b |= goTabs;
    if (dbOptions_ & dgRowSelect) b |= goRowSelect;
    if (dbOptions_ & dgEditing) b |= goEditing;
    if (dbOptions_ & dgAlwaysShowEditor) b |= goAlwaysShowEditor;
    TWZCustomGrid::SetOptions(b);
}

void TWZCustomDBGrid::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    // Tab stops depend on whether a column is read-only, and columns can ask for the grid's flag
    // through OwnerReadOnly, so the attributes are worked out again.
    LayoutChanged();
    if (InplaceEditor() && InplaceEditor()->isVisible()) InvalidateEditor();
}

void TWZCustomDBGrid::SetFrozenCols(int n) {
    if (n < 0 && n == frozenCols_) return;
    frozenCols_ = n;
    LayoutChanged();
}

void TWZCustomDBGrid::SetDefaultRowHeight(int h) {
    TWZCustomGrid::SetDefaultRowHeight(h);
    LayoutChanged();
}

void TWZCustomDBGrid::SetDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    InvalidateGrid();
}

void TWZCustomDBGrid::RebuildDefaultColumns() {
    // Columns not customised follow the data set: one per field, in order.
    if (columns_->State() == TWZDBGridColumns::TColumnsState::csCustomized) return;
    QStringList want;
    if (ds_) want = ds_->fieldNames();
    QStringList have;
    for (int i = 0; i < columns_->Count(); ++i) have << columns_->Items(i)->FieldName();
    // Field names are compared in order. When they match, the existing columns stay, along with
    // anything set on them; without a data set the wanted list is empty and the default columns
    // are removed.
    if (want == have) return;
    columns_->BeginUpdate();
    columns_->Clear();
    for (const QString& name : want) {
        TWZColumn* c = columns_->Add();
        c->SetStored(false);
        c->SetFieldName(name);
    }
    columns_->EndUpdate();
}

// Gives the model the fields and titles of the columns, in collection order. Widths are passed as
// 0 because the grid takes them from the columns in SetColumnAttributes.
void TWZCustomDBGrid::SyncModelColumns() {
    QList<DataSetModel::Column> want;
    for (int i = 0; i < columns_->Count(); ++i) {
        const TWZColumn* c = columns_->Items(i);
        want << DataSetModel::Column{c->FieldName(), c->Title()->Caption(), 0};
    }
    const QList<DataSetModel::Column> have = model_->columns();
    bool same = have.size() == want.size();
    for (int i = 0; same && i < want.size(); ++i)
        same = have[i].field == want[i].field && have[i].title == want[i].title;
    // Replacing the model's columns only on a real difference spares the view needless resets
    // when, say, just a width changed.
    if (!same) model_->setColumns(want);
}

// Skips hidden columns. When none is showing it returns FixedCols(), so callers get a column index
// even then.
int TWZCustomDBGrid::FirstDataCol() const {
    for (int c = FixedCols(); c < ColCount(); ++c)
        if (ColumnShowing(c)) return c;
    return FixedCols();
}

// Searches from the right and stops before the first unfixed column, leaving that one to
// FirstDataCol. With one fixed column and columns 1 to 4, of which 4 is hidden, the result is 3.
int TWZCustomDBGrid::LastDataCol() const {
    for (int c = ColCount() - 1; c > FixedCols(); --c)
        if (ColumnShowing(c)) return c;
    return FirstDataCol();
}

void TWZCustomDBGrid::SetColumnAttributes() {
    for (int i = 0; i < columns_->Count(); ++i) {
        const TWZColumn* c = columns_->Items(i);
        const int col = GridColOf(i);
        // The base grid may have fewer columns than the collection; the rest cannot be addressed
        // yet.
        if (col >= ColCount()) break;
        SetColumnShowing(col, c->Showing());
        const int f = FieldOf(c);
        // LinkActive() has to be part of this test: ds_ is dereferenced below only when it held.
        bool stop = c->Showing() && !c->ReadOnly() && LinkActive() && c->TabStop();
        // A column bound to a field is a stop unless that field is calculated or read-only. One
        // without a field, such as a lookup column, is judged by CellModifiable.
        if (stop) {
            if (f >= 0)
                stop = !ds_->fieldDef(f).calculated && !ds_->fieldDef(f).readOnly;
            else
                stop = CellModifiable(c);
        }
        SetTabStops(col, stop);
        if (c->Showing()) {
            int w = std::max(0, c->Width());
            // Without an indicator the first column is never narrower than 20.
            if (i == 0 && !(dbOptions_ & dgIndicator)) w = std::max(w, 20);
            SetColWidths(col, w);
        }
    }
    SetIndicatorWidth((dbOptions_ & dgIndicator) ? 20 : 0);
}

void TWZCustomDBGrid::ApplyFrozenCols() {
    // Hidden columns inside the frozen range extend it, and so do the hidden
    // columns right after it.
    int h = 0;
    int visibleCount = 0;
    const int n = columns_->Count();
    for (int i = 0; i < n; ++i) {
        const bool hidden = !columns_->Items(i)->Showing();
        if (!hidden) ++visibleCount;
        if (hidden && i < frozenCols_ + h) ++h;
    }
    // Example with two frozen columns and an indicator offset of 1, where columns 1 and 3 are
    // hidden: the loop above counts column 1, this one adds column 3, so h is 2 and fixed becomes
    // 1 + 2 + 2 = 5. Columns 0 and 2 are the ones seen as frozen.
    for (int i = frozenCols_ + h; i < n && !columns_->Items(i)->Showing(); ++i) ++h;
    // When everything is hidden, one column is left out of the count. With nothing frozen, three
    // hidden columns and an indicator, 3 of the 4 grid columns become fixed instead of all.
    if (visibleCount == 0 && h > 0) --h;
    int fixed = IndicatorOffset() + h;
    // Without an open data set and without customised columns there is nothing worth freezing, so
    // the frozen count waits until a later layout.
    if (LinkActive() || columns_->State() == TWZDBGridColumns::TColumnsState::csCustomized) fixed += frozenCols_;
    fixed = std::max(0, fixed);
    if (fixed == FixedCols()) return;
    // The base grid can refuse a fixed count by throwing. It is reported here so that the
    // remaining layout steps still run.
    try {
        SetFixedCols(fixed);
    } catch (const EGridError& e) {
        messages().error(e.text());
    }
}

void TWZCustomDBGrid::ApplyRowHeights() {
    if (!(dbOptions_ & dgTitles)) return;
    // For a text height of 15 and a line width of 1 this gives 19, which the minimum below raises
    // to 20. A height of 40 set by the caller is kept. A computed height above 25 is kept by later
    // passes too.
    int k = QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height() + 3;
    if (dbOptions_ & dgRowLines) k += GridLineWidth();
    int h = TWZCustomGrid::DefaultRowHeight();
    if (h <= 25) h = k;
    if (h < 20) h = 20;
    if (h != TWZCustomGrid::DefaultRowHeight()) TWZCustomGrid::SetDefaultRowHeight(h);
}

// The order matters: columns are settled first, then copied to the model, since
// SetColumnAttributes stops at the grid's column count. The cursor follows last, when fixed
// columns, tab stops and heights are in place.
void TWZCustomDBGrid::LayoutChanged() {
    if (inLayout_) return;
    inLayout_ = true;
    // Clears the flag on every way out, exceptions included. Left set, it would block all later
    // layouts.
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{inLayout_};
    RebuildDefaultColumns();
    SyncModelColumns();
    SetTitlesVisible(dbOptions_ & dgTitles);
    SetColumnAttributes();
    ApplyFrozenCols();
    ApplyRowHeights();
    viewGrid_->setFields(viewGrid_->describeColumns());
    FollowDataSet();
    InvalidateGrid();
}

void TWZCustomDBGrid::OnModelReset() {
    // SyncModelColumns can reset the model from inside a layout pass; in that case only the cursor
    // is brought into line.
    if (!inLayout_) LayoutChanged();
    FollowDataSet();
}

QString TWZCustomDBGrid::TitleCaption(int col) const {
    const TWZColumn* c = ColumnAt(ModelColumn(col));
    return c ? c->Title()->Caption() : QString();
}

void TWZCustomDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    const int from = ModelColumn(fromIndex);
    const int to = ModelColumn(toIndex);
    if (from < 0 || to < 0 || from >= columns_->Count() || to >= columns_->Count()) return;
    // Text still in the editor is written while the columns have the order it was typed under. A
    // refused write does not stop the move.
    PostEditorText();
    columns_->Move(from, to);
    if (OnColumnMoved) OnColumnMoved(from, to);
}

void TWZCustomDBGrid::ColWidthsChanged() {
    TWZCustomGrid::ColWidthsChanged();
    // During a layout pass widths travel from the columns to the grid, so nothing is read back.
    if (inLayout_) return;
    // The user sized a column: the column keeps the new width.
    for (int i = 0; i < columns_->Count() && GridColOf(i) < ColCount(); ++i) {
        TWZColumn* c = columns_->Items(i);
        if (!c->Showing()) continue;
        const int w = ColWidths(GridColOf(i));
        // Only a width that differs is stored, so sizing one column leaves the others' settings
        // alone.
        if (w != c->Width()) c->SetWidth(w);
    }
}

// ---- painting -----------------------------------------------------------------------

bool TWZCustomDBGrid::HighlightCell(int dataCol, int dataRow, TPXGridDrawState state) const {
    // Frozen cells are never highlighted. A marked record is highlighted with or without focus,
    // and is looked up by record id, not by row number. The selected cell needs either focus or
    // dgAlwaysShowSelection.
    if (dataCol < frozenCols_) return false;
    if ((dbOptions_ & dgMultiSelect) && LinkActive() && selected_.contains(ds_->idAt(dataRow))) return true;
    const bool focused = IsActiveControl();
    return (state & gdSelected) && ((dbOptions_ & dgAlwaysShowSelection) || focused);
}

void TWZCustomDBGrid::GetCellTextStyle(const QString& fieldName, QString& text, QColor& color) {
    if (OnGetCellTextStyle) OnGetCellTextStyle(fieldName, text, color);
}

// Colours are settled in layers, later ones winning: column colours, highlight, the selected bar,
// the text style hook, the disabled grey and last the fixed look of frozen columns. The order of
// these steps is therefore part of the result.
void TWZCustomDBGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState state) {
    const int dataCol = col - IndicatorOffset();
    const int dataRow = row - TitleOffset();
    if (dataCol < 0) {
        // The indicator column and the corner cell above it.
        const QRect r = rect.adjusted(0, 0, 0, 1);
        if (dbOptions_ & dgReceiptMode)
            p.fillRect(r, FixedColor());
        else
            DrawButtonFace(p, r, indicatorPressed_ && row == pressedRow_ && dataRow >= 0);
        if (!LinkActive() || dataRow < 0 || dataRow >= ds_->recordCount()) return;
        const bool marked = selected_.contains(ds_->idAt(dataRow));
        const bool active = dataRow == ds_->currentRow();
        if (!active && !marked) return;
        int image = 0;
        if (active && ds_->state() == DataSet::Edit) image = 1;
        if (active && ds_->state() == DataSet::Insert) image = 2;
        // A marked row shows its mark even when it is also the current row being edited or
        // inserted.
        if (marked) image = 3;
        DrawIndicatorImage(p, rect, image);
        return;
    }
    TWZColumn* column = ColumnAt(dataCol);
    if (!column || !column->Showing() || dataRow < 0) {
        p.fillRect(rect, dataRow < 0 ? FixedColor() : Color());
        return;
    }
    QColor brush = toQColor(column->Color());
    QFont f = toQFont(column->Font());
    QColor pen = toQColor(column->Font().color);
    // Rows past the last record, and every row without an open data set, get the column's
    // background only; reading a value there would be out of range.
    if (!LinkActive() || dataRow >= ds_->recordCount()) {
        p.fillRect(rect, brush);
        return;
    }
    QString value = CellText(column, dataRow);
    if (HighlightCell(dataCol, dataRow, state)) {
        brush = toQColor(colors::clHighlight);
        pen = toQColor(colors::clHighlightText);
    }
    if ((dbOptions_ & dgSelectedBar) && selected_.contains(ds_->idAt(dataRow))) {
        brush = toQColor(colors::cl3DLight);
        pen = Qt::black;
    }
    // The hook receives the pen as it stands after highlighting. Returning another colour also
    // makes the text bold and replaces the highlight's background; returning the same one leaves
    // the cell as it was.
    if (FieldOf(column) >= 0 || LookupOf(column)) {
        QString text = value;
        QColor colour = pen;
        GetCellTextStyle(column->FieldName(), text, colour);
        if (colour != pen) {
            f.setBold(true);
            brush = toQColor(colors::cl3DLight);
        }
        pen = colour;
        if (text != value) value = text;
    }
    if (!isEnabled()) pen = toQColor(colors::clGrayText);
    // Comes last so that frozen cells keep plain black text even in a disabled grid. Bold type set
    // through the hook remains.
    if (dataCol < frozenCols_) {
        brush = Color();
        pen = Qt::black;
    }
    p.fillRect(rect, brush);
    p.setFont(f);
    p.setPen(pen);
    if (defaultDrawing_) {
        if (IsBooleanColumn(column)) {
            // The box shows the field's stored value, so a text changed by the hook has no effect
            // on it. It is 13 pixels wide and centred: in a cell starting at 100 and 80 wide it
            // begins at 100 + 67 / 2 = 133.
            const bool checked = ds_->valueAt(dataRow, FieldOf(column)).toBool();
            DrawFlatCheckBox(p, QPoint(rect.left() + (rect.width() - 13) / 2, rect.top() + (rect.height() - 13) / 2),
                             checked);
        } else {
            DrawCellText(p, rect, column->Alignment(), value);
        }
    }
    // Runs after the cell's own text or box, so a handler can paint over it, but before the focus
    // frame, which stays on top.
    if (OnDrawColumnCell) OnDrawColumnCell(p, rect, dataCol, column, state);
    if (defaultDrawing_ && (state & gdSelected) && (state & gdFocused) && !(dbOptions_ & dgRowSelect) &&
        IsActiveControl()) {
        p.save();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height.
        // Taking one off each keeps the frame inside the cell.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

void TWZDBGrid::translateCaptions() {
    TWZDBGridColumns& columns = Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TWZColumnTitle* title = columns[i]->Title();
        // Only captions set on the column are written back; a title that
        // shows its field's name keeps following the field.
        if (title->CaptionAssigned()) title->SetCaption(TranslateText(title->Caption()));
        TFontDesc font = title->Font();
        const auto colour = libraryFontColor();
        // rgb() carries the alpha value in its top byte; the mask removes it so that the
        // comparison covers the colour alone. Titles in other colours are left unchanged.
        if (colour && font.color == TColor(clGreen.rgb() & 0xFFFFFF)) {
            font.color = colour->rgb() & 0xFFFFFF;
            title->SetFont(font);
        }
    }
    if (columns.Count() > 0) {
        // Lays the columns out anew after the titles changed.
        TWZColumn* last = columns[columns.Count() - 1];
        // Going from 80 to 81 and back to 80 makes two real changes, each reported to the grid,
        // and ends at the width it started from.
        last->SetWidth(last->Width() + 1);
        last->SetWidth(last->Width() - 1);
    }
}

}  // namespace qv
