#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "foundation/dataset.h"

namespace qv {

// A table model over a DataSet, for views that show and edit it.
//
// One model row per dataset row (in the dataset's order, through its filter;
// a record being inserted is a row too), one model column per chosen field.
// DisplayRole gives the field's display text, EditRole its value; boolean
// fields give Qt::CheckStateRole instead of a text and are checkable.
//
// Editing goes through the dataset: setData() moves the cursor to the row,
// calls edit() when browsing and setValue(). Posting when the user leaves the
// row is the view's part: it calls postIfEditing() (or setCurrentRow(),
// which posts through the dataset's move). Refusals of the dataset (invalid
// value, required field, a hook's refusal) are shown through qv::messages()
// and make the call return false; no exception leaves the model.
//
// The model follows the dataset's signals: inserted and removed rows,
// changed rows, and a reset for open/close/sort/filter/refresh and for
// changes made while the dataset's controls were disabled.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;   // dataset field name (a missing field shows empty)
        QString title;   // header text; the field's label when empty
        int width = 0;   // width hint in pixels (Qt::SizeHintRole); 0 = none
    };

    // What the horizontal header tells besides the title, for the exports
    // and prints that read a view's columns: the field behind a column and
    // its declared type (a QMetaType id, as FieldDef::type) and display
    // format (FieldDef::displayFormat). A column's kind is its field's,
    // whatever its first row holds.
    static constexpr int FieldNameRole = Qt::UserRole;
    static constexpr int FieldTypeRole = Qt::UserRole + 1;
    static constexpr int FieldFormatRole = Qt::UserRole + 2;

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return ds_; }

    // The visible columns in order. An empty list shows every field of the
    // dataset, following it when it is reopened with other fields.
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const;
    // The width a column was given (0: none).
    int columnWidth(int section) const;
    // Dataset field index of a model column; -1 when the field is missing.
    int fieldOfColumn(int column) const;
    // Model column showing a field (without letter case); -1 when none.
    int columnOfField(const QString& fieldName) const;

    // A read-only model refuses every edit whatever the fields allow.
    void setReadOnly(bool ro) { readOnly_ = ro; }
    bool isReadOnly() const { return readOnly_; }

    // Row of the dataset's cursor; -1 when there is none.
    int currentRow() const;
    // Moves the dataset to a row (a pending edit is posted first). False
    // when the dataset refused; the cursor then stays.
    bool setCurrentRow(int row);
    // Posts a pending edit (an untouched new row is dropped instead).
    // False when the dataset refused; the edit then stays open.
    bool postIfEditing();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Sorts the dataset by the column's field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The dataset's cursor moved to another row (-1: none).
    void currentRowChanged(int row);

private:
    void onAboutToReset();
    void onReset();
    void refreshCounts();
    bool editable(int field) const;
    template <typename F>
    bool guarded(F&& f);

    QPointer<DataSet> ds_;
    QList<Column> columns_;  // as set; empty = all fields
    QList<Column> shown_;    // what the model announces
    int rows_ = 0;
    bool readOnly_ = false;
    bool resetting_ = false;
};

}  // namespace qv
