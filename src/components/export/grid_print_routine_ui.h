#pragma once

#include <QList>
#include <QString>

#include "components/export/export_source.h"
#include "components/report/grid_printer.h"

class QWidget;

namespace qv {

// A grid as the grid printer reads it: its rows (read from the grid as
// pages ask for them, so the grid must stay while the dataset is printed)
// and its columns (hidden ones not printed), numbers aligned right.
report::ReportDataset GridPrintData(const ExportSource& grid);
QList<report::GridPrintColumn> GridPrintColumns(const ExportSource& grid);

// The export dialog's print routine: the grid printed by the grid printer
// with two titles and the page footer's lines replaced by `footText`,
// previewed (returning when the preview is closed) or printed.
void PrintGridReport(const ExportSource& grid, const QString& title1, const QString& title2, bool preview,
                     const QString& footText, QWidget* parent = nullptr);

}  // namespace qv
