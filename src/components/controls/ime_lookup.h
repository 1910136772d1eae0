#pragma once

#include <QString>
#include <optional>

#include "foundation/database.h"

namespace qv {

// The lookup kinds of the pick-by-spelling window ("IItemName", "ICName",
// "ICCode", "ISName", "ISCode", "ICJName", "ISJName", "ISItemName",
// "ISItemCode"): the canonical spelling of a kind (letter case ignored), or
// empty for a kind outside the list.
QString ImeLookupKind(const QString& kind);

struct ImeQuery {
    QString sql;
    Params params;
};

// The first 20 rows whose spelling code (Py, WB or WBH by the spelling-code
// kind 0, 1, 2), or for kind 3 the kind's own column (the kind without its
// first letter), begins with the typed text, matched literally. Nothing for
// a kind outside the list.
std::optional<ImeQuery> BuildImeQuery(const QString& kind, int imeType, const QString& typed);

}  // namespace qv
