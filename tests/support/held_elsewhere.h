#pragma once

#include <chrono>
#include <functional>

#include "foundation/database.h"
#include "foundation/database_wait.h"

namespace qvtest {

// Runs `action` on this thread while `other` (another workstation's
// connection to the same set) holds the set's write lock. At the action's
// first try to get the lock, the other lets go and runs `meanwhile` (a
// month close, say) on its own connection: the action waited behind it.
// True when the action did wait.
inline bool waitedBehind(qv::Database& other, const std::function<void()>& meanwhile,
                         const std::function<void()>& action) {
    bool waited = false;
    other.begin();
    qv::LockWait::waitHook() = [&](std::chrono::milliseconds, const QString&) {
        if (waited) return;
        waited = true;
        other.rollback();
        meanwhile();
    };
    action();
    qv::LockWait::waitHook() = nullptr;
    if (!waited) other.rollback();
    return waited;
}

}  // namespace qvtest
