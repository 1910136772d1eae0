#pragma once

#include <QString>

#include "components/controls/record_structure.h"

namespace qvtest {

// A field section of a record structure by the values the control tests set.
inline qv::TMstSection section(const QString& field, const QString& caption, bool visible, bool canNull,
                               const QString& action = QString(), int width = 0) {
    return qv::TMstSection{.FieldName = field, .CFieldName = caption, .Visible = visible, .CanNull = canNull,
                           .ActionType = action, .displaySize = width};
}

}  // namespace qvtest
