#pragma once

#include <QString>

#include "shell/code_cascade.h"

class QWidget;

namespace qv {

// Shows the category tree of `kind` in its choose mode, owned by `owner`,
// and returns the choice: `key` and `name` of the chosen category, both
// empty when the tree was closed without a choice.
void chooseCategory(QWidget* owner, CategoryKind kind, QString* key, QString* name);

}  // namespace qv
