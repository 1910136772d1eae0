#pragma once

#include <QString>

#include "components/export/export_source.h"

class QTextDocument;

namespace qv {

// A grid as a word-processor document: the title paragraph (when given), a
// table of the visible columns (captions in the first row, then one row per
// record, Booleans as "是"/"否"), an empty paragraph and the footer (when
// given). The caller owns the document.
QTextDocument* buildWordDocument(const ExportSource& grid, const QString& title, const QString& footer);

// Writes that document as an OpenDocument text file (".odt" is appended to a
// name without it) and opens it in the desktop's word processor. On failure
// shows why in an error box and returns false; a file the program may not
// write (writeTargetRefusal) is refused so before anything is written.
bool ExportToWord(const ExportSource& grid, const QString& title, const QString& footer,
                  const QString& fileName);

// The name ExportToWord writes to.
QString wordFileName(const QString& fileName);

}  // namespace qv
