#include "shell/list_base_grid_widget.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

#include "components/export/export_source.h"
#include "components/export/find_edit_widget.h"
#include "components/export/grid_popup_menu_ui.h"
#include "components/export/view_grid_ui.h"

namespace qv {

// ---------------------------------------------------------------------------
// ListGridModel

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            auto it = titles_.constFind(section);
            if (it != titles_.cend()) return *it;
        } else if (role == Qt::SizeHintRole) {
            // Widths are the view's (set from the layout); the title row
            // takes its height from the font.
            return QVariant();
        } else if (role == Qt::UserRole) {
            const QList<Column> cols = columns();
            if (section >= 0 && section < cols.size()) return cols.at(section).field;
        }
    }
    return DataSetModel::headerData(section, orientation, role);
}

bool ListGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= columnCount())
        return false;
    titles_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ListGridModel::setColumns(const QList<Column>& columns) {
    titles_.clear();
    DataSetModel::setColumns(columns);
}

// ---------------------------------------------------------------------------
// ListGrid

ListGrid::ListGrid(DataSet* dataSet, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new ListGridModel(dataSet, this);
    model_->setReadOnly(true);
    // While the dataset changes its rows, the view moves its current index
    // by itself; that must not move the dataset's cursor (it may be in the
    // middle of an insert or a delete). These run before the view's own
    // handlers, the ones below after them.
    for (auto sig : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
        connect(model_, sig, this, [this] { modelChanging_ = true; });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { modelChanging_ = true; });
    view_->setModel(model_);
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, sig, this, [this] {
            modelChanging_ = false;
            syncCurrentFromDataSet(model_->currentRow());
        });
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view_->setSortingEnabled(false);
    view_->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(242,228,185); }"));
    layout->addWidget(view_);

    viewGrid_ = new ViewGrid(view_);
    popup_ = new GridPopupMenu(viewGrid_);
    describeFields();

    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListGrid::titleClicked);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit recordDoubleClicked();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || modelChanging_ || !current.isValid()) return;
                // Edits come from the edit dialogs; a record they keep
                // pending is never posted by a move of the grid.
                if (DataSet* ds = model_->dataSet(); ds && ds->isEditing()) return;
                syncing_ = true;
                model_->setCurrentRow(current.row());
                syncing_ = false;
            });
    connect(model_, &DataSetModel::currentRowChanged, this, &ListGrid::syncCurrentFromDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        modelChanging_ = false;
        describeFields();
        syncCurrentFromDataSet(model_->currentRow());
    });
}

void ListGrid::syncCurrentFromDataSet(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        view_->selectionModel()->clearCurrentIndex();
    } else {
        const QModelIndex cur = view_->currentIndex();
        const int column = cur.isValid() ? cur.column() : view_->horizontalHeader()->logicalIndex(0);
        view_->setCurrentIndex(model_->index(row, column < 0 ? 0 : column));
    }
    syncing_ = false;
}

void ListGrid::describeFields() {
    QList<ExportColumn> fields;
    DataSet* ds = model_->dataSet();
    const QList<DataSetModel::Column> cols = model_->columns();
    for (int c = 0; c < cols.size(); ++c) {
        ExportColumn col;
        col.modelColumn = c;
        col.fieldName = cols.at(c).field;
        col.title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int f = model_->fieldOfColumn(c);
        if (ds && f >= 0) {
            col.type = fieldTypeOfMetaType(ds->fieldDef(f).type);
            col.size = ds->fieldDef(f).size;
        }
        fields << col;
    }
    viewGrid_->setFields(fields);
}

void ListGrid::setColumns(const QList<GridColumn>& columns) {
    QList<DataSetModel::Column> cols;
    for (const GridColumn& c : columns) cols << DataSetModel::Column{c.field, c.title, c.width};
    // Columns the user moved go back to their places before the new set.
    QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical != visual) header->moveSection(header->visualIndex(visual), visual);
    }
    model_->setColumns(cols);
    for (int c = 0; c < columns.size(); ++c) view_->setColumnWidth(c, columns.at(c).width);
    describeFields();
}

int ListGrid::columnCount() const { return model_->columnCount(); }

QString ListGrid::fieldName(int column) const {
    const QList<DataSetModel::Column> cols = model_->columns();
    return column >= 0 && column < cols.size() ? cols.at(column).field : QString();
}

QString ListGrid::title(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ListGrid::setTitle(int column, const QString& title) { model_->setHeaderData(column, Qt::Horizontal, title); }

int ListGrid::columnOfField(const QString& field) const { return model_->columnOfField(field); }

QList<GridColumnState> ListGrid::presentLayout() const {
    QList<GridColumnState> out;
    QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (view_->isColumnHidden(logical)) continue;
        out << GridColumnState{fieldName(logical), view_->columnWidth(logical)};
    }
    return out;
}

ExportSource ListGrid::exportSource() const { return viewGrid_->source(); }

}  // namespace qv
