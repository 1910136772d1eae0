#pragma once

#include <QList>
#include <QString>

#include "components/report/report_engine.h"
#include "components/report/table_report.h"

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace qv::report {

// A grid's visible columns as a table report: the titles of its header, its
// column widths, the rows as the grid shows them, and totals under the
// columns listed in `sumColumns` (model column numbers, as the grid's footer
// sums them). A column prints numbers when its field is declared numeric
// (DataSetModel::FieldTypeRole) or, in a model that declares nothing, when
// all it holds are numbers; an empty cell holds no value, so totals pass
// over it. The rows are read from the grid's model as pages are made, not
// copied: the table is used while the grid is there. The columns carry what
// their printed values need (their widest value and unbreakable part, see
// TableColumn): numbers from their extremes over every row, texts from the
// first rows of a long grid (wider ones further on wrap); and a summed
// column the text of its total: the caller's own (`totals`, by model column,
// as the grid's footer shows it) or else the sum of the rows in the column's
// format.
struct GridTable {
    QList<TableColumn> columns;
    ReportData data;
};
GridTable gridTable(const QTableView& view, const QList<int>& sumColumns = {},
                    const QString& dataset = QStringLiteral("RPrint"), const QStringList& totals = {});

// Prepared pages of a grid printed as a table with `title` and `subtitle`
// (the window's caption and its condition or date range).
PreparedReport prepareGridReport(const QTableView& view, const QString& title, const QString& subtitle = QString(),
                                 const QList<int>& sumColumns = {});

// What the print buttons of list and query windows call.
void previewGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle = QString(),
                 const QList<int>& sumColumns = {});
bool printGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle = QString(),
               const QList<int>& sumColumns = {});

}  // namespace qv::report
