#pragma once

#include <QString>

#include "components/export/export_source.h"

namespace qv {

// The export dialog's spreadsheet: title (when given) merged across the
// table, captions, records, the frame around them and the footer; the
// workbook is saved under `fileName` (".xlsx" appended when the name ends
// otherwise) and opened in the desktop's spreadsheet program. A failure is
// shown in an error box and gives false.
bool ExportGridToExcel(const QString& title, const QString& footer, const ExportSource& grid,
                       const QString& fileName);

// The spreadsheet command of list and query windows: captions and records
// without frame.
class TWZExcelExport {
public:
    // List windows: no footer cell.
    bool ExportGrid(const ExportSource& grid, const QString& fileName) const;
    // Query windows: the footer cell in column B after the data.
    bool ExportGrid(const QString& title, const QString& footer, const ExportSource& grid,
                    const QString& fileName) const;
};

}  // namespace qv
