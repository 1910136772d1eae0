#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "components/report/report_engine.h"

namespace qv::report {

// What an expression label prints for its value under its mask (a number
// pattern, see formatValue): numbers formatted by the mask (an empty mask
// prints them plainly), booleans "True" or "False", a failed expression its
// message; a text as it is, except that with a mask a text of only digits
// between blanks is formatted as the number and keeps its blanks. A text
// the mask cannot take as a number (a thousands comma, only blanks) prints
// as it is.
QString ExprLabelCaption(const QVariant& value, const QString& mask);

// What a field label prints: the value's display text; nothing for a null
// or a value that could not be read.
QString FieldDisplayText(const QVariant& value);

// The report as a plain text file through the text filter: each line of a
// label becomes a framed text block (its borders as "-" and "|" frames,
// fitted to the label's width in characters) and other texts go as they
// are, at their place measured from the page's margins; the frames come out
// as box-drawing characters. A column of labels is widened, on every page
// of its table alike, where a number, date, time or code it prints would
// not fit (those are never cut, other texts are; see IsWholeText) and where
// its rules would not come out in box characters alone (see TextColumns). `fontSize` sets the character cell.
// Throws ReportExportError when the file cannot be written.
void ExportReportToText(const PreparedReport& report, const QString& fileName, double fontSize = 9);
// The same with the pages taken one by one (false when none is left).
void ExportPagesToText(const PageSetup& page, const std::function<bool(PreparedPage&)>& next,
                       const QString& fileName, double fontSize = 9);

}  // namespace qv::report
