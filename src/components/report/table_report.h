#pragma once

#include <QList>
#include <QString>

#include "components/report/report_data.h"
#include "components/report/report_template.h"

namespace qv::report {

// One printed column of a table report.
struct TableColumn {
    QString field;       // column of the dataset
    QString title;       // printed at the top of the column on every page
    double width = 80;   // relative width (the grid's pixels); scaled to the paper
    HAlign align = HAlign::Left;
    QString format;      // number or date pattern, empty: as the value is
    bool sum = false;    // total under the column at the end
    // What the printed values need, in ems of the printed font (0: not
    // known): the widest value on one line, and the widest part of a value
    // that cannot go over two lines (a word, a number, a code, a date). A
    // column is never printed narrower than that part; narrower than its
    // widest value, its values wrap and their rows grow to hold them.
    double widestEm = 0;
    double unbreakableEm = 0;
    // Not every value was measured (a long grid looked at only so far): a
    // value found wider than the column wraps instead of being cut.
    bool wrapUnmeasured = false;
    // The total printed under a summed column (as the grid's footer shows
    // it); empty: the sum of the printed rows in the column's format.
    QString total;
};

// Sizes of printed text, in ems of the font (the point size) or in mm. They
// never come out smaller than the text prints: Latin letters and digits by
// the widths of the report's Latin font (bold ones wider), every other
// character a full em, lines as tall as a line with Chinese characters.
double textEms(const QString& text, bool bold = false);
// The widest part of a text that a line never breaks: a run without blanks
// or Chinese characters (each Chinese character can stand alone on a line).
double unbreakableEms(const QString& text, bool bold = false);
double printedLineHeight(const FontSpec& font);
// The lines a text takes in a box `width` mm wide, broken at blanks and
// beside Chinese characters (at least 1).
int printedLineCount(const QString& text, double width, const FontSpec& font);
// The inside of a printed cell: what its text has beside it, mm.
inline constexpr double kCellTextPadding = 0.6;

struct TableReportOptions {
    QString dataset = QStringLiteral("RPrint");
    QString title;         // first heading, centred on the first page
    QString subtitle;      // second heading (condition, date range), may be empty
    QString sumCaption = QStringLiteral("合计");
    PageSetup page;
    // Turn a portrait page sideways when the columns are wider than it.
    bool autoLandscape = true;
    FontSpec dataFont = [] {
        FontSpec f;
        f.pointSize = 9;
        return f;
    }();
};

// A template that prints a dataset as a ruled table: headings, column titles
// repeated on every page, a line per row, the totals of the summed columns
// and "第 n 页 共 m 页" at the foot of each page. Columns are as wide as the
// grid had them or as their widest value (and total) needs, whichever is
// wider. When that is wider than the paper, the columns with room to spare
// give it up and their texts wrap (titles in a taller title row, values in
// rows that grow to hold them); numbers, codes and dates never wrap and are
// never cut: when even that does not fit, the whole table prints in a
// smaller font.
ReportTemplate buildTableReport(const QList<TableColumn>& columns, const TableReportOptions& options);

// Columns for every column of a dataset, sized from their titles and values:
// numbers right-aligned with as many decimals as they carry (at least two).
QList<TableColumn> columnsForDataset(const ReportDataset& ds);

// Fills a detail band marked autoColumns with one cell per column of the
// detail dataset across the width of the page, and an empty column header
// with the column titles.
void expandAutoColumns(ReportTemplate& t, const ReportDataset& detail);

// A dataset or column name as an expression writes it: plain words as they
// are, anything else in double quotes.
QString quoteName(const QString& name);

}  // namespace qv::report
