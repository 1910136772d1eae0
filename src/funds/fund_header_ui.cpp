/*
 * Puts a picker's choice into the header edits of a money document, and clears an account edit
 * whose code AccountSet does not hold.
 */
#include "funds/fund_header_ui.h"

#include <QLineEdit>

#include "funds/fund_layout.h"
#include "masterdata/lookup_edit_widget.h"

namespace qv {

void takeCodePick(QLineEdit* edit, const CodePick& pick) {
    if (!pick.code.isEmpty()) edit->setText(pick.code);
    edit->setFocus();
}

void takeClerkPick(TMyEdit* edit, const CodePick& pick) {
    if (!pick.code.isEmpty()) {
        edit->setText(pick.code);
        edit->setHint(pick.code);
        edit->lookupText();
    }
    edit->setFocus();
}

void dropUnknownAccount(Database& db, QLineEdit* edit) {
    // Only this trimmed copy is looked up; a known code stays in the edit as typed.
    const QString code = edit->text().trimmed();
    if (!code.isEmpty() && !accountExists(db, code)) edit->clear();
}

}  // namespace qv
