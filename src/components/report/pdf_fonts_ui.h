#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace qv::report {

// Qt's PDF writer names each glyph in the text layer by the lowest character
// the font maps to it. A CJK font draws many ideographs with the glyph of the
// radical of the same shape (日 and ⽇, 金 and ⾦, 页 and ⻚), and the radicals
// come first, so those ideographs would read back, search and copy as
// radicals.
//
// Gives the text layer of a PDF file written with `fonts` the ideographs in
// place of radicals. The file is replaced whole or not at all; false with
// the reason when it cannot be written.
bool mendPdfTextLayer(const QString& fileName, const QList<QFont>& fonts, QString* error = nullptr);

}  // namespace qv::report
