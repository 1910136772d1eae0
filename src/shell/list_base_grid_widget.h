#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include "shell/dataset_model.h"
#include "shell/grid_layout.h"
#include "shell/window_metadata.h"

class QTableView;

namespace qv {

class ExportSource;
class GridPopupMenu;
class ViewGrid;

// A DataSetModel whose column titles can be changed in place (the sort
// marks) without resetting the view, and whose header tells each column's
// field name (Qt::UserRole) to the grid tools.
class ListGridModel : public DataSetModel {
    Q_OBJECT
public:
    using DataSetModel::DataSetModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    void setColumns(const QList<Column>& columns);

private:
    QHash<int, QString> titles_;
};

// The list grid of the list windows: a read-only grid over the list's
// dataset with the columns of the window metadata, the title-row popup menu
// of the grid tools (column settings, export dialog, find box, chart),
// title clicks and the record the dataset's cursor is on.
class ListGrid : public QWidget {
    Q_OBJECT
public:
    ListGrid(DataSet* dataSet, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    ViewGrid* viewGrid() const { return viewGrid_; }
    GridPopupMenu* popupMenu() const { return popup_; }
    ListGridModel* model() const { return model_; }

    DataSet* dataSet() const { return model_->dataSet(); }
    // Replaces the columns: field, title and width of each, in order.
    void setColumns(const QList<GridColumn>& columns);

    // Columns by model index.
    int columnCount() const;
    QString fieldName(int column) const;
    QString title(int column) const;
    void setTitle(int column, const QString& title);
    // Model index of the column showing `field` (letter case ignored); -1.
    int columnOfField(const QString& field) const;

    // The visible columns as the user sees them now: order and width.
    QList<GridColumnState> presentLayout() const;
    // What the exports read: the visible columns in their present order.
    ExportSource exportSource() const;

signals:
    // A click on a column's title (model index of the column).
    void titleClicked(int column);
    // A double click on a record.
    void recordDoubleClicked();

private:
    void syncCurrentFromDataSet(int row);
    void describeFields();

    QTableView* view_;
    ListGridModel* model_;
    ViewGrid* viewGrid_ = nullptr;
    GridPopupMenu* popup_ = nullptr;
    bool syncing_ = false;
    bool modelChanging_ = false;
};

}  // namespace qv
