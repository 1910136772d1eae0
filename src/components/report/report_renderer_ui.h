#pragma once

#include <QFont>
#include <QString>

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
// Prints every page onto a printer already configured and chosen.
bool printPages(const PreparedReport& report, QPrinter& printer);

// Writes the report as a PDF file. False with a reason when it cannot.
bool writePdf(const PreparedReport& report, const QString& fileName, QString* error = nullptr);

// The printer dialog, then printing; false when cancelled.
bool printWithDialog(const PreparedReport& report, QWidget* parent);
// The modal preview (zoom, page set-up, print from it).
void previewReport(const PreparedReport& report, QWidget* parent);

}  // namespace qv::report
