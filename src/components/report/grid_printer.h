#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "components/report/grid_print_layout.h"
#include "components/report/report_data.h"
#include "components/report/report_engine.h"
#include "components/report/report_functions.h"

namespace qv::report {

// One column the grid printer prints: the field of the dataset, its title,
// its width in screen pixels and the alignment of its cells.
struct GridPrintColumn {
    QString field;
    QString title;
    int width = 80;
    bool visible = true;
    HAlign align = HAlign::Left;
};

// The grid printer: a dataset printed as a ruled table whose columns are
// laid over span pages when they are wider than the page (each span page
// repeats every row with its columns, the fixed columns at its left), with
// page titles, page header and footer lines and the grid-foot lines of
// report expressions, which read PAGENUM (page within its span page),
// PAGECOUNT, SPANPAGENUM and SPANPAGECOUNT. Pages come one at a time, span
// page after span page.
class TWZPrintGrid {
public:
    TWZPrintGrid();

    TPGPage Page;
    int FixedCols = 0;
    bool PrintGridLine = true;
    double RowSpace = 0.5;
    bool ZoomToPageWidth = false;
    bool AllowSpanPage = true;
    bool AutoPageVertToHorz = true;
    // Data rows per page; 0 fills the page.
    int RowsPerPage = 0;
    QString PageTitle1, PageTitle2;
    QStringList PageHeadExpr, PageFootExpr, GridHeadExpr, GridFootExpr;
    // "field,width" lines: the printed columns, their order and widths,
    // instead of the given columns. A line without a known field or a width
    // above 0 is left out; a width that is no number fails the build.
    QStringList ColumnsLayout;
    double DataFontSize = 9;
    double TitleFontSize = 12;

    // Lays the columns out and counts the pages; false when there is no
    // visible column or no row; std::invalid_argument for a ColumnsLayout
    // width that is no number.
    bool BuildReport(const ReportDataset& data, const QList<GridPrintColumn>& columns);
    const GridLayout& Layout() const { return layout_; }
    int SpanPageCount() const { return int(layout_.spans.size()); }
    int PagesPerSpan() const { return pagesPerSpan_; }
    int RowsOnPage() const { return rowsPerPage_; }
    bool PageSetupLandscape() const { return landscape_; }

    // The next page; false after the last. percent: the share done.
    bool NextPage(PreparedPage& page, int& percent);
    // Every page at once.
    PreparedReport AllPages();
    PageSetup PageSetupOf() const;

    // Text export: page width in characters (0: the page's); "X" is this
    // many screen pixels wide in the data font.
    int ExportTxtColsPerRow = 0;
    int TextCharPixels = 7;
    // The report as plain text: each page's titles, expression lines and
    // framed cells laid out by the text filter (box-drawing frames, the
    // Chinese code page). A blank file name writes nothing;
    // ReportExportError when the file cannot be written.
    void ExportToText(const QString& fileName, const ReportDataset& data, const QList<GridPrintColumn>& columns);

private:
    double mmPerPixel() const { return 25.4 / 96.0; }
    double cellHeightMm() const;
    void addExpressionLines(PreparedPage& page, const QStringList& lines, double& y, double width,
                            const FunctionContext& fc) const;

    ReportDataset data_;
    QList<GridPrintColumn> columns_;
    GridLayout layout_;
    int rowsPerPage_ = 0;
    int pagesPerSpan_ = 0;
    int nextSpan_ = 0;
    int nextPage_ = 0;
    bool landscape_ = false;
};

}  // namespace qv::report
