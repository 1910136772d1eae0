#pragma once

#include "components/grid/dbgrid_editor_widget.h"

namespace qv {

class TWZCustomDBVGrid;

// The cell editor of the vertical record grid: the data grid's editor, with
// Down (as the keypad "+") pressing an ellipsis button, Enter writing the
// input pad's code of a pad column before it moves on, and the arrows kept
// inside a check-box cell.
class TDBVGridInplaceEdit : public TWZDBGridInplaceEdit {
    Q_OBJECT
public:
    explicit TDBVGridInplaceEdit(TWZCustomDBVGrid* grid);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace qv
