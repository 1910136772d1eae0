#pragma once

#include <QString>
#include <functional>

namespace qv {

// Shows an exported document in the desktop's program for it (the word
// processor or spreadsheet the user has). Nothing happens, and nothing is
// said, when the desktop has no program for the file.
void openExportedFile(const QString& fileName);

// Replaces how files are opened (tests record the names instead); an empty
// function restores the desktop's.
using ExportedFileOpener = std::function<void(const QString& fileName)>;
void setExportedFileOpener(ExportedFileOpener opener);

}  // namespace qv
