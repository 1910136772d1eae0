#pragma once

#include <QString>

namespace qvtest {

// Types into a line cell of a document window as the grid's editor hands
// the text over; false when the cell refuses it.
template <class Window>
bool typeIntoLine(Window* w, int row, const QString& field, const QString& text) {
    auto* m = w->linesModel();
    return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
}

}  // namespace qvtest
