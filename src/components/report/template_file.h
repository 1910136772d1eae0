#pragma once

#include <QByteArray>
#include <QString>

#include "components/report/report_template.h"

namespace qv::report {

// Report templates are stored as indented JSON text ("<code>.rmf"), so they
// can be read, compared and kept in version control. Keys holding their
// default value are left out when writing.
//
//   { "format": "quorvant-report", "version": 1, "name": "进货入库单",
//     "page": { "paper": "A4", "width": 210, "height": 297, "orientation": "portrait",
//               "margins": { "left": 15, "top": 15, "right": 15, "bottom": 15 } },
//     "datasets": { "master": "RPrintmst", "detail": "Rprintdlt" },
//     "bands": [ { "band": "title", "height": 20, "items": [
//         { "type": "expression", "x": 0, "y": 0, "w": 180, "h": 9, "text": "RTitle.ReportTitle",
//           "align": "center", "font": { "size": 16, "bold": true } } ] } ] }
//
// Item keys: type (text, field, expression, line, frame), x, y, w, h, text,
// dataset, field, format, align (left, center, right), valign (top, middle,
// bottom), borders (any of the letters L T R B), lineWidth, line
// (horizontal, vertical, diagonal), wrap, font { family, size, bold, italic,
// underline }. Band keys: band, height, items, printOnFirstPage, autoColumns.

QByteArray serializeTemplate(const ReportTemplate& t);
// Reads a template; on failure returns false and says why in `error`
// (never a half-filled template: `out` is only written on success).
bool parseTemplate(const QByteArray& text, ReportTemplate* out, QString* error);

bool loadTemplate(const QString& fileName, ReportTemplate* out, QString* error);
// Writes through a temporary file that replaces the old one only when
// complete, so a failed save never leaves half a template behind.
bool saveTemplate(const QString& fileName, const ReportTemplate& t, QString* error);

}  // namespace qv::report
