/*
 * Implements a table view whose cells, fixed columns, titles and in-place editor are run by the
 * grid itself on top of QTableView. Callers address cells in grid coordinates, where an indicator
 * column and a title row may come before the model's cells, and the code converts to model indexes
 * before it touches stored sizes or the model. Setters change the stored state and then usually
 * call RelayOut, which syncs counts, clamps the current cell, sizes the headers of both views,
 * rebuilds the titles and repaints. Keys and mouse end in MoveColRow or MoveAnchor, which move the
 * two corners of the selection, and UpdateEdit then brings the editor to the current cell. Header
 * signals come back through slots that guard_ silences while the grid changes the headers itself.
 */
#include "components/grid/grid_widget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

#include "components/grid/grid_header_widget.h"
#include "components/grid/grid_paint_ui.h"
#include "components/grid/inplace_edit_widget.h"
#include "foundation/messages.h"

namespace qv {

// ---- helpers living beside the grid ----------------------------------------

// Every cell of both views is painted by the grid itself.
class TWZGridDelegate : public QStyledItemDelegate {
public:
    explicit TWZGridDelegate(TWZCustomGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
        // Both views share this delegate, so the model index is turned into grid coordinates
        // before painting. The rectangle is the whole header section, grid line strip included;
        // PaintCellAt takes the strip off.
        grid_->PaintCellAt(*p, opt.rect, grid_->GridColOf(idx.column()), grid_->GridRowOf(idx.row()));
    }

private:
    TWZCustomGrid* grid_;
};

// The frozen columns: a second view over the same model laid over the fixed
// column band, scrolled vertically with the grid and never horizontally.
class TWZFrozenView : public QTableView {
public:
    // The view takes no focus and has no scroll bars, selection or editing of its own. It is a
    // painted copy of the fixed columns, and the grid drives its position, sizes and scrolling.
    explicit TWZFrozenView(TWZCustomGrid* grid) : QTableView(grid), grid_(grid) {
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalHeader(new TWZTitleHeader(grid, this));
        verticalHeader()->hide();
        // The smallest section size is lowered so that very short rows can have the same height
        // here as in the main view; otherwise the two would drift apart.
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        // Scrolling by item gives this bar the same unit as the grid's vertical bar, so the value
        // can be copied across unchanged.
        setVerticalScrollMode(ScrollPerItem);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        setShowGrid(false);
        setTabKeyNavigation(false);
        setAutoScroll(false);
        setWordWrap(false);
    }

    using QTableView::updateGeometries;

protected:
    void mousePressEvent(QMouseEvent* e) override { Route(e, true); }
    // Moves are swallowed, so QTableView does not start a drag or selection of its own over the
    // fixed columns.
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* e) override { Route(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) grid_->DblClick();
    }
    void wheelEvent(QWheelEvent* e) override { grid_->wheelEvent(e); }
    // An ignored key event goes on to the parent widget, which is the grid.
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }

private:
    void Route(QMouseEvent* e, bool press) {
        // MouseCoord works in the grid widget's coordinates, so the position is mapped from this
        // viewport first.
        grid_->FixedAreaMouse(viewport()->mapTo(grid_, e->position().toPoint()), e, press);
    }

    TWZCustomGrid* grid_;
};

// The fixed cell above the indicator column.
class TWZCornerCell : public QWidget {
public:
    explicit TWZCornerCell(TWZCustomGrid* grid) : QWidget(grid), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The two options choose only the colour of the line strips. Their width comes from
        // VertLineWidth and HorzLineWidth, which keeps the corner in step with the sections beside
        // it.
        grid_->PaintFixedCell(p, rect(), 0, 0, grid_->Options() & goFixedVertLine, grid_->Options() & goFixedHorzLine);
    }
    void mousePressEvent(QMouseEvent* e) override {
        grid_->FixedAreaMouse(mapTo(grid_, e->position().toPoint()), e, true);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        grid_->FixedAreaMouse(mapTo(grid_, e->position().toPoint()), e, false);
    }

private:
    TWZCustomGrid* grid_;
};

namespace {

[[noreturn]] void OutOfRange() { throw EInvalidGridOperation(QString::fromLatin1(gridtexts::IndexOutOfRange)); }

// Grid-made header changes must not be taken for the user's.
struct Guard {
    // A counter instead of a flag lets guarded layouts nest: the slots stay silent until the
    // outermost guard is gone. Counting down in the destructor keeps this right when an exception
    // leaves the scope.
    explicit Guard(int& g) : g_(g) { ++g_; }
    ~Guard() { --g_; }
    int& g_;
};

}  // namespace

// ---- construction ----------------------------------------------------------

TWZCustomGrid::TWZCustomGrid(QWidget* parent)
    : QTableView(parent),
      color_(toQColor(colors::clWindow)),
      fixedColor_(toQColor(colors::clBtnFace)),
      lineColor_(toQColor(colors::clBlack)) {
    titleFont_ = font();
    // One delegate serves both views, so fixed and scrolling cells go through the same
    // PaintCellAt.
    delegate_ = new TWZGridDelegate(this);
    setItemDelegate(delegate_);
    titleHeader_ = new TWZTitleHeader(this, this);
    setHorizontalHeader(titleHeader_);
    rowHeader_ = new TWZGridHeader(Qt::Vertical, this, this);
    setVerticalHeader(rowHeader_);
    setShowGrid(false);
    // Qt's own selection and edit triggers are off because the grid keeps its selection in
    // current_ and anchor_ and opens its own editor. Leaving them on would give two selections at
    // once.
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(ScrollPerItem);
    setVerticalScrollMode(ScrollPerItem);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);

    frozen_ = new TWZFrozenView(this);
    frozen_->setItemDelegate(delegate_);
    frozen_->hide();
    corner_ = new TWZCornerCell(this);
    corner_->hide();

    // The link runs one way, from the grid's bar to the frozen view, so the two cannot set each
    // other in a loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { frozen_->verticalScrollBar()->setValue(v); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TWZCustomGrid::OnHeaderSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TWZCustomGrid::OnHeaderSectionMoved);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TWZCustomGrid::OnRowSectionResized);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &TWZCustomGrid::OnRowSectionMoved);
    // The application-wide signal is used because the editor is a separate widget: moving between
    // grid and editor must not count as leaving the grid, and that takes both the old and the new
    // focus widget.
    connect(qApp, &QApplication::focusChanged, this, &TWZCustomGrid::OnFocusChanged);

    SetColor(color_);
    SetBorderStyle(borderStyle_);
    SetScrollBars(scrollBars_);
    resize(320, 150);
    // Comes last because the layout uses both headers, the frozen view and the corner cell.
    RelayOut();
}

TWZCustomGrid::~TWZCustomGrid() {
    // The link is cut before the base destructors run, so a focus change while child widgets are
    // being destroyed cannot call into a half-destroyed grid.
    disconnect(qApp, &QApplication::focusChanged, this, &TWZCustomGrid::OnFocusChanged);
}

// Swaps the model in both views and connects the signals that keep widths, tab stops, hidden
// columns and row heights lined up with it. The current cell goes back to the first scrollable
// one.
void TWZCustomGrid::setModel(QAbstractItemModel* model) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    // The editor is dropped without writing back, since its text belongs to a cell of the previous
    // model.
    ForgetEditorCell();
    QTableView::setModel(model);
    frozen_->setModel(model);
    model_ = model;
    if (model) {
        connect(model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex& parent, int first, int last) {
            // Children of a tree-like model are not part of the table, so changes below a valid
            // parent are ignored.
            if (parent.isValid()) return;
            for (int c = first; c <= last; ++c) {
                colWidths_.insert(c, defaultColWidth_);
                tabStops_.insert(c, true);
            }
            QSet<int> hidden;
            // Hidden columns are kept by model index and must move with their columns. Inserting
            // two columns at 3 turns the hidden set {1, 4} into {1, 6}.
            for (int h : std::as_const(hiddenColumns_)) hidden.insert(h >= first ? h + (last - first + 1) : h);
            hiddenColumns_ = hidden;
            RelayOut();
        });
        connect(model, &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
            if (parent.isValid()) return;
            // Going from the last index to the first keeps the remaining indexes valid while
            // entries are removed.
            for (int c = last; c >= first; --c) {
                if (c < colWidths_.size()) colWidths_.removeAt(c);
                if (c < tabStops_.size()) tabStops_.removeAt(c);
            }
            QSet<int> hidden;
            for (int h : std::as_const(hiddenColumns_)) {
                // With columns 2 and 3 removed, hidden {1, 3, 5} becomes {1, 3}: 1 stays, the old
                // 3 is dropped and 5 moves down by two.
                if (h < first)
                    hidden.insert(h);
                else if (h > last)
                    hidden.insert(h - (last - first + 1));
            }
            hiddenColumns_ = hidden;
            ForgetEditorCell();
            RelayOut();
        });
        // Re-keys the stored heights after rows come or go; delta is positive for an insertion and
        // negative for a removal. Removing rows 4 and 5 gives first 4 and delta -2: key 3 stays, 4
        // and 5 are dropped because they are below 6, and 7 becomes 5.
        auto rowsShifted = [this](int first, int delta) {
            QHash<int, int> heights;
            for (auto it = rowHeights_.begin(); it != rowHeights_.end(); ++it) {
                if (it.key() < first)
                    heights.insert(it.key(), it.value());
                else if (delta > 0 || it.key() >= first - delta)
                    heights.insert(it.key() + delta, it.value());
            }
            // The row header moves its sections with the rows itself.
            rowHeights_ = heights;
            // Row numbers may now mean other rows, so the editor lets go of its cell before
            // anything could write its text to the wrong one.
            ForgetEditorCell();
            ClampCurrent();
            InvalidateGrid();
            // Editor mode outlives the forgotten cell, so the editor opens again on the clamped
            // current cell with fresh text.
            if (editorMode_) UpdateEdit();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [rowsShifted](const QModelIndex& parent, int first, int last) {
                    if (!parent.isValid()) rowsShifted(first, last - first + 1);
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [rowsShifted](const QModelIndex& parent, int first, int last) {
                    if (!parent.isValid()) rowsShifted(first, -(last - first + 1));
                });
        // Used where no simple index shift is tracked. Widths, tab stops and hidden flags stay at
        // their positions, and RelayOut only fits them to the new column count.
        auto reset = [this] {
            ForgetEditorCell();
            RelayOut();
            if (editorMode_) UpdateEdit();
        };
        connect(model, &QAbstractItemModel::modelReset, this, reset);
        connect(model, &QAbstractItemModel::layoutChanged, this, reset);
        connect(model, &QAbstractItemModel::columnsMoved, this, reset);
        connect(model, &QAbstractItemModel::rowsMoved, this, reset);
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
            if (o == Qt::Horizontal) RebuildTitlesQuietly();
        });
        connect(model, &QObject::destroyed, this, [this] { ForgetEditorCell(); });
    }
    current_ = {FirstScrollableCol(), FixedRows()};
    anchor_ = current_;
    // Syncs the counts to the new model first and then clamps the two cells set above.
    RelayOut();
    if (editorMode_) UpdateEdit();
}

// ---- look ------------------------------------------------------------------

void TWZCustomGrid::SetColor(const QColor& c) {
    color_ = c;
    // The frozen view has a palette of its own, so the background must be set on both views or the
    // empty area below the last row would differ.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(this), static_cast<QAbstractItemView*>(frozen_)}) {
        QPalette pal = v->palette();
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Window, c);
        v->setPalette(pal);
    }
    InvalidateGrid();
}

void TWZCustomGrid::SetFixedColor(const QColor& c) {
    if (c == fixedColor_) return;
    fixedColor_ = c;
    InvalidateGrid();
}

void TWZCustomGrid::SetLineColor(const QColor& c) {
    lineColor_ = c;
    InvalidateGrid();
}

void TWZCustomGrid::SetGridLineWidth(int w) {
    w = std::max(0, w);
    if (w == gridLineWidth_) return;
    gridLineWidth_ = w;
    RelayOut();
}

int TWZCustomGrid::VertLineWidth() const {
    // Space for the line is kept in fixed and scrolling cells alike as soon as one of the two
    // options is on. With goVertLine alone, fixed cells also give up the strip, and the painters
    // fill it with the fixed colour.
    return (options_ & (goFixedVertLine | goVertLine)) ? gridLineWidth_ : 0;
}

int TWZCustomGrid::HorzLineWidth() const {
    return (options_ & (goFixedHorzLine | goHorzLine)) ? gridLineWidth_ : 0;
}

// Applies a new option set. Line widths, resizing and moving all depend on options, hence the full
// relayout at the end.
void TWZCustomGrid::SetOptions(TPXGridOptions o) {
    if (o == options_) return;
    // Row selection wins over the permanently open editor, because CanEditShow refuses to show an
    // editor while goRowSelect is on.
    if (o & goRowSelect) o &= ~TPXGridOptions(goAlwaysShowEditor);
    options_ = o;
    // Without thumb tracking the bar reports its value when the thumb is released, so the view
    // does not scroll during the drag.
    horizontalScrollBar()->setTracking(o & goThumbTracking);
    verticalScrollBar()->setTracking(o & goThumbTracking);
    if (!(o & goEditing)) {
        // Closing the editor writes its pending text back before it disappears.
        HideEditor();
    } else if (!editorMode_) {
        if (o & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor();
    }
    if ((o & goRowSelect) && current_.X < ColCount() && current_.Y < RowCount()) {
        // Whole-row selection starts from the current row alone, so an earlier range does not turn
        // into a block of selected rows.
        anchor_ = current_;
    }
    RelayOut();
}

void TWZCustomGrid::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    if (s == TBorderStyle::bsSingle)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
}

void TWZCustomGrid::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    const bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    const bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TWZCustomGrid::SetDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    InvalidateGrid();
}

void TWZCustomGrid::SetTitleFont(const QFont& f) {
    titleFont_ = f;
    // The level height and the wrapping of captions depend on this font, so the titles are
    // measured again.
    RebuildTitlesQuietly();
}

// ---- structure -------------------------------------------------------------

int TWZCustomGrid::ColCount() const { return IndicatorOffset() + int(colWidths_.size()); }

// Counts the title row as a grid row. Without a model only that row is left.
int TWZCustomGrid::RowCount() const { return TitleOffset() + (model_ ? model_->rowCount() : 0); }

// Sets the fixed columns, with n including the indicator column. With an indicator offset of 1, n
// = 3 freezes two model columns. The current cell and both scroll bars go back to the start.
void TWZCustomGrid::SetFixedCols(int n) {
    if (n < 0) OutOfRange();
    // At least one column must be left to scroll. Zero passes in an empty grid too, because the
    // test applies to positive n.
    if (n > 0 && n >= ColCount()) throw EInvalidGridOperation(QString::fromLatin1(gridtexts::FixedColsTooMany));
    HideEditor();
    frozenCols_ = std::max(0, n - IndicatorOffset());
    current_ = {FirstScrollableCol(), FixedRows()};
    anchor_ = current_;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    RelayOut();
}

void TWZCustomGrid::SetIndicatorWidth(int w) {
    w = std::max(0, w);
    if (w == indicatorWidth_) return;
    // The offset is read before and after the change because showing or hiding the indicator
    // renumbers the columns. If it goes from 0 to 1, a current column 2 becomes 3 and is still the
    // same model column; a plain width change gives delta 0.
    const int before = IndicatorOffset();
    indicatorWidth_ = w;
    const int delta = IndicatorOffset() - before;
    current_.X += delta;
    anchor_.X += delta;
    // -1 stands for no editor cell and must not be shifted into a real column number.
    if (inplaceCol_ >= 0) inplaceCol_ += delta;
    RelayOut();
}

void TWZCustomGrid::SetTitlesVisible(bool on) {
    if (on == titlesVisible_) return;
    // TitleOffset depends on the visibility, so the difference is taken before titlesVisible_
    // changes. Rows are then renumbered just as SetIndicatorWidth does for columns.
    const int delta = (on ? 1 : 0) - TitleOffset();
    titlesVisible_ = on;
    horizontalHeader()->setVisible(on);
    frozen_->horizontalHeader()->setVisible(on);
    current_.Y += delta;
    anchor_.Y += delta;
    if (inplaceRow_ >= 0) inplaceRow_ += delta;
    RelayOut();
}

// Turns a grid cell into a model index. The result is invalid without a model or when the cell
// lies outside it, and callers use that as their range check.
QModelIndex TWZCustomGrid::ModelIndexOf(int col, int row) const {
    if (!model_) return {};
    const int r = ModelRow(row);
    const int c = ModelColumn(col);
    if (!model_->hasIndex(r, c)) return {};
    return model_->index(r, c);
}

void TWZCustomGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = std::max(0, w);
    // The new default replaces the widths set for single columns as well.
    for (int& cw : colWidths_) cw = defaultColWidth_;
    RelayOut();
}

void TWZCustomGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = std::max(0, h);
    // Single row heights live only in this table, so clearing it puts the rows back on the
    // default.
    rowHeights_.clear();
    ApplyRowLayout();
    InvalidateGrid();
    RowHeightsChanged();
}

int TWZCustomGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount()) OutOfRange();
    if (col < IndicatorOffset()) return indicatorWidth_;
    // Model columns have a stored width that excludes the grid line; SectionWidthOf adds the line
    // for the headers.
    return colWidths_[ModelColumn(col)];
}

void TWZCustomGrid::SetColWidths(int col, int w) {
    if (col < 0 || col >= ColCount()) OutOfRange();
    if (col < IndicatorOffset()) {
        SetIndicatorWidth(w);
        return;
    }
    // A reference into the list, so the assignment below stores the width directly. It must not be
    // used after RelayOut, which may resize the list.
    int& cw = colWidths_[ModelColumn(col)];
    if (cw == w) return;
    cw = std::max(0, w);
    RelayOut();
    // Called after the relayout so that the editor is placed by the final column positions.
    ColWidthsChanged();
}

int TWZCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= RowCount()) OutOfRange();
    if (row < TitleOffset()) return titleRowHeight_;
    // The table is sparse: a row without an entry has the default height.
    return rowHeights_.value(ModelRow(row), defaultRowHeight_);
}

void TWZCustomGrid::SetRowHeights(int row, int h) {
    if (row < 0 || row >= RowCount()) OutOfRange();
    h = std::max(0, h);
    if (row < TitleOffset()) {
        // A title height set here holds until the next RebuildTitles, which works it out again
        // from the captions.
        titleRowHeight_ = h;
        titleHeader_->updateGeometry();
        frozen_->horizontalHeader()->updateGeometry();
        updateGeometries();
        InvalidateGrid();
        return;
    }
    if (RowHeights(row) == h) return;
    rowHeights_.insert(ModelRow(row), h);
    ApplyRowLayout();
    InvalidateGrid();
    RowHeightsChanged();
}

bool TWZCustomGrid::TabStops(int col) const {
    if (col < 0 || col >= ColCount()) OutOfRange();
    if (col < IndicatorOffset()) return true;
    return tabStops_[ModelColumn(col)];
}

void TWZCustomGrid::SetTabStops(int col, bool stop) {
    if (col < 0 || col >= ColCount()) OutOfRange();
    if (col < IndicatorOffset()) return;
    tabStops_[ModelColumn(col)] = stop;
}

bool TWZCustomGrid::ColumnShowing(int col) const {
    // Answers false for a bad column where the other column methods throw, so callers can test a
    // column without checking its range first.
    if (col < 0 || col >= ColCount()) return false;
    if (col < IndicatorOffset()) return true;
    return !hiddenColumns_.contains(ModelColumn(col));
}

void TWZCustomGrid::SetColumnShowing(int col, bool showing) {
    if (col < 0 || col >= ColCount()) OutOfRange();
    if (col < IndicatorOffset() || ColumnShowing(col) == showing) return;
    if (showing)
        hiddenColumns_.remove(ModelColumn(col));
    else
        hiddenColumns_.insert(ModelColumn(col));
    // A hidden column has no place for the editor, so the editor closes without writing back.
    // RelayOut then moves the current cell to a showing column, and UpdateEdit reopens the editor
    // there if editor mode is on.
    if (!showing && inplaceCol_ == col) ForgetEditorCell();
    RelayOut();
    if (editorMode_) UpdateEdit();
}

// ---- layout ----------------------------------------------------------------

void TWZCustomGrid::SyncCounts() {
    // Fits the per-column lists to the model. New columns get the default width and a tab stop,
    // surplus entries are cut and hidden indexes past the end are dropped. If three columns are
    // left, three are fixed and the indicator offset is 1, frozenCols_ becomes 3 - 1 - 1 = 1.
    const int n = model_ ? model_->columnCount() : 0;
    while (colWidths_.size() < n) colWidths_.append(defaultColWidth_);
    while (tabStops_.size() < n) tabStops_.append(true);
    colWidths_.resize(n);
    tabStops_.resize(n);
    for (auto it = hiddenColumns_.begin(); it != hiddenColumns_.end();) {
        if (*it >= n)
            it = hiddenColumns_.erase(it);
        else
            ++it;
    }
    // A count that no longer exceeds the fixed ones leaves one column to scroll.
    if (ColCount() > 0 && FixedCols() >= ColCount()) frozenCols_ = std::max(0, ColCount() - 1 - IndicatorOffset());
}

int TWZCustomGrid::SectionWidthOf(int col) const {
    // A section holds the cell and the line strip on its right, so a width of 64 with a one-pixel
    // line gives 65.
    return std::max(0, colWidths_[ModelColumn(col)]) + VertLineWidth();
}

void TWZCustomGrid::ApplyColumnLayout() {
    // Resizing sections emits sectionResized, and without the guard the slot would store these
    // sizes as if the user had dragged them.
    Guard g(guard_);
    QHeaderView* h = horizontalHeader();
    QHeaderView* fh = frozen_->horizontalHeader();
    const int lwV = VertLineWidth();
    // The default size goes in before the single sizes, since setting it resizes the sections
    // already there.
    h->setDefaultSectionSize(defaultColWidth_ + lwV);
    fh->setDefaultSectionSize(defaultColWidth_ + lwV);
    int frozenWidth = 0;
    for (int c = 0; c < colWidths_.size() && c < h->count(); ++c) {
        const int col = GridColOf(c);
        const bool showing = ColumnShowing(col);
        const bool frozen = col < FixedCols();
        const int size = SectionWidthOf(col);
        // Both headers hold sections for the model columns, and a showing column is visible in
        // exactly one: frozen ones in the frozen view, the others in the main view. A hidden
        // column is hidden in both.
        h->setSectionHidden(c, !showing || frozen);
        fh->setSectionHidden(c, !showing || !frozen);
        h->resizeSection(c, size);
        fh->resizeSection(c, size);
        if (showing && frozen) frozenWidth += size;
    }
    h->setSectionResizeMode((options_ & goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    h->setSectionsMovable(options_ & goColMoving);
    fh->setSectionResizeMode(QHeaderView::Fixed);
    // The row header is widened by the frozen columns, which leaves an empty band beside the
    // viewport. PlaceFrozenView reads this width back and lays the frozen view over the band.
    rowHeader_->SetReservedWidth(frozenWidth);
}

void TWZCustomGrid::ApplyRowLayout() {
    Guard g(guard_);
    const int lwH = HorzLineWidth();
    QHeaderView* vh = verticalHeader();
    QHeaderView* fvh = frozen_->verticalHeader();
    // Sets the default first and then the stored heights over it; the other way round the default
    // would wipe them out.
    vh->setDefaultSectionSize(defaultRowHeight_ + lwH);
    fvh->setDefaultSectionSize(defaultRowHeight_ + lwH);
    const int rows = model_ ? model_->rowCount() : 0;
    for (auto it = rowHeights_.begin(); it != rowHeights_.end(); ++it) {
        // After a reset the table can still hold heights for rows the model no longer has.
        if (it.key() >= rows) continue;
        vh->resizeSection(it.key(), it.value() + lwH);
        fvh->resizeSection(it.key(), it.value() + lwH);
    }
    vh->setSectionResizeMode((options_ & goRowSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    vh->setSectionsMovable(options_ & goRowMoving);
}

// The common path after a structural change. SyncCounts has to run first because the later steps
// index the column lists, and the column layout must set the reserved width before
// updateGeometries places the frozen view. It does not reopen the editor; callers that need it
// call UpdateEdit afterwards.
void TWZCustomGrid::RelayOut() {
    SyncCounts();
    ClampCurrent();
    // Grid coordinates past the new end would send the editor's text to a cell that does not
    // exist.
    if (inplace_ && (inplaceCol_ >= ColCount() || inplaceRow_ >= RowCount())) ForgetEditorCell();
    ApplyColumnLayout();
    ApplyRowLayout();
    RebuildTitlesQuietly();
    updateGeometries();
    InvalidateGrid();
}

// Rebuilds the title tree from the model's captions and takes the title row height from it. Hidden
// columns are passed too, marked as not showing, so positions in the list match the model columns.
void TWZCustomGrid::RebuildTitles() {
    QList<TWZTitleColumn> cols;
    for (int c = 0; c < colWidths_.size(); ++c) {
        const int col = GridColOf(c);
        cols.append({TitleCaption(col), colWidths_[c], ColumnShowing(col)});
    }
    // Height of one title level: the font's line height and four pixels. It is also the height of
    // the whole row when the tree is empty.
    const int level0 = QFontMetrics(titleFont_).height() + 4;
    const QFont font = titleFont_;
    auto measure = [font](const QString& text, int wrap) { return WrappedTextHeight(font, text, wrap); };
    auto finish = [&] {
        // Heights are set even for a tree left half-built, so it still paints.
        const int h = titleTree_.ComputeHeights(measure);
        titleRowHeight_ = titleTree_.Root().HasChildren() ? h : level0;
        titleHeader_->updateGeometry();
        frozen_->horizontalHeader()->updateGeometry();
        // The header height has changed, so the viewport and the frozen view have to move with it.
        updateGeometries();
        titleHeader_->viewport()->update();
        frozen_->horizontalHeader()->viewport()->update();
        corner_->update();
    };
    try {
        titleTree_.Build(cols, level0);
    } catch (const EGridError&) {
        // The tree is measured and the headers are placed before the error goes on to the caller.
        finish();
        throw;
    }
    finish();
}

void TWZCustomGrid::RebuildTitlesQuietly() {
    // Layouts run on every size change; the same failure is shown only once.
    try {
        RebuildTitles();
        // A successful build clears the remembered text, so if the same error comes back later it
        // is reported again.
        lastTitleError_.clear();
    } catch (const EGridError& e) {
        if (e.text() != lastTitleError_) {
            lastTitleError_ = e.text();
            messages().error(e.text());
        }
    }
}

QString TWZCustomGrid::TitleCaption(int col) const {
    if (!model_) return {};
    return model_->headerData(ModelColumn(col), Qt::Horizontal, Qt::DisplayRole).toString();
}

// Qt calls this when its own layout changes. Overriding it keeps the frozen view and the corner
// cell in place without a separate signal.
void TWZCustomGrid::updateGeometries() {
    QTableView::updateGeometries();
    PlaceFrozenView();
}

void TWZCustomGrid::PlaceFrozenView() {
    // Layout calls can arrive while the constructor is still building the grid, before these two
    // exist.
    if (!frozen_ || !corner_) return;
    const QRect vg = viewport()->geometry();
    const QRect hg = horizontalHeader()->geometry();
    const int indicator = IndicatorOffset() ? indicatorWidth_ + VertLineWidth() : 0;
    const int frozenWidth = rowHeader_->ReservedWidth();
    const int top = titlesVisible_ ? hg.top() : vg.top();
    // The frozen view ends where the viewport begins, and the corner ends where the frozen view
    // begins. With the viewport at x = 112, 100 pixels of frozen columns and an indicator 12 wide
    // including its line, the frozen view starts at 12 and the corner at 0.
    const int left = vg.left() - frozenWidth;
    frozen_->setGeometry(left, top, frozenWidth, vg.bottom() - top + 1);
    frozen_->setVisible(frozenWidth > 0);
    // The frozen view must work out its scroll range for the new size before the value is copied
    // below, or the bar could cut the value short.
    frozen_->updateGeometries();
    // The views overlap the row header, a sibling widget, so they have to be on top of it to be
    // seen.
    frozen_->raise();
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    corner_->setGeometry(left - indicator, hg.top(), indicator, hg.height());
    corner_->setVisible(indicator > 0 && titlesVisible_);
    corner_->raise();
}

void TWZCustomGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    PlaceFrozenView();
}

void TWZCustomGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The open editor has to follow its cell when the contents move.
    TopLeftChanged();
}

// ---- painting --------------------------------------------------------------

void TWZCustomGrid::PaintCellAt(QPainter& p, const QRect& section, int col, int row) {
    // Paints one body cell for either view: first the line strips, then the background, then the
    // content through DrawCell, and the focus rectangle last so that the content cannot cover it.
    const bool fixed = col < FixedCols();
    const int lwV = VertLineWidth();
    const int lwH = HorzLineWidth();
    const QRect cell = section.adjusted(0, 0, -lwV, -lwH);
    const QColor area = fixed ? fixedColor_ : color_;
    const bool vOpt = fixed ? (options_ & goFixedVertLine) : (options_ & goVertLine);
    const bool hOpt = fixed ? (options_ & goFixedHorzLine) : (options_ & goHorzLine);
    // The strip is filled even when its option is off, with the cell's area colour, because the
    // section is wider than the cell and the gap would otherwise stay unpainted.
    if (lwV > 0) p.fillRect(QRect(cell.right() + 1, section.top(), lwV, section.height()), vOpt ? lineColor_ : area);
    if (lwH > 0) p.fillRect(QRect(section.left(), cell.bottom() + 1, section.width(), lwH), hOpt ? lineColor_ : area);
    if (cell.width() <= 0 || cell.height() <= 0) return;

    TPXGridDrawState state;
    if (fixed) state |= gdFixed;
    // A fixed cell is never focused, and the current cell counts as focused only while the grid or
    // its editor holds the focus.
    const bool focused = !fixed && col == current_.X && row == current_.Y && IsActiveControl();
    if (IsCellSelected(col, row)) state |= gdSelected;
    if (focused) state |= gdFocused;
    // The open editor covers its cell.
    if (focused && (options_ & goEditing) && editorMode_ && inplace_ && inplace_->isVisible() && inplaceCol_ == col &&
        inplaceRow_ == row)
        return;

    p.save();
    p.setFont(font());
    QColor pen = toQColor(colors::clWindowText);
    if (defaultDrawing_) {
        QColor brush = area;
        // The focused cell keeps the normal background inside a selection, so it stands out,
        // unless goDrawFocusSelected or goRowSelect asks for the selection colour there too.
        if ((state & gdSelected) && (!focused || (options_ & (goDrawFocusSelected | goRowSelect)))) {
            brush = toQColor(colors::clInfoBk);
            pen = toQColor(colors::clHighlightText);
        }
        p.fillRect(cell, brush);
    }
    p.setPen(pen);
    DrawCell(p, col, row, cell, state);
    p.restore();
    // No dotted rectangle where the editor is permanently open, nor in row selection, where
    // paintEvent draws one around the whole block.
    if (defaultDrawing_ && focused && !((options_ & goEditing) && (options_ & goAlwaysShowEditor)) &&
        !(options_ & goRowSelect)) {
        p.save();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 50-pixel
        // cell needs 49 here to stay inside its own area.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

// Paints a fixed cell that does not come through the delegate, such as the corner. The caller says
// which lines show, and the state passed on is gdFixed.
void TWZCustomGrid::PaintFixedCell(QPainter& p, const QRect& section, int col, int row, bool vertLine, bool horzLine) {
    const int lwV = VertLineWidth();
    const int lwH = HorzLineWidth();
    const QRect cell = section.adjusted(0, 0, -lwV, -lwH);
    if (lwV > 0) p.fillRect(QRect(cell.right() + 1, section.top(), lwV, section.height()), vertLine ? lineColor_ : fixedColor_);
    if (lwH > 0) p.fillRect(QRect(section.left(), cell.bottom() + 1, section.width(), lwH), horzLine ? lineColor_ : fixedColor_);
    if (cell.width() <= 0 || cell.height() <= 0) return;
    p.save();
    p.setFont(font());
    if (defaultDrawing_) p.fillRect(cell, fixedColor_);
    p.setPen(toQColor(colors::clWindowText));
    DrawCell(p, col, row, cell, gdFixed);
    p.restore();
}

void TWZCustomGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState) {
    // The base draws no text for titles or the indicator; a derived grid can do that in its
    // override.
    if (row < FixedRows() || col < IndicatorOffset()) return;
    const QModelIndex idx = ModelIndexOf(col, row);
    if (!idx.isValid()) return;
    const QVariant align = idx.data(Qt::TextAlignmentRole);
    Qt::Alignment h = Qt::AlignLeft;
    if (align.isValid()) h = Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask;
    // An alignment that names only a vertical part leaves no horizontal bits, and the text then
    // goes to the left.
    if (!h) h = Qt::AlignLeft;
    // The model's text in the window text colour, so it reads on the
    // selection colour as well.
    p.setPen(toQColor(colors::clWindowText));
    p.drawText(rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter | Qt::TextSingleLine),
               idx.data(Qt::DisplayRole).toString());
}

void TWZCustomGrid::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    // Whole-row selection shows one focus rectangle around the selected rows.
    if ((options_ & goRowSelect) && defaultDrawing_ && IsActiveControl() && current_.Y < RowCount() &&
        current_.Y >= FixedRows()) {
        const TGridRect s = Selection();
        QRect box;
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = std::max(s.Left, LeftCol()); c <= s.Right; ++c) {
                // unused
                const QModelIndex idx = ModelIndexOf(c, r);
                if (idx.isValid()) box |= visualRect(idx);
            }
        if (!box.isEmpty()) {
            QPainter p(viewport());
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(box.adjusted(0, 0, -1 - VertLineWidth(), -1 - HorzLineWidth()));
        }
    }
}

void TWZCustomGrid::InvalidateCell(int col, int row) {
    const QRect r = CellRect(col, row);
    if (r.isEmpty()) return;
    for (QWidget* w : {viewport(), frozen_->viewport(), static_cast<QWidget*>(rowHeader_->viewport()),
                       static_cast<QWidget*>(titleHeader_->viewport())}) {
        const QRect local(w->mapFrom(this, r.topLeft()), r.size());
        w->update(local.adjusted(0, 0, gridLineWidth_, gridLineWidth_));
    }
}

void TWZCustomGrid::InvalidateCol(int col) {
    for (int r = 0; r < RowCount(); ++r) InvalidateCell(col, r);
}

void TWZCustomGrid::InvalidateRow(int row) {
    for (int c = 0; c < ColCount(); ++c) InvalidateCell(c, row);
}

void TWZCustomGrid::InvalidateGrid() {
    update();
    viewport()->update();
    if (frozen_) {
        frozen_->viewport()->update();
        frozen_->horizontalHeader()->viewport()->update();
    }
    if (titleHeader_) titleHeader_->viewport()->update();
    if (rowHeader_) rowHeader_->viewport()->update();
    if (corner_) corner_->update();
}

// ---- geometry --------------------------------------------------------------

QRect TWZCustomGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
    int x = 0;
    int w = 0;
    QRect clipX;
    if (col < IndicatorOffset()) {
        x = rowHeader_->x();
        w = indicatorWidth_;
        clipX = rowHeader_->geometry();
    } else {
        const int mc = ModelColumn(col);
        if (!ColumnShowing(col)) return {};
        if (col < FixedCols()) {
            x = frozen_->x() + frozen_->horizontalHeader()->sectionViewportPosition(mc);
            clipX = frozen_->geometry();
        } else {
            x = viewport()->x() + horizontalHeader()->sectionViewportPosition(mc);
            clipX = viewport()->geometry();
        }
        w = colWidths_[mc];
    }
    int y = 0;
    int h = 0;
    QRect clipY;
    if (row < TitleOffset()) {
        y = horizontalHeader()->y();
        h = titleRowHeight_;
        clipY = horizontalHeader()->geometry();
    } else {
        y = viewport()->y() + verticalHeader()->sectionViewportPosition(ModelRow(row));
        h = RowHeights(row);
        clipY = viewport()->geometry();
    }
    const QRect clip(clipX.left(), clipY.top(), clipX.width(), clipY.height());
    return QRect(x, y, w, h).intersected(clip);
}

TGridCoord TWZCustomGrid::MouseCoord(int x, int y) const {
    int col = -1;
    int row = -1;
    const int indicator = IndicatorOffset() ? indicatorWidth_ + VertLineWidth() : 0;
    const QRect vg = viewport()->geometry();
    if (indicator > 0 && x >= rowHeader_->x() && x < rowHeader_->x() + indicator) {
        col = 0;
    } else if (frozen_->isVisible() && x >= frozen_->x() && x < frozen_->x() + frozen_->width()) {
        const int l = frozen_->horizontalHeader()->logicalIndexAt(x - frozen_->x());
        if (l >= 0) col = GridColOf(l);
    } else if (x >= vg.left() && x <= vg.right()) {
        const int l = horizontalHeader()->logicalIndexAt(x - vg.left());
        if (l >= 0) col = GridColOf(l);
    }
    const QRect hg = horizontalHeader()->geometry();
    if (titlesVisible_ && y >= hg.top() && y <= hg.bottom()) {
        row = 0;
    } else if (y >= vg.top() && y <= vg.bottom()) {
        const int l = verticalHeader()->logicalIndexAt(y - vg.top());
        if (l >= 0) row = GridRowOf(l);
    }
    if (col < 0 || row < 0) return {};
    return {col, row};
}

TGridCoord TWZCustomGrid::CellAtViewportPos(const QPoint& pos) const {
    const QPoint p = pos + viewport()->pos();
    return MouseCoord(p.x(), p.y());
}

int TWZCustomGrid::LeftCol() const {
    const int l = horizontalHeader()->logicalIndexAt(0);
    return l < 0 ? FirstScrollableCol() : GridColOf(l);
}

int TWZCustomGrid::TopRow() const {
    const int l = verticalHeader()->logicalIndexAt(0);
    return l < 0 ? FixedRows() : GridRowOf(l);
}

void TWZCustomGrid::SetTopRow(int row) {
    row = std::max(row, FixedRows());
    if (row == TopRow()) return;
    verticalScrollBar()->setValue(ModelRow(row));
}

void TWZCustomGrid::SetLeftCol(int col) {
    int value = 0;
    for (int c = FixedCols(); c < col && c < ColCount(); ++c)
        if (ColumnShowing(c)) ++value;
    horizontalScrollBar()->setValue(value);
}

int TWZCustomGrid::LastFullyVisibleCol() const {
    const int width = viewport()->width();
    const int left = LeftCol();
    int last = left;
    for (int c = left; c < ColCount(); ++c) {
        if (!ColumnShowing(c)) continue;
        const int mc = ModelColumn(c);
        if (horizontalHeader()->sectionViewportPosition(mc) + horizontalHeader()->sectionSize(mc) <= width)
            last = c;
        else
            break;
    }
    return last;
}

int TWZCustomGrid::LastFullyVisibleRow() const {
    const int height = viewport()->height();
    const int top = TopRow();
    int last = top;
    for (int r = top; r < RowCount(); ++r) {
        const int mr = ModelRow(r);
        if (verticalHeader()->sectionViewportPosition(mr) + verticalHeader()->sectionSize(mr) <= height)
            last = r;
        else
            break;
    }
    return last;
}

int TWZCustomGrid::VisibleColCount() const {
    int n = 0;
    const int width = viewport()->width();
    for (int c = LeftCol(); c < ColCount(); ++c) {
        if (!ColumnShowing(c)) continue;
        const int mc = ModelColumn(c);
        if (horizontalHeader()->sectionViewportPosition(mc) + horizontalHeader()->sectionSize(mc) > width) break;
        ++n;
    }
    return n;
}

int TWZCustomGrid::VisibleRowCount() const {
    if (RowCount() <= FixedRows()) return 0;
    int n = 0;
    const int height = viewport()->height();
    for (int r = TopRow(); r < RowCount(); ++r) {
        const int mr = ModelRow(r);
        if (verticalHeader()->sectionViewportPosition(mr) + verticalHeader()->sectionSize(mr) > height) break;
        ++n;
    }
    return n;
}

int TWZCustomGrid::NextShowingCol(int from, int step) const {
    for (int c = from + step; c >= FixedCols() && c < ColCount(); c += step)
        if (ColumnShowing(c)) return c;
    return from;
}

int TWZCustomGrid::FirstScrollableCol() const {
    for (int c = FixedCols(); c < ColCount(); ++c)
        if (ColumnShowing(c)) return c;
    return FixedCols();
}

TGridRect TWZCustomGrid::Selection() const {
    TGridRect r;
    if (options_ & goRowSelect) {
        r.Left = FixedCols();
        r.Right = ColCount() - 1;
    } else {
        r.Left = std::min(anchor_.X, current_.X);
        r.Right = std::max(anchor_.X, current_.X);
    }
    r.Top = std::min(anchor_.Y, current_.Y);
    r.Bottom = std::max(anchor_.Y, current_.Y);
    return r;
}

bool TWZCustomGrid::IsCellSelected(int col, int row) const {
    if (col < FixedCols() || row < FixedRows()) return false;
    return Selection().Contains(col, row);
}

// ---- the current cell ------------------------------------------------------

bool TWZCustomGrid::RangeSelectOn() const { return (options_ & goRangeSelect) && !(options_ & goEditing); }

void TWZCustomGrid::ClampCurrent() {
    auto clampCoord = [this](TGridCoord& c) {
        c.X = std::clamp(c.X, FixedCols(), std::max(FixedCols(), ColCount() - 1));
        if (c.X < ColCount() && !ColumnShowing(c.X)) {
            int n = NextShowingCol(c.X, 1);
            if (n == c.X) n = NextShowingCol(c.X, -1);
            c.X = n;
        }
        c.Y = std::clamp(c.Y, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    };
    clampCoord(current_);
    clampCoord(anchor_);
}

void TWZCustomGrid::SetCol(int col) {
    if (col != current_.X) FocusCell(col, current_.Y, true);
}

void TWZCustomGrid::SetRow(int row) {
    if (row != current_.Y) FocusCell(current_.X, row, true);
}

void TWZCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) OutOfRange();
    if (!SelectCell(col, row)) return;
    current_ = {col, row};
    if (!(options_ & goAlwaysShowEditor)) HideEditor();
    if (moveAnchor || !RangeSelectOn()) anchor_ = current_;
    if (show) ScrollCellIntoView(col, row);
    InvalidateGrid();
}

void TWZCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    MoveColRow(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

void TWZCustomGrid::MoveAnchor(const TGridCoord& cell) {
    if (!RangeSelectOn()) {
        MoveColRow(cell.X, cell.Y, true, true);
        return;
    }
    anchor_ = cell;
    ScrollCellIntoView(cell.X, cell.Y);
    InvalidateGrid();
}

void TWZCustomGrid::ScrollCellIntoView(int col, int row) {
    if (row >= FixedRows() && row < RowCount()) {
        if (row < TopRow()) {
            SetTopRow(row);
        } else {
            for (int guard = RowCount(); row > LastFullyVisibleRow() && TopRow() < row && guard > 0; --guard) {
                const int before = TopRow();
                SetTopRow(before + 1);
                if (TopRow() == before) break;
            }
        }
    }
    if (col >= FixedCols() && col < ColCount() && ColumnShowing(col)) {
        if (col < LeftCol()) {
            SetLeftCol(col);
        } else {
            for (int guard = ColCount(); col > LastFullyVisibleCol() && LeftCol() < col && guard > 0; --guard) {
                const int before = LeftCol();
                SetLeftCol(NextShowingCol(before, 1));
                if (LeftCol() == before) break;
            }
        }
    }
}

bool TWZCustomGrid::SelectCell(int, int) { return true; }

void TWZCustomGrid::Click() {
    if (OnClick) OnClick();
}

void TWZCustomGrid::DblClick() {
    if (OnDblClick) OnDblClick();
}

// ---- editing ---------------------------------------------------------------

bool TWZCustomGrid::IsActiveControl() const {
    const QWidget* fw = window()->focusWidget();
    return fw && (fw == this || (inplace_ && fw == inplace_));
}

bool TWZCustomGrid::CanEditShow() const {
    return (options_ & goEditing) && !(options_ & goRowSelect) && editorMode_ && model_ &&
           current_.X >= FixedCols() && ModelIndexOf(current_.X, current_.Y).isValid() &&
           ((options_ & goAlwaysShowEditor) || IsActiveControl());
}

TWZInplaceEdit* TWZCustomGrid::CreateEditor() { return new TWZInplaceEdit(this); }

bool TWZCustomGrid::CanEditAcceptKey(QChar) const { return true; }

bool TWZCustomGrid::CanGridAcceptKey(int, Qt::KeyboardModifiers) const { return true; }

QString TWZCustomGrid::GetEditText(int col, int row) const {
    const QModelIndex idx = ModelIndexOf(col, row);
    return idx.isValid() ? idx.data(Qt::EditRole).toString() : QString();
}

void TWZCustomGrid::SetEditText(int col, int row, const QString& value) {
    const QModelIndex idx = ModelIndexOf(col, row);
    if (!idx.isValid() || !(idx.flags() & Qt::ItemIsEditable)) return;
    if (idx.data(Qt::EditRole).toString() == value) return;
    model_->setData(idx, value, Qt::EditRole);
}

QString TWZCustomGrid::GetEditMask(int, int) const { return {}; }

int TWZCustomGrid::GetEditLimit() const {
    // A cell the model will not take a value for is read-only in the editor.
    const QModelIndex idx = ModelIndexOf(current_.X, current_.Y);
    return idx.isValid() && !(idx.flags() & Qt::ItemIsEditable) ? -1 : 0;
}

QRect TWZCustomGrid::EditorRect() const {
    const QRect r = CellRect(current_.X, current_.Y);
    if (r.isEmpty()) return {};
    return r.translated(-viewport()->pos());
}

void TWZCustomGrid::LoadEditor() {
    inplaceCol_ = current_.X;
    inplaceRow_ = current_.Y;
    inplace_->UpdateContents();
    canEditModify_ = inplace_->EditLimit() != -1;
    inplace_->setReadOnly(!CanEditModify());
    inplace_->selectAll();
}

void TWZCustomGrid::UpdateEdit() {
    if (!CanEditShow()) return;
    if (!inplace_) {
        inplace_ = CreateEditor();
        LoadEditor();
    } else if (current_.X != inplaceCol_ || current_.Y != inplaceRow_) {
        HideEdit();
        LoadEditor();
    }
    if (CanEditShow()) inplace_->Move(EditorRect());
}

void TWZCustomGrid::HideEdit() {
    if (!inplace_) return;
    // The editor forgets its cell and hides even when writing back fails.
    struct Done {
        TWZCustomGrid* g;
        ~Done() {
            g->inplaceCol_ = -1;
            g->inplaceRow_ = -1;
            g->inplace_->Hide();
        }
    } done{this};
    if (inplaceCol_ != -1 && inplaceRow_ != -1) SetEditText(inplaceCol_, inplaceRow_, inplace_->text());
}

void TWZCustomGrid::ForgetEditorCell() {
    if (!inplace_) return;
    inplaceCol_ = -1;
    inplaceRow_ = -1;
    inplace_->Hide();
}

void TWZCustomGrid::SetEditorMode(bool on) {
    if (on) {
        ShowEditor();
        if (inplace_ && inplace_->isVisible()) inplace_->Deselect();
    } else {
        HideEditor();
    }
}

void TWZCustomGrid::ShowEditor() {
    editorMode_ = true;
    UpdateEdit();
}

void TWZCustomGrid::HideEditor() {
    editorMode_ = false;
    HideEdit();
}

void TWZCustomGrid::ShowEditorChar(QChar ch) {
    ShowEditor();
    if (!inplace_ || !inplace_->isVisible()) return;
    QKeyEvent ev(QEvent::KeyPress, ch == QLatin1Char('\b') ? int(Qt::Key_Backspace) : 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(inplace_, &ev);
}

void TWZCustomGrid::InvalidateEditor() {
    inplaceCol_ = -1;
    inplaceRow_ = -1;
    UpdateEdit();
}

void TWZCustomGrid::TopLeftChanged() {
    if (editorMode_ && inplace_ && inplaceCol_ != -1) inplace_->UpdateLoc(EditorRect());
}

void TWZCustomGrid::ColWidthsChanged() {
    updateGeometries();
    if (editorMode_) UpdateEdit();
}

void TWZCustomGrid::RowHeightsChanged() {
    updateGeometries();
    if (editorMode_) UpdateEdit();
}

// ---- moving columns and rows -----------------------------------------------

void TWZCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex < IndicatorOffset() || toIndex < IndicatorOffset() || fromIndex >= ColCount() || toIndex >= ColCount())
        OutOfRange();
    if (fromIndex == toIndex) return;
    const int mf = ModelColumn(fromIndex);
    const int mt = ModelColumn(toIndex);
    QList<bool> hidden;
    for (int c = 0; c < colWidths_.size(); ++c) hidden.append(hiddenColumns_.contains(c));
    colWidths_.move(mf, mt);
    tabStops_.move(mf, mt);
    hidden.move(mf, mt);
    hiddenColumns_.clear();
    for (int c = 0; c < hidden.size(); ++c)
        if (hidden[c]) hiddenColumns_.insert(c);
    auto adjust = [&](int& x) {
        if (x == fromIndex)
            x = toIndex;
        else if (fromIndex < toIndex && x > fromIndex && x <= toIndex)
            --x;
        else if (fromIndex > toIndex && x >= toIndex && x < fromIndex)
            ++x;
    };
    adjust(current_.X);
    adjust(anchor_.X);
    ColumnMoved(fromIndex, toIndex);
    RelayOut();
}

void TWZCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex < TitleOffset() || toIndex < TitleOffset() || fromIndex >= RowCount() || toIndex >= RowCount())
        OutOfRange();
    if (fromIndex == toIndex) return;
    const int mf = ModelRow(fromIndex);
    const int mt = ModelRow(toIndex);
    auto adjustModel = [&](int x) {
        if (x == mf) return mt;
        if (mf < mt && x > mf && x <= mt) return x - 1;
        if (mf > mt && x >= mt && x < mf) return x + 1;
        return x;
    };
    QHash<int, int> heights;
    for (auto it = rowHeights_.begin(); it != rowHeights_.end(); ++it) heights.insert(adjustModel(it.key()), it.value());
    rowHeights_ = heights;
    current_.Y = GridRowOf(adjustModel(ModelRow(current_.Y)));
    anchor_.Y = GridRowOf(adjustModel(ModelRow(anchor_.Y)));
    RowMoved(fromIndex, toIndex);
    ApplyRowLayout();
    InvalidateGrid();
}

void TWZCustomGrid::OnHeaderSectionMoved(int, int oldVisual, int newVisual) {
    if (guard_) return;
    {
        // Columns keep their model order; the grid moves what it owns itself.
        Guard g(guard_);
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    const int from = GridColOf(oldVisual);
    const int to = GridColOf(newVisual);
    if (from != to && to >= FixedCols() && EndColumnDrag(from, to)) MoveColumn(from, to);
}

void TWZCustomGrid::OnRowSectionMoved(int, int oldVisual, int newVisual) {
    if (guard_) return;
    {
        Guard g(guard_);
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    const int from = GridRowOf(oldVisual);
    const int to = GridRowOf(newVisual);
    if (from != to && EndRowDrag(from, to)) MoveRow(from, to);
}

void TWZCustomGrid::OnHeaderSectionResized(int logical, int, int newSize) {
    if (guard_ || logical < 0 || logical >= colWidths_.size()) return;
    colWidths_[logical] = std::max(0, newSize - VertLineWidth());
    {
        Guard g(guard_);
        frozen_->horizontalHeader()->resizeSection(logical, newSize);
    }
    RebuildTitlesQuietly();
    ColWidthsChanged();
}

void TWZCustomGrid::OnRowSectionResized(int logical, int, int newSize) {
    if (guard_) return;
    rowHeights_.insert(logical, std::max(0, newSize - HorzLineWidth()));
    {
        Guard g(guard_);
        frozen_->verticalHeader()->resizeSection(logical, newSize);
    }
    RowHeightsChanged();
}

// ---- keys ------------------------------------------------------------------

void TWZCustomGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key == 0 || !CanGridAcceptKey(key, shift)) return;
    const bool ctrl = shift & Qt::ControlModifier;
    const bool rowSelect = options_ & goRowSelect;
    TGridCoord nc = current_;
    int newTop = TopRow();
    int newLeft = LeftCol();
    const int pageWidth = std::max(1, LastFullyVisibleCol() - LeftCol());
    const int pageHeight = std::max(1, LastFullyVisibleRow() - TopRow());
    int lastCol = ColCount() - 1;
    while (lastCol > FixedCols() && !ColumnShowing(lastCol)) --lastCol;

    switch (key) {
    case Qt::Key_Up:
        if (ctrl) --newTop; else --nc.Y;
        break;
    case Qt::Key_Down:
        if (ctrl) ++newTop; else ++nc.Y;
        break;
    case Qt::Key_Left:
        if (rowSelect) {
            if (!ctrl) --nc.Y;
        } else if (ctrl) {
            nc.X -= pageWidth;
            newLeft -= pageWidth;
        } else {
            nc.X = NextShowingCol(nc.X, -1);
        }
        break;
    case Qt::Key_Right:
        if (rowSelect) {
            if (!ctrl) ++nc.Y;
        } else if (ctrl) {
            nc.X += pageWidth;
            newLeft += pageWidth;
        } else {
            nc.X = NextShowingCol(nc.X, 1);
        }
        break;
    case Qt::Key_PageUp:
        if (ctrl) {
            nc.Y = TopRow();
        } else {
            nc.Y -= pageHeight;
            newTop -= pageHeight;
        }
        break;
    case Qt::Key_PageDown:
        if (ctrl) {
            nc.Y = LastFullyVisibleRow();
        } else {
            nc.Y += pageHeight;
            newTop += pageHeight;
        }
        break;
    case Qt::Key_Home:
        if (ctrl) {
            nc = {FirstScrollableCol(), FixedRows()};
        } else if (rowSelect) {
            nc.Y = FixedRows();
        } else {
            nc.X = FirstScrollableCol();
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            nc = {lastCol, RowCount() - 1};
        } else if (rowSelect) {
            nc.Y = RowCount() - 1;
        } else {
            nc.X = lastCol;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(shift & Qt::AltModifier) && !ctrl && ColCount() > FixedCols() && RowCount() > FixedRows()) {
            const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
            const int start = nc.X;
            do {
                if (back) {
                    if (--nc.X < FixedCols()) {
                        nc.X = ColCount() - 1;
                        if (--nc.Y < FixedRows()) nc.Y = RowCount() - 1;
                    }
                } else if (++nc.X >= ColCount()) {
                    nc.X = FixedCols();
                    if (++nc.Y >= RowCount()) nc.Y = FixedRows();
                }
            } while (!(TabStops(nc.X) && ColumnShowing(nc.X)) && nc.X != start);
        }
        break;
    case Qt::Key_F2:
        if (!ctrl) SetEditorMode(true);
        return;
    default:
        return;
    }

    // Keep the view and the current cell inside the grid.
    newTop = std::clamp(newTop, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (newTop != TopRow()) SetTopRow(newTop);
    newLeft = std::clamp(newLeft, FirstScrollableCol(), std::max(FirstScrollableCol(), lastCol));
    if (newLeft != LeftCol() && ColumnShowing(newLeft)) SetLeftCol(newLeft);
    nc.X = std::clamp(nc.X, FixedCols(), std::max(FixedCols(), lastCol));
    if (!ColumnShowing(nc.X)) nc.X = current_.X;
    nc.Y = std::clamp(nc.Y, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (nc != current_ && nc.X < ColCount() && nc.Y < RowCount()) FocusCell(nc.X, nc.Y, !(shift & Qt::ShiftModifier));
}

void TWZCustomGrid::KeyPress(QChar& key) {
    if (key == QLatin1Char('+')) {
        key = QChar();
        return;
    }
    if (OnKeyPress) OnKeyPress(key);
    if (!(options_ & goAlwaysShowEditor) && key == QLatin1Char('\r')) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        key = QChar();
    }
}

void TWZCustomGrid::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    KeyDown(key, e->modifiers());
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & Qt::ControlModifier)) {
        QChar ch = text.at(0);
        const ushort c = ch.unicode();
        // Typed characters open the editor and go on to it; "+" and the
        // control characters take the grid's own path.
        if ((options_ & goEditing) && (c == '\b' || (c >= 32 && c != 127 && ch != QLatin1Char('+'))))
            ShowEditorChar(ch);
        else
            KeyPress(ch);
    }
    e->accept();
}

void TWZCustomGrid::inputMethodEvent(QInputMethodEvent* e) {
    if ((options_ & goEditing) && !e->commitString().isEmpty()) {
        ShowEditor();
        if (inplace_ && inplace_->isVisible()) {
            QCoreApplication::sendEvent(inplace_, e);
            return;
        }
    }
    e->ignore();
}

bool TWZCustomGrid::focusNextPrevChild(bool next) {
    if ((options_ & goTabs) && !(options_ & goRowSelect)) {
        int key = next ? Qt::Key_Tab : Qt::Key_Backtab;
        KeyDown(key, next ? Qt::NoModifier : Qt::ShiftModifier);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

// ---- mouse -----------------------------------------------------------------

void TWZCustomGrid::FixedAreaMouse(const QPoint& gridPos, QMouseEvent* e, bool press) {
    const TGridCoord cell = MouseCoord(gridPos.x(), gridPos.y());
    if (press)
        FixedCellPressed(cell.X, cell.Y, e);
    else
        FixedCellReleased(cell.X, cell.Y, e);
}

void TWZCustomGrid::FixedCellPressed(int, int, QMouseEvent*) {
    if (inplace_ && inplace_->isVisible()) HideEdit();
    setFocus(Qt::MouseFocusReason);
}

void TWZCustomGrid::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    lastMousePos_ = pos;
    if (inplace_ && inplace_->isVisible()) HideEdit();
    setFocus(Qt::MouseFocusReason);
    if (!IsActiveControl() || e->button() != Qt::LeftButton) return;
    lastLeftPress_ = e->timestamp();
    const TGridCoord cell = CellAtViewportPos(pos);
    if (cell.X < FixedCols() || cell.Y < FixedRows()) return;
    if (options_ & goEditing) {
        if (cell == current_) {
            ShowEditor();
        } else {
            MoveColRow(cell.X, cell.Y, true, true);
            UpdateEdit();
        }
        Click();
    } else {
        gridState_ = TGridState::gsSelecting;
        selectTimer_.start(60, this);
        if (e->modifiers() & Qt::ShiftModifier)
            MoveAnchor(cell);
        else
            MoveColRow(cell.X, cell.Y, true, true);
    }
}

void TWZCustomGrid::mouseMoveEvent(QMouseEvent* e) {
    lastMousePos_ = e->position().toPoint();
    if (gridState_ != TGridState::gsSelecting) return;
    const TGridCoord cell = CellAtViewportPos(lastMousePos_);
    if (cell.X >= FixedCols() && cell.Y >= FixedRows() && cell != (RangeSelectOn() ? anchor_ : current_))
        MoveAnchor(cell);
}

void TWZCustomGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (gridState_ == TGridState::gsSelecting) {
        mouseMoveEvent(e);
        selectTimer_.stop();
        gridState_ = TGridState::gsNormal;
        UpdateEdit();
        Click();
    }
    gridState_ = TGridState::gsNormal;
}

void TWZCustomGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) DblClick();
}

void TWZCustomGrid::timerEvent(QTimerEvent* e) {
    if (e->timerId() != selectTimer_.timerId()) {
        QTableView::timerEvent(e);
        return;
    }
    if (gridState_ != TGridState::gsSelecting) {
        selectTimer_.stop();
        return;
    }
    const QRect area = viewport()->rect();
    int direction = 0;
    if (lastMousePos_.x() < area.left()) direction |= 1;
    if (lastMousePos_.x() > area.right()) direction |= 2;
    if (lastMousePos_.y() < area.top()) direction |= 4;
    if (lastMousePos_.y() > area.bottom()) direction |= 8;
    if (direction) TimedScroll(direction);
}

void TWZCustomGrid::TimedScroll(int direction) {
    const bool range = RangeSelectOn();
    TGridCoord nc = range ? anchor_ : current_;
    if (direction & 1) nc.X = NextShowingCol(nc.X, -1);
    if (direction & 2) nc.X = NextShowingCol(nc.X, 1);
    if (direction & 4) nc.Y = std::max(FixedRows(), nc.Y - 1);
    if (direction & 8) nc.Y = std::min(RowCount() - 1, nc.Y + 1);
    if (nc == (range ? anchor_ : current_) || nc.Y < FixedRows()) return;
    MoveAnchor(nc);
}

void TWZCustomGrid::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy < 0 && current_.Y < RowCount() - 1)
        SetRow(current_.Y + 1);
    else if (dy > 0 && current_.Y > FixedRows())
        SetRow(current_.Y - 1);
    e->accept();
}

// ---- focus -----------------------------------------------------------------

void TWZCustomGrid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    InvalidateGrid();
}

void TWZCustomGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    InvalidateGrid();
}

void TWZCustomGrid::OnFocusChanged(QWidget* old, QWidget* now) {
    if (!now) return;
    const bool oldIn = old && (old == this || (inplace_ && old == inplace_));
    const bool nowIn = now == this || (inplace_ && now == inplace_);
    if (old == this && now != inplace_) KillFocus(now);
    if (oldIn && !nowIn) DoExit();
    if (now == this && !(inplace_ && old == inplace_)) DoEnter();
}

void TWZCustomGrid::KillFocus(QWidget*) {
    HideEdit();
    InvalidateGrid();
}

void TWZCustomGrid::DoExit() {
    if (!(options_ & goAlwaysShowEditor)) HideEditor();
    InvalidateGrid();
}

void TWZCustomGrid::DoEnter() {
    InvalidateGrid();
    UpdateEdit();
}

}  // namespace qv
