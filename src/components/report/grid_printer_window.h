#pragma once

#include <QPointer>
#include <memory>

#include "components/report/grid_printer.h"

class QPrinter;
class QWidget;

namespace qv::report {

class TfrmNetScapePreview;
class PreviewPageSource;

// The screen's own text sizes and font families, for the grid printer.
GridMeasure ScreenGridMeasure();

// What a panel of a window shows, for the grid printer's grid header or
// footer: labels by their text, edits, combo boxes and date edits by their
// text (centred on the edit's height), check boxes and radio buttons with
// "√ "/"□ " and "⊙ "/"○ " before their text, a group of radio buttons by
// its title and the chosen button, frames drawn as boxes; only the visible
// controls directly on the panel.
GridPanel PanelFromWidget(const QWidget& panel);

// The printer's pages (built) for a preview or print: laid out in steps,
// each made when it is shown. A report whose expressions name PAGECOUNT is
// laid out whole (or until stopped) before its pages show. A step lays
// pages out for `stepMs` milliseconds (0: the least step).
std::unique_ptr<PreviewPageSource> gridPrinterSource(TWZPrintGrid& printer, int stepMs = 30);

// Printing with the grid printer: the report is built, then previewed page
// by page or printed with the progress window, its pages laid out in steps
// while the window paints (before any page shows when an expression names
// PAGECOUNT, so that every page prints the count; the preview's "停止"
// leaves the pages laid out so far, counted by PAGECOUNT). A print under
// way (a preview still open included) is not entered again. A build that
// fails shows "建立报表时，发生错误！" captioned "错误" and leaves nothing
// behind; a laying out that fails shows "预处理报表时，发生错误！" captioned
// "错误" and ends with the pages laid out before. RowsPerPage keeps the
// value it had.
class TGridPrintRun {
public:
    // Opens the preview (returned, freeing itself when closed; the owner is
    // disabled until then), or nullptr when nothing was built.
    static TfrmNetScapePreview* Preview(TWZPrintGrid& printer, const ReportDataset& data,
                                        const QList<GridPrintColumn>& columns, QWidget* owner = nullptr);
    static bool Print(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns,
                      QPrinter& target, QWidget* owner = nullptr);
    // Preview and wait until it is closed, or print on the default printer.
    static void PrintReport(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns,
                            bool preview, QWidget* owner = nullptr);
    static bool Printing() { return printing_; }

private:
    static bool prepare(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns);
    static inline bool printing_ = false;
};

}  // namespace qv::report
