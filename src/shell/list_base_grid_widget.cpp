/*
 * Shows a list's dataset in a read-only grid and passes title clicks and record double clicks on
 * as signals. setLayoutColumns supplies the columns; the other methods look at them by index or
 * collect what is visible.
 */
#include "shell/list_base_grid_widget.h"

#include "components/grid/dbgrid_view_ui.h"

namespace qv {

ListGrid::ListGrid(DataSet* ds, QWidget* parent) : TWZDBGrid(parent) {
    setObjectName(QStringLiteral("DBGrid1"));
    SetReadOnly(true);
    SetDefaultRowHeight(20);
    SetFixedColor(QColor(242, 228, 185));
    setDataSet(ds);
    // The index is taken at the moment of the click and is the one fieldName, title and setTitle
    // accept, so a slot can pass it straight on.
    OnTitleClick = [this](TWZColumn* column) { emit titleClicked(Columns().IndexOf(column)); };
    connect(this, &TWZDBGrid::dblClick, this, [this] {
        // Without a dataset or records nothing is emitted, so a slot never starts from an empty
        // list.
        if (dataSet() && !dataSet()->isEmpty()) emit recordDoubleClicked();
    });
}

void ListGrid::setLayoutColumns(const QList<GridColumn>& columns) {
    QList<TWZDBGridColumnDef> defs;
    for (const GridColumn& c : columns) defs << TWZDBGridColumnDef{c.field, c.title, c.width, true, true};
    setColumns(defs);
}

int ListGrid::columnCount() const { return Columns().Count(); }

QString ListGrid::fieldName(int column) const {
    const TWZColumn* c = Columns().Items(column);
    return c ? c->FieldName() : QString();
}

QString ListGrid::title(int column) const {
    const TWZColumn* c = Columns().Items(column);
    return c ? c->Title()->Caption() : QString();
}

void ListGrid::setTitle(int column, const QString& title) {
    if (TWZColumn* c = Columns().Items(column)) c->Title()->SetCaption(title);
}

int ListGrid::columnOfField(const QString& field) const {
    const TWZColumn* c = ColumnByFieldName(field);
    return c ? Columns().IndexOf(c) : -1;
}

QList<GridColumnState> ListGrid::presentLayout() const {
    QList<GridColumnState> out;
    for (int i = 0; i < Columns().Count(); ++i) {
        const TWZColumn* c = Columns().Items(i);
        // Skipping hidden columns shifts the positions: with the second of three columns hidden,
        // the third lands at position 1 of the result, not 2.
        if (!c->Visible()) continue;
        out << GridColumnState{c->FieldName(), c->Width()};
    }
    return out;
}

ExportSource ListGrid::exportSource() const { return viewGrid()->source(); }

}  // namespace qv
