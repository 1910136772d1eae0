#pragma once

#include <QString>

#include "masterdata/picker_search.h"

namespace qv {

// The lists of the send window's multi-select partner pickers: partner rows
// of Client marked as client (or supplier) and not stopped, narrowed by a
// search column and, while a category filter is on, by category. Typed text
// is taken literally.
//
// Search columns: 0 code or name (the client picker: code begins with the
// text, name, PY, WB or WBH hold it; the supplier picker: code, name, PY or
// WB hold it), 1 contact, 2 telephone, 3 address (the client picker: holds
// it; the supplier picker: begins with it).
inline constexpr int kSmsPickSearchColumns = 4;

MatchRule smsPickSearchRule(PartnerRole role, int searchColumn);
// "Id", "Contact", "Tel", "Addr"; a column outside 0..3 counts as 0.
QString smsPickOrderField(int searchColumn);
// The list: `typed` applied when not empty, `categoryKey` (with its
// sub-categories) when not empty and not the root "00".
PickerQuery smsPickListQuery(PartnerRole role, int searchColumn, const QString& typed, const QString& categoryKey);

// The ModuleTable rows that keep each picker's search column.
QString smsPickModeModule(PartnerRole role);

}  // namespace qv
