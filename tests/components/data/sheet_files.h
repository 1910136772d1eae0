#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

struct lxw_workbook;
struct lxw_worksheet;

namespace datatest {

// A zip of the given parts (name -> bytes).
void writeZip(const QString& path, const QMap<QString, QByteArray>& parts);

// A hand-made workbook: one sheet with this <sheetData> content, optional
// shared strings (<si> items), and the usual workbook, relationships and
// content types around them. `workbookSheets` replaces the <sheets> list.
void writeHandXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedItems = {},
                   const QByteArray& workbookSheets = "<sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/>");

// A workbook written by the spreadsheet library.
void writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill);
// A plain table of texts, numbers (double) and Booleans; null cells stay empty.
void writeTableXlsx(const QString& path, const QList<QVariantList>& rows);

// Replaces one part of an existing zip.
void replaceZipPart(const QString& path, const QString& part, const QByteArray& bytes);
QByteArray readZipPart(const QString& path, const QString& part);

}  // namespace datatest
