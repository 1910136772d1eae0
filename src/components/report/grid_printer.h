#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "components/report/grid_print_layout.h"
#include "components/report/report_data.h"
#include "components/report/report_engine.h"
#include "components/report/report_functions.h"

namespace qv::report {

class Expression;

// One column the grid printer prints: the field of the dataset, its title,
// its width in screen pixels and the alignment of its cells and title.
struct GridPrintColumn {
    QString field;
    QString title;
    int width = 80;
    bool visible = true;
    HAlign align = HAlign::Left;
    HAlign titleAlign = HAlign::Center;
};

// What a panel placed on a window holds, as the grid printer copies it into
// its grid header or footer: texts and shapes at their place in pixels.
struct PanelItem {
    enum class Kind { Text, Shape };
    Kind kind = Kind::Text;
    QString text;
    int left = 0, top = 0, width = 0, height = 0;
    FontSpec font;
};
struct GridPanel {
    int height = 0;
    FontSpec font;
    QList<PanelItem> items;
};

// A panel's texts as lines of text: the items whose Top lies between
// startY and endY (all when both are 0) sorted by Top and Left, those whose
// Top falls within the first one's height on one line, each at the column
// of its Left over `unit` pixels. Nothing when startY > endY.
QStringList PanelToLines(const GridPanel& panel, int startY, int endY, int unit);

// Sizes of texts as the screen shows them. The defaults estimate them from
// the point size; the windows give the screen's own (ScreenGridMeasure).
struct GridMeasure {
    // Height of "Wg" in pixels.
    std::function<int(const FontSpec&)> textHeight;
    // Width of "X" in pixels.
    std::function<int(const FontSpec&)> xWidth;
    int pixelsPerInch = 96;
    // Font families of the screen with their class (0 unknown, 1 roman,
    // 2 swiss, 3 modern, 4 script, 5 decorative).
    QList<QPair<QString, int>> fontFamilies;
    GridMeasure();
};

// The grid printer: a dataset printed as a ruled table whose columns are
// laid over span pages when they are wider than the page (each span page
// repeats every row with its columns, the fixed columns at its left), with
// page titles, page header and footer lines and grid head and foot lines of
// report expressions, a title row (with grouping titles over it), totals,
// page or group sums, a fixed number of rows per page with blank padding
// rows, and groups or master records over the rows. Expressions read
// PAGENUM (page within its span page), PAGECOUNT (after a pre-run),
// SPANPAGENUM and SPANPAGECOUNT, the fields of the row and totals (SUM, ...)
// of the rows they close.
class TWZPrintGrid {
public:
    static constexpr int clWhite = 0xFFFFFF;  // colours: white means none

    TWZPrintGrid();

    TPGPage Page;
    int FixedCols = 0;
    int FixedColor = clWhite;
    bool PrintGridLine = true;
    // Panels copied into the grid header or footer instead of their
    // expression lines; the controls between the start and end Y (all when
    // both are 0).
    std::optional<GridPanel> GridHeadPanel, GridFootPanel;
    int GridHeadPanelStartY = 0, GridHeadPanelEndY = 0;
    int GridFootPanelStartY = 0, GridFootPanelEndY = 0;
    double RowSpace = 0.5;
    QStringList PageHeadExpr, PageFootExpr;
    FontSpec PageHeadFont, PageFootFont;
    QString PageTitle1, PageTitle2;
    FontSpec PageTitle1Font, PageTitle2Font;
    QStringList GridHeadExpr, GridFootExpr;
    FontSpec GridHeadExprFont, GridFootExprFont;
    FontSpec GridHeadFont;
    int GridHeadBColor = clWhite;
    FontSpec DataFont;
    bool ZoomToPageWidth = false;
    bool AllowSpanPage = true;
    bool AutoPageVertToHorz = true;
    // Set by printing: whether an expression needs the page count.
    bool TwoPassReport = false;
    bool PrintLastPageFooter = true;
    bool SumOnEachPage = false;
    // Master records: the rows whose DetailField equals the master row's
    // MasterField print under each master row.
    std::optional<ReportDataset> MasterDataSet;
    QString MasterField, DetailField;
    bool MasterForceNewPage = true;
    FontSpec GroupFont;
    QString GroupExpr, GroupTitleExpr;
    QStringList GroupSumExpr;
    // "field,caption", "field,expression" lines.
    QStringList TitleGroup, SumTotalColumn, SumPageColumn;
    FontSpec SumFont;
    int SumBColor = clWhite;
    // Data rows per page; 0 as many as fit.
    int RowsPerPage = 0;
    // Text export: page width in characters (0: the page's).
    int ExportTxtColsPerRow = 0;
    // "field,width" lines: the printed columns, their order and widths,
    // instead of the given columns. A line without a known field or a width
    // above 0 is left out; a width that is no number fails the build.
    QStringList ColumnsLayout;
    static QString ColumnsLayoutHint();
    GridMeasure Measure;

    // Lays the columns out; false when there is no visible column or no row
    // to print; std::invalid_argument for a ColumnsLayout width that is no
    // number. No columns given: every column of the dataset.
    bool BuildReport(const ReportDataset& data, const QList<GridPrintColumn>& columns);
    // Whether any expression of the printer names PAGECOUNT.
    bool NamesPageCount() const;
    // Lays every page out (the pre-run), so PAGECOUNT knows the count.
    void PreRun();
    // Lays further pages out for about `budgetMs` milliseconds (all that
    // are left when negative); false once the last page is laid out. Pages
    // are laid out in turn, the first in the first step without the rest,
    // so a preview shows it at once and the rest follow between its turns.
    bool PlanMore(int budgetMs);
    // Whether every page is laid out.
    bool Planned() const { return planDone_; }
    // Pages laid out whole so far (every page once Planned()).
    int PagesPlanned() const { return completed_; }
    // Share of the rows laid out, 100 once every page is.
    int PlanPercent() const;
    // PAGECOUNT counts the pages laid out so far: every page after a
    // pre-run, or those laid out when the laying out was stopped.
    void CountPlannedPages() { preRunPages_ = std::max(1, completed_); }
    const GridLayout& Layout() const { return layout_; }
    int SpanPageCount() const { return int(layout_.spans.size()); }
    // Every page laid out, then their count.
    int PageCount();
    int RowsOnPage() const { return rowsPerPage_; }
    bool PageSetupLandscape() const { return landscape_; }

    // The next page; false after the last. percent: the share done.
    bool NextPage(PreparedPage& page, int& percent);
    // Page `index` (0-based, below PageCount()) made on its own, in any
    // order and as often as asked: a preview or print holds only the pages
    // it shows or prints.
    PreparedPage PageAt(int index);
    // Every page at once.
    PreparedReport AllPages();
    PageSetup PageSetupOf() const;

    // The report as plain text through the text filter: titles, expression
    // lines and framed cells, the frames in box-drawing characters, the page
    // as wide as ExportTxtColsPerRow characters when set. A blank file name
    // writes nothing; ReportExportError when the file cannot be written or
    // may not be (writeTargetRefusal: nothing is written then).
    void ExportToText(const QString& fileName, const ReportDataset& data, const QList<GridPrintColumn>& columns);
    // The grid as an RTF document: a bordered table per span page, a page
    // break every so many rows. Nothing without columns (a dataset alone).
    // ReportExportError when the file cannot be written (nothing is left) or
    // may not be (writeTargetRefusal: nothing is written then).
    void ExportToRTF(const QString& fileName, const ReportDataset& data, const QList<GridPrintColumn>& columns);

    // Replace the grid head (foot) lines by the lines of the panel, when
    // there is one.
    void GridHeadPanelToExpr();
    void GridFootPanelToExpr();

    // Where a band of the report stands on a page (pixels from the top
    // margin) and the rows it covers.
    enum class Band { PageHeader, GridHeader, Titles, GroupHeader, Row, Filler, PageSum, GroupSum, Totals,
                      GroupSumLines, GridFooter };
    struct Placement {
        Band band = Band::Row;
        int y = 0;
        int row = -1;           // Row, GroupHeader: position among the master's rows
        int from = 0, to = 0;   // sums: the rows they close
        int master = 0;         // whose rows
    };
    struct PageHead {
        int master = 0;
        int span = 0;
        int pageInSpan = 1;
        int lastRow = 0;  // the row expressions of the page read
    };

private:
    // Where the laying out stands between two of its steps: a master's rows
    // on a span page opened, one row placed, or the rows closed (sums,
    // totals, grid footer).
    struct PlanState {
        enum class Step { Open, Row, Close, Done };
        Step step = Step::Open;
        int master = 0, span = 0, row = 0;
        QString group;
        int groupStart = -1, onPage = 0, pageFrom = 0;
        bool everFull = false;
        int y = 0, pageStart = 0;
        bool pageOpen = false;
        PageHead page;  // the page being laid out
    };
    // A page laid out: what its expressions read, and where the laying out
    // stood at the start of the step it began in (after `skip` pages begun
    // in that step), from where its bands are placed again when it is made.
    // Nothing is kept per row.
    struct PlannedPage {
        PageHead head;
        PlanState from;
        int skip = 0;
    };
    // Heights and switches the laying out reads, fixed when it begins.
    struct PlanMetrics {
        int limit = 0, rowH = 0, pageHeadH = 0, gridHeadH = 0, titlesH = 0, groupHeadH = 0, sumH = 0;
        int groupLinesH = 0, footH = 0, R = 0, spans = 0;
        bool grouping = false, groupTitles = false, pageSums = false, totals = false, paged = false;
        std::shared_ptr<const Expression> groupExpr;
        qint64 totalSteps = 1;
    };
    // What a step of the laying out tells: a page begun (after the one
    // before ended) and the bands placed, while `items` is set.
    struct PlanSink {
        std::function<void(const PageHead& ended)> ended;
        std::function<void()> started;
        QList<Placement>* items = nullptr;
    };

    int cellHeight(const FontSpec& f) const;
    int lineHeight(const FontSpec& f) const { return Measure.textHeight(f); }
    double mmPerPixel() const;
    int gridHeaderHeight() const;
    int gridFooterLinesHeight() const;
    int titleRowHeight() const;
    int pageFooterHeight() const;
    bool pageMode() const;
    bool totalsFollow() const;
    void resetPlan();
    void beginPlan();
    bool planSteps(int budgetMs, int pagesWanted);
    void planStep(PlanState& st, PlanSink& sink) const;
    bool ensurePlanned(int index);
    QList<Placement> placementsOf(int index) const;
    int masterCount() const { return masters_ ? int(masterRows_.size()) : 1; }
    int rowsOf(int m) const { return masters_ ? int(masterRows_.at(m).size()) : rowCount_; }
    int rowAt(int m, int i) const { return masters_ ? masterRows_.at(m).at(i) : i; }
    void renderPage(int index, PreparedPage& out);
    FunctionContext functionContext(int index) const;

    ReportDataset data_;
    QList<GridPrintColumn> columns_;
    QList<int> fieldIndex_;  // dataset column of each printed column
    GridLayout layout_;
    bool textMode_ = false;
    bool built_ = false;
    int rowsPerPage_ = 0;
    int pageWidthPx_ = 0;
    bool landscape_ = false;
    int preRunPages_ = 1;
    int rowCount_ = 0;
    bool masters_ = false;  // built with master records
    QList<QList<int>> masterRows_;  // with master records: the rows of the dataset under each
    // The laying out: pages begun so far (the last may be still open).
    bool planBegun_ = false;
    bool planDone_ = false;
    int completed_ = 0;
    qint64 stepsDone_ = 0;
    PlanMetrics metrics_;
    PlanState state_;
    QList<PlannedPage> pages_;
    int next_ = 0;
};

}  // namespace qv::report
