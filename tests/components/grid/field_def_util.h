#pragma once

#include <QString>

#include "foundation/dataset.h"

// A field of the grids' test data sets.
inline qv::FieldDef Def(const char* name, int type, int size = 0) {
    qv::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}
