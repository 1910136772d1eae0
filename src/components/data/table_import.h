#pragma once

#include <QList>
#include <QString>

namespace qv {

class TWZCustomMemTable;

// The message every import reader failure shows, before the line saying why.
inline const char* const kImportSheetFailed = "没有发现Excel,或是设置有误!";

// What a reader did: ok, or the reason the file was refused.
struct ImportReadResult {
    bool ok = true;
    QString reason;
    // The file's own number of each row read, in order: the sheet row (for a
    // CSV file its record, as a spreadsheet shows it), or the dBASE record
    // number (deleted records keep their place). Messages about a row name
    // it by this number.
    QList<int> rowNumbers;
    // A spreadsheet's data rows below the rows read (a value under one of
    // the titled columns), which the row count left out; 0 for a table file.
    int rowsBeyond = 0;
    // The sheet row of the last of those rows (0 when there is none): a row
    // count reaching it reads them all.
    int lastRowBeyond = 0;
    // The box text: kImportSheetFailed and the reason on a line of its own.
    QString messageText() const;
};

// Reads a spreadsheet range into `Table` (closed, its fields rebuilt): the
// title row FirstRow gives one text field of 100 characters for each column
// FirstCol … FirstCol + Cols whose title is not blank (named by the title as
// written; a repeated title, compared without letter case, gets "1", then
// "2", ...); then rows FirstRow + 1 … FirstRow + Rows are appended, rows
// without values included, but never past the sheet's last used row. A
// cell's text is stored when it is not blank (importTrimmed). .xlsx (the active sheet) and
// .csv files are read (see sheet_reader.h). The rows below FirstRow + Rows
// that hold data are counted in rowsBeyond, the last of them in
// lastRowBeyond.
//
// A file that cannot be read whole, or parameters out of range, leave the
// table closed and empty and return the reason; nothing half-read stays.
ImportReadResult ImportExcelSheet(const QString& FileName, int FirstRow, int FirstCol, int Cols, int Rows,
                                  TWZCustomMemTable& Table);

// Reads a dBASE table into `Table`: its field definitions (text, numbers,
// logical, date) and every record not marked deleted, text in the file's
// code page (GBK when it names none). The file is checked whole first (its
// header, field list and record area); a damaged or truncated one leaves
// the table closed and empty and returns the reason, as does a database
// file or a file this program has open (pickedFileRefusal), refused before
// anything opens it.
ImportReadResult ImportTableFile(const QString& FileName, TWZCustomMemTable& Table);

// An imported text as the blank tests and the keys take it: blanks and
// control characters (codes 0 to 31: NUL, tab, line breaks, ...) removed at
// both ends, so a cell of control characters alone counts as blank.
QString importTrimmed(const QString& text);
// Where the first control character (codes 0 to 31) stands; -1 for none.
qsizetype controlCharacterAt(const QString& text);

// True when `value` equals one of the items of the comma-separated list
// (letter case ignored; items are taken as written, blanks included).
bool InCommaList(const QString& list, const QString& value);

}  // namespace qv
