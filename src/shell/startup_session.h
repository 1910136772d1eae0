#pragma once

#include <QString>
#include <functional>

#include "foundation/database.h"
#include "foundation/session.h"

namespace qv {

// Opening a session on the open account set, in the main window's order:
// login, business date, month test, the first-closed-month note, the login
// time with the session's "进入" row, the account set's parameters. The
// dialogs are passed in, so the order can be driven without windows and the
// main window can add its own later steps after run() returns.
class SessionOpening {
public:
    struct Dialogs {
        std::function<QString()> login;       // the accepted user code, empty when cancelled
        std::function<void()> businessDate;   // sets session().WorkDate
    };

    // Runs the steps on `database`. Returns false when the login was
    // cancelled: nothing after it runs and the program should end.
    static bool run(Database& database, const Dialogs& dialogs);

    // The steps after login and business date (also used by re-login). The
    // set was brought up to date when it was opened (upgradeAccountSet),
    // its supplier register included.
    static void afterLogin(Database& database);

    // Reads the one row of AcctInfo into the session's parameter values.
    // Returns false (values untouched) when the table holds no row.
    static bool loadParameters(Database& database, Session& s);

    // The values the parameters window edits, in the order it reloads them
    // after a save (the report title and the rest wait for the next login).
    static void reloadParameters(const Row& row, Session& s);

    // Caption of the main window: company, five blanks, "帐套名称：" and
    // the account set's name.
    static QString mainCaption(const Session& s);
};

}  // namespace qv
