#pragma once

#include <QFont>
#include <QString>
#include <functional>

#include "components/report/report_engine.h"

class QPainter;
class QPrinter;
class QWidget;

namespace qv::report {

QFont toQFont(const FontSpec& f, double scale = 1.0);

// Draws a prepared element or page on a painter whose origin is the paper's
// top-left corner. `dotsPerMm` converts millimetres to the device's pixels;
// `fontScale` enlarges fonts with a zoomed screen view (1 on paper).
void paintElement(QPainter& p, const PreparedElement& e, double dotsPerMm, double fontScale = 1.0);
void paintPage(QPainter& p, const PreparedPage& page, double dotsPerMm, double fontScale = 1.0);

// Paper size and orientation of the report, printing from the paper's edge
// (the template carries its own margins).
void configurePrinter(QPrinter& printer, const PageSetup& page);
// Whether pages may be painted onto `printer`: a printer that writes a file
// (print to a PDF file, named in the print dialog) opens and empties it at
// the first page, so the file must be one the program may write
// (writeTargetRefusal); otherwise the reason is shown and nothing opened.
bool mayPrintTo(const QPrinter& printer);
// Prints every page onto a printer already configured and chosen (false,
// nothing printed, when mayPrintTo refuses).
bool printPages(const PreparedReport& report, QPrinter& printer);

// Pages printed one at a time: page n (1-based, in the order of
// `sequence`) is made by `pageAt` when it is printed and dropped after it,
// so a report of any length prints in the memory of a page. `afterPage`
// hears of each page printed (pages done, pages in all); false from it
// stops the print. A stopped print ends the job with the pages printed so
// far: the print engines here (a PDF file, or a system printer whose job is
// written as PDF and handed over when it ends) cannot take back a job
// begun, and an ended job is a whole document of those pages, as the
// preview's stop leaves the pages made.
enum class PrintEnd { Printed, Stopped, Failed };
PrintEnd printPageRun(QPrinter& printer, const QList<int>& sequence, const std::function<PreparedPage(int)>& pageAt,
                      const std::function<bool(int done, int total)>& afterPage = {});
// Writes the report as a PDF file. False with a reason when it cannot, or
// may not (writeTargetRefusal, before anything is written).
bool writePdf(const PreparedReport& report, const QString& fileName, QString* error = nullptr);

// The printer dialog, then printing; false when cancelled.
bool printWithDialog(const PreparedReport& report, QWidget* parent);
// The modal preview (zoom, page set-up, print from it).
void previewReport(const PreparedReport& report, QWidget* parent);

// A template file laid over datasets and previewed (its pages made as the
// preview shows them, the first at once whatever the rows), or printed with
// the printer dialog (the list windows' "报表预览" and "报表打印"). A file
// that cannot be read is reported with the reason; false then.
bool previewTemplate(QWidget* parent, const QString& fileName, const ReportData& data);
bool printTemplate(QWidget* parent, const QString& fileName, const ReportData& data);

}  // namespace qv::report
