#pragma once

#include "foundation/database.h"

namespace qv {

// What the first-use guide stores.
class FirstUseGuide {
public:
    // "完成": the guide opens again at later logins unless the user ticked
    // "完成后不再出现" (IsFirstIn of the parameter row). The session's value
    // is left as it is.
    static void finish(Database& db, bool dontShowAgain);
};

}  // namespace qv
