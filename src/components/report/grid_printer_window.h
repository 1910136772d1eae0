#pragma once

#include <QPointer>

#include "components/report/grid_printer.h"

class QPrinter;
class QWidget;

namespace qv::report {

class TfrmNetScapePreview;

// Printing with the grid printer: the report is built, then previewed page
// by page (the preview returned, shown, freeing itself when closed) or
// printed with the progress window. A print already under way is not
// entered again; a build that fails shows "建立报表时，发生错误！" captioned
// "错误" and leaves nothing behind. RowsPerPage keeps the value it had.
class TGridPrintRun {
public:
    // Preview: the preview window, or nullptr when nothing was built.
    static TfrmNetScapePreview* Preview(TWZPrintGrid& printer, const ReportDataset& data,
                                        const QList<GridPrintColumn>& columns, QWidget* parent = nullptr);
    static bool Print(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns,
                      QPrinter& target, QWidget* parent = nullptr);
    static bool Printing() { return printing_; }

private:
    static bool build(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns);
    static inline bool printing_ = false;
};

}  // namespace qv::report
