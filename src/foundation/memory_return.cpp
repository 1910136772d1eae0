/*
 * Frees memory in layers, row blocks first, then SQLite's unused cache pages, then the free heap;
 * without glibc the heap steps compile to nothing.
 */
#include "foundation/memory_return.h"

#include <cstdlib>
#include <sqlite3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "foundation/database.h"
#include "foundation/dataset_rows.h"
#include "foundation/sqlite_statement.h"

namespace qv {

void giveMemoryBack(Database* db) {
    RecordRows::releaseKeptBlocks();
    if (db && db->isOpen())
        if (sqlite3* connection = sqliteConnectionOf(*db)) sqlite3_db_release_memory(connection);
#if defined(__GLIBC__)
    // Comes last so that it also returns what the steps above freed.
    malloc_trim(0);
#endif
}

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // The largest the library would settle on by itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Setting either threshold stops glibc from adjusting both, so the two are given together.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace qv
