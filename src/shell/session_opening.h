#pragma once

#include <QString>
#include <functional>

#include "foundation/database.h"
#include "foundation/session.h"

namespace qv {

// The whole opening of a session when the main window is first shown, in
// this order: login, business date, month test, closed-months note, the
// "进入" log row, parameters, the cost-column and second-unit layout rules,
// caption, navigator, alert window, first-use guide, status texts. The
// windows are reached through hooks, so the order runs without a screen.
class SessionOpener {
public:
    struct Hooks {
        std::function<QString()> login;                // accepted user code; empty = cancelled
        std::function<void()> businessDate;            // sets session().WorkDate
        std::function<void(const QString&)> setCaption;
        std::function<void()> openNavigator;
        std::function<void()> openAlert;               // null while no alert window exists
        std::function<void()> openGuide;
        std::function<void(const QString& user, const QString& date)> setStatus;
    };

    // Runs every step on the account-set connection `database`. Returns
    // false when the login was cancelled: nothing after it ran. A step that
    // fails closes `database` (the program's own with its in-use mark) and
    // logs the user out before its exception goes on.
    static bool open(Database& database, const Hooks& hooks);

    // The cost-column rule: the user's "RRun" on "SysCostPrice" decides
    // whether the stored layouts show the cost columns, and the session
    // hides them from a user without the right whatever another login
    // writes later.
    static void applyCostColumns(Database& database, Session& s);

    // Parameters of a set without a parameter row: empty, 0 or false.
    static void clearParameters(Session& s);
};

// "重新登录": choosing another account set and logging into it. The session
// moves to the new set only after a successful login there and after every
// window of the previous set has closed; a cancelled choice or login, a
// window kept open (or a set that cannot be opened) leaves the previous
// set, connection, user and parameters as they were.
class ReLogin {
public:
    struct Hooks {
        // The account-set choice; fills CurrentAcctCode, CurrentAcctName and
        // AcctDataPath of the session and returns true when a set was chosen.
        std::function<bool()> chooseAccountSet;
        // The login against the chosen set's database (not yet the
        // program's connection); the accepted code, empty when cancelled.
        std::function<QString(Database& chosenSet)> login;
        // Closes the windows of the previous set, each as its own close
        // does (asking about unsaved work). Runs after the login, while the
        // session and the connection are still the previous set's; false
        // (a window kept open) ends the re-login with nothing switched.
        std::function<bool()> closeWindows;
    };

    // Runs the re-login. On success the program's connection is on the new
    // set, the "进入" row is written there, the month test, closed-months
    // note, cost columns, parameters and second-unit columns are those of
    // the new set; the business date stays. Returns true on success.
    static bool run(const Hooks& hooks);
};

}  // namespace qv
