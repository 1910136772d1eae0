#pragma once

#include <QByteArray>
#include <QHash>
#include <functional>

namespace qv::report {

// For one font of a PDF, named by its /BaseFont, the characters its text
// layer should read in place of those the writer named (empty: keep all).
using PdfCharMap = QHash<char32_t, char32_t>;
using PdfCharMapper = std::function<PdfCharMap(const QByteArray& baseFont)>;

// Rewrites the ToUnicode maps of the fonts of a PDF as Qt's writer lays it
// out (one cross-reference table, direct stream lengths) through `mapper`:
// each glyph that the map names by a mapped character is named by its
// replacement instead. Every other byte stays as it was; the objects after a
// rewritten map move and the cross-reference table follows them. Returns
// whether anything changed; a file laid out otherwise is left as it is.
bool remapPdfText(QByteArray& pdf, const PdfCharMapper& mapper);

// The same, the new file handed to `write` piece by piece (the pieces
// between the rewritten maps straight from `pdf`), so a file of any size
// is rewritten without a copy of it in memory. Nothing is written when
// nothing changes.
enum class PdfRemap { Unchanged, Written, Failed };
PdfRemap remapPdfTextTo(const QByteArray& pdf, const PdfCharMapper& mapper,
                        const std::function<bool(const char*, qsizetype)>& write);

}  // namespace qv::report
