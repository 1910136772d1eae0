#pragma once

#include <QList>
#include <QString>

#include "shell/database.h"

namespace qv {

// One column of a picker's grid as its layout code in TableStructure gives it.
struct PickerLayoutColumn {
    QString field;  // ColumnsCode: the field of the list shown
    QString title;  // ColumnsName
    int width = 0;  // ColumnsLength, pixels
};

// The shown columns of a layout code, in layout order: rows whose IsVisible
// and isshow are both set. Each column takes its own row's title and width.
QList<PickerLayoutColumn> readPickerLayout(Database& db, const QString& tableCode);

}  // namespace qv
