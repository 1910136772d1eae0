/*
 * Turns field values into editor text, resolves lookup fields across two data sets and keeps the
 * selected rows as a sorted list of record ids. setSelected() does every insertion, at the sorted
 * place, which the binary search in contains() relies on. Ids of deleted records are not dropped
 * by themselves; dropMissing() has to be called.
 */
#include "components/grid/dbgrid_types.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>

#include "foundation/common.h"

namespace qv {

QString EditTextOf(const FieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (field.type) {
    case QMetaType::Bool:
        return {};
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    default:
        break;
    }
    // Double and Float have returned above, so whatever numeric type remains is written as a whole
    // number.
    if (field.isNumeric()) return QString::number(value.toLongLong());
    return value.toString();
}

bool TWZBookmarkList::contains(RecordId id) const {
    return std::binary_search(items_.begin(), items_.end(), id);
}

bool TWZBookmarkList::CurrentRowSelected() const {
    if (!ds_ || !ds_->isActive()) return false;
    const RecordId id = ds_->bookmark();
    return id != kNoRecord && contains(id);
}

bool TWZBookmarkList::SetCurrentRowSelected(bool selected) {
    if (!ds_ || !ds_->isActive()) return false;
    return setSelected(ds_->bookmark(), selected);
}

bool TWZBookmarkList::setSelected(RecordId id, bool selected) {
    if (id == kNoRecord) return false;
    const auto it = std::lower_bound(items_.begin(), items_.end(), id);
    const bool present = it != items_.end() && *it == id;
    // Stopping here when nothing changes prevents duplicates and keeps erase() from being given
    // end(). With 3 and 7 in the list, selecting 5 inserts it before 7, and selecting 7 again
    // returns false.
    if (present == selected) return false;
    if (selected)
        items_.insert(it, id);
    else
        items_.erase(it);
    return true;
}

bool TWZBookmarkList::dropMissing() {
    // Without a data set no id can be checked, so the list stays as it is.
    if (!ds_) return false;
    const auto n = items_.size();
    items_.removeIf([this](RecordId id) { return !ds_->bookmarkValid(id); });
    return items_.size() != n;
}

QVariant LookupFieldValue(const DataSet* ds, const TWZLookupField& lookup, int row) {
    // The QPointer reads as null once the lookup data set is destroyed, which the next test turns
    // into an empty result.
    DataSet* other = lookup.lookupDataSet.data();
    if (!ds || !other || !other->isActive() || !ds->hasField(lookup.keyField) ||
        !other->hasField(lookup.lookupKeyField) || !other->hasField(lookup.resultField))
        return {};
    const QVariant key = ds->valueAt(row, lookup.keyField);
    // A null key ends here, so it is never searched for in the other data set.
    if (key.isNull()) return {};
    return other->lookup(lookup.lookupKeyField, key, lookup.resultField);
}

}  // namespace qv
