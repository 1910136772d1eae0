#pragma once

// Plain types of the data grid (TWZDBGrid): its options, the fixed texts it
// shows, the lookup fields it resolves, the column descriptions windows build
// it from and the list of selected rows. No widget code here.

#include <QFlags>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "foundation/dataset.h"

namespace qv {

enum TWZDBGridOption : quint32 {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    // Kept with the other options; deleting is governed by ReadOnly, the data
    // set and dgConfirmDelete.
    dgAllowDelete = 1u << 13,
    // Insert inserts and moving down past the last row appends.
    dgAllowAdd = 1u << 14,
    dgReceiptMode = 1u << 15,
    // Selected rows are painted on cl3DLight with black text.
    dgSelectedBar = 1u << 16,
};
Q_DECLARE_FLAGS(TWZDBGridOptions, TWZDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWZDBGridOptions)

constexpr TWZDBGridOptions defaultDBGridOptions() {
    return TWZDBGridOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                            dgConfirmDelete | dgCancelOnExit);
}

namespace dbgridtexts {
inline const char* const DeleteCaption = "询问";
inline const char* const DeleteQuestion = "您是否确定删除?";
inline const char* const ColExitCaption = "提示";
inline const char* const GridHint = " [+键]: 选择当前记录  [CTRL键] + [F键]: 查找当前列 ";
inline const char* const PickListHint = " [↓键]:弹出下拉框 ";
inline const char* const ButtonHint = " [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)";
}  // namespace dbgridtexts

// A column of the grid as a window describes it (the window metadata gives
// field, title, width and visibility; read-only is the window's choice).
struct TWZDBGridColumnDef {
    QString field;
    QString title;      // empty: the field's label
    int width = 0;      // pixels; 0: the width the field's text needs
    bool visible = true;
    bool readOnly = false;
};

// A field of the grid that shows, for the key in `keyField` of the grid's data
// set, the `resultField` of the record of `lookupDataSet` whose
// `lookupKeyField` holds that key. Choosing from its list writes the key.
struct TWZLookupField {
    QString name;
    QString keyField;
    QPointer<DataSet> lookupDataSet;
    QString lookupKeyField;
    QString resultField;
};

// The result of a lookup field for the record at `row` of `ds`; null when
// the lookup cannot be made or the key is empty.
QVariant LookupFieldValue(const DataSet* ds, const TWZLookupField& lookup, int row);

// The text the cell editor shows for a value: dates "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss", numbers without grouping, Booleans none at all; the
// text written back is read the same way.
QString EditTextOf(const FieldDef& field, const QVariant& value);

// The selected rows of a grid: record identities of one data set, kept in
// ascending order. The list does not move the data set.
class TWZBookmarkList {
public:
    explicit TWZBookmarkList(DataSet* ds = nullptr) : ds_(ds) {}

    void setDataSet(DataSet* ds) {
        ds_ = ds;
        items_.clear();
    }
    int Count() const { return int(items_.size()); }
    RecordId Items(int index) const { return items_.value(index, kNoRecord); }
    const QList<RecordId>& items() const { return items_; }
    bool contains(RecordId id) const;
    // Whether the data set's current record is in the list.
    bool CurrentRowSelected() const;
    // Adds or removes the current record; true when the list changed.
    bool SetCurrentRowSelected(bool selected);
    bool setSelected(RecordId id, bool selected);
    void Clear() { items_.clear(); }
    // Drops identities of records that no longer exist; true when any went.
    bool dropMissing();

private:
    QPointer<DataSet> ds_;
    QList<RecordId> items_;
};

}  // namespace qv
