#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "components/grid/dbgrid_types.h"
#include "components/grid/wz_column.h"

class QWidget;

namespace qv {

class DataSet;
class TFieldTextHandlers;
class TWzIMEPad;
class TWZCustomGrid;

// What a data-aware grid offers its cell editor and its columns: the bound
// data set, the column being edited, and the rules that say whether a cell
// can be written. The data grid and the vertical record grid both are one;
// the rules below are shared by them.
class TDBCellHost {
public:
    virtual ~TDBCellHost() = default;

    // ---- given by the grid ------------------------------------------------------
    virtual DataSet* dataSet() const = 0;
    virtual TWZCustomGrid* HostGrid() = 0;
    // The column of the current cell; nullptr when none.
    virtual TWZColumn* CurrentColumn() const = 0;
    virtual bool GridReadOnly() const = 0;
    // The grid's lookup field of that name; nullptr when none.
    virtual const TWZLookupField* FindLookup(const QString& name) const = 0;

    // The editor's calls into the grid.
    virtual bool BeginFieldEdit() = 0;
    virtual bool WriteCellValue(const QVariant& value) = 0;
    virtual bool ToggleBooleanCell() = 0;
    virtual void EditButtonClick() = 0;
    virtual void HotKeyHint(const QString& hint) = 0;
    virtual void CellTextChange(const QString& cellText, TWzIMEPad*& pad) = 0;
    virtual void CellImeCode(int itemIndex, QString& code) = 0;
    virtual TWzIMEPad* ImePad() const = 0;
    virtual void HostKeyDown(int& key, Qt::KeyboardModifiers shift) = 0;
    // Left in an empty cell (the data grid steps back a column).
    virtual void EmptyCellLeft() {}

    // ---- shared rules -------------------------------------------------------------
    bool LinkActive() const;
    // Field index of a column in the data set; -1 for none (lookup columns too).
    int FieldOf(const TWZColumn* column) const;
    const TWZLookupField* LookupOf(const TWZColumn* column) const;
    bool IsBooleanColumn(const TWZColumn* column) const;
    bool IsDateColumn(const TWZColumn* column) const;
    bool DataSetModifiable() const;
    // The cell of that column can be written in the current record.
    bool CellModifiable(const TWZColumn* column) const;
    // The result text of a lookup for the record at a row.
    QVariant LookupValue(const TWZLookupField& lookup, int row) const;
    // Cell text of a record row for a column (display format applied).
    QString CellText(const TWZColumn* column, int dataRow) const;
    // What a column needs to know of a field (or lookup) of that name.
    std::optional<TWZFieldInfo> FieldInfo(const QString& name) const;
    QList<TWZFieldInfo> AllFieldInfos() const;
    void WriteFieldAttribute(const QString& fieldName, TFieldAttribute attr, const QVariant& value);
    // The pad's pick: hides it, writes the code of its row (empty without
    // one) into the current field and its edit control, and empties it.
    void PickFromImePad(int itemIndex);

    // ---- fields with their own text handlers ---------------------------------------
    // Remembers whether the data set's fields may carry text handlers, so a
    // plain data set costs each cell one pointer test. The grids call it
    // whenever their data set changes.
    void BindTextHandlers(DataSet* ds);
    TFieldTextHandlers* TextHandlers() const;
    // The text an editor starts with for a value of the field, through the
    // field's get-text handler when it has one.
    QString FieldEditText(int field, const QVariant& value) const;
    // Puts the current record in edit and writes into the field: typed or
    // picked text (`asText`) goes through the field's set-text handler when
    // it has one; anything else (a lookup's key value) is written as it is.
    // Throws as the data set or the handler does.
    void WriteField(int field, const QVariant& value, bool asText = true);

private:
    TFieldTextHandlers* textHandlers_ = nullptr;
};

}  // namespace qv
