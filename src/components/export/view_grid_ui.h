#pragma once

#include <QList>
#include <QObject>
#include <QKeyEvent>
#include <QPointer>
#include <functional>

#include "components/export/export_source.h"


#include <QTableView>

namespace qv {

// A QTableView seen as a data grid by the popup menu, the find box, the
// column settings dialog, the chart window and the exports: its columns in
// the order the user sees them (moved columns included), each bound to a
// model column with its field's name and kind, its title, width, visibility
// and tab stop, and the current record.
class ViewGrid : public QObject {
    Q_OBJECT
public:
    // `fields` describe the model's columns by model column (name, kind);
    // empty: taken from the model.
    explicit ViewGrid(QTableView* view, QList<ExportColumn> fields = {});

    QTableView* view() const { return view_; }
    QAbstractItemModel* model() const;
    void setFields(QList<ExportColumn> fields);

    // Columns by position, in the order shown.
    int columnCount() const;
    ExportColumn column(int position) const;
    QString title(int position) const { return column(position).title; }
    bool isColumnVisible(int position) const;
    void setColumnVisible(int position, bool visible);
    bool columnTabStop(int position) const;
    void setColumnTabStop(int position, bool tabStop);
    // Position of the first column whose title equals `caption` ignoring
    // ASCII letter case; -1 when none.
    int ColumnByTitle(const QString& caption) const;

    // What the exports read: the columns in the order shown.
    ExportSource source() const;

    int currentRow() const;
    void setCurrentRow(int row);
    // Position of the current column, -1 when none.
    int currentPosition() const;

    // The grid's key handling as the find box passes keys on to it; true when
    // the grid used the key. By default Up, Down, PgUp, PgDn and Ctrl+Home /
    // Ctrl+End move the current record; a grid with its own key rules
    // replaces it.
    using KeyDownHandler = std::function<bool(QKeyEvent*)>;
    void setKeyDownHandler(KeyDownHandler handler) { keyDown_ = std::move(handler); }
    bool KeyDown(QKeyEvent* event);

signals:
    // The popup item "保存设置".
    void SaveTitleClick(qv::ViewGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int logical(int position) const;
    bool moveByTab(bool forward);
    bool defaultKeyDown(QKeyEvent* event);

    QPointer<QTableView> view_;
    QList<ExportColumn> fields_;  // by model column
    QList<bool> tabStops_;        // by model column
    KeyDownHandler keyDown_;
};

}  // namespace qv
