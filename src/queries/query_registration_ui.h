#pragma once

class QWidget;

namespace qv {

struct QueryOpener;

// Makes the query windows and condition dialogs of the queries available to
// their menu commands, installs the menu openers' fill of every query
// command and the sales history link of the sales issue window. Called once
// at start-up, after the documents registered their windows.
void registerQueryWindows();

// The common steps of a menu opener after its condition was confirmed: the
// window takes the dialog's condition, the date caption (as the opener's
// marks say) and, where marked, the condition caption, shows the date
// caption and runs the opener's statement. A modal window only takes the
// texts; it runs its statement when shown.
void fillQueryWindow(const QueryOpener& opener, QWidget* conditionDialog, QWidget* queryWindow);

}  // namespace qv
