#pragma once

#include "documents/line_entry.h"
#include "foundation/database.h"

class QLineEdit;

namespace qv {

class TMyEdit;

// What a money document's header does with a picker's choice; the focus
// goes back to the edit either way, nothing chosen leaves it as it was.
// An account or a department: its code as the edit's text.
void takeCodePick(QLineEdit* edit, const CodePick& pick);
// A clerk: the code as the edit's text and code, looked up to the name.
void takeClerkPick(TMyEdit* edit, const CodePick& pick);

// An account edit left with a code no account has is emptied.
void dropUnknownAccount(Database& db, QLineEdit* edit);

}  // namespace qv
