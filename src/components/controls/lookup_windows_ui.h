#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// The record-structure lookup windows live with the grids, above this
// library; the grids' library fills these entries (InstallLookupWindows) and
// the edits call them. Unset entries do nothing.
struct TLookupWindows {
    // The lookup of a data-aware edit or grid bound to a record-structure
    // table.
    std::function<void(QWidget* control)> ShowSelect;
    // The select window of a structure; the chosen row's value of the return
    // field, empty when cancelled.
    std::function<QString(const QString& returnField, const QString& structureCode)> ShowSelectByCode;
    // The pick-by-spelling window; the first column of the chosen row, empty
    // when cancelled or for an unknown kind.
    std::function<QString(const QString& kind, const QString& value, const QString& text)> ShowIME;
    // The record-structure framework's new-item and item dialogs.
    std::function<void(const QString& structureCode, const QString& itemCode)> ShowNewMaterial;
    std::function<void(QWidget* grid)> ShowAddItemRct;
};

TLookupWindows& lookupWindows();

}  // namespace qv
