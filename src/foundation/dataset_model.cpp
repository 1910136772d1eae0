/*
 * Presents a dataset to Qt views as a table of records by columns, where the columns are either a
 * configured list or, if that is empty, the dataset's own fields. Dataset signals drive the
 * model's begin and end notifications; rows_ and shown_ hold what views have been told, so after
 * construction they change only inside such a pair. Edits run the other way: setData makes the row
 * current, opens an edit if none is open and sets the value, and the resulting repaint depends on
 * the dataset's signals.
 */
#include "foundation/dataset_model.h"

#include "foundation/common.h"

#include <QSize>

#include "foundation/db_error.h"
#include "foundation/failure_box.h"
#include "foundation/messages.h"

namespace qv {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), ds_(dataSet) {
    refreshCounts();
    // Without a dataset the model has no rows and there is nothing to connect to.
    if (!ds_) return;
    connect(ds_, &DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    connect(ds_, &DataSet::reset, this, &DataSetModel::onReset);
    connect(ds_, &DataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(ds_, &DataSet::rowsInserted, this, [this](int first, int last) {
        // Both ends are inclusive, so first 3 and last 5 add three rows. The count changes after
        // the begin call, because Qt expects rowCount() to give the old figure until then.
        rows_ += last - first + 1;
        endInsertRows();
    });
    connect(ds_, &DataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
    });
    connect(ds_, &DataSet::rowsRemoved, this, [this](int first, int last) {
        rows_ -= last - first + 1;
        endRemoveRows();
    });
    connect(ds_, &DataSet::rowChanged, this, [this](int row) {
        // With a row out of range or no columns, index() would yield invalid corners for the
        // signal.
        if (row < 0 || row >= rows_ || shown_.isEmpty()) return;
        emit dataChanged(index(row, 0), index(row, int(shown_.size()) - 1));
    });
    connect(ds_, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
    // Once the dataset is gone, views must drop their rows and columns rather than ask for more
    // data.
    connect(ds_, &QObject::destroyed, this, [this]() {
        beginResetModel();
        rows_ = 0;
        shown_.clear();
        endResetModel();
    });
}

void DataSetModel::refreshCounts() {
    rows_ = ds_ ? ds_->recordCount() : 0;
    // A configured list wins over the dataset's fields. Generated columns get an empty title,
    // which makes headerData() fall back to the field's label.
    if (!columns_.isEmpty()) {
        shown_ = columns_;
    } else {
        shown_.clear();
        if (ds_)
            for (const FieldDef& f : ds_->fieldDefs()) shown_ << Column{f.name, QString(), 0};
    }
}

void DataSetModel::onAboutToReset() {
    // Repeated announcements before one reset must open a single model reset, since onReset()
    // closes just one.
    if (resetting_) return;
    resetting_ = true;
    beginResetModel();
}

void DataSetModel::onReset() {
    // A reset that came without an announcement still needs its begin call to pair with the end
    // below.
    if (!resetting_) beginResetModel();
    refreshCounts();
    resetting_ = false;
    endResetModel();
}

void DataSetModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    // An empty list brings back the dataset's own fields.
    columns_ = columns;
    refreshCounts();
    endResetModel();
}

QList<DataSetModel::Column> DataSetModel::columns() const { return shown_; }

// Looks the field up by name at each call, so a column may name a field the dataset lacks; callers
// treat a negative result as no field. A result of 0 or more also implies that ds_ is not null.
int DataSetModel::fieldOfColumn(int column) const {
    if (!ds_ || column < 0 || column >= shown_.size()) return -1;
    return ds_->fieldIndex(shown_.at(column).field);
}

// Ignores case; if two columns show the same field, the leftmost is returned.
int DataSetModel::columnOfField(const QString& fieldName) const {
    for (int c = 0; c < shown_.size(); ++c)
        if (shown_.at(c).field.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int DataSetModel::currentRow() const { return ds_ ? ds_->currentRow() : -1; }

template <typename F>
bool DataSetModel::guarded(F&& f) {
    return guardedAction(std::forward<F>(f));
}

bool DataSetModel::setCurrentRow(int row) {
    if (!ds_ || !ds_->isActive() || row < 0 || row >= ds_->recordCount()) return false;
    // Returns before checkBrowseMode(), so an open edit on this row stays open. setData() relies
    // on this to put several fields into one edit.
    if (row == ds_->currentRow()) return true;
    // A view moves its current row out of the way while the dataset adds or
    // removes one; that is no move of the user, and the dataset, halfway
    // through the change (a new row being dropped), must not be moved.
    if (ds_->changingRows()) return false;
    // By identity: posting or dropping the row being left may shift rows.
    const RecordId target = ds_->idAt(row);
    // If row 5 is wanted and a new row 2 is dropped on leaving it, the target is then at row 4,
    // and its id still finds it. The final comparison reports success only if the dataset really
    // ended up there.
    return guarded([&] {
        ds_->checkBrowseMode();
        ds_->gotoBookmark(target);
    }) && ds_->bookmark() == target;
}

bool DataSetModel::postIfEditing() {
    // Nothing pending counts as success, so callers can go ahead.
    if (!ds_ || !ds_->isEditing()) return true;
    return guarded([&] { ds_->checkBrowseMode(); });
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // rows_ is what views know and recordCount() what the dataset holds now; they can differ while
    // a change is being signalled, so the row must pass both.
    if (!ds_ || !index.isValid() || index.row() >= rows_ || index.row() >= ds_->recordCount()) return QVariant();
    const int field = fieldOfColumn(index.column());
    if (field < 0) return QVariant();
    const FieldDef& def = ds_->fieldDef(field);
    const bool isBool = def.type == QMetaType::Bool;
    switch (role) {
    case Qt::DisplayRole: {
        // A boolean cell is shown by its check state alone, without text beside it.
        if (isBool) return QVariant();
        const QVariant v = ds_->valueAt(index.row(), field);
        return ds_->displayText(field, v);
    }
    case Qt::EditRole:
        return ds_->valueAt(index.row(), field);
    case Qt::CheckStateRole:
        if (!isBool) return QVariant();
        return ds_->valueAt(index.row(), field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (def.isNumeric()) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rows_) return section + 1;
        return QVariant();
    }
    if (section < 0 || section >= shown_.size()) return QVariant();
    const Column& c = shown_.at(section);
    if (role == Qt::DisplayRole) {
        // The column's title comes first, then the field's label, then the bare field name if the
        // dataset has no such field.
        if (!c.title.isEmpty()) return c.title;
        const int field = fieldOfColumn(section);
        return field >= 0 ? ds_->fieldDef(field).label() : c.field;
    }
    if (role == FieldNameRole) return c.field;
    if (role == FieldTypeRole) {
        const int field = fieldOfColumn(section);
        return field >= 0 ? QVariant(ds_->fieldDef(field).type) : QVariant();
    }
    if (role == FieldFormatRole) {
        const int field = fieldOfColumn(section);
        return field >= 0 ? QVariant(ds_->fieldDef(field).displayFormat) : QVariant();
    }
    // No size hint: a header takes a hint's height too, and the model
    // knows no font to give one. Views set widths from columnWidth().
    return QVariant();
}

int DataSetModel::columnWidth(int section) const {
    return section >= 0 && section < shown_.size() ? shown_.at(section).width : 0;
}

bool DataSetModel::editable(int field) const {
    // The negative field is ruled out here, before fieldDef() is asked for it.
    if (readOnly_ || !ds_ || ds_->isReadOnly() || field < 0) return false;
    const FieldDef& def = ds_->fieldDef(field);
    return !def.readOnly && !def.calculated && !def.autoInc;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int field = fieldOfColumn(index.column());
    if (editable(field)) {
        // Booleans are toggled through the check state instead of opening an editor.
        if (ds_->fieldDef(field).type == QMetaType::Bool)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ds_ || !index.isValid() || index.row() >= rows_) return false;
    const int field = fieldOfColumn(index.column());
    if (!editable(field)) return false;
    const bool isBool = ds_->fieldDef(field).type == QMetaType::Bool;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (!isBool) return false;
        // Only a full check counts as true; Qt::PartiallyChecked gives false.
        v = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    }
    // A number typed into a numeric cell is taken whole or refused with the
    // program's one message; a figure that does not fit is refused alike.
    const FieldDef& def = ds_->fieldDef(field);
    // Blank text skips the number check and goes to setValue() as it is.
    if (def.isNumeric() && v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty()) {
        const auto number = ParseFigure(v.toString());
        if (!number) {
            ShowInfoMsg(NotANumberText(v.toString()));
            return false;
        }
        // Other numeric types have their text checked here but are passed on as typed.
        if (def.type == QMetaType::Double || def.type == QMetaType::Float) v = *number;
    }
    // The edit below acts on the current row, so the move comes first. It may have to settle an
    // edit on the row being left, and if that fails the new value is refused.
    if (!setCurrentRow(index.row())) return false;
    return guarded([&] {
        // The edit is left open here; moving to another row or calling postIfEditing() settles it.
        if (!ds_->isEditing()) ds_->edit();
        ds_->setValue(field, v);
    });
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
    if (!ds_ || !ds_->isActive()) return;
    const int field = fieldOfColumn(column);
    if (field < 0) return;
    // The dataset does the sorting, by field name, and views learn of the new order through its
    // signals.
    guarded([&] { ds_->setSort(QList<SortKey>{SortKey{ds_->fieldDef(field).name, order}}); });
}

}  // namespace qv
