#include "components/export/spreadsheet_export_ui.h"

#include "components/export/export_error.h"
#include "components/export/export_open_ui.h"
#include "components/export/grid_workbook.h"
#include "foundation/messages.h"

namespace qv {

namespace {

bool writeAndOpen(const ExportSource& grid, const QString& fileName, const GridWorkbookLayout& layout) {
    const QString name = workbookFileName(fileName);
    const QString error = writeGridWorkbook(grid, name, layout);
    if (!error.isEmpty()) {
        messages().error(cannotWriteText(name, error));
        return false;
    }
    openExportedFile(name);
    return true;
}

}  // namespace

bool ExportGridToExcel(const QString& title, const QString& footer, const ExportSource& grid,
                       const QString& fileName) {
    GridWorkbookLayout layout;
    layout.title = title;
    layout.footer = footer;
    return writeAndOpen(grid, fileName, layout);
}

bool TWZExcelExport::ExportGrid(const ExportSource& grid, const QString& fileName) const {
    GridWorkbookLayout layout;
    layout.frame = false;
    layout.footerCell = false;
    return writeAndOpen(grid, fileName, layout);
}

bool TWZExcelExport::ExportGrid(const QString& title, const QString& footer, const ExportSource& grid,
                                const QString& fileName) const {
    GridWorkbookLayout layout;
    layout.title = title;
    layout.footer = footer;
    layout.frame = false;
    return writeAndOpen(grid, fileName, layout);
}

}  // namespace qv
