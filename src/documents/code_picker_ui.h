#pragma once

#include <QDialog>
#include <QString>

#include "documents/line_entry.h"

namespace qv {

// A code picker of the master data (TFrmFindAccount, TFrmFindOperationer,
// TFrmFindDepartment, ...) shown modally with the edit's text as its search;
// the chosen code and name, nothing when it was closed without a choice.
template <class Picker>
CodePick runCodePicker(QWidget* owner, const QString& typed) {
    Picker picker(owner);
    picker.FindCode = typed;
    if (picker.exec() != QDialog::Accepted) return {};
    return {picker.FindCode, picker.FindName};
}

}  // namespace qv
