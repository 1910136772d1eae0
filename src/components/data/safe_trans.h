#pragma once

namespace qv {

class TdmDatabase;

// Transactions on the data module's second connection.
// SafeBeginTrans commits a transaction still open there (rolling it back,
// silently, when the commit fails) and begins a new one.
void SafeBeginTrans(TdmDatabase& Module);
// Commits the open transaction; a failure reaches the caller.
void SafeCommitTrans(TdmDatabase& Module);
// Rolls back the open transaction; nothing when none is open.
void SafeRollbackTrans(TdmDatabase& Module);

}  // namespace qv
