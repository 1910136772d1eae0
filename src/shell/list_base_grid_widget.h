#pragma once

#include <QList>

#include "components/export/export_source.h"
#include "components/grid/dbgrid_widget.h"
#include "shell/grid_layout.h"
#include "shell/window_metadata.h"

namespace qv {

// The list grid of the list windows: the in-house data grid, read-only, over
// the list's dataset, with the columns of the window metadata. It adds what
// the list window asks of its grid: columns by index (field, title), the
// present layout for saving, the export source, and title clicks and double
// clicks as signals.
class ListGrid : public TWZDBGrid {
    Q_OBJECT
public:
    ListGrid(DataSet* ds, QWidget* parent = nullptr);

    // Replaces the columns: field, title and width of each, in order.
    void setLayoutColumns(const QList<GridColumn>& columns);

    // Columns by their place in the grid.
    int columnCount() const;
    QString fieldName(int column) const;
    QString title(int column) const;
    void setTitle(int column, const QString& title);
    // Place of the column showing `field` (letter case ignored); -1.
    int columnOfField(const QString& field) const;

    // The visible columns as the user sees them now: order and width.
    QList<GridColumnState> presentLayout() const;
    // What the exports read: the visible columns in their present order.
    ExportSource exportSource() const;

signals:
    // A click on a column's title (its place in the grid).
    void titleClicked(int column);
    // A double click on a record.
    void recordDoubleClicked();
};

}  // namespace qv
