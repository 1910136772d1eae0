/*
 * Builds and reads the parts document windows have in common: the header panel, the line grid's
 * behaviour and the arranged columns. The functions keep no state; each works on the widgets and
 * model handed to it. Grid columns are tied to the model's by logical index, so dragging a column
 * never changes which field it stands for.
 */
#include "documents/bill_window_parts_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "components/report/print_format_manager_window.h"
#include "documents/bill_base_grid_ui.h"

namespace qv {

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QFrame* addHeaderPanel(QFrame* panel1, QHBoxLayout* numberRow) {
    auto* panel2 = new QFrame(panel1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    new QGridLayout(panel2);
    // Row and panel are placed only when panel1 already has a vertical box layout, so the caller
    // sets that layout first.
    if (auto* header = qobject_cast<QVBoxLayout*>(panel1->layout())) {
        header->addLayout(numberRow);
        header->addWidget(panel2);
    }
    // A frame takes no focus by default, so without this a click on the header would leave it in
    // the grid.
    panel1->setFocusPolicy(Qt::ClickFocus);
    return panel2;
}

void setUpLineGridView(QTableView* grid, QObject* keyFilter) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->installEventFilter(keyFilter);
}

QString currentGridField(const QTableView* grid, const DataSetModel* model) {
    if (!model) return {};
    const QModelIndex i = grid->currentIndex();
    const QList<DataSetModel::Column> cols = model->columns();
    // The current index counts columns in model order, whatever the user has dragged; one past the
    // model's list gives an empty name.
    return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
}

QList<GridColumnState> gridColumnStates(const QTableView* grid, const DataSetModel* model) {
    QList<GridColumnState> present;
    const QHeaderView* header = grid->horizontalHeader();
    const QList<DataSetModel::Column> columns = model->columns();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking by visual position gives the order on screen: if model column 2 was dragged to
        // the front, visual 0 gives logical 2 and its field is appended first. The model must not
        // be null here.
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < columns.size()) present.append({columns[logical].field, grid->columnWidth(logical)});
    }
    return present;
}

void setPrintJob(report::TFrmReport& dialog, const BillPrintJob& job) {
    dialog.ReportClass = job.reportClass;
    dialog.MasterSQL = job.master.sql;
    dialog.MasterParams = job.master.params;
    dialog.DetailSQL = job.detail.sql;
    dialog.DetailParams = job.detail.params;
}

}  // namespace qv
