/*
 * Passes SQLite's file calls on to the layer below and can make those that reach the storage fail.
 * `make` must run first: it copies the VFS below and fixes the offset and method tables that
 * `openBelow` relies on. The layer's own opening then calls `openBelow`, which opens the lower
 * file within the same memory block and picks a method table. From there each call finds its lower
 * file through `below`, many asking `cutOff` first.
 */
#include "support/file_layer.h"

namespace qvtest {

namespace {

// The cast holds only because each file of the layer starts with a LayerFile. Without a cut
// function nothing is cut off.
bool cutOff(sqlite3_file* f) {
    const FileLayer* layer = reinterpret_cast<LayerFile*>(f)->layer;
    return layer->cut && layer->cut(f);
}

int xClose(sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); }
int xRead(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
    if (cutOff(f)) return SQLITE_IOERR_READ;
    return below(f)->pMethods->xRead(below(f), d, n, o);
}
int xWrite(sqlite3_file* f, const void* d, int n, sqlite3_int64 o) {
    if (cutOff(f)) return SQLITE_IOERR_WRITE;
    return below(f)->pMethods->xWrite(below(f), d, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    if (cutOff(f)) return SQLITE_IOERR_TRUNCATE;
    return below(f)->pMethods->xTruncate(below(f), s);
}
int xSync(sqlite3_file* f, int fl) {
    if (cutOff(f)) return SQLITE_IOERR_FSYNC;
    return below(f)->pMethods->xSync(below(f), fl);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
    if (cutOff(f)) return SQLITE_IOERR_FSTAT;
    return below(f)->pMethods->xFileSize(below(f), s);
}
int xLock(sqlite3_file* f, int l) {
    if (cutOff(f)) return SQLITE_IOERR_LOCK;
    return below(f)->pMethods->xLock(below(f), l);
}
// Letting go always works: the file server has let go already.
int xUnlock(sqlite3_file* f, int l) { return below(f)->pMethods->xUnlock(below(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* o) {
    if (cutOff(f)) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return below(f)->pMethods->xCheckReservedLock(below(f), o);
}
int xFileControl(sqlite3_file* f, int op, void* a) { return below(f)->pMethods->xFileControl(below(f), op, a); }
int xSectorSize(sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return below(f)->pMethods->xDeviceCharacteristics(below(f)); }
int xShmMap(sqlite3_file* f, int r, int s, int e, void volatile** m) {
    if (cutOff(f)) return SQLITE_IOERR_SHMMAP;
    return below(f)->pMethods->xShmMap(below(f), r, s, e, m);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) {
    // Only taking a lock can fail here; a call that releases one passes on even when the file is
    // cut off.
    if (cutOff(f) && (fl & SQLITE_SHM_LOCK)) return SQLITE_IOERR_SHMLOCK;
    return below(f)->pMethods->xShmLock(below(f), o, n, fl);
}
void xShmBarrier(sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return below(f)->pMethods->xShmUnmap(below(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return below(f)->pMethods->xFetch(below(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return below(f)->pMethods->xUnfetch(below(f), o, p); }

}  // namespace

// Returned by value, so a layer can replace single methods in its copy before handing it to
// `make`.
sqlite3_io_methods FileLayer::passingOn() {
    sqlite3_io_methods m{};
    m.iVersion = 3;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    m.xShmMap = xShmMap;
    m.xShmLock = xShmLock;
    m.xShmBarrier = xShmBarrier;
    m.xShmUnmap = xShmUnmap;
    m.xFetch = xFetch;
    m.xUnfetch = xUnfetch;
    return m;
}

void FileLayer::make(const char* name, int fileSize, const sqlite3_io_methods& methods,
                     int (*open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*), CutOff cutOffWhen) {
    below = sqlite3_vfs_find(nullptr);
    cut = cutOffWhen;
    // Rounds up to a multiple of 16 so that the lower file behind the layer's fields is aligned:
    // 24 bytes become 32, and 32 stay 32.
    offset_ = (fileSize + 15) / 16 * 16;
    withShm_ = methods;
    withShm_.iVersion = 3;
    // Without shared memory SQLite looks at none of the later methods.
    withoutShm_ = methods;
    withoutShm_.iVersion = 1;
    // Calls the layer does not replace keep the lower layer's functions and data. The list link is
    // cleared because SQLite sets it when registering.
    vfs = *below;
    vfs.pNext = nullptr;
    vfs.zName = name;
    // SQLite allocates this many bytes per file, so it must cover both structs.
    vfs.szOsFile = offset_ + below->szOsFile;
    vfs.xOpen = open;
}

int FileLayer::openBelow(const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<LayerFile*>(f);
    file->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + offset_);
    file->layer = this;
    // SQLite closes a file whose methods are set even if its opening failed, so they stay null
    // until the lower file is open.
    f->pMethods = nullptr;
    const int rc = below->xOpen(below, name, file->below, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite will not close this file, as it has no methods, so a lower one that did get
        // methods is closed here.
        if (file->below->pMethods) file->below->pMethods->xClose(file->below);
        return rc;
    }
    const sqlite3_io_methods* m = file->below->pMethods;
    // The version is tested first, since a version 1 table may end before xShmMap. The file points
    // at a table inside this object, which must therefore outlive it.
    f->pMethods = (m->iVersion >= 3 && m->xShmMap) ? &withShm_ : &withoutShm_;
    return SQLITE_OK;
}

}  // namespace qvtest
