/*
 * Adapts the grid to the ViewGrid interface by translating column positions and rows into calls on
 * the grid's column list and data set. No state is copied, so each call reflects the grid as it is
 * now. Column positions out of range are tolerated: readers return a default and setters do
 * nothing.
 */
#include "components/grid/dbgrid_view_ui.h"

#include "components/grid/dbgrid_widget.h"

namespace qv {

TWZDBGridView::TWZDBGridView(TWZCustomDBGrid* grid) : ViewGrid(grid), grid_(grid) {
    // Tab and the other keys are the grid's own.
    grid->removeEventFilter(this);
}

int TWZDBGridView::columnCount() const { return grid_->Columns().Count(); }

ExportColumn TWZDBGridView::column(int position) const {
    ExportColumn col;
    if (position < 0 || position >= columnCount()) return col;
    const TWZColumn* c = grid_->Columns().Items(position);
    // The position doubles as the model column, so the model must keep its columns in the grid's
    // order.
    col.modelColumn = position;
    col.fieldName = c->FieldName();
    col.title = c->Title()->Caption();
    col.visible = c->Visible();
    // A hidden column does not report Width(): it gives 64 if a width was assigned, otherwise its
    // default width.
    col.width = c->Visible() ? c->Width() : (c->WidthAssigned() ? 64 : c->DefaultWidth());
    DataSet* ds = grid_->dataSet();
    // A real field takes precedence over a lookup; a column that is neither keeps ExportColumn's
    // default type.
    const int field = ds ? ds->fieldIndex(c->FieldName()) : -1;
    if (field >= 0) {
        col.type = fieldTypeOfMetaType(ds->fieldDef(field).type);
        col.size = ds->fieldDef(field).size;
    } else if (grid_->LookupOf(c)) {
        col.type = FieldType::String;
    }
    return col;
}

QList<ExportColumn> TWZDBGridView::describeColumns() const {
    QList<ExportColumn> out;
    for (int p = 0; p < columnCount(); ++p) out << column(p);
    return out;
}

bool TWZDBGridView::isColumnVisible(int position) const {
    return position >= 0 && position < columnCount() && grid_->Columns().Items(position)->Visible();
}

void TWZDBGridView::setColumnVisible(int position, bool visible) {
    if (position >= 0 && position < columnCount()) grid_->Columns().Items(position)->SetVisible(visible);
}

bool TWZDBGridView::columnTabStop(int position) const {
    // Out of range counts as a tab stop, whereas isColumnVisible() answers false there.
    return position < 0 || position >= columnCount() || grid_->Columns().Items(position)->TabStop();
}

void TWZDBGridView::setColumnTabStop(int position, bool tabStop) {
    if (position >= 0 && position < columnCount()) grid_->Columns().Items(position)->SetTabStop(tabStop);
}

int TWZDBGridView::currentRow() const {
    DataSet* ds = grid_->dataSet();
    return ds && ds->isActive() ? ds->currentRow() : -1;
}

void TWZDBGridView::setCurrentRow(int row) { grid_->MoveDataSetTo(row); }

// As in currentRow(), -1 means there is no position because no data is active.
int TWZDBGridView::currentPosition() const { return grid_->LinkActive() ? grid_->SelectedIndex() : -1; }

}  // namespace qv
