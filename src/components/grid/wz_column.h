#pragma once

// The column model of the data grid: TWZColumn with its title, and the
// collection TWZDBGridColumns. Plain data: the grid that owns the collection
// answers the defaults (colours, fonts, the bound fields, text widths) through
// TWZColumnsOwner and is told when a column changes.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "components/grid/grid_types.h"

namespace qv {

class TWZColumn;
class TWZDBGridColumns;

enum class TWZColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

enum class TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel };

// Kinds of data-set fields the columns tell apart.
enum class TColumnFieldKind {
    ftUnknown, ftString, ftInteger, ftFloat, ftCurrency, ftBoolean,
    ftDate, ftTime, ftDateTime, ftMemo, ftBlob,
    ftADT, ftArray, ftDataSet, ftReference,
};

// What a column needs to know of its bound field.
struct TWZFieldInfo {
    QString fieldName;
    QString displayLabel;  // empty: the field name is shown
    TColumnFieldKind kind = TColumnFieldKind::ftString;
    int displayWidth = 10;  // in characters
    TAlignment alignment = TAlignment::taLeftJustify;
    bool readOnly = false;

    QString displayName() const { return displayLabel.isEmpty() ? fieldName : displayLabel; }
};

// Field attributes that a column following the data set writes to its field.
enum class TFieldAttribute { Alignment, ReadOnly, DisplayWidth, DisplayLabel };

// The grid side of the column model. The data grid implements it; a column
// without an owner uses the built-in defaults.
class TWZColumnsOwner {
public:
    virtual ~TWZColumnsOwner() = default;

    virtual TColor OwnerColor() const = 0;       // data cell colour
    virtual TColor OwnerFixedColor() const = 0;  // title colour
    virtual TFontDesc OwnerFont() const = 0;
    virtual TFontDesc OwnerTitleFont() const = 0;
    virtual int OwnerDefaultColWidth() const = 0;
    virtual bool OwnerReadOnly() const = 0;
    virtual bool OwnerShowsTitles() const = 0;  // the grid has a title row
    virtual TImeMode OwnerImeMode() const { return TImeMode::imDontCare; }
    virtual QString OwnerImeName() const { return {}; }
    // True while the grid is being set up: column writes only store values.
    virtual bool OwnerLoading() const { return false; }

    // The field of that name in the bound data set while it is open.
    virtual std::optional<TWZFieldInfo> OwnerFindField(const QString& name) const = 0;
    // Every field of the bound data set, in order (empty when closed).
    virtual QList<TWZFieldInfo> OwnerFields() const = 0;
    // Width in pixels of a text in a font.
    virtual int OwnerTextWidth(const TFontDesc& font, const QString& text) const = 0;
    virtual int OwnerAverageCharWidth(const TFontDesc& font) const { return OwnerTextWidth(font, QStringLiteral("0")); }

    // One column changed: re-lay the grid out (`layout`) or repaint the column.
    virtual void OwnerColumnChanged(TWZColumn* column, bool layout) = 0;
    // Columns were added, removed or moved.
    virtual void OwnerColumnsChanged() = 0;

    // While the data link is active, a column that merely follows the data set
    // writes some of its attributes to the field instead of keeping them.
    virtual bool OwnerFieldLinkActive() const { return false; }
    virtual void OwnerWriteField(const QString& fieldName, TFieldAttribute attr, const QVariant& value) {}
};

// The title of one column. Only Caption shows: titles are painted centred in
// the grid's title font on its fixed colour; Alignment, Color and Font are
// kept (Font sets the title row height).
class TWZColumnTitle {
public:
    explicit TWZColumnTitle(TWZColumn* column) : column_(column) {}
    virtual ~TWZColumnTitle() = default;

    TWZColumn* Column() const { return column_; }

    TAlignment Alignment() const;
    void SetAlignment(TAlignment a);
    // The assigned caption, else the field's display name, else FieldName.
    QString Caption() const;
    virtual void SetCaption(const QString& caption);
    TColor Color() const;
    void SetColor(TColor c);
    TFontDesc Font() const;
    void SetFont(const TFontDesc& f);

    bool CaptionAssigned() const { return captionAssigned_; }
    virtual void RestoreDefaults();
    void Assign(const TWZColumnTitle& other);

private:
    TWZColumn* column_;
    QString caption_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TColor color_ = colors::clBtnFace;
    TFontDesc font_;
    bool captionAssigned_ = false;
    bool alignmentAssigned_ = false;
    bool colorAssigned_ = false;
    bool fontAssigned_ = false;
};

// Names of the button glyphs a column gets by field type.
namespace glyphs {
inline const char* const Date = "WZDATEBMP";
inline const char* const Memo = "WZMEMOBMP";
inline const char* const Button = "WZBUTTONBMP";
}  // namespace glyphs

// One grid column. "Assigned" values were set explicitly; an unassigned
// property reads its default from the field and the grid.
class TWZColumn {
public:
    explicit TWZColumn(TWZDBGridColumns* collection = nullptr);
    virtual ~TWZColumn();
    TWZColumn(const TWZColumn&) = delete;
    TWZColumn& operator=(const TWZColumn&) = delete;

    TWZDBGridColumns* Collection() const { return collection_; }
    TWZColumnsOwner* Grid() const;
    int Index() const;
    // Moves the column within its collection.
    void SetIndex(int index);
    // The field name when not empty, else the class name.
    QString DisplayName() const;

    TAlignment Alignment() const;
    virtual void SetAlignment(TAlignment a);
    TWZColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(TWZColumnButtonStyle s);
    TColor Color() const;
    void SetColor(TColor c);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int rows);
    // True by default; reads false unless the field is an object or array field.
    bool Expanded() const;
    void SetExpanded(bool e);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    TFontDesc Font() const;
    void SetFont(const TFontDesc& f);
    TImeMode ImeMode() const;
    virtual void SetImeMode(TImeMode m);
    QString ImeName() const;
    virtual void SetImeName(const QString& n);
    const QStringList& PickList() const { return pickList_; }
    void SetPickList(const QStringList& items);
    QObject* PopupMenu() const { return popupMenu_.data(); }
    void SetPopupMenu(QObject* menu);
    bool ReadOnly() const;
    virtual void SetReadOnly(bool r);
    TWZColumnTitle* Title() const { return title_.get(); }
    // -1 while the column does not show; else the assigned or default width.
    int Width() const;
    virtual void SetWidth(int w);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Name of the button glyph ("WZDATEBMP", "WZMEMOBMP", "WZBUTTONBMP" or an
    // image path); empty for none.
    QString Glyph() const { return glyph_; }
    void SetGlyph(const QString& g);
    bool FixedColumns() const { return fixedColumns_; }
    void SetFixedColumns(bool f);
    // False keeps the column out of Tab, Enter and arrow movement.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool t);
    // True makes the cell editor drive the input pad.
    bool IMEControl() const { return imeControl_; }
    void SetIMEControl(bool c);

    // The bound field: the one bound by SetField, else the grid's field of
    // FieldName while its data set is open.
    std::optional<TWZFieldInfo> Field() const;
    virtual void SetField(const std::optional<TWZFieldInfo>& field);
    bool Showing() const { return visible_; }
    int DefaultWidth() const;
    // Stored columns are the grid's customised columns; a column that is not
    // stored merely follows the data set.
    bool IsStored() const { return stored_; }
    void SetStored(bool s) { stored_ = s; }

    bool AlignmentAssigned() const { return alignAssigned_; }
    bool WidthAssigned() const { return widthAssigned_; }
    bool ReadOnlyAssigned() const { return readOnlyAssigned_; }

    virtual void RestoreDefaults();
    virtual void Assign(const TWZColumn& src);

protected:
    virtual std::unique_ptr<TWZColumnTitle> CreateTitle();
    // Tells the grid: re-lay out (`layout`) or repaint this column.
    void Changed(bool layout);
    bool FollowsLinkedField() const;

private:
    friend class TWZDBGridColumns;
    friend class TWZColumnTitle;

    TWZDBGridColumns* collection_;
    std::unique_ptr<TWZColumnTitle> title_;
    QString fieldName_;
    mutable std::optional<TWZFieldInfo> field_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TWZColumnButtonStyle buttonStyle_ = TWZColumnButtonStyle::cbsAuto;
    TColor color_ = colors::clWindow;
    int dropDownRows_ = 7;
    bool expanded_ = true;
    TFontDesc font_;
    TImeMode imeMode_ = TImeMode::imDontCare;
    QString imeName_;
    QStringList pickList_;
    QPointer<QObject> popupMenu_;
    bool readOnly_ = false;
    int width_ = 0;
    bool visible_ = true;
    QString glyph_;
    bool fixedColumns_ = false;
    bool tabStop_ = true;
    bool imeControl_ = false;
    bool stored_ = true;

    bool alignAssigned_ = false;
    bool colorAssigned_ = false;
    bool widthAssigned_ = false;
    bool fontAssigned_ = false;
    bool imeModeAssigned_ = false;
    bool imeNameAssigned_ = false;
    bool readOnlyAssigned_ = false;
};

// The grid's columns, in display order.
class TWZDBGridColumns {
public:
    enum class TColumnsState { csDefault, csCustomized };

    explicit TWZDBGridColumns(TWZColumnsOwner* grid = nullptr);
    virtual ~TWZDBGridColumns();
    TWZDBGridColumns(const TWZDBGridColumns&) = delete;
    TWZDBGridColumns& operator=(const TWZDBGridColumns&) = delete;

    TWZColumnsOwner* Grid() const { return grid_; }
    int Count() const { return int(items_.size()); }
    TWZColumn* Items(int index) const;
    TWZColumn* operator[](int index) const { return Items(index); }
    int IndexOf(const TWZColumn* column) const;

    // Appends a new stored column.
    TWZColumn* Add();
    void Delete(int index);
    void Clear();
    void Move(int from, int to);

    // Customised when the first column is stored. Setting customised builds
    // one stored column per field of the data set; default clears.
    TColumnsState State() const;
    void SetState(TColumnsState s);
    // One stored column per field of the data set (none without one).
    void RebuildColumns();

    // Changes between BeginUpdate and EndUpdate reach the grid once.
    void BeginUpdate();
    void EndUpdate();

protected:
    // The column class of the collection.
    virtual std::unique_ptr<TWZColumn> NewColumn();

private:
    friend class TWZColumn;
    void Update(TWZColumn* column, bool layout);

    TWZColumnsOwner* grid_;
    std::vector<std::unique_ptr<TWZColumn>> items_;
    int updateCount_ = 0;
    bool pendingLayout_ = false;
};

}  // namespace qv
