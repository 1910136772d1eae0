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
};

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
// repeated on every page, one line per row, the totals of the summed columns
// and "第 n 页 共 m 页" at the foot of each page. Columns keep their
// proportions and shrink to the paper width when they are too wide.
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
