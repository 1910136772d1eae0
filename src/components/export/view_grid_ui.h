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

    // Columns by position, in the order shown. A grid that keeps its own
    // columns, widths and current record (the in-house data grid) answers
    // these itself.
    virtual int columnCount() const;
    virtual ExportColumn column(int position) const;
    QString title(int position) const { return column(position).title; }
    virtual bool isColumnVisible(int position) const;
    virtual void setColumnVisible(int position, bool visible);
    virtual bool columnTabStop(int position) const;
    virtual void setColumnTabStop(int position, bool tabStop);
    // Position of the first column whose title equals `caption` ignoring
    // ASCII letter case; -1 when none.
    int ColumnByTitle(const QString& caption) const;

    // What the exports read: the columns in the order shown.
    ExportSource source() const;

    virtual int currentRow() const;
    virtual void setCurrentRow(int row);
    // Position of the current column, -1 when none.
    virtual int currentPosition() const;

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
