#pragma once

#include "foundation/dataset.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"

namespace qv {

// Runs an action the user started; a dataset refusal or a failed statement
// is shown in the error box, as unexpected errors are, and the window goes
// on. True when it ran through.
template <typename F>
bool guardedAction(F&& action) {
    try {
        action();
        return true;
    } catch (const DataSetError& e) {
        messages().error(e.message());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    return false;
}

}  // namespace qv
