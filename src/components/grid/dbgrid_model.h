#pragma once

#include <QHash>

#include "components/grid/dbgrid_types.h"
#include "foundation/dataset_model.h"

namespace qv {

// The item model behind TWZDBGrid: the dataset model, plus the grid's lookup
// fields (shown as their result text, exported as such) and the field name of
// each column under Qt::UserRole of the header, so the export and chart tools
// see the grid's columns as the user does.
class TWZDBGridModel : public DataSetModel {
    Q_OBJECT
public:
    explicit TWZDBGridModel(DataSet* dataSet, QObject* parent = nullptr);

    void setLookupFields(const QList<TWZLookupField>* lookups) { lookups_ = lookups; }
    // The lookup definition of a name; null when it is none.
    const TWZLookupField* lookupField(const QString& name) const;
    // The result text of a lookup field for the record at `row`.
    QVariant lookupValue(const TWZLookupField& lookup, int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QList<TWZLookupField>* lookups_ = nullptr;
};

}  // namespace qv
