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
    malloc_trim(0);
#endif
}

}  // namespace qv
