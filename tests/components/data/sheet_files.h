#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

#include "support/zip_parts.h"

struct lxw_workbook;
struct lxw_worksheet;

namespace datatest {

// A zip of the given parts (name -> bytes), deflated, or stored when
// `stored` is set.
void writeZip(const QString& path, const QMap<QString, QByteArray>& parts, bool stored = false);

// A hand-made workbook: one sheet with this <sheetData> content, optional
// shared strings (<si> items), and the usual workbook, relationships and
// content types around them. `workbookSheets` replaces the <sheets> list.
// `stored` keeps the parts unpacked (a sheet of one element repeated packs
// past any sensible ratio).
void writeHandXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedItems = {},
                   const QByteArray& workbookSheets = "<sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/>",
                   bool stored = false);

// A workbook written by the spreadsheet library.
void writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill);
// A plain table of texts, numbers (double) and Booleans; null cells stay empty.
void writeTableXlsx(const QString& path, const QList<QVariantList>& rows);

// A workbook whose sheet part inflates from about a thousandth of
// `unpacked` bytes to `unpacked` blanks, made without inflating anything
// (one packed megabyte repeated). The archive states `stated` as the
// part's size, the true size when 0.
void writeInflatingXlsx(const QString& path, qint64 unpacked, qint64 stated = 0);

// Replaces one part of an existing zip.
void replaceZipPart(const QString& path, const QString& part, const QByteArray& bytes);
using qvtest::readZipPart;

}  // namespace datatest
