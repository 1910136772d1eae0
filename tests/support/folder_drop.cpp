#include "support/folder_drop.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <mutex>
#include <sqlite3.h>

#include "foundation/wal_write_gathering.h"
#include "support/file_layer.h"

namespace qvtest {

namespace {

QByteArray g_folder;               // with a trailing separator
std::atomic<bool> g_down{false};
std::atomic<int> g_drops{0};       // how many times it dropped
std::atomic<int> g_writesLeft{0};  // writes until it drops (0: none counted)

FileLayer g_layer;

struct File {
    LayerFile layer;
    bool under;  // lies in the folder
    int drops;   // how many times the folder had dropped when it was opened
};
File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
// A file the dropped folder took with it.
bool dead(sqlite3_file* f) {
    const File* file = fileOf(f);
    return file->under && (g_down || file->drops != g_drops);
}
bool under(const char* name) { return name && QByteArray(name).startsWith(g_folder); }

void goDown() {
    if (!g_down.exchange(true)) ++g_drops;
}

int xWrite(sqlite3_file* f, const void* d, int n, sqlite3_int64 o) {
    if (fileOf(f)->under && g_writesLeft > 0 && --g_writesLeft == 0) goDown();
    // The layer's own write fails it once the folder is down.
    static const sqlite3_io_methods passing = FileLayer::passingOn();
    return passing.xWrite(f, d, n, o);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    // Pages of a file in the folder are read, never mapped: a mapped page
    // would be read past the layer.
    if (fileOf(f)->under) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return below(f)->pMethods->xFetch(below(f), o, n, p);
}

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = fileOf(f);
    file->under = under(name);
    file->drops = g_drops;
    f->pMethods = nullptr;
    if (file->under && g_down) return SQLITE_CANTOPEN;
    return g_layer.openBelow(name, f, flags, outFlags);
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (under(name) && g_down) return SQLITE_IOERR_DELETE;
    return g_layer.below->xDelete(g_layer.below, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (under(name) && g_down) {
        *out = 0;
        return SQLITE_OK;
    }
    return g_layer.below->xAccess(g_layer.below, name, flags, out);
}

void makeLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Over the program's own layer, as every connection of the program
        // goes through it.
        qv::installWalWriteGathering();
        sqlite3_io_methods m = FileLayer::passingOn();
        m.xWrite = xWrite;
        m.xFetch = xFetch;
        g_layer.make("qv-test-folder-drop", sizeof(File), m, xOpen, dead);
        g_layer.vfs.xDelete = xDelete;
        g_layer.vfs.xAccess = xAccess;
    });
}

}  // namespace

FolderDrop::FolderDrop(const QString& folder) {
    makeLayer();
    // SQLite names files by their full path with links resolved.
    g_folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    g_down = false;
    g_writesLeft = 0;
    g_layer.registerAsDefault();
}

FolderDrop::~FolderDrop() {
    g_down = false;
    g_writesLeft = 0;
    // Files opened through it keep it; it stays as long as the process.
    g_layer.unregister();
}

void FolderDrop::drop() { goDown(); }

void FolderDrop::comeBack() {
    g_writesLeft = 0;
    g_down = false;
}

void FolderDrop::dropAtWrite(int n) { g_writesLeft = n; }

bool FolderDrop::isDown() const { return g_down; }

}  // namespace qvtest
