#pragma once

#include <QString>
#include <functional>

namespace qv {

// Closing the main window once a session is open: the question, the open
// windows closed as each closes itself, the session's "退出" row, closing
// the account-set connection and, when the parameters ask for it, the
// backup offer (shown while the connection is closed, so the copy sees a
// quiet file).
class ExitSequence {
public:
    // Returns true when the window may close. Without a logged-in user it
    // closes at once, without question or log row. No to the question keeps
    // the window open and changes nothing. `closeWindows` closes the open
    // windows, each asking its own question about unsaved work; when one is
    // kept open it returns false and the exit stops there, with nothing
    // logged and the connection open. Once the windows are closed the
    // program ends: a step that fails on the file (a window's or the
    // session's log row, the backup offer) is told once and skipped; a file
    // that cannot be reached skips every step after it, one another program
    // held skips the later writes but not the backup offer (ClosingSteps).
    static bool run(const std::function<void()>& offerBackup, const std::function<bool()>& closeWindows = {});

    static QString questionText();
};

}  // namespace qv
