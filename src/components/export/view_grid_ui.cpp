/*
 * Lets callers address the columns of a table view by their position on screen and translates each
 * position to a model column through the horizontal header. Field descriptions and tab stops are
 * stored by model column, so they stay with their column when the user moves it. Keys arrive on
 * two paths: the event filter takes Tab from the view itself, while KeyDown serves callers that
 * pass keys on.
 */
#include "components/export/view_grid_ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace qv {

// The view becomes the QObject parent and so deletes this object. It must not be null, because the
// filter is installed on it directly.
ViewGrid::ViewGrid(QTableView* view, QList<ExportColumn> fields) : QObject(view), view_(view) {
    setFields(std::move(fields));
    view->installEventFilter(this);
}

QAbstractItemModel* ViewGrid::model() const { return view_ ? view_->model() : nullptr; }

void ViewGrid::setFields(QList<ExportColumn> fields) {
    // An empty list is filled from the model the view has at this moment. After a change of model,
    // setFields has to be called again.
    fields_ = fields.isEmpty() ? ExportSource::describeModel(model()) : std::move(fields);
}

int ViewGrid::columnCount() const { return model() ? model()->columnCount() : 0; }

int ViewGrid::logical(int position) const {
    // The header answers -1 for a position outside its sections, which is why callers check for
    // negative results.
    return view_ ? view_->horizontalHeader()->logicalIndex(position) : position;
}

// Starts from the field description bound to the model column, then lays the view's live title,
// visibility and width over it. A column without a description still gets its model column, and
// its title serves as field name.
ExportColumn ViewGrid::column(int position) const {
    const int c = logical(position);
    ExportColumn col;
    for (const ExportColumn& f : fields_)
        if (f.modelColumn == c) col = f;
    col.modelColumn = c;
    if (model()) col.title = model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (col.fieldName.isEmpty()) col.fieldName = col.title;
    col.visible = isColumnVisible(position);
    if (view_) col.width = view_->columnWidth(c);
    return col;
}

bool ViewGrid::isColumnVisible(int position) const { return view_ && !view_->isColumnHidden(logical(position)); }

void ViewGrid::setColumnVisible(int position, bool visible) {
    if (view_) view_->setColumnHidden(logical(position), !visible);
}

bool ViewGrid::columnTabStop(int position) const {
    const int c = logical(position);
    // A column beyond the end of the list has never been set and counts as a tab stop.
    return c < 0 || c >= tabStops_.size() || tabStops_[c];
}

void ViewGrid::setColumnTabStop(int position, bool tabStop) {
    const int c = logical(position);
    // The list grows only as far as needed: setting model column 3 on an empty list appends four
    // true entries and then overwrites the last.
    if (c < 0) return;
    while (tabStops_.size() <= c) tabStops_.append(true);
    tabStops_[c] = tabStop;
}

int ViewGrid::ColumnByTitle(const QString& caption) const {
    for (int p = 0; p < columnCount(); ++p)
        if (title(p).compare(caption, Qt::CaseInsensitive) == 0) return p;
    return -1;
}

// Collects through columnCount() and column(), so a grid that overrides those exports its own
// columns.
ExportSource ViewGrid::source() const {
    QList<ExportColumn> cols;
    for (int p = 0; p < columnCount(); ++p) cols << column(p);
    // Fields without a column of their own (a model column the view does not
    // show at all) still belong to the dataset.
    for (const ExportColumn& f : fields_) {
        // The search runs over the growing list, so two descriptions of the same model column add
        // one hidden entry, not two.
        bool present = false;
        for (const ExportColumn& c : cols) present = present || c.modelColumn == f.modelColumn;
        if (!present) {
            ExportColumn h = f;
            h.visible = false;
            cols << h;
        }
    }
    return ExportSource(model(), cols);
}

int ViewGrid::currentRow() const {
    return view_ && view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
}

void ViewGrid::setCurrentRow(int row) {
    if (!view_ || !model() || row < 0 || row >= model()->rowCount()) return;
    // Keeps the current column while changing rows. Without a current cell it takes the column
    // shown first.
    int c = view_->currentIndex().isValid() ? view_->currentIndex().column() : logical(0);
    view_->setCurrentIndex(model()->index(row, c < 0 ? 0 : c));
}

int ViewGrid::currentPosition() const {
    if (!view_ || !view_->currentIndex().isValid()) return -1;
    return view_->horizontalHeader()->visualIndex(view_->currentIndex().column());
}

bool ViewGrid::KeyDown(QKeyEvent* event) { return keyDown_ ? keyDown_(event) : defaultKeyDown(event); }

bool ViewGrid::defaultKeyDown(QKeyEvent* event) {
    if (!view_ || !model() || model()->rowCount() == 0) return false;
    const int n = model()->rowCount();
    // This is -1 without a current record, so Down leads to row 0, and Up gives -2, which the
    // clamp below raises to 0.
    int row = currentRow();
    // Rows per page: a viewport 300 high with sections of 30 gives 10. The inner max prevents
    // division by zero, and the outer one makes a page at least one row.
    const int page = std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()));
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up: row = ctrl ? 0 : row - 1; break;
    case Qt::Key_Down: row = ctrl ? n - 1 : row + 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
        // Plain Home and End are reported as not used, so the caller can handle them itself.
        if (!ctrl) return false;
        row = 0;
        break;
    case Qt::Key_End:
        if (!ctrl) return false;
        row = n - 1;
        break;
    default:
        return false;
    }
    // From row 95 of 100, a page of 10 gives 105, which becomes 99. The key counts as used even
    // when the row does not change.
    setCurrentRow(std::clamp(row, 0, n - 1));
    return true;
}

// Tab and Shift+Tab visit only the visible columns that are tab stops,
// wrapping to the next or prior record.
bool ViewGrid::moveByTab(bool forward) {
    if (!view_ || !model() || model()->rowCount() == 0) return false;
    const int cols = columnCount();
    int row = std::max(0, currentRow());
    int pos = currentPosition();
    // The bound ends the search when no column qualifies. Three columns allow 8 steps, enough for
    // two whole rows.
    for (int step = 0; step < cols * 2 + 2; ++step) {
        pos += forward ? 1 : -1;
        if (pos >= cols) {
            // At the last record the key is still reported as used, so Tab does not carry the
            // focus out of the view. The first record does the same for Shift+Tab.
            if (row + 1 >= model()->rowCount()) return true;
            ++row;
            pos = 0;
        } else if (pos < 0) {
            if (row == 0) return true;
            --row;
            pos = cols - 1;
        }
        if (isColumnVisible(pos) && columnTabStop(pos)) {
            view_->setCurrentIndex(model()->index(row, logical(pos)));
            return true;
        }
    }
    return true;
}

bool ViewGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with the Shift modifier is also
        // taken as backward. With no records moveByTab returns false and the view handles the key.
        if ((ke->modifiers() & Qt::AltModifier) == 0 &&
            (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab))
            return moveByTab(ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qv
