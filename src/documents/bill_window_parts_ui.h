#pragma once

#include <QList>
#include <QString>

#include "documents/bill_print.h"
#include "documents/bill_window_logic_layout.h"
#include "shell/grid_layout.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QObject;
class QTableView;
class QWidget;

namespace qv {

namespace report {
class TFrmReport;
}
class DataSetModel;

// What the document windows (stock documents, payments and receipts,
// vouchers) do alike with their header and line grid, so that one change to
// how a grid behaves reaches them all.

// A label known by its object name.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text);

// Under the header's number row, the panel of the window's own header
// controls ("Panel2", a grid layout), both placed in `panel1`'s column
// layout; clicking the header takes the focus off the grid.
QFrame* addHeaderPanel(QFrame* panel1, QHBoxLayout* numberRow);

// The line grid: a cell at a time, a context menu of the window's own,
// low rows, columns the user may drag, and its keys through `keyFilter`.
void setUpLineGridView(QTableView* grid, QObject* keyFilter);

// The field of the grid's current column; empty when there is none.
QString currentGridField(const QTableView* grid, const DataSetModel* model);

// The grid's columns as the user has arranged them, left to right, with
// their widths: what "表格保存" stores.
QList<GridColumnState> gridColumnStates(const QTableView* grid, const DataSetModel* model);

// The print-format manager set to print one document.
void setPrintJob(report::TFrmReport& dialog, const BillPrintJob& job);

}  // namespace qv
