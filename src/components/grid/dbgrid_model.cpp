/*
 * Serves cells whose column names a lookup field instead of a field of the data set. data() finds
 * the definition by the column's field name and resolves it for the row; other requests go to
 * DataSetModel. The lookup list is borrowed by pointer, so it must outlive its use here.
 */
#include "components/grid/dbgrid_model.h"

namespace qv {

TWZDBGridModel::TWZDBGridModel(DataSet* dataSet, QObject* parent) : DataSetModel(dataSet, parent) {}

const TWZLookupField* TWZDBGridModel::lookupField(const QString& name) const {
    if (!lookups_ || name.isEmpty()) return nullptr;
    // Case is ignored, and of two definitions with the same name the first wins.
    for (const TWZLookupField& l : *lookups_)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QVariant TWZDBGridModel::lookupValue(const TWZLookupField& lookup, int row) const {
    return LookupFieldValue(dataSet(), lookup, row);
}

QVariant TWZDBGridModel::data(const QModelIndex& index, int role) const {
    // A negative fieldOfColumn() is required, so a real field hides a lookup of the same name.
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) && index.row() < rowCount() &&
        fieldOfColumn(index.column()) < 0) {
        if (const TWZLookupField* l = lookupField(columns().value(index.column()).field)) {
            const QVariant v = lookupValue(*l, index.row());
            // Display gets text, while the edit role keeps the value's own type.
            return role == Qt::DisplayRole ? QVariant(v.toString()) : v;
        }
    }
    return DataSetModel::data(index, role);
}

QVariant TWZDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::UserRole && section >= 0 && section < columnCount())
        return columns().value(section).field;
    return DataSetModel::headerData(section, orientation, role);
}

}  // namespace qv
