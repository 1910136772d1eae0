#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "masterdata/import_field_map.h"

namespace qv {

class DataSet;

// Where the document line import writes: the lines of the document on
// screen, a new line appended as the window appends one, and each value
// typed into the line as the user would type it, so the window fills the
// line (a goods code brings its name, unit and price).
struct LineImportSink {
    DataSet* lines = nullptr;
    // Appends a new line and makes it current.
    std::function<void()> appendLine;
    // Types the text into the field of the current line; false when the
    // window refused it (it has said why).
    std::function<bool(const QString& field, const QString& text)> typeText;
    // The lines changed outside the window's own paths (lines removed).
    std::function<void()> linesChanged;
};

struct LineImportResult {
    bool ok = true;
    QString message;
    int read = 0;   // preview rows
    int added = 0;  // lines appended
    int blank = 0;  // rows left out: no value for a line field
    // The closing figures: rows read, lines added, rows left out and why.
    QString summaryText() const;
};

// Appends one line per preview row that has a value for a line field;
// fields the lines lack are skipped. The lines stay unsaved. When the
// window refuses a value, every line this import appended is removed again
// and the result names the row (as the file numbers it, `rowNumbers`, see
// importRowText) and the field.
LineImportResult importDocumentLines(const QList<ImportFieldMap>& map, const DataSet& preview, LineImportSink& sink,
                                     const ImportProgress& progress = {}, const QList<int>& rowNumbers = {});

}  // namespace qv
