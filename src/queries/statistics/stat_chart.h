#pragma once

#include <QString>
#include <QStringList>

#include "components/export/grid_chart.h"
#include "foundation/dataset.h"

namespace qv {

// What the statistics chart shows: a column of another window's open rows,
// one point per row in the rows' order, labelled by a second column, as a
// pie, bar or line; the caller offers up to three columns to choose from.
// Column names compare without regard to letter case.
class StatChart {
public:
    QString LabelField;
    QString ValueField;
    QString ItemField1;
    QString ItemField2;
    QString ItemField3;  // empty: two items
    ChartKind Kind = ChartKind::Pie;

    // The caller's first item is charted first.
    void setItems(const QString& item1, const QString& item2, const QString& item3 = QString());
    // Charts the column of entry `index` (0..2; others change nothing).
    void chooseItem(int index);

    // The points over `rows` (none for rows that are not open or lack the
    // columns).
    ChartSeriesData series(const DataSet* rows) const;
};

}  // namespace qv
