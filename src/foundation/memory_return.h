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

// Called once at the program's start. The large temporary arrays of a long
// list (the rows shown in a new order, a sort's keys, a step's lists) come
// and go with every click: they are taken from the heap and what they free
// stays there for the next one, instead of being mapped fresh each time and
// the system clearing every page again. (The C library settles there by
// itself once a large block has been freed; a program whose large blocks
// are mapped on their own never frees one.) giveMemoryBack() still returns
// what is free when a window closes.
void keepFreedMemoryForReuse();

}  // namespace qv
