#pragma once

#include <QString>
#include <functional>

#include "components/export/export_source.h"

namespace qv {

// Spreadsheet column letters: 1 "A" ... 26 "Z", 27 "AA", 52 "AZ", 53 "BA",
// and so on up to the last column a worksheet holds (16384, "XFD"); empty
// for numbers outside that.
QString ColumnLetters(int column);

// The layout of a grid written to a worksheet: an optional title row, the
// caption row (bold, centred, grey, column widths from the grid), one row per
// record with number formats by field kind and the "KorvaleID" marks, then
// optionally the frame and a footer. Cells hold strings, numbers, dates and
// Booleans, never formulas.
struct GridWorkbookLayout {
    QString title;
    QString footer;
    bool frame = true;        // borders around captions and records
    bool footerCell = true;   // the footer goes into column B after the data
};

// Writes the visible columns of `grid` as a new .xlsx file. Returns an empty
// text on success, otherwise why it failed; an existing file is replaced
// only by a complete workbook, and never one the program may not write (the
// set, the catalogue, a file open here: writeTargetRefusal, whose reason is
// returned before anything is written).
//
// The records are written in order and go to the file as they are written,
// so the memory the export takes does not grow with the records. Every few
// hundred records `progress` (when given) hears how many are written; it
// may let the caller's window paint, and false from it (or the grid gone
// meanwhile) ends the export with nothing written.
using WorkbookProgress = std::function<bool(int written, int rowCount)>;
QString writeGridWorkbook(const ExportSource& grid, const QString& fileName, const GridWorkbookLayout& layout,
                          const WorkbookProgress& progress = {});

// A file name ending in ".xlsx" (appended when the name ends otherwise).
QString workbookFileName(const QString& fileName);

// The spreadsheet's default palette entries the layout uses (colour index
// 15 grey, 40 tan, 5 blue) as RGB.
constexpr unsigned kCaptionFill = 0xC0C0C0;
constexpr unsigned kMarkFill = 0xFFCC99;
constexpr unsigned kMarkFont = 0x0000FF;

}  // namespace qv
