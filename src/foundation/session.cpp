/*
 * Keeps one Session, built on first use.
 */
#include "foundation/session.h"

namespace qv {

Session& session() {
    static Session s;
    return s;
}

// Assigned in place, so references already taken stay valid.
void resetSession() { session() = Session{}; }

}  // namespace qv
