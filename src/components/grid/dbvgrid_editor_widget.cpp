/*
 * Screens the keys typed into the open cell editor of the vertical grid: a key handled or refused
 * here returns early, and the rest go on to the base editor.
 */
#include "components/grid/dbvgrid_editor_widget.h"

#include <QKeyEvent>

#include "components/controls/pick_list_pad_widget.h"
#include "components/grid/dbvgrid_widget.h"

namespace qv {

TDBVGridInplaceEdit::TDBVGridInplaceEdit(TWZCustomDBVGrid* grid) : TWZDBGridInplaceEdit(grid, grid) {}

void TDBVGridInplaceEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool keypadPlus = key == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
    if (EditStyle() == TEditStyle::esEllipsis && (key == Qt::Key_Down || keypadPlus)) {
        Host()->EditButtonClick();
        return;
    }
    // A check-box cell takes no characters.
    if (IsBooleanCell() && !e->text().isEmpty() && e->text().at(0).isPrint() && key != Qt::Key_Space &&
        e->text() != QLatin1String(" ")) {
        clear();
        return;
    }
    if (IsBooleanCell() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down))
        return;
    // Enter is not used up here: the code is written first, then the base handles the key with the
    // cell already holding it. A pad index of 0 or below, or an empty code, writes nothing.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ListVisible()) {
        const TWZColumn* c = Host()->CurrentColumn();
        TWzIMEPad* pad = Host()->ImePad();
        if (c && c->IMEControl() && pad && pad->ItemIndex() >= 1) {
            QString code;
            Host()->CellImeCode(pad->ItemIndex(), code);
            if (!code.isEmpty()) Host()->WriteCellValue(code);
        }
    }
    TWZDBGridInplaceEdit::keyPressEvent(e);
}

}  // namespace qv
