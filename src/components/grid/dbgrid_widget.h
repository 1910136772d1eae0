#pragma once

// TWZDBGrid: the data-aware grid of the list windows, import windows and
// dialogs. One grid row per record of a qv::DataSet, one grid column per
// TWZColumn, a title row split into bands at "_" and an indicator column.
//
// Typical use:
//
//   auto* grid = new TWZDBGrid(parent);
//   grid->setDataSet(&ds);                       // the grid follows its cursor
//   grid->setColumns({{"Id", "编号", 80}, {"Name", "商品_名称", 160},
//                     {"Price", "商品_单价", 70, true, true}});   // field, title,
//                                                  // width, visible, read-only
//   connect(grid, &TWZDBGrid::currentRowChanged, ...);
//   connect(grid, &TWZDBGrid::dblClick, ...);
//   ... grid->selectedBookmarks() ...
//
// The current row is always the data set's current record: moving in the
// grid moves the data set (posting an edit first) and moving the data set
// moves the grid. Typed text reaches the field when the editor closes or
// moves on; leaving the row posts the record (the data set's own rule).
//
// Keys: arrows, PgUp/PgDn, Home/End (Ctrl for the first and last record),
// Tab and Enter move from cell to cell, Esc drops the edit, Insert and moving
// down past the last row add a record where dgAllowAdd is set, Delete deletes
// the current record or every selected one (asking once with
// dgConfirmDelete), numeric-keypad "+" and Ctrl+Enter mark and unmark rows,
// Ctrl+F finds in the current column. A click on an indicator cell marks or
// unmarks its row. A right click in the title row opens the grid's menu
// (column settings, find, select all, clear, save layout, export, chart).

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

#include "components/controls/caption_pass_ui.h"
#include "components/grid/db_cell_host_ui.h"
#include "components/grid/dbgrid_types.h"
#include "components/grid/grid_widget.h"
#include "components/grid/wz_column.h"
#include "foundation/dataset_model.h"

namespace qv {

class GridPopupMenu;
class TWZDBGridInplaceEdit;
class TWZDBGridModel;
class TWZDBGridView;
class TWzIMEPad;

class TWZCustomDBGrid : public TWZCustomGrid, public TWZColumnsOwner, public TDBCellHost {
    Q_OBJECT

public:
    explicit TWZCustomDBGrid(QWidget* parent = nullptr);
    ~TWZCustomDBGrid() override;

    // ---- data ----------------------------------------------------------------
    DataSet* dataSet() const override;
    // Binds the grid to a data set (nullptr: none). The selected rows are
    // emptied when the data set changes.
    void setDataSet(DataSet* ds);
    TWZDBGridModel* dataModel() const { return model_.get(); }

    // ---- columns ---------------------------------------------------------------
    TWZDBGridColumns& Columns() { return *columns_; }
    const TWZDBGridColumns& Columns() const { return *columns_; }
    // Replaces the columns by the window's column list, in that order.
    void setColumns(const QList<TWZDBGridColumnDef>& defs);
    // The same from the column list of a plain table view over DataSetModel.
    void setColumnsFrom(const QList<DataSetModel::Column>& columns);
    // First column whose field name / title equals the text ignoring ASCII
    // letter case; nullptr when none.
    TWZColumn* ColumnByFieldName(const QString& name) const;
    TWZColumn* ColumnByTitle(const QString& caption) const;
    // Lookup fields: a column whose field name is a lookup's name shows the
    // lookup's result and offers the lookup data set in a drop-down list.
    void AddLookupField(const TWZLookupField& lookup);
    const QList<TWZLookupField>& LookupFields() const { return lookups_; }

    // ---- properties --------------------------------------------------------------
    TWZDBGridOptions Options() const { return dbOptions_; }
    void SetOptions(TWZDBGridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Columns that stay fixed at the left (after the indicator); hidden
    // columns among them extend the range.
    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int n);
    // A value of 25 or less is replaced at layout by the text height of the
    // grid's font (never below 20); larger values are kept.
    void SetDefaultRowHeight(int h);
    int DefaultRowHeight() const { return TWZCustomGrid::DefaultRowHeight(); }
    // Whether cells get their text and check boxes drawn (OnDrawColumnCell
    // runs either way).
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);

    // ---- current cell --------------------------------------------------------------
    // Data index of the current column; setting it runs OnColExit first.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    // Field of the current column (empty / -1 when it has none).
    QString SelectedFieldName() const;
    int SelectedFieldIndex() const;
    // Moves to every column bound to that field in turn (the last wins).
    void SetSelectedField(const QString& fieldName);

    // ---- selected rows -----------------------------------------------------------------
    TWZBookmarkList& SelectedRows() { return selected_; }
    const TWZBookmarkList& SelectedRows() const { return selected_; }
    QList<RecordId> selectedBookmarks() const { return selected_.items(); }
    // Adds or removes the current record (numeric "+", Ctrl+Enter).
    void ToggleCurrentRow();
    // Every record of the data set, the current one kept.
    void SelectAllRows();
    void ClearSelectedRows();

    // ---- actions ------------------------------------------------------------------------
    // The delete rule: asks once with dgConfirmDelete, then deletes the
    // selected records (their identities taken first), or the current record
    // when none is selected. `firstToLast` is the Ctrl+Delete order.
    void DeleteRecords(bool firstToLast = false);
    // The cell button: OnEditButtonClick, or the date dialog of a date cell.
    void EditButtonClick() override;
    // Opens the find box over the current column.
    bool ShowFindEdit();
    // Writes a value chosen from a list, a dialog or the pad into the current
    // column's field (the key field for a lookup column); false when the data
    // set refused it.
    bool WriteCellValue(const QVariant& value) override;
    // Inverts the Boolean of the current column.
    bool ToggleBooleanCell() override;
    // Puts the data set into edit state for typing in the current cell.
    bool BeginFieldEdit() override;

    // ---- tools ------------------------------------------------------------------------------
    TWzIMEPad* ImePad() const override { return imePad_; }
    // ---- TDBCellHost ----
    TWZCustomGrid* HostGrid() override { return this; }
    TWZColumn* CurrentColumn() const override { return ColumnAt(SelectedIndex()); }
    bool GridReadOnly() const override { return readOnly_; }
    const TWZLookupField* FindLookup(const QString& name) const override;
    void HostKeyDown(int& key, Qt::KeyboardModifiers shift) override { KeyDown(key, shift); }
    void EmptyCellLeft() override;
    GridPopupMenu* PopupMenu() const { return popupMenu_; }
    TWZDBGridView* viewGrid() const { return viewGrid_; }
    TWZDBGridInplaceEdit* CellEditor() const;

    // ---- events -------------------------------------------------------------------------------
    std::function<void(TWZColumn* column)> OnCellClick;
    std::function<void()> OnColEnter;
    // Before the current column changes (and before Up, Down or Tab leave the
    // row while the editor shows): CanExit false refuses, a non-empty Err is
    // shown.
    std::function<void(bool& canExit, QString& err)> OnColExit;
    std::function<void(const QString& cellText, TWzIMEPad*& pad)> OnCellTextChange;
    std::function<void(const QString& hint)> OnHotKeyHint;
    std::function<void(int itemIndex, QString& code)> OnCellImeCode;
    // Before a data cell is painted; a changed colour paints bold on cl3DLight.
    std::function<void(const QString& fieldName, QString& text, QColor& color)> OnGetCellTextStyle;
    std::function<void(int fromIndex, int toIndex)> OnColumnMoved;
    std::function<void(QPainter& p, const QRect& rect, int dataCol, TWZColumn* column, TPXGridDrawState state)>
        OnDrawColumnCell;
    std::function<void()> OnEditButtonClick;
    std::function<void(TWZColumn* column)> OnTitleClick;
    // The menu item "保存设置".
    std::function<void()> OnSaveTitleClick;

signals:
    // The data set's cursor moved to another row (-1: none).
    void currentRowChanged(int row);
    void dblClick();
    void selectedRowsChanged();

public:
    // ---- TWZColumnsOwner ------------------------------------------------------------------------
    TColor OwnerColor() const override;
    TColor OwnerFixedColor() const override;
    TFontDesc OwnerFont() const override;
    TFontDesc OwnerTitleFont() const override;
    int OwnerDefaultColWidth() const override { return TWZCustomGrid::DefaultColWidth(); }
    bool OwnerReadOnly() const override { return readOnly_; }
    bool OwnerShowsTitles() const override { return dbOptions_ & dgTitles; }
    std::optional<TWZFieldInfo> OwnerFindField(const QString& name) const override;
    QList<TWZFieldInfo> OwnerFields() const override;
    int OwnerTextWidth(const TFontDesc& font, const QString& text) const override;
    void OwnerColumnChanged(TWZColumn* column, bool layout) override;
    void OwnerColumnsChanged() override;
    bool OwnerFieldLinkActive() const override { return LinkActive(); }
    void OwnerWriteField(const QString& fieldName, TFieldAttribute attr, const QVariant& value) override;

protected:
    friend class TWZDBGridInplaceEdit;
    friend class TWZDBGridView;

    // ---- the grid base's hooks ------------------------------------------------------------------
    void DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState state) override;
    QString TitleCaption(int col) const override;
    bool SelectCell(int col, int row) override;
    bool CanEditShow() const override;
    TWZInplaceEdit* CreateEditor() override;
    QString GetEditText(int col, int row) const override;
    void SetEditText(int col, int row, const QString& value) override;
    int GetEditLimit() const override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void KillFocus(QWidget* newFocus) override;
    void DoExit() override;
    void DoEnter() override;
    void FixedCellPressed(int col, int row, QMouseEvent* e) override;
    void FixedCellReleased(int col, int row, QMouseEvent* e) override;
    void Click() override;
    void DblClick() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    // ---- overridable operations -----------------------------------------------------------------
    virtual void CellClick(TWZColumn* column);
    virtual void ColEnter();
    virtual void ColExit(bool& canExit, QString& err);
    void CellTextChange(const QString& cellText, TWzIMEPad*& pad) override;
    void CellImeCode(int itemIndex, QString& code) override;
    virtual void GetCellTextStyle(const QString& fieldName, QString& text, QColor& color);
    void HotKeyHint(const QString& hint) override;
    virtual void TitleClick(TWZColumn* column);
    // Whether a record may be highlighted in the cell's colours.
    virtual bool HighlightCell(int dataCol, int dataRow, TPXGridDrawState state) const;
    virtual void LayoutChanged();

    // The column at a data index; nullptr outside the collection.
    TWZColumn* ColumnAt(int dataIndex) const;

private:
    // A left click on a data cell, after the grid moved to it.
    void ClickTickCell(const TGridCoord& cell);
    void ApplyBaseOptions();
    void RebuildDefaultColumns();
    void SyncModelColumns();
    void SetColumnAttributes();
    void ApplyFrozenCols();
    void ApplyRowHeights();
    int FirstDataCol() const;
    int LastDataCol() const;
    int NextTabCol(int from, int step) const;

    // Moves.
    void FollowDataSet();
    void SyncViewCurrent();
    void CheckColEnter();
    // The column move with its column exit; `direction` skips hidden columns.
    bool MoveCol(int rawCol, int direction);
    // Up, Down and Tab's row moves: column exit while the editor shows.
    bool MoveBy(int distance, Qt::KeyboardModifiers shift, bool select);
    bool NextRow(Qt::KeyboardModifiers shift, bool select);
    bool PriorRow(Qt::KeyboardModifiers shift, bool select);
    void Tab(bool forward);
    bool RunColExit();
    // Moves the data set (posting first); false when it refused.
    bool MoveDataSetTo(int dataRow);
    bool MoveDataSetBy(int distance);
    void ClearSelection();
    // Writes the editor's unwritten text into the field; false when refused.
    bool PostEditorText();
    bool EditorModified() const;
    // Loads the open editor again from the field (same cell).
    void ReloadEditor();
    // The data link's reset: drop what was typed, else cancel the record.
    void ResetRecord();
    bool ConfirmDelete() const;
    void PopupMenuTriggered(QAction* item);

    void OnModelReset();
    void OnRowChanged(int row);
    void OnRowsRemoved();

    std::unique_ptr<TWZDBGridColumns> columns_;
    std::unique_ptr<TWZDBGridModel> model_;
    QPointer<DataSet> ds_;
    QList<TWZLookupField> lookups_;
    TWZBookmarkList selected_;
    TWZDBGridOptions dbOptions_ = defaultDBGridOptions();
    bool readOnly_ = false;
    int frozenCols_ = 0;
    bool defaultDrawing_ = true;

    int syncing_ = 0;      // the grid follows the data set or a checked move
    bool inLayout_ = false;
    bool colExiting_ = false;
    int lastCol_ = -1;
    mutable RecordId editorRecord_ = kNoRecord;
    bool editFailed_ = false;
    bool titleRightPressed_ = false;
    int titleLeftPressed_ = -1;
    QPoint titlePressPos_;
    int lastRowEmitted_ = -2;
    RecordId lastIdEmitted_ = -2;
    bool indicatorPressed_ = false;
    int pressedRow_ = -1;
    // dgMultiSelect with Shift: the row where the range began.
    bool selecting_ = false;
    RecordId selectionAnchor_ = kNoRecord;

    TWzIMEPad* imePad_ = nullptr;
    TWZDBGridView* viewGrid_ = nullptr;
    GridPopupMenu* popupMenu_ = nullptr;
};

// The grid as windows place it.
// The placeable data grid. The controls library's caption pass converts its
// column titles (and gives green-marked titles the library's label colour).
class TWZDBGrid : public TWZCustomDBGrid, public TCaptionPassClient {
    Q_OBJECT
public:
    explicit TWZDBGrid(QWidget* parent = nullptr) : TWZCustomDBGrid(parent) {}

    int captionPassRank() const override { return TCaptionPassClient::DBGrid; }
    void translateCaptions() override;
};

}  // namespace qv
