#pragma once

#include "foundation/database.h"

namespace qv {

// What the partner cards of the trading documents read and write. Clients
// and suppliers are both rows of table Client.

// The partner a document names: the row whose code is the partner edit's
// text or its chosen code, the first of them. Empty when none.
Row partnerCardRow(Database& db, const QString& typedText, const QString& chosenCode);

// The card's "保存": writes the remarks of the partner. The user needs the
// edit right of the partner list; a refusal shows its message and writes
// nothing. Returns whether the remarks were written (an unknown code
// changes no row). A supplier's row in the supplier register takes them too.
bool savePartnerCardRemarks(Database& db, const QString& partnerCode, const QString& remarks);

}  // namespace qv
