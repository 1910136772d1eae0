#pragma once

#include "components/export/view_grid_ui.h"

namespace qv {

class TWZCustomDBGrid;

// TWZDBGrid as the popup menu, the find box, the column settings dialog, the
// chart window and the exports see it: its columns (frozen ones included,
// hidden ones as hidden), their widths and tab stops, and the data set's
// current record. The grid's own keys serve the find box.
class TWZDBGridView : public ViewGrid {
    Q_OBJECT
public:
    explicit TWZDBGridView(TWZCustomDBGrid* grid);

    int columnCount() const override;
    ExportColumn column(int position) const override;
    bool isColumnVisible(int position) const override;
    void setColumnVisible(int position, bool visible) override;
    bool columnTabStop(int position) const override;
    void setColumnTabStop(int position, bool tabStop) override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    int currentPosition() const override;

    // The columns as the exports describe them.
    QList<ExportColumn> describeColumns() const;

private:
    TWZCustomDBGrid* grid_;
};

}  // namespace qv
