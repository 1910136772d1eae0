#pragma once

// TWZCustomGrid: the base of the in-house grids, on QTableView over any item
// model. What it adds to the framework's table:
//  - flat fixed cells in FixedColor, every grid line in LineColor, selected
//    cells on clInfoBk, rows 30 pixels high by default;
//  - a fixed column band on the left: an optional indicator column and the
//    first frozen model columns, which stay in place while the rest scrolls;
//  - a title row painted from the title tree (captions split at "_");
//  - its own floating cell editor (TWZInplaceEdit) with the open, write-back
//    and reload cycle descendants hook into;
//  - the keyboard and mouse rules of the in-house grids ("+" never reaches a
//    cell, Enter opens and closes the editor, the wheel moves the current row).
//
// Coordinates. Cells are addressed as a cell grid: column 0 is the indicator
// column when it shows, row 0 is the title row when it shows, so the model
// cell (r, c) is grid cell (c + IndicatorOffset(), r + TitleOffset()).
// FixedCols() counts the indicator and the frozen columns, FixedRows() the
// title row. The current cell (Col, Row) always lies in the data area.
//
// Descendants. Override DrawCell to paint cells, the editing hooks
// (GetEditText, SetEditText, GetEditMask, GetEditLimit, CanEditAcceptKey,
// CanEditModify) to bind the editor to data, SelectCell to veto moves,
// KeyDown / KeyPress for keys, TitleCaption for the title texts. The default
// hooks read and write the model's display and edit roles, so the base is
// usable on any model as it stands.
//
// Use the grid's own calls for widths, heights, hidden and frozen columns
// (SetColWidths, SetRowHeights, SetColumnShowing, SetFixedCols) instead of
// the table's setColumnWidth / setColumnHidden, and SetIndicatorWidth(0) /
// SetTitlesVisible(false) instead of hiding the table's headers: the grid
// keeps the fixed band, the title tree and the editor in step with them.
//
// A data-bound grid on this base typically: shows an indicator column
// (SetIndicatorWidth) and paints it in DrawCell for column 0; gives each
// TWZColumn's Title()->Caption() through TitleCaption and its Width() through
// SetColWidths (hidden columns through SetColumnShowing); keeps its frozen
// columns with SetFixedCols(IndicatorOffset() + frozen); turns DefaultDrawing
// off to paint whole cells itself; reads and writes field texts in
// GetEditText / SetEditText; and takes its keys in KeyDown, its mouse presses
// on titles and indicator cells in FixedCellPressed / FixedCellReleased.
// goReceiptMode gives the title row its flat receipt look. The cell editor is
// replaced through CreateEditor with a TWZInplaceEdit subclass.
//
// Cancelling an edit is the descendant's choice: Esc in the editor reaches
// KeyDown, where InvalidateEditor() (drop what was typed and reload) followed
// by HideEditor() closes the editor without changing the data. Closing the
// editor any other way (Enter, moving to another cell, a click, the focus
// leaving the grid) writes its text back through SetEditText.

#include <QBasicTimer>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <functional>

#include "components/grid/grid_types.h"
#include "components/grid/head_tree.h"

namespace qv {

class TWZInplaceEdit;
class TWZGridHeader;
class TWZTitleHeader;
class TWZGridDelegate;
class TWZFrozenView;
class TWZCornerCell;

enum class TBorderStyle { bsNone, bsSingle };

class TWZCustomGrid : public QTableView {
    Q_OBJECT

public:
    explicit TWZCustomGrid(QWidget* parent = nullptr);
    ~TWZCustomGrid() override;

    void setModel(QAbstractItemModel* model) override;

    // ---- look --------------------------------------------------------------
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QColor FixedColor() const { return fixedColor_; }
    // Repaints only when the colour changes.
    void SetFixedColor(const QColor& c);
    QColor LineColor() const { return lineColor_; }
    // Always repaints, also with the current colour.
    void SetLineColor(const QColor& c);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int w);
    TPXGridOptions Options() const { return options_; }
    void SetOptions(TPXGridOptions o);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    // When on (the default) the grid fills each cell before DrawCell.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);
    QFont TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& f);

    // ---- structure ---------------------------------------------------------
    int ColCount() const;
    int RowCount() const;
    int FixedCols() const { return IndicatorOffset() + frozenCols_; }
    // Counts the indicator column and the frozen columns after it. Raises
    // "Grid index out of range" for a negative count and "Fixed column count
    // must be less than column count" when no column would be left to scroll.
    void SetFixedCols(int n);
    int FixedRows() const { return TitleOffset(); }
    // Width of the indicator column (its cells, without the line); 0 for none.
    int IndicatorWidth() const { return indicatorWidth_; }
    void SetIndicatorWidth(int w);
    int IndicatorOffset() const { return indicatorWidth_ > 0 ? 1 : 0; }
    bool TitlesVisible() const { return titlesVisible_; }
    void SetTitlesVisible(bool on);
    int TitleOffset() const { return titlesVisible_ ? 1 : 0; }
    // Grid cell of a model index and back; -1 for none.
    int GridColOf(int modelColumn) const { return modelColumn + IndicatorOffset(); }
    int GridRowOf(int modelRow) const { return modelRow + TitleOffset(); }
    int ModelColumn(int col) const { return col - IndicatorOffset(); }
    int ModelRow(int row) const { return row - TitleOffset(); }
    QModelIndex ModelIndexOf(int col, int row) const;

    int DefaultColWidth() const { return defaultColWidth_; }
    // Drops every individual width.
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Drops every individual height.
    void SetDefaultRowHeight(int h);
    // Width of a column's cells, without the grid line. The indicator column
    // reads IndicatorWidth.
    int ColWidths(int col) const;
    void SetColWidths(int col, int w);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int h);
    bool TabStops(int col) const;
    void SetTabStops(int col, bool stop);
    // A column that does not show takes no room and gets no leaf in the titles.
    bool ColumnShowing(int col) const;
    void SetColumnShowing(int col, bool showing);

    // ---- geometry ----------------------------------------------------------
    // The visible part of a cell in the grid's own coordinates; empty when the
    // cell does not show.
    QRect CellRect(int col, int row) const;
    // The cell under a point of the grid; -1, -1 outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    int LeftCol() const;
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleColCount() const;
    int VisibleRowCount() const;
    TGridRect Selection() const;
    TGridState GridState() const { return gridState_; }

    // ---- the current cell --------------------------------------------------
    int Col() const { return current_.X; }
    void SetCol(int col);
    int Row() const { return current_.Y; }
    void SetRow(int row);
    // Moves the current cell after asking SelectCell; raises "Grid index out
    // of range" for a cell outside the grid.
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    // MoveColRow showing the cell, then reloads the editor and raises OnClick.
    void FocusCell(int col, int row, bool moveAnchor);

    // ---- the editor --------------------------------------------------------
    bool EditorMode() const { return editorMode_; }
    // True opens the editor with the caret after the text; false closes it.
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    void ShowEditorChar(QChar ch);
    // Forgets the cell the editor holds and reloads it: whatever was typed is
    // dropped without being written back.
    void InvalidateEditor();
    TWZInplaceEdit* InplaceEditor() const { return inplace_; }
    int InplaceCol() const { return inplaceCol_; }
    int InplaceRow() const { return inplaceRow_; }

    // ---- repainting --------------------------------------------------------
    void InvalidateCell(int col, int row);
    void InvalidateCol(int col);
    void InvalidateRow(int row);
    void InvalidateGrid();

    // ---- titles ------------------------------------------------------------
    const TWZTitleTree& TitleTree() const { return titleTree_; }
    // Height of the title row (without its grid line).
    int TitleRowHeight() const { return titleRowHeight_; }
    // Rebuilds the title tree from the captions; raises EGridError when a run
    // of equal first segments spans different groups (the tree then stays as
    // far as it was built).
    void RebuildTitles();

    // ---- events (handlers may change or clear the key) ---------------------
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    // Line widths that cells leave for the grid lines: the line width when
    // either option of that direction is set, else 0.
    int VertLineWidth() const;
    int HorzLineWidth() const;

protected:
    friend class TWZInplaceEdit;
    friend class TWZGridHeader;
    friend class TWZTitleHeader;
    friend class TWZGridDelegate;
    friend class TWZFrozenView;
    friend class TWZCornerCell;

    // Paints one cell (grid coordinates) inside `rect`, which leaves out the
    // grid lines. With DefaultDrawing the cell is already filled and the
    // painter holds the font and the text colour. The base writes the model's
    // display text in its alignment, 2 pixels in and vertically centred; the
    // indicator and corner cells stay empty.
    virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState state);
    // The title text of a grid column; the base takes the model's header.
    virtual QString TitleCaption(int col) const;
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditShow() const;
    virtual TWZInplaceEdit* CreateEditor();
    virtual bool CanEditAcceptKey(QChar key) const;
    virtual bool CanGridAcceptKey(int key, Qt::KeyboardModifiers shift) const;
    virtual bool CanEditModify() const { return canEditModify_; }
    // The base reads and writes the model's edit role.
    virtual QString GetEditText(int col, int row) const;
    virtual void SetEditText(int col, int row, const QString& value);
    // A QLineEdit input mask; empty for none.
    virtual QString GetEditMask(int col, int row) const;
    // Longest text the editor takes: 0 for no limit, -1 for a read-only cell.
    virtual int GetEditLimit() const;
    virtual void ColumnMoved(int fromIndex, int toIndex) {}
    virtual void RowMoved(int fromIndex, int toIndex) {}
    virtual bool BeginColumnDrag(int col) { return true; }
    virtual bool EndColumnDrag(int fromIndex, int toIndex) { return true; }
    virtual bool BeginRowDrag(int row) { return true; }
    virtual bool EndRowDrag(int fromIndex, int toIndex) { return true; }
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // Moves the selection's anchor one cell; `direction` combines 1 left,
    // 2 right, 4 up, 8 down.
    virtual void TimedScroll(int direction);
    // The key table of the grid; OnKeyDown runs first.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    // "+" is dropped before OnKeyPress; Enter opens or closes the editor.
    virtual void KeyPress(QChar& key);
    // The focus went from the grid to a widget other than its editor.
    virtual void KillFocus(QWidget* newFocus);
    // The focus left the grid and its editor.
    virtual void DoExit();
    // The focus came to the grid from outside it.
    virtual void DoEnter();

    // A mouse button went down or up on a fixed cell: a title cell (row 0),
    // an indicator cell (column 0), the corner or a frozen cell. The base
    // closes the editor, writing it back, and takes the focus on a press;
    // sizing and moving by the title and indicator cells follow as usual.
    virtual void FixedCellPressed(int col, int row, QMouseEvent* e);
    virtual void FixedCellReleased(int col, int row, QMouseEvent* e) {}
    // Raise OnClick and OnDblClick.
    virtual void Click();
    virtual void DblClick();

    // Moves a column or row with its extent and Tab stop, keeping the current
    // cell and the anchor on it, then calls ColumnMoved / RowMoved.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    // The editor is loaded with the current cell and placed on it.
    void UpdateEdit();
    // Writes the editor's text back and hides it.
    void HideEdit();
    // Whether the grid or its editor is the focused control of its window.
    bool IsActiveControl() const;
    bool IsCellSelected(int col, int row) const;

    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // Paints a data or frozen cell with its lines; `section` includes them.
    void PaintCellAt(QPainter& p, const QRect& section, int col, int row);
    void PaintFixedCell(QPainter& p, const QRect& section, int col, int row, bool vertLine, bool horzLine);
    void ApplyColumnLayout();
    void ApplyRowLayout();
    void SyncCounts();
    void RelayOut();
    void RebuildTitlesQuietly();
    void PlaceFrozenView();
    void ClampCurrent();
    void ScrollCellIntoView(int col, int row);
    void SetLeftCol(int col);
    int LastFullyVisibleCol() const;
    int LastFullyVisibleRow() const;
    int NextShowingCol(int from, int step) const;
    int FirstScrollableCol() const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    void MoveAnchor(const TGridCoord& cell);
    void LoadEditor();
    QRect EditorRect() const;
    bool RangeSelectOn() const;
    // Routes a press or release in a fixed part (point in grid coordinates).
    void FixedAreaMouse(const QPoint& gridPos, QMouseEvent* e, bool press);
    void ForgetEditorCell();
    void OnHeaderSectionResized(int logical, int oldSize, int newSize);
    void OnHeaderSectionMoved(int logical, int oldVisual, int newVisual);
    void OnRowSectionResized(int logical, int oldSize, int newSize);
    void OnRowSectionMoved(int logical, int oldVisual, int newVisual);
    void UpdateSelectionRepaint(const TGridRect& before);
    int SectionWidthOf(int col) const;
    TGridCoord CellAtViewportPos(const QPoint& pos) const;

    QColor color_;
    QColor fixedColor_;
    QColor lineColor_;
    int gridLineWidth_ = 1;
    TPXGridOptions options_ = defaultGridOptions();
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    bool defaultDrawing_ = true;
    QFont titleFont_;

    int frozenCols_ = 0;
    int indicatorWidth_ = 0;
    bool titlesVisible_ = true;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 30;
    QList<int> colWidths_;      // per model column
    QList<bool> tabStops_;      // per model column
    QSet<int> hiddenColumns_;   // model columns that do not show
    QHash<int, int> rowHeights_;  // model rows with their own height

    TGridCoord current_;
    TGridCoord anchor_;
    TGridState gridState_ = TGridState::gsNormal;
    QBasicTimer selectTimer_;
    QPoint lastMousePos_;
    quint64 lastLeftPress_ = 0;  // time of the last left press on the cells

    bool editorMode_ = false;
    bool canEditModify_ = true;
    TWZInplaceEdit* inplace_ = nullptr;
    int inplaceCol_ = -1;
    int inplaceRow_ = -1;

    TWZTitleTree titleTree_;
    int titleRowHeight_ = 0;

    TWZGridDelegate* delegate_ = nullptr;
    TWZTitleHeader* titleHeader_ = nullptr;
    TWZGridHeader* rowHeader_ = nullptr;
    TWZFrozenView* frozen_ = nullptr;
    TWZCornerCell* corner_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    int guard_ = 0;  // header changes made by the grid itself
    QString lastTitleError_;
};

}  // namespace qv
