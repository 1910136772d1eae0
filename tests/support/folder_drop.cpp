#include "support/folder_drop.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <mutex>
#include <sqlite3.h>

#include "foundation/wal_write_gathering.h"

namespace qvtest {

namespace {

QByteArray g_folder;               // with a trailing separator
std::atomic<bool> g_down{false};
std::atomic<int> g_drops{0};       // how many times it dropped
std::atomic<int> g_writesLeft{0};  // writes until it drops (0: none counted)

sqlite3_vfs* g_below = nullptr;
sqlite3_vfs g_layer;
sqlite3_io_methods g_withShm, g_withoutShm;

struct File {
    sqlite3_file base;
    sqlite3_file* below;
    bool under;  // lies in the folder
    int drops;   // how many times the folder had dropped when it was opened
};
constexpr int belowOffset() { return int((sizeof(File) + 15) / 16 * 16); }
File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* below(sqlite3_file* f) { return fileOf(f)->below; }
// A file the dropped folder took with it.
bool dead(sqlite3_file* f) {
    const File* file = fileOf(f);
    return file->under && (g_down || file->drops != g_drops);
}
bool under(const char* name) { return name && QByteArray(name).startsWith(g_folder); }

void goDown() {
    if (!g_down.exchange(true)) ++g_drops;
}

int xClose(sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); }
int xRead(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
    if (dead(f)) return SQLITE_IOERR_READ;
    return below(f)->pMethods->xRead(below(f), d, n, o);
}
int xWrite(sqlite3_file* f, const void* d, int n, sqlite3_int64 o) {
    if (fileOf(f)->under && g_writesLeft > 0 && --g_writesLeft == 0) goDown();
    if (dead(f)) return SQLITE_IOERR_WRITE;
    return below(f)->pMethods->xWrite(below(f), d, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    if (dead(f)) return SQLITE_IOERR_TRUNCATE;
    return below(f)->pMethods->xTruncate(below(f), s);
}
int xSync(sqlite3_file* f, int fl) {
    if (dead(f)) return SQLITE_IOERR_FSYNC;
    return below(f)->pMethods->xSync(below(f), fl);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
    if (dead(f)) return SQLITE_IOERR_FSTAT;
    return below(f)->pMethods->xFileSize(below(f), s);
}
int xLock(sqlite3_file* f, int l) {
    if (dead(f)) return SQLITE_IOERR_LOCK;
    return below(f)->pMethods->xLock(below(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    // Letting go always works: the file server has let go already.
    return below(f)->pMethods->xUnlock(below(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* o) {
    if (dead(f)) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return below(f)->pMethods->xCheckReservedLock(below(f), o);
}
int xFileControl(sqlite3_file* f, int op, void* a) { return below(f)->pMethods->xFileControl(below(f), op, a); }
int xSectorSize(sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return below(f)->pMethods->xDeviceCharacteristics(below(f)); }
int xShmMap(sqlite3_file* f, int r, int s, int e, void volatile** m) {
    if (dead(f)) return SQLITE_IOERR_SHMMAP;
    return below(f)->pMethods->xShmMap(below(f), r, s, e, m);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) {
    if (dead(f) && (fl & SQLITE_SHM_LOCK)) return SQLITE_IOERR_SHMLOCK;
    return below(f)->pMethods->xShmLock(below(f), o, n, fl);
}
void xShmBarrier(sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return below(f)->pMethods->xShmUnmap(below(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    // Pages of a file in the folder are read, never mapped: a mapped page
    // would be read past the layer.
    if (fileOf(f)->under) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return below(f)->pMethods->xFetch(below(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return below(f)->pMethods->xUnfetch(below(f), o, p); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = fileOf(f);
    file->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + belowOffset());
    file->under = under(name);
    file->drops = g_drops;
    f->pMethods = nullptr;
    if (file->under && g_down) return SQLITE_CANTOPEN;
    const int rc = g_below->xOpen(g_below, name, file->below, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (file->below->pMethods) file->below->pMethods->xClose(file->below);
        return rc;
    }
    const sqlite3_io_methods* m = file->below->pMethods;
    f->pMethods = (m->iVersion >= 3 && m->xShmMap) ? &g_withShm : &g_withoutShm;
    return SQLITE_OK;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (under(name) && g_down) return SQLITE_IOERR_DELETE;
    return g_below->xDelete(g_below, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (under(name) && g_down) {
        *out = 0;
        return SQLITE_OK;
    }
    return g_below->xAccess(g_below, name, flags, out);
}

void makeLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Over the program's own layer, as every connection of the program
        // goes through it.
        qv::installWalWriteGathering();
        g_below = sqlite3_vfs_find(nullptr);
        sqlite3_io_methods m{};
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
        g_withoutShm = m;
        g_withoutShm.iVersion = 1;
        g_withShm = m;
        g_withShm.iVersion = 3;
        g_withShm.xShmMap = xShmMap;
        g_withShm.xShmLock = xShmLock;
        g_withShm.xShmBarrier = xShmBarrier;
        g_withShm.xShmUnmap = xShmUnmap;
        g_withShm.xFetch = xFetch;
        g_withShm.xUnfetch = xUnfetch;
        g_layer = *g_below;
        g_layer.pNext = nullptr;
        g_layer.zName = "qv-test-folder-drop";
        g_layer.szOsFile = belowOffset() + g_below->szOsFile;
        g_layer.xOpen = xOpen;
        g_layer.xDelete = xDelete;
        g_layer.xAccess = xAccess;
    });
}

}  // namespace

FolderDrop::FolderDrop(const QString& folder) {
    makeLayer();
    // SQLite names files by their full path with links resolved.
    g_folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    g_down = false;
    g_writesLeft = 0;
    sqlite3_vfs_register(&g_layer, 1);
}

FolderDrop::~FolderDrop() {
    g_down = false;
    g_writesLeft = 0;
    // Files opened through it keep it; it stays as long as the process.
    sqlite3_vfs_unregister(&g_layer);
}

void FolderDrop::drop() { goDown(); }

void FolderDrop::comeBack() {
    g_writesLeft = 0;
    g_down = false;
}

void FolderDrop::dropAtWrite(int n) { g_writesLeft = n; }

bool FolderDrop::isDown() const { return g_down; }

}  // namespace qvtest
