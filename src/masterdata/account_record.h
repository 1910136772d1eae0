#pragma once

#include "masterdata/codelist_record_editor.h"

namespace qv {

// Cash and bank accounts live in two rows of the same name: FirstAccount
// (the opening amount the user edits) and AccountSet (the running balance
// the fund postings move, with the opening amount beside it). The dialog
// keeps both in step in one transaction.

// The checks of the account dialog.
CodeRules accountRules();

// An account name as stored: without leading or trailing blanks and
// control characters.
QString trimmedAccountName(const QString& name);

// Sets an account's opening amount in AccountSet, keeping the movements
// already posted: the balance becomes balance - old opening + new opening.
// Returns false when the account has no AccountSet row.
bool changeOpeningAmount(Database& db, const QString& account, double amount);

class AccountEditor : public RecordEditor {
public:
    explicit AccountEditor(Database& db);

    // The name is trimmed before it is checked, so a name of blanks is
    // refused as empty; an empty amount counts as 0.
    void beforeValidate() override;
    // Adding: the AccountSet row with the opening amount as balance and
    // opening. Editing: the balance moves by the change of the opening
    // amount (an account without its AccountSet row gets one), and a renamed
    // account is rewritten in every fund table.
    void beforePost() override;
};

}  // namespace qv
