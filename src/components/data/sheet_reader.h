#pragma once

#include <QString>
#include <functional>

#include "components/data/import_limits.h"

namespace qv {

// Reads the cells of one worksheet: the active sheet of an .xlsx workbook
// (else its first sheet), or the rows of a .csv file. Every cell that holds
// something is handed to `cell` with its 1-based row and column and its
// text as the sheet shows it in general format:
//   - text (shared or inline; rich-text runs joined, phonetic runs dropped);
//   - numbers with up to 15 significant digits ("0.3", "45000", "1E+20"),
//     so a date cell gives its day number;
//   - Booleans "TRUE" / "FALSE"; error values as their code ("#DIV/0!");
//   - a formula cell gives its stored result, never the formula.
// The file is untrusted: every size and index is checked, and a file that
// cannot be read whole throws ImportFileError (cells handed out before the
// failure are the caller's to drop). A database file, or a file this program
// has open, is refused before anything opens it (pickedFileRefusal).
using SheetCellSink = std::function<void(int row, int col, const QString& text)>;
void readSheetCells(const QString& fileName, const SheetCellSink& cell);

// The workbook part only (exposed for tests of malformed parts).
bool isCsvFile(const QString& fileName);

}  // namespace qv
