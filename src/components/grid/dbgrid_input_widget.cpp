// TWZCustomDBGrid: moving with the data set, keys, mouse, selected rows,
// deleting, the cell button and the input pad.

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "components/controls/lookup_windows_ui.h"
#include "components/controls/date_choice_dialog.h"
#include "components/controls/message_boxes.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/export/find_edit_widget.h"
#include "components/export/grid_popup_menu_ui.h"
#include "components/grid/dbgrid_editor_widget.h"
#include "components/grid/dbgrid_model.h"
#include "components/grid/dbgrid_widget.h"
#include "foundation/failure_box.h"

namespace qv {

// ---- following the data set ---------------------------------------------------------

void TWZCustomDBGrid::FollowDataSet() {
    // Brings the grid to the record the data set stands on: first the grid row and editor, then
    // the view's current index, the indicator column and the signal. It can be called as often as
    // needed, since the signal goes out only when the row or the record differs from the last one
    // reported.
    if (!LinkActive()) return;
    const int dsRow = ds_->currentRow();
    if (dsRow >= 0 && dsRow < model_->rowCount() && Col() < ColCount()) {
        const int row = GridRowOf(dsRow);
        if (row != Row() && row < RowCount()) {
            // While syncing_ is above zero SelectCell accepts the move at once, without posting
            // text or moving the data set a second time. It is a counter so that an inner move
            // does not end the outer one's protection.
            ++syncing_;
            // The editor still shows the record left; it is reloaded, never
            // written into this one.
            MoveColRow(Col(), row, true, true);
            UpdateEdit();
            --syncing_;
        } else if (InplaceEditor() && InplaceEditor()->isVisible() && editorRecord_ != ds_->bookmark()) {
            // The grid row is the same but the record is another, as when the current record was
            // deleted and the next one took its place.
            InvalidateEditor();
        }
    }
    SyncViewCurrent();
    InvalidateCol(0);
    const RecordId id = ds_->bookmark();
    // Both are compared because after a delete the row number can stay while the record changes,
    // and after an insert above the record can stay while its row changes.
    if (dsRow != lastRowEmitted_ || id != lastIdEmitted_) {
        // Noted before the signal, so a handler that leads back here does not set it off again for
        // the same record.
        lastRowEmitted_ = dsRow;
        lastIdEmitted_ = id;
        emit currentRowChanged(dsRow);
    }
}

void TWZCustomDBGrid::SyncViewCurrent() {
    QItemSelectionModel* sm = selectionModel();
    if (!sm) return;
    const QModelIndex idx = ModelIndexOf(Col(), Row());
    // NoUpdate moves the current index and leaves the view's selection alone. The comparison
    // spares a change when the index is right already.
    if (idx.isValid() && sm->currentIndex() != idx) sm->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

void TWZCustomDBGrid::OnRowChanged(int row) {
    // The open editor shows the current record, so a change in another one does not concern it.
    if (!LinkActive() || row != ds_->currentRow()) return;
    TWZInplaceEdit* ed = InplaceEditor();
    // A value written by code shows in the editor unless the user is typing.
    if (ed && ed->isVisible() && !ed->isModified() && InplaceCol() >= 0 &&
        GetEditText(InplaceCol(), InplaceRow()) != ed->text())
        ReloadEditor();
    InvalidateCol(0);
}

void TWZCustomDBGrid::OnRowsRemoved() {
    // Marks of vanished records go before the grid follows, and the signal is sent only if some
    // were dropped.
    if (selected_.dropMissing()) emit selectedRowsChanged();
    FollowDataSet();
}

void TWZCustomDBGrid::Click() {
    SyncViewCurrent();
    CheckColEnter();
    TWZCustomGrid::Click();
}

void TWZCustomDBGrid::DblClick() {
    TWZCustomGrid::DblClick();
    emit dblClick();
}

void TWZCustomDBGrid::CheckColEnter() {
    // lastCol_ is negative until the first call, which notes the column and reports nothing. After
    // that ColEnter runs once per change, whichever of Click, MoveCol or a mouse press gets here
    // first.
    if (lastCol_ < 0) {
        lastCol_ = Col();
        return;
    }
    if (Col() == lastCol_) return;
    // Noted before ColEnter, so a handler that leads back here does not report the same column
    // twice.
    lastCol_ = Col();
    ColEnter();
}

// ---- the current cell -----------------------------------------------------------------

int TWZCustomDBGrid::SelectedIndex() const {
    // Turns the grid column into an index of columns_, or -1 where the grid column has no entry
    // there.
    const int i = ModelColumn(Col());
    return i >= 0 && i < columns_->Count() ? i : -1;
}

// Direction 0 means that a hidden column is refused, not skipped. The column exit is asked as for
// a move by key.
void TWZCustomDBGrid::SetSelectedIndex(int index) { MoveCol(GridColOf(index), 0); }

QString TWZCustomDBGrid::SelectedFieldName() const {
    const TWZColumn* c = ColumnAt(SelectedIndex());
    // A column bound to neither a field nor a lookup reports no name, even if its FieldName is
    // set.
    if (!c || (FieldOf(c) < 0 && !LookupOf(c))) return {};
    return c->FieldName();
}

int TWZCustomDBGrid::SelectedFieldIndex() const { return FieldOf(ColumnAt(SelectedIndex())); }

void TWZCustomDBGrid::SetSelectedField(const QString& fieldName) {
    if (fieldName.isEmpty()) return;
    // The name is compared without regard to case, and a name no column has leaves the current
    // column as it is.
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) SetSelectedIndex(i);
}

// ---- moves ------------------------------------------------------------------------------

bool TWZCustomDBGrid::MoveDataSetTo(int dataRow) {
    if (!LinkActive()) return false;
    // Typed text belongs to the record being left, so it is posted before the move, and a failed
    // post calls the move off.
    if (!PostEditorText()) return false;
    return model_->setCurrentRow(dataRow);
}

bool TWZCustomDBGrid::MoveDataSetBy(int distance) {
    if (!LinkActive()) return false;
    // Posted first here too: after the move the bookmark would differ from editorRecord_ and
    // SetEditText would drop the text.
    if (!PostEditorText()) return false;
    return guardedAction([&] { ds_->moveBy(distance); });
}

bool TWZCustomDBGrid::RunColExit() {
    // Asks the exit handler whether the column may be left. colExiting_ is up during the call, so
    // a handler that tries to change the column is refused by SelectCell and MoveCol and cannot
    // set off another exit inside this one.
    bool canExit = true;
    QString err;
    colExiting_ = true;
    ColExit(canExit, err);
    colExiting_ = false;
    // A refusal without a text stays silent; only one that gives a reason opens the box.
    if (!canExit && !err.isEmpty())
        ShowInfoBox(TDefaultIcons(2), QString::fromUtf8(dbgridtexts::ColExitCaption), err);
    return canExit;
}

void TWZCustomDBGrid::ColExit(bool& canExit, QString& err) {
    // The handler starts with an empty text. Without a handler canExit keeps the true that
    // RunColExit put in.
    err.clear();
    if (OnColExit) OnColExit(canExit, err);
}

void TWZCustomDBGrid::ColEnter() {
    if (OnColEnter) OnColEnter();
}

bool TWZCustomDBGrid::SelectCell(int col, int row) {
    // Moves made here or by following the data set were checked already.
    if (syncing_ || !LinkActive() || row < FixedRows()) return true;
    // The order matters: text goes into the old record, then the record changes, and the column
    // exit is asked last. A false at each stage keeps the grid's cell where it is, though the
    // record may have moved by the time the exit refuses.
    if (!PostEditorText()) return false;
    if (row != Row()) {
        // A click or the wheel moves the record without a column exit.
        if (!MoveDataSetTo(ModelRow(row))) return false;
        // The move counts only if the data set really ended on the row asked for; otherwise the
        // grid would show a current row that is not the current record.
        if (GridRowOf(ds_->currentRow()) != row) return false;
    }
    if (col != Col()) {
        if (colExiting_) return false;
        const int before = Col();
        // If the exit handler itself caused a change of column, the move asked for is out of date
        // and is dropped.
        if (!RunColExit() || Col() != before) return false;
    }
    return true;
}

bool TWZCustomDBGrid::MoveCol(int rawCol, int direction) {
    // Moves to another column in the same row and returns true only if the grid moved. With
    // direction 1 or -1 hidden columns are stepped over; with 0 the target must be showing.
    if (!PostEditorText()) return false;
    if (ColCount() <= FixedCols() || RowCount() <= FixedRows()) return false;
    // With one fixed column and ColCount 5, Right on column 4 asks for 5 and is clamped back to 4.
    // That equals Col(), so nothing moves and no exit is asked.
    rawCol = std::clamp(rawCol, FixedCols(), ColCount() - 1);
    // With column 3 hidden, a step right from 2 starts at 3 and lands on 4. Running off either end
    // refuses the move.
    if (direction != 0) {
        while (rawCol >= FixedCols() && rawCol < ColCount() && !ColumnShowing(rawCol)) rawCol += direction;
        if (rawCol < FixedCols() || rawCol >= ColCount()) return false;
    } else if (!ColumnShowing(rawCol)) {
        return false;
    }
    if (rawCol == Col() || colExiting_) return false;
    const int before = Col();
    if (!RunColExit() || Col() != before) return false;
    // The text was posted and the exit asked above, so SelectCell must not do both again inside
    // FocusCell.
    ++syncing_;
    FocusCell(rawCol, Row(), true);
    --syncing_;
    CheckColEnter();
    return true;
}

void TWZCustomDBGrid::ClearSelection() {
    // Also ends a Shift run, even when nothing is marked, so the next Shift move sets a new
    // anchor. The signal goes out only if there were marks to clear.
    if (!(dbOptions_ & dgMultiSelect)) return;
    selecting_ = false;
    if (selected_.Count() == 0) return;
    selected_.Clear();
    InvalidateGrid();
    emit selectedRowsChanged();
}

bool TWZCustomDBGrid::MoveBy(int distance, Qt::KeyboardModifiers shift, bool select) {
    // Moves by a number of records and, with multi-select, keeps the marked run in step. The first
    // Shift move sets the anchor and marks the row being left. Later ones mark the new row when
    // moving away from the anchor, and unmark the row being left when moving back towards it. A
    // move without Shift clears the marks.
    if (!LinkActive()) return false;
    bool addAfter = false;
    bool changed = false;
    if (dbOptions_ & dgMultiSelect) {
        if (select && (shift & Qt::ShiftModifier)) {
            if (!selecting_) {
                selectionAnchor_ = ds_->bookmark();
                changed = selected_.SetCurrentRowSelected(true);
                selecting_ = true;
                addAfter = true;
            } else {
                const int cur = ds_->currentRow();
                const int anchor = ds_->rowOf(selectionAnchor_);
                // cmp tells on which side of the anchor the current row is. With the anchor at 5
                // and the current row 7, a move of -1 gives cmp 1 against -(-1) = 1, so nothing is
                // added and row 7 is unmarked before the move. On the anchor itself cmp is 0, so
                // either direction adds.
                const int cmp = cur < anchor ? -1 : (cur > anchor ? 1 : 0);
                addAfter = cmp != -(distance > 0 ? 1 : -1);
                if (!addAfter) changed = selected_.SetCurrentRowSelected(false);
            }
        } else {
            ClearSelection();
        }
    }
    bool moved = true;
    // A row change takes the user out of an open editor's cell, so the column exit is asked;
    // without an editor the row moves without it.
    if (InplaceEditor() && InplaceEditor()->isVisible()) moved = PostEditorText() && RunColExit();
    if (moved) moved = MoveDataSetBy(distance);
    // Marking works on the current record, so it waits until the move is done. The call stands to
    // the left of || because a changed that is already true would otherwise skip it.
    if (moved && addAfter) changed = selected_.SetCurrentRowSelected(true) || changed;
    // Runs even if the move failed, since the row being left may have been marked or unmarked by
    // then.
    if (changed) {
        InvalidateGrid();
        emit selectedRowsChanged();
    }
    return moved;
}

bool TWZCustomDBGrid::NextRow(Qt::KeyboardModifiers shift, bool select) {
    if (!LinkActive()) return false;
    if (ds_->state() == DataSet::Insert && !ds_->isModified() && !EditorModified()) {
        // An untouched new row at the end stays; one inside the list goes.
        if (ds_->currentRow() < ds_->recordCount() - 1) guardedAction([&] { ds_->cancel(); });
        // False in both cases, which also stops Tab from going on to the first column of a row
        // that was not reached.
        return false;
    }
    if (!MoveBy(1, shift, select)) return false;
    // The step reached the end of an editable grid. With dgAllowAdd a new record is appended; with
    // or without it, the editor is hidden and the first data column becomes current.
    if (ds_->eof() && DataSetModifiable() && !readOnly_ && (dbOptions_ & dgEditing)) {
        if (dbOptions_ & dgAllowAdd) guardedAction([&] { ds_->append(); });
        HideEditor();
        if (FirstDataCol() < ColCount() && Row() < RowCount()) {
            // Under syncing_ this jump posts nothing and asks no column exit.
            ++syncing_;
            FocusCell(FirstDataCol(), Row(), true);
            --syncing_;
        }
        // ColEnter is called directly because CheckColEnter stays silent when the column was the
        // first one already.
        lastCol_ = Col();
        ColEnter();
    }
    return true;
}

bool TWZCustomDBGrid::PriorRow(Qt::KeyboardModifiers shift, bool select) {
    if (!LinkActive()) return false;
    if (ds_->state() == DataSet::Insert && !ds_->isModified() && !EditorModified() &&
        ds_->currentRow() == ds_->recordCount() - 1) {
        // Leaving an untouched new row at the end upwards drops it and stays
        // on the record above it.
        return guardedAction([&] { ds_->cancel(); });
    }
    return MoveBy(-1, shift, select);
}

void TWZCustomDBGrid::Tab(bool forward) {
    // Looks for the next column that is showing and takes tab stops. Past the end of a row it goes
    // on to the next or prior record, and it gives up when that record cannot be reached. The
    // record changes before the column does.
    if (!LinkActive() || ColCount() <= FixedCols() || RowCount() <= FixedRows()) return;
    int col = Col();
    const int original = col;
    // Bounds the search besides the test for the starting column: five columns allow 12 steps,
    // about two rounds.
    for (int guard = 0; guard < 2 * ColCount() + 2; ++guard) {
        if (forward) {
            if (++col >= ColCount()) {
                const int rowBefore = Row();
                const RecordId idBefore = ds_->bookmark();
                if (!NextRow(Qt::NoModifier, false)) return;
                // The bookmark is compared as well as the row, since another record can come to
                // stand on the same grid row.
                if (Row() == rowBefore && ds_->bookmark() == idBefore) return;
                col = FixedCols();
            }
        } else if (--col < FixedCols()) {
            const int rowBefore = Row();
            if (!PriorRow(Qt::NoModifier, false) || Row() == rowBefore) return;
            col = ColCount() - 1;
        }
        // Back at the starting column, perhaps on another record, with no other stop found. A grid
        // with one tab stop thus moves from record to record in the same column.
        if (col == original) return;
        if (ColumnShowing(col) && TabStops(col)) {
            MoveCol(col, 0);
            return;
        }
    }
}

// ---- the editor --------------------------------------------------------------------------

TWZInplaceEdit* TWZCustomDBGrid::CreateEditor() { return new TWZDBGridInplaceEdit(this, this); }

bool TWZCustomDBGrid::CanEditShow() const {
    // An empty data set has no record to load, so no editor opens; the same goes for a column that
    // is missing and while inLayout_ is set.
    return !inLayout_ && LinkActive() && !ds_->isEmpty() && ColumnAt(SelectedIndex()) && TWZCustomGrid::CanEditShow();
}

QString TWZCustomDBGrid::GetEditText(int col, int row) const {
    // Besides returning the text, this notes in editorRecord_ which record it came from.
    // SetEditText relies on that to refuse text loaded from another record, so a cell with no
    // column or record resets it to kNoRecord.
    const TWZColumn* c = ColumnAt(ModelColumn(col));
    const int r = ModelRow(row);
    if (!c || !LinkActive() || r < 0 || r >= ds_->recordCount()) {
        editorRecord_ = kNoRecord;
        return {};
    }
    editorRecord_ = ds_->idAt(r);
    // A Boolean cell loads no text, as the editor paints a check box straight from the field.
    if (IsBooleanColumn(c)) return {};
    if (LookupOf(c)) return CellText(c, r);
    const int f = FieldOf(c);
    return f < 0 ? QString() : FieldEditText(f, ds_->valueAt(r, f));
}

void TWZCustomDBGrid::SetEditText(int col, int row, const QString& value) {
    // Stays false on each early return below, so text that may not or need not be written does not
    // hold up a move. Only a write that was tried and failed makes PostEditorText refuse.
    editFailed_ = false;
    if (!LinkActive()) return;
    const TWZColumn* c = ColumnAt(ModelColumn(col));
    // Only into the record the editor was loaded with, and only text cells.
    if (!c || editorRecord_ == kNoRecord || ds_->bookmark() != editorRecord_ || ds_->idAt(ModelRow(row)) != editorRecord_)
        return;
    if (IsBooleanColumn(c) || LookupOf(c) || !CellModifiable(c)) return;
    const int f = FieldOf(c);
    if (f < 0) return;
    // Compared in the same form GetEditText loads, so text typed and then put back causes no
    // write.
    if (value == FieldEditText(f, ds_->value(f))) return;
    editFailed_ = !guardedAction([&] { WriteField(f, value); });
}

int TWZCustomDBGrid::GetEditLimit() const {
    // Gives -1 for a cell that takes no typed text, the field's size for a text field, so a field
    // of size 20 gives 20, and 0 for other fields.
    const TWZColumn* c = ColumnAt(SelectedIndex());
    if (!c || !CellModifiable(c) || IsBooleanColumn(c) || LookupOf(c)) return -1;
    const int f = FieldOf(c);
    return f >= 0 && ds_->fieldDef(f).isText() ? ds_->fieldDef(f).size : 0;
}

bool TWZCustomDBGrid::EditorModified() const {
    const TWZInplaceEdit* ed = InplaceEditor();
    // A hidden editor, or one not placed on a cell, does not count, whatever its own flag says.
    return ed && ed->isVisible() && InplaceCol() >= 0 && ed->isModified();
}

bool TWZCustomDBGrid::PostEditorText() {
    // True means that nothing typed is left waiting: it was written, was not needed, or there was
    // none. On a failed write the modified flag stays, so the text is kept and the next move tries
    // again. Callers must stop what they are doing when this gives false.
    TWZInplaceEdit* ed = InplaceEditor();
    if (!EditorModified()) return true;
    SetEditText(InplaceCol(), InplaceRow(), ed->text());
    if (editFailed_) return false;
    ed->setModified(false);
    return true;
}

void TWZCustomDBGrid::ReloadEditor() {
    TWZInplaceEdit* ed = InplaceEditor();
    // Loading is tied to the current cell, so an editor that stands on another cell is left alone.
    // Where it does load, UpdateContents clears the modified flag and the typed text is lost.
    if (!ed || !ed->isVisible() || InplaceCol() != Col() || InplaceRow() != Row()) return;
    ed->UpdateContents();
    ed->selectAll();
}

bool TWZCustomDBGrid::BeginFieldEdit() {
    // The editor calls this at each change of its text, so a record already in edit is answered at
    // once with true.
    if (!LinkActive() || ds_->isEditing()) return LinkActive();
    if (!CellModifiable(ColumnAt(SelectedIndex()))) return false;
    return guardedAction([&] { ds_->edit(); });
}

void TWZCustomDBGrid::ResetRecord() {
    // Goes back one step per call: typed text first and, if there is none, the record's edit. Two
    // presses of Escape are needed to undo both.
    if (!LinkActive()) return;
    if (EditorModified()) {
        // First Esc: what was typed goes, the record stays in edit.
        ReloadEditor();
        // ReloadEditor does nothing when the editor stands on another cell. Clearing editorRecord_
        // then makes SetEditText drop the leftover text instead of writing it.
        if (EditorModified()) editorRecord_ = kNoRecord;
    } else if (ds_->isEditing()) {
        // Cleared before the cancel, so a post set off while the data set goes back writes nothing
        // into it.
        editorRecord_ = kNoRecord;
        guardedAction([&] { ds_->cancel(); });
        FollowDataSet();
        ReloadEditor();
    }
}

bool TWZCustomDBGrid::WriteCellValue(const QVariant& value) {
    TWZColumn* c = ColumnAt(SelectedIndex());
    // Takes the entry picked in the editor's list and the date chosen in the date window. A cell
    // that may not be changed is refused here, whatever the caller checked.
    if (!CellModifiable(c)) return false;
    int f = FieldOf(c);
    // FieldOf gives the column's own field, which for a lookup is not the one to write. Picking a
    // name whose key is 7 puts 7 in the key field, and the name shown follows from it.
    if (const TWZLookupField* l = LookupOf(c)) f = ds_->fieldIndex(l->keyField);
    if (f < 0) return false;
    // A lookup column writes its key field's value; other cells take the
    // picked text as typed text.
    const bool ok = guardedAction([&] { WriteField(f, value, !LookupOf(c)); });
    if (ok) ReloadEditor();
    // The whole row is repainted, as other columns may show the same field or depend on the same
    // key.
    InvalidateRow(Row());
    return ok;
}

bool TWZCustomDBGrid::ToggleBooleanCell() {
    TWZColumn* c = ColumnAt(SelectedIndex());
    if (!IsBooleanColumn(c) || !CellModifiable(c)) return false;
    const int f = FieldOf(c);
    const bool ok = guardedAction([&] {
        // Starts the edit first if the record is not in one. A null field reads as false, so its
        // first toggle gives true.
        if (!ds_->isEditing()) ds_->edit();
        ds_->setValue(f, !ds_->value(f).toBool());
    });
    // The editor's check box is painted from the field itself, so a repaint is enough and nothing
    // has to be reloaded.
    if (InplaceEditor()) InplaceEditor()->update();
    InvalidateRow(Row());
    return ok;
}

void TWZCustomDBGrid::EditButtonClick() {
    // A handler replaces the built-in action altogether, also when the grid is read-only and the
    // handler is not called.
    if (OnEditButtonClick) {
        if (!readOnly_) OnEditButtonClick();
        return;
    }
    if (readOnly_) return;
    TWZColumn* c = ColumnAt(SelectedIndex());
    if (!IsDateColumn(c)) {
        // Other cells open the record-structure lookup of the grid.
        if (lookupWindows().ShowSelect) lookupWindows().ShowSelect(this);
        return;
    }
    if (!CellModifiable(c)) return;
    // Posted before the window opens, so a text the field refuses is dealt with first. The date
    // comes back as text through WriteCellValue.
    if (!PostEditorText()) return;
    TFrmSetQueryDate::ShowSetQueryDate(window(), [this](const QString& text) { WriteCellValue(text); });
}

// ---- keys -----------------------------------------------------------------------------------

void TWZCustomDBGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The handler sees the key first and can set it to 0 to keep it from the grid. On return a key
    // of 0 means it was used here; a key left as it was is the caller's to handle.
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key == 0 || !LinkActive() || !CanGridAcceptKey(key, shift)) return;
    const bool ctrl = shift & Qt::ControlModifier;
    const bool alt = shift & Qt::AltModifier;
    const bool shiftKey = shift & Qt::ShiftModifier;
    const bool rowSelect = dbOptions_ & dgRowSelect;
    const bool editorShowing = InplaceEditor() && InplaceEditor()->isVisible();
    // With TopRow 1 and 10 visible rows this is row 10. The max keeps it from falling above TopRow
    // when no row fits whole.
    const int lastShown = TopRow() + std::max(1, VisibleRowCount()) - 1;
    bool used = true;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            ClearSelection();
            // Goes to the edge of the view, not a page further: TopRow 5 with Row 9 moves by -4.
            MoveDataSetBy(TopRow() - Row());
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            ClearSelection();
            // The view can be taller than the rows in it: with RowCount 6 and lastShown 10 the
            // target is row 5.
            MoveDataSetBy(std::min(lastShown, RowCount() - 1) - Row());
            break;
        case Qt::Key_Home:
            ClearSelection();
            // first() is not reached through MoveDataSetBy, so the text has to be posted here.
            if (PostEditorText()) guardedAction([&] { ds_->first(); });
            break;
        case Qt::Key_End:
            ClearSelection();
            if (PostEditorText()) guardedAction([&] { ds_->last(); });
            break;
        case Qt::Key_Left:
            MoveCol(FirstDataCol(), 0);
            break;
        case Qt::Key_Right:
            MoveCol(LastDataCol(), 0);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ToggleCurrentRow();
            break;
        case Qt::Key_Delete:
            // The flag sets the order in which marked records are deleted: as listed with Ctrl,
            // from the end without it.
            DeleteRecords(true);
            break;
        case Qt::Key_F: {
            const int f = SelectedFieldIndex();
            const TWZColumn* c = ColumnAt(SelectedIndex());
            if (SelectedFieldName().isEmpty()) break;
            // Date and time fields get no find box. A column without a field index, as a lookup
            // may be, is treated as text.
            const int t = f >= 0 ? ds_->fieldDef(f).type : QMetaType::QString;
            if (t != QMetaType::QDate && t != QMetaType::QDateTime && t != QMetaType::QTime && c) ShowFindEdit();
            break;
        }
        default:
            used = false;
        }
    } else {
        switch (key) {
        case Qt::Key_Up:
            // Passing the modifiers with select true lets Shift+Up extend the marks. Left in
            // row-select mode passes none and so clears them.
            PriorRow(shift, true);
            break;
        case Qt::Key_Down:
            NextRow(shift, true);
            break;
        case Qt::Key_PageUp:
            ClearSelection();
            // A page is the number of visible rows, but at least one, so the key still moves in a
            // grid lower than a row.
            MoveDataSetBy(-std::max(1, VisibleRowCount()));
            break;
        case Qt::Key_PageDown:
            ClearSelection();
            MoveDataSetBy(std::max(1, VisibleRowCount()));
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // With one column, or whole rows selected, there is no column to go to, so Home and
            // End mean the first and last record.
            if (columns_->Count() == 1 || rowSelect) {
                ClearSelection();
                if (PostEditorText()) guardedAction([&] {
                    if (key == Qt::Key_Home)
                        ds_->first();
                    else
                        ds_->last();
                });
            } else {
                MoveCol(key == Qt::Key_Home ? FirstDataCol() : LastDataCol(), 0);
            }
            break;
        case Qt::Key_Left:
            if (rowSelect)
                PriorRow(Qt::NoModifier, false);
            else
                MoveCol(Col() - 1, -1);
            break;
        case Qt::Key_Right:
            if (rowSelect)
                NextRow(Qt::NoModifier, false);
            else
                MoveCol(Col() + 1, 1);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With Alt these keys are left to the caller.
            if (alt) {
                used = false;
                break;
            }
            Tab(!shiftKey && key != Qt::Key_Backtab);
            break;
        case Qt::Key_Escape:
            ResetRecord();
            ClearSelection();
            if (!(dbOptions_ & dgAlwaysShowEditor)) HideEditor();
            break;
        case Qt::Key_Insert:
            if (DataSetModifiable() && !readOnly_ && (dbOptions_ & dgEditing) && (dbOptions_ & dgAllowAdd)) {
                ClearSelection();
                if (PostEditorText()) guardedAction([&] { ds_->insert(); });
            }
            break;
        case Qt::Key_Delete:
            // With the editor open, the key belongs to its text and no record is deleted.
            if (!editorShowing) DeleteRecords(false);
            break;
        case Qt::Key_Plus:
            // A plus from the main keys is left unused, so it can still serve as typed text.
            if (shift & Qt::KeypadModifier)
                ToggleCurrentRow();
            else
                used = false;
            break;
        case Qt::Key_F2:
            SetEditorMode(true);
            break;
        default:
            used = false;
        }
    }
    if (used) key = 0;
}

void TWZCustomDBGrid::KeyPress(QChar& key) { TWZCustomGrid::KeyPress(key); }

// ---- focus -----------------------------------------------------------------------------------

void TWZCustomDBGrid::HotKeyHint(const QString& hint) {
    if (OnHotKeyHint) OnHotKeyHint(hint);
}

void TWZCustomDBGrid::KillFocus(QWidget*) {
    // The grid and its editor stay as they are when the focus goes.
}

void TWZCustomDBGrid::DoExit() {
    if (!LinkActive()) return;
    // With dgCancelOnExit a new record that nobody filled in is dropped when the focus goes. One
    // with a value set or text in the editor is kept and takes the path below.
    if ((dbOptions_ & dgCancelOnExit) && ds_->state() == DataSet::Insert && !ds_->isModified() && !EditorModified()) {
        guardedAction([&] { ds_->cancel(); });
        return;
    }
    // What was typed reaches the field, so whoever posts next stores it.
    if (!PostEditorText()) setFocus(Qt::OtherFocusReason);
}

void TWZCustomDBGrid::DoEnter() {
    TWZCustomGrid::DoEnter();
    // An open editor gives its own hint in focusInEvent, which this one would replace.
    if (!(InplaceEditor() && InplaceEditor()->isVisible())) HotKeyHint(QString::fromUtf8(dbgridtexts::GridHint));
}

// ---- mouse -------------------------------------------------------------------------------------

void TWZCustomDBGrid::FixedCellPressed(int col, int row, QMouseEvent* e) {
    TWZCustomGrid::FixedCellPressed(col, row, e);
    titleRightPressed_ = false;
    if (e->button() == Qt::LeftButton && IndicatorOffset() && col == 0 && row >= 0) {
        pressedRow_ = row;
        indicatorPressed_ = true;
        if (LinkActive() && row >= FixedRows()) {
            const RecordId id = ds_->idAt(ModelRow(row));
            // A click on the indicator turns the mark of its row over, current or not, and does
            // not itself move the data set.
            if (selected_.setSelected(id, !selected_.contains(id))) emit selectedRowsChanged();
            InvalidateGrid();
        }
        InvalidateCol(0);
        return;
    }
    InvalidateCol(0);
    if (row >= 0 && row < FixedRows()) {
        if (e->button() == Qt::RightButton) titleRightPressed_ = true;
        if (e->button() == Qt::LeftButton) {
            // The press is only noted. TitleClick waits for the release, so that dragging the
            // title is not taken for a click.
            titleLeftPressed_ = col;
            titlePressPos_ = e->globalPosition().toPoint();
        }
        return;
    }
    // A frozen cell moves to its record.
    if (e->button() == Qt::LeftButton && row >= FixedRows() && col >= IndicatorOffset() && LinkActive())
        MoveDataSetTo(ModelRow(row));
}

void TWZCustomDBGrid::FixedCellReleased(int col, int row, QMouseEvent* e) {
    // The menu opens on the release, and only when the right button went down on a title.
    if (titleRightPressed_ && e->button() == Qt::RightButton) {
        titleRightPressed_ = false;
        popupMenu_->popup(e->globalPosition().toPoint());
        return;
    }
    if (indicatorPressed_) {
        indicatorPressed_ = false;
        pressedRow_ = -1;
        InvalidateCol(0);
    }
    // The release must come in the same column and less than 4 pixels from the press, counted
    // across plus down: 2 and 1 make 3, a click, while 2 and 2 make 4, a drag.
    if (e->button() == Qt::LeftButton && row >= 0 && row < FixedRows() && col >= IndicatorOffset() &&
        col == titleLeftPressed_ && (e->globalPosition().toPoint() - titlePressPos_).manhattanLength() < 4)
        TitleClick(ColumnAt(ModelColumn(col)));
    titleLeftPressed_ = -1;
}

void TWZCustomDBGrid::mousePressEvent(QMouseEvent* e) {
    // The event position is relative to the viewport; adding the viewport's position makes it
    // relative to the grid.
    const QPoint at = e->position().toPoint() + viewport()->pos();
    const TGridCoord cell = MouseCoord(at.x(), at.y());
    // The cell and the record are taken before the base handler runs, because that can move the
    // data set and scroll other rows under the mouse.
    const RecordId before = LinkActive() ? ds_->bookmark() : kNoRecord;
    TWZCustomGrid::mousePressEvent(e);
    // The marks change only if the data set really stands on the clicked row. When the move was
    // refused, they stay as they were.
    if (e->button() == Qt::LeftButton && (dbOptions_ & dgMultiSelect) && LinkActive() && cell.Y >= FixedRows() &&
        ds_->currentRow() == ModelRow(cell.Y)) {
        // A click ends a Shift run, so the next Shift move starts from the clicked record.
        selecting_ = false;
        if (e->modifiers() & Qt::ControlModifier) {
            selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
        } else if (before != ds_->bookmark() || !selected_.CurrentRowSelected() || selected_.Count() > 1) {
            // A plain click leaves the clicked record as the only one marked.
            selected_.Clear();
            selected_.SetCurrentRowSelected(true);
        }
        InvalidateGrid();
        emit selectedRowsChanged();
    }
    CheckColEnter();
    SyncViewCurrent();
    // Comes last because it tests the current cell, which must be settled by then.
    if (e->button() == Qt::LeftButton) ClickTickCell(cell);
}

void TWZCustomDBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second click of a quick pair turns a tick back, as the open
    // editor does with it.
    if (e->button() == Qt::LeftButton) {
        const QPoint at = e->position().toPoint() + viewport()->pos();
        ClickTickCell(MouseCoord(at.x(), at.y()));
    }
    TWZCustomGrid::mouseDoubleClickEvent(e);
}

void TWZCustomDBGrid::ClickTickCell(const TGridCoord& cell) {
    // A click on a tick turns it over, as Space does, whether or not the
    // cell was current; not when the grid could not move there.
    if (!(dbOptions_ & dgEditing) || !LinkActive() || cell.X < FixedCols() || cell.Y < FixedRows()) return;
    if (cell.X != Col() || ds_->currentRow() != ModelRow(cell.Y)) return;
    if (IsBooleanColumn(ColumnAt(SelectedIndex()))) ToggleBooleanCell();
}

void TWZCustomDBGrid::mouseReleaseEvent(QMouseEvent* e) {
    TWZCustomGrid::mouseReleaseEvent(e);
    const QPoint at = e->position().toPoint() + viewport()->pos();
    const TGridCoord cell = MouseCoord(at.x(), at.y());
    // Title, indicator and frozen cells are left out here; FixedCellReleased answers for those.
    if (cell.X < FixedCols() || cell.Y < FixedRows()) return;
    if (e->button() == Qt::LeftButton) {
        // The left button reports the current column, whereas the right one below goes by the
        // column under the mouse.
        CellClick(ColumnAt(SelectedIndex()));
    } else if (e->button() == Qt::RightButton) {
        // A column with a menu of its own shows it over its cells.
        const TWZColumn* c = ColumnAt(ModelColumn(cell.X));
        // A popup menu that is not set or is no QMenu casts to null, and nothing opens.
        if (auto* menu = c ? qobject_cast<QMenu*>(c->PopupMenu()) : nullptr)
            menu->popup(e->globalPosition().toPoint());
    }
}

void TWZCustomDBGrid::CellClick(TWZColumn* column) {
    if (OnCellClick) OnCellClick(column);
}

void TWZCustomDBGrid::TitleClick(TWZColumn* column) {
    if (OnTitleClick) OnTitleClick(column);
}

// ---- selected rows ------------------------------------------------------------------------------

void TWZCustomDBGrid::ToggleCurrentRow() {
    // On an empty data set there is no record to mark, so no signal is sent either.
    if (!LinkActive() || ds_->isEmpty()) return;
    selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
    InvalidateGrid();
    emit selectedRowsChanged();
}

void TWZCustomDBGrid::SelectAllRows() {
    if (!LinkActive() || ds_->isEmpty()) return;
    // Marked by record identity, not by row, so the marks stay with their records when rows shift.
    for (int r = 0; r < ds_->recordCount(); ++r) selected_.setSelected(ds_->idAt(r), true);
    InvalidateGrid();
    emit selectedRowsChanged();
}

void TWZCustomDBGrid::ClearSelectedRows() {
    // Unlike ClearSelection, this works without dgMultiSelect and sends the signal even if nothing
    // was marked.
    selecting_ = false;
    selected_.Clear();
    InvalidateGrid();
    emit selectedRowsChanged();
}

// ---- deleting -------------------------------------------------------------------------------------

bool TWZCustomDBGrid::ConfirmDelete() const {
    if (!(dbOptions_ & dgConfirmDelete)) return true;
    return ConfirmBox(QString::fromUtf8(dbgridtexts::DeleteCaption), QString::fromUtf8(dbgridtexts::DeleteQuestion), 2);
}

void TWZCustomDBGrid::DeleteRecords(bool firstToLast) {
    // Deletes the marked records or, with none marked, the current one. The user is asked once for
    // the whole set, before anything changes.
    if (readOnly_ || !DataSetModifiable() || ds_->isEmpty()) return;
    if (!ConfirmDelete()) return;
    // Whatever the editor holds belongs to a record about to go.
    editorRecord_ = kNoRecord;
    if (selected_.Count() == 0) {
        guardedAction([&] { ds_->remove(); });
        return;
    }
    // The records are found by their identities, so each delete takes exactly
    // the record that was marked, whatever the deletes before it did to the
    // row positions.
    QList<RecordId> ids = selected_.items();
    if (!firstToLast) std::reverse(ids.begin(), ids.end());
    bool allGone = true;
    for (RecordId id : ids) {
        const bool ok = guardedAction([&] {
            // A marked record that is no longer found is passed over and counts as done, so its
            // mark goes too.
            if (ds_->gotoBookmark(id)) ds_->remove();
        });
        if (!ok) {
            // The first failure ends the run, and the records not reached keep their marks: if the
            // third of five fails, three stay marked and the user can try again.
            allGone = false;
            break;
        }
        selected_.setSelected(id, false);
    }
    if (allGone) selected_.Clear();
    selecting_ = false;
    InvalidateGrid();
    emit selectedRowsChanged();
}

// ---- find box and menu -----------------------------------------------------------------------------

bool TWZCustomDBGrid::ShowFindEdit() {
    if (!LinkActive() || ds_->isEmpty()) {
        popupMenu_->ShowFindEdit();  // beeps
        return false;
    }
    PostEditorText();
    if (!popupMenu_->ShowFindEdit()) return false;
    TFindEdit* box = popupMenu_->findEdit();
    if (box && box->parentWidget() && TitlesVisible()) {
        // Over the current column's title, wherever that column is.
        const QRect r = CellRect(Col(), 0);
        // An empty rectangle means the column is not in view; the box then keeps the place the
        // menu gave it.
        if (!r.isEmpty()) {
            // mapTo needs the box's parent to be the grid itself or one of its ancestors.
            const QPoint topLeft = mapTo(box->parentWidget(), r.topLeft());
            const int h = box->sizeHint().height();
            // Within the grid, also where the title row is lower than the box.
            box->setGeometry(topLeft.x(), std::max(0, topLeft.y() + r.height() - h), r.width(), h);
        }
        box->setFont(TitleFont());
    }
    return true;
}

void TWZCustomDBGrid::PopupMenuTriggered(QAction* item) {
    if (!item) return;
    switch (item->data().toInt()) {
    case GridPopupMenu::TagFind: {
        // Goes through KeyDown, so the key handler and the field type test apply as for the
        // keyboard. KeyDown writes to the key, so it needs a variable.
        int key = Qt::Key_F;
        KeyDown(key, Qt::ControlModifier);
        break;
    }
    case GridPopupMenu::TagSelectAll:
        SelectAllRows();
        break;
    case GridPopupMenu::TagClearSelection:
        ClearSelectedRows();
        break;
    default:
        // An item whose tag is not handled here goes to the menu's own handler.
        popupMenu_->GridPopupMenuClick(item);
        break;
    }
}

// ---- the input pad --------------------------------------------------------------------------------

void TWZCustomDBGrid::CellTextChange(const QString& cellText, TWzIMEPad*& pad) {
    if (OnCellTextChange) OnCellTextChange(cellText, pad);
}

void TWZCustomDBGrid::CellImeCode(int itemIndex, QString& code) {
    // Without a handler the code stays what the caller passed in.
    if (OnCellImeCode) OnCellImeCode(itemIndex, code);
}

void TWZCustomDBGrid::EmptyCellLeft() {
    // An empty cell lets Left go back a column (the column exit may refuse).
    const int index = SelectedIndex();
    // Covers the first column, which has nothing to its left, and the -1 of no selected column.
    if (index <= 0) return;
    int prev = index - 1;
    while (prev >= 0 && !ColumnShowing(GridColOf(prev))) --prev;
    // Hidden columns were stepped over: from index 3 with column 2 hidden this is 1. A column
    // among the fixed ones is not entered. SetSelectedIndex posts the text and asks the column
    // exit.
    if (prev >= 0 && GridColOf(prev) >= FixedCols()) SetSelectedIndex(prev);
}

}  // namespace qv
