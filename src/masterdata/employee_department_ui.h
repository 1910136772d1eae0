#pragma once

#include <QString>

class QWidget;

namespace qv {

// Shows the department picker owned by `owner` with the typed text; true
// with the chosen department's code in `code` when one was chosen.
bool pickDepartment(QWidget* owner, const QString& typed, QString* code);

}  // namespace qv
