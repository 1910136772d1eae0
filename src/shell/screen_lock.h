#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// Lifting the screen lock: only the logged-in user's password opens it.
class ScreenLock {
public:
    // The lock's second line: "本系统只能由" + user name + "或管理员解除锁定。"
    static QString ownerText(const QString& userName);
    // The refusal of a wrong password.
    static QString wrongPasswordText();
    // True when `typed` is the password stored now for `userCode` (so a
    // password changed during the session works at once). Compared as at
    // login: trimmed and without regard to letter case; an empty stored
    // password takes an empty input.
    static bool verify(Database& db, const QString& userCode, const QString& typed);
};

}  // namespace qv
