#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "foundation/dataset.h"

class QObject;

namespace qv {

// What the data-aware controls (the data edit, the data combo box) share
// about the field they show.

// Makes `control` follow `ds` in place of the data set it followed
// (`current`): `refresh` runs when the data set is reset or moves, when a
// row changes and when its state does.
void linkDataSet(QPointer<DataSet>& current, DataSet* ds, QObject* control, const std::function<void()>& refresh);
// The index of `field` in `ds`; -1 without a data set or while it is closed.
int linkedFieldIndex(const DataSet* ds, const QString& field);
// Whether a control may write field `f` (-1: none) of `ds`: the control is
// not read-only, and the field is neither read-only nor calculated.
bool linkedFieldWritable(const DataSet* ds, int f, bool controlReadOnly);

}  // namespace qv
