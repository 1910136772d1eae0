#pragma once

#include <QtGlobal>

namespace qv {

// What the import readers accept. Workbooks, CSV and dBASE files come from
// outside the program, so each limit bounds the memory and the time one
// file can take before it is refused.

// A worksheet has 1,048,576 rows and 16,384 columns (A to XFD): no
// spreadsheet writes a cell beyond them, so a row or column number past
// them, written or counted, marks a damaged file.
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxCols = 16384;

// A workbook part may unpack to at most kZipMaxRatio times its packed size
// plus kZipRatioSlack, checked on the sizes the archive states before
// anything is inflated. Sheets, shared strings and the rest are XML that
// packs 5 to 30 times; only a part made to inflate (deflate reaches about
// 1,000 times on one repeated byte) goes past 100 times. The slack lets
// small, very even parts through (a few kilobytes packing a megabyte of
// identical empty cells). Inflating a part that passes costs at most a
// hundred times the bytes of the file.
constexpr qint64 kZipMaxRatio = 100;
constexpr qint64 kZipRatioSlack = 1024 * 1024;

// No part and no CSV file above 512 MB is read at all, whatever it packs
// to: far above any sheet that is imported into code lists and document
// lines, and small enough that the text decoded from it fits in the memory
// of an ordinary desktop.
constexpr qint64 kMaxPartBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxCsvBytes = 512LL * 1024 * 1024;

}  // namespace qv
