#pragma once

#include <functional>

#include "foundation/database.h"

namespace qv {

// The record an edit dialog works on: one row of a list window's data,
// added or edited. The list's dataset (or an adapter over it) implements
// this; the dialog only drives it.
class EditTarget {
public:
    enum class Move { First, Prior, Next, Last };

    virtual ~EditTarget() = default;
    // Starts a new record (insert state).
    virtual void append() = 0;
    // Puts the current record into edit state.
    virtual void edit() = 0;
    // Writes the pending record on `database`; raises DbError (or another
    // exception) when it cannot. After a failure the record stays pending.
    virtual void post(Database& database) = 0;
    // Discards the pending record; nothing when none is pending.
    virtual void cancel() = 0;
    // Moves to another record; false when there is none to move to.
    virtual bool move(Move where) = 0;
};

// Saving an edited record: in one transaction on `database`, the dialog's
// step before posting (derived columns, a renamed code rewritten elsewhere)
// and the post itself. Any failure rolls back both, shows "存盘失败！" (a
// figure too large to keep: "'…'不是有效的数值") and
// returns false; the record stays pending so the user can correct it.
bool saveEditedRecord(Database& database, EditTarget& target, const std::function<void()>& beforePost);

}  // namespace qv
