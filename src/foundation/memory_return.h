#pragma once

namespace qv {

class Database;

// Gives the system back the memory a closed window took that nothing holds
// any more: the blocks of rows kept for the next read (RecordRows), the
// pages the connection's caches keep unused (the account set's pages read,
// what is left of the temporary pages of staged copies once they are
// dropped) and what the allocator keeps free. For when a window or a job
// has ended, not between the steps of a read: the next step would only
// take it all again.
void giveMemoryBack(Database* db = nullptr);

}  // namespace qv
