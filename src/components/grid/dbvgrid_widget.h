#pragma once

// TWZDBVGrid: the data grid laid on its side. Every record of the data set is
// one grid column, every field one grid row, and the field captions stand in
// a title column on the left (TitlesWidth, 100 after every layout). As many
// records show as fit; the current record column is always the data set's
// current record. The model behind the view hands Qt every record as a
// column; only those in view are painted.
//
// Keys: Left and Right go to the previous and next record when DBGridMode
// allows it (dmAppend with the editor closed, dmNext with it open; the column
// exit is asked first), Up and Down move between field rows, PageUp/PageDown
// a page of records, Home/End the first and last field row (with one field
// row, or with Ctrl, the first and last record), Tab and Enter step through
// the editable field rows and on past the last record (appending with
// dmAppend), Insert inserts with dmInsert, Ctrl+Delete deletes with dmDelete,
// Esc drops the edit. Clicks, PageUp/PageDown, Ctrl moves and the scroll bar
// move the record whatever DBGridMode holds.

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <memory>

#include "components/controls/caption_pass_ui.h"
#include "components/grid/db_cell_host_ui.h"
#include "components/grid/dbgrid_types.h"
#include "components/grid/grid_widget.h"
#include "components/grid/wz_column.h"

namespace qv {

class TWzIMEPad;
class TWZCustomDBVGrid;

// Record permissions of the vertical grid.
enum TDBGridModeFlag : quint8 { dmDelete = 1 << 0, dmAppend = 1 << 1, dmInsert = 1 << 2, dmNext = 1 << 3 };
Q_DECLARE_FLAGS(TDBGridMode, TDBGridModeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridMode)

using TDBVGridOptions = TWZDBGridOptions;

// One field row of the vertical grid, and its title.
using TVColumn = TWZColumn;
using TVColumnTitle = TWZColumnTitle;

// The field rows of a vertical grid.
class TWZDBVGridColumns : public TWZDBGridColumns {
public:
    using TWZDBGridColumns::TWZDBGridColumns;
};

// The grid's model: one row per column (field row), one column per record
// (one empty column when no record shows).
class TVGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TVGridModel(TWZCustomDBVGrid* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void refresh();
    void refreshRecord(int record);

private:
    TWZCustomDBVGrid* grid_;
};

class TWZCustomDBVGrid : public TWZCustomGrid, public TWZColumnsOwner, public TDBCellHost {
    Q_OBJECT

public:
    static constexpr int kTitleColumnWidth = 100;

    explicit TWZCustomDBVGrid(QWidget* parent = nullptr);
    ~TWZCustomDBVGrid() override;

    // ---- data ---------------------------------------------------------------------
    DataSet* dataSet() const override;
    void setDataSet(DataSet* ds);
    void AddLookupField(const TWZLookupField& lookup);

    // ---- columns (field rows) -------------------------------------------------
    TWZDBVGridColumns& Columns() { return *columns_; }
    const TWZDBVGridColumns& Columns() const { return *columns_; }
    void setColumns(const QList<TWZDBGridColumnDef>& defs);
    // Customised columns (the window's own list) rather than one per field.
    bool Customized() const { return customized_; }

    // ---- properties ------------------------------------------------------------
    TDBVGridOptions Options() const { return options_; }
    // dgRowSelect removes dgEditing and dgAlwaysShowEditor; removing
    // dgMultiSelect empties the selected records; an equal value does nothing.
    void SetOptions(TDBVGridOptions options);
    TDBGridMode DBGridMode() const { return mode_; }
    void SetDBGridMode(TDBGridMode mode) { mode_ = mode; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    int TitlesWidth() const { return titlesWidth_; }
    // Resizes the title column at once (until the next layout).
    void SetTitlesWidth(int w);
    // Layout: row heights, the title column and the counts.
    void LayoutChanged();

    // ---- current cell -------------------------------------------------------------
    // Index of the current field row; -1 when none.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    QString SelectedFieldName() const;
    void SetSelectedField(const QString& fieldName);
    // The record of the current record column (the data set's current row).
    int CurrentRecord() const;
    // First and last record in view.
    int FirstVisibleRecord() const;
    int VisibleRecordCount() const;

    // ---- moves --------------------------------------------------------------------
    bool MoveCol(int rawRow);
    bool NextRow(bool select);
    bool PriorRow(bool select);
    void Tab(bool forward);
    bool DoSelection(bool select, int direction);
    bool DeletePrompt();

    // ---- selected records -----------------------------------------------------------
    TWZBookmarkList& SelectedRows() { return selected_; }
    void ClearSelection();

    // ---- TDBCellHost -------------------------------------------------------------------
    TWZCustomGrid* HostGrid() override { return this; }
    TWZColumn* CurrentColumn() const override;
    bool GridReadOnly() const override { return readOnly_; }
    const TWZLookupField* FindLookup(const QString& name) const override;
    bool BeginFieldEdit() override;
    bool WriteCellValue(const QVariant& value) override;
    bool ToggleBooleanCell() override;
    void EditButtonClick() override;
    void HotKeyHint(const QString& hint) override;
    void CellTextChange(const QString& cellText, TWzIMEPad*& pad) override;
    void CellImeCode(int itemIndex, QString& code) override;
    TWzIMEPad* ImePad() const override { return imePad_; }
    void HostKeyDown(int& key, Qt::KeyboardModifiers shift) override { KeyDown(key, shift); }

    // ---- events --------------------------------------------------------------------
    std::function<void(TVColumn* column)> OnCellClick;
    std::function<void()> OnColEnter;
    std::function<void(bool& canExit)> OnColExit;
    std::function<void(int fromIndex, int toIndex)> OnColumnMoved;
    std::function<void(QPainter& p, const QRect& rect, int dataCol, TVColumn* column, TPXGridDrawState state)>
        OnDrawColumnCell;
    std::function<void()> OnEditButtonClick;
    std::function<void(TVColumn* column)> OnTitleClick;
    std::function<void(const QString& cellText, TWzIMEPad*& pad)> OnCellTextChange;
    std::function<void(int itemIndex, QString& code)> OnCellImeCode;
    std::function<void(const QString& hint)> OnHotKeyHint;

    // ---- TWZColumnsOwner -------------------------------------------------------------
    TColor OwnerColor() const override;
    TColor OwnerFixedColor() const override;
    TFontDesc OwnerFont() const override;
    TFontDesc OwnerTitleFont() const override;
    int OwnerDefaultColWidth() const override { return DefaultColWidth(); }
    bool OwnerReadOnly() const override { return readOnly_; }
    bool OwnerShowsTitles() const override { return options_ & dgTitles; }
    std::optional<TWZFieldInfo> OwnerFindField(const QString& name) const override { return FieldInfo(name); }
    QList<TWZFieldInfo> OwnerFields() const override { return AllFieldInfos(); }
    int OwnerTextWidth(const TFontDesc& font, const QString& text) const override;
    void OwnerColumnChanged(TWZColumn* column, bool layout) override;
    void OwnerColumnsChanged() override;
    bool OwnerFieldLinkActive() const override { return LinkActive() && !customized_; }
    void OwnerWriteField(const QString& fieldName, TFieldAttribute attr, const QVariant& value) override {
        WriteFieldAttribute(fieldName, attr, value);
    }

protected:
    friend class TVGridModel;
    friend class TDBVGridInplaceEdit;

    void DrawCell(QPainter& p, int col, int row, const QRect& rect, TPXGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    bool CanEditShow() const override;
    TWZInplaceEdit* CreateEditor() override;
    QString GetEditText(int col, int row) const override;
    void SetEditText(int col, int row, const QString& value) override;
    int GetEditLimit() const override;
    bool CanEditAcceptKey(QChar key) const override;
    void RowMoved(int fromIndex, int toIndex) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void KillFocus(QWidget* newFocus) override;
    void FixedCellReleased(int col, int row, QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    virtual void ColEnter();
    virtual void ColExit(bool& canExit);
    virtual bool HighlightCell(int fieldRow, int record, TPXGridDrawState state) const;

private:
    void RebuildDefaultColumns();
    void FollowDataSet();
    bool MoveDataSetBy(int distance);
    bool MoveDataSetTo(int record);
    bool RowEditable(int row) const;
    bool PostEditorText();
    void ResetRecord();
    void DeleteRecords();
    void SetCurrentCell(int record, int row);
    // Shows whole record columns from the first one that keeps the current
    // record in view, and puts the bar's thumb at the current record.
    void ShowRecords();
    void PlaceRecordColumns();
    int RecordsFitting(int from) const;

    std::unique_ptr<TWZDBVGridColumns> columns_;
    std::unique_ptr<TVGridModel> model_;
    QPointer<DataSet> ds_;
    QList<TWZLookupField> lookups_;
    TWZBookmarkList selected_;
    TDBVGridOptions options_;
    TDBGridMode mode_ = TDBGridMode(dmDelete | dmAppend | dmInsert);
    bool readOnly_ = false;
    bool customized_ = false;
    int titlesWidth_ = kTitleColumnWidth;
    int internalMove_ = 0;
    bool colExiting_ = false;
    bool editFailed_ = false;
    bool selecting_ = false;
    RecordId anchor_ = kNoRecord;
    bool pressedOnCurrent_ = false;
    // The first record column shown; the horizontal bar holds the current
    // record's place, not a column offset.
    int leftRecord_ = 0;
    bool showingRecords_ = false;
    TWzIMEPad* imePad_ = nullptr;
};

// The placeable vertical grid; the caption pass converts its titles.
class TWZDBVGrid : public TWZCustomDBVGrid, public TCaptionPassClient {
    Q_OBJECT
public:
    explicit TWZDBVGrid(QWidget* parent = nullptr) : TWZCustomDBVGrid(parent) {}
    int captionPassRank() const override { return TCaptionPassClient::DBVGrid; }
    void translateCaptions() override;
};

}  // namespace qv
