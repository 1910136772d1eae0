#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "foundation/dataset_model.h"
#include "shell/footer_sums.h"
#include "shell/window_metadata.h"

class QHeaderView;
class QIdentityProxyModel;
class QScrollBar;
class QTableView;

namespace qv {

class FooterTitleModel;
class FooterRowModel;

// A read-only grid over a dataset with a footer row under its columns: a
// sum under the summed columns and a static text (such as "合计:") where
// the footer names one. The footer follows the columns when they are
// resized, moved, hidden or scrolled, and its sums follow the rows.
//
// Column titles can be changed in place (sort marks) without resetting the
// grid, so widths and the order the user gave the columns stay.
class FooterSumsGrid : public QWidget {
    Q_OBJECT
public:
    explicit FooterSumsGrid(QWidget* parent = nullptr);
    ~FooterSumsGrid() override;

    // The rows shown; the grid does not own the dataset.
    void setDataSet(DataSet* ds);
    DataSet* dataSet() const;

    // Replaces the columns (titles and widths) and the footer cells (one
    // per column; missing cells show nothing, an empty list no footer text).
    void setColumns(const QList<GridColumn>& columns, const QList<FooterCell>& footer = {});
    int columnCount() const;
    QString columnField(int column) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString& title);
    // Column showing a field (letter case ignored); -1 when none.
    int columnOfField(const QString& field) const;

    // What the footer shows under a column.
    QString footerText(int column) const;
    const QList<FooterCell>& footerCells() const { return footer_; }
    // Recomputes the footer texts from the rows; a column narrower than its
    // total widens to it.
    void refreshFooter();
    // The width a column needs to show its footer text whole (0: none).
    int footerTextWidth(int column) const;

    QTableView* view() const { return view_; }
    QHeaderView* footerHeader() const { return footerHeader_; }
    DataSetModel* dataModel() const { return model_; }

    // The colour of the title and footer cells.
    void setFixedColor(const QColor& color);

signals:
    // A click on a column title (the grid does not sort by itself).
    void titleClicked(int column);

private:
    void applyWidths();
    void syncFooterSections();
    void syncFooterOffset();
    void fitColumnsToFooter();
    QStringList summedFields() const;
    void showFooterTexts();

    QTableView* view_ = nullptr;
    QHeaderView* footerHeader_ = nullptr;
    QWidget* footerRow_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    DataSetModel* model_ = nullptr;
    FooterTitleModel* titles_ = nullptr;
    FooterRowModel* footerModel_ = nullptr;
    QList<FooterCell> footer_;
    RunningTotals footerTotals_;
};

}  // namespace qv
