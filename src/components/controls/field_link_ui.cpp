/*
 * Ties a control to a data set's signals and answers which field it shows and whether it may write
 * there.
 */
#include "components/controls/field_link_ui.h"

namespace qv {

void linkDataSet(QPointer<DataSet>& current, DataSet* ds, QObject* control, const std::function<void()>& refresh) {
    // Without this, linking the same set again would run refresh twice per signal.
    if (current) QObject::disconnect(current, nullptr, control, nullptr);
    current = ds;
    if (!ds) return;
    QObject::connect(ds, &DataSet::reset, control, refresh);
    QObject::connect(ds, &DataSet::currentChanged, control, refresh);
    QObject::connect(ds, &DataSet::rowChanged, control, refresh);
    QObject::connect(ds, &DataSet::stateChanged, control, refresh);
}

int linkedFieldIndex(const DataSet* ds, const QString& field) {
    return ds && ds->isActive() ? ds->fieldIndex(field) : -1;
}

// The test f >= 0 comes before ds is used, so a null ds is fine with -1.
bool linkedFieldWritable(const DataSet* ds, int f, bool controlReadOnly) {
    return !controlReadOnly && f >= 0 && !ds->fieldDef(f).readOnly && !ds->fieldDef(f).calculated;
}

}  // namespace qv
