#pragma once

// A file layer of a test over SQLite's default one (the program's own), for
// faults and moments a test waits for. Each file of the layer starts with a
// LayerFile (the layer's own fields may follow it) and holds the file of the
// layer below after them; every method passes the call on to that file
// unless the layer replaces it.
#include <sqlite3.h>

namespace qvtest {

class FileLayer;

struct LayerFile {
    sqlite3_file base;
    sqlite3_file* below;
    const FileLayer* layer;
};

class FileLayer {
public:
    // Whether a file is cut off from where it is kept (a network folder
    // that dropped): every call of it that would reach the storage fails
    // with SQLite's I/O error for that call; letting go of locks, closing
    // and the calls that only ask still pass on.
    using CutOff = bool (*)(sqlite3_file*);

    // The methods of a layer that changes nothing but what `cut` cuts off:
    // each passes the call on.
    static sqlite3_io_methods passingOn();

    // Lays the layer over SQLite's default file layer as it is now, named
    // `name`, its files `fileSize` bytes of its own (a struct starting with
    // LayerFile) and run by `methods`; `open` is its opening, which calls
    // openBelow. Not registered yet.
    void make(const char* name, int fileSize, const sqlite3_io_methods& methods,
              int (*open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*), CutOff cut = nullptr);

    // Opens the file below `f` and gives `f` the layer's methods, with
    // shared memory where the layer below offers it. A failed opening
    // leaves `f` without methods, as SQLite expects.
    int openBelow(const char* name, sqlite3_file* f, int flags, int* outFlags);

    // Makes the layer SQLite's default, or takes it away again (files opened
    // through it keep it).
    void registerAsDefault() { sqlite3_vfs_register(&vfs, 1); }
    void unregister() { sqlite3_vfs_unregister(&vfs); }

    sqlite3_vfs* below = nullptr;
    // SQLite's view of the layer; a layer may replace more of its calls.
    sqlite3_vfs vfs{};
    CutOff cut = nullptr;

private:
    int offset_ = 0;
    sqlite3_io_methods withShm_{}, withoutShm_{};
};

// The file of the layer below `f`.
inline sqlite3_file* below(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->below; }

}  // namespace qvtest
