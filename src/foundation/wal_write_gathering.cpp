#include "foundation/wal_write_gathering.h"

#include "foundation/connection_settings.h"
#include "foundation/page_change_log.h"

#include <QFile>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

namespace {

// SQLite's unix layer writes at most 128 KiB - 1 bytes in one call (it cuts
// larger counts), so gathered frames are handed on in pieces of this size.
constexpr sqlite3_int64 kPieceBytes = 64 * 1024;
// Frames gathered at most before they are handed on anyway (a commit of
// 2,000 pages of 4 KiB), so that a huge transaction does not hold its whole
// log in memory.
constexpr sqlite3_int64 kMostGathered = 8 * 1024 * 1024;
constexpr sqlite3_int64 kFirstCapacity = 256 * 1024;
// A log frame's header: page number, then the file's size in pages after
// the commit for a transaction's last frame (zero for every other frame).
constexpr int kFrameHeaderBytes = 24;

std::atomic<qint64> g_handedOn{0};
sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_layer;
// One table per version of the system layer's file methods, so that a file
// offers SQLite exactly the methods the system's file has.
sqlite3_io_methods g_methods[3];
// A database file that other machines reach as well: the first version's
// methods only, without those of the shared log index (and of memory-mapped
// reads, which such files never use).
sqlite3_io_methods g_sharedFileMethods;

// What a transaction has written into a database file since its last
// commit, for the log of a backup under way (page_change_log.h).
struct Written {
    std::string name;
    std::vector<std::pair<qint64, int>> ranges;
    bool headerWritten = false;
    quint32 counter = 0;  // the change counter in the header as last written
};

// Where SQLite's header keeps the change counter: 4 bytes, big-endian.
constexpr int kChangeCounterAt = 24;

struct File {
    sqlite3_file base;
    sqlite3_file* system;  // the system layer's file, stored after this one
    File* log;             // on a database file: its write-ahead log, while open
    File* database;        // on a write-ahead log: its database file
    bool gathers;          // a write-ahead log
    bool commitPageNext;   // the last write was the header of a commit frame
    char* buffer;
    sqlite3_int64 capacity;
    sqlite3_int64 start;   // where the gathered bytes go in the log
    sqlite3_int64 length;  // how many are gathered
    Written* written;      // on a database file: what it was written since its last commit
};

constexpr int systemFileOffset() { return int((sizeof(File) + 15) / 16 * 16); }

File* fileOf(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
sqlite3_file* systemOf(sqlite3_file* file) { return fileOf(file)->system; }

bool isOurs(const sqlite3_file* file) {
    return file && ((file->pMethods >= &g_methods[0] && file->pMethods <= &g_methods[2]) ||
                    file->pMethods == &g_sharedFileMethods);
}

// One write of log bytes to the system.
int writeThrough(File* f, const void* data, int amount, sqlite3_int64 offset) {
    g_handedOn.fetch_add(1, std::memory_order_relaxed);
    return f->system->pMethods->xWrite(f->system, data, amount, offset);
}

// Hands the gathered frames (if any) to the system. They are dropped either
// way: on failure the statement that caused it fails, and SQLite never
// tells other connections of frames of a failed transaction.
int handOn(File* f) {
    int rc = SQLITE_OK;
    for (sqlite3_int64 at = 0; at < f->length && rc == SQLITE_OK; at += kPieceBytes)
        rc = writeThrough(f, f->buffer + at, int(std::min(kPieceBytes, f->length - at)), f->start + at);
    f->length = 0;
    return rc;
}

void handOnLog(File* database) {
    if (database->log) handOn(database->log);
}

bool reserve(File* f, sqlite3_int64 needed) {
    if (needed <= f->capacity) return true;
    sqlite3_int64 capacity = std::max(f->capacity * 2, kFirstCapacity);
    while (capacity < needed) capacity *= 2;
    capacity = std::min(capacity, kMostGathered);
    void* grown = sqlite3_realloc64(f->buffer, sqlite3_uint64(capacity));
    if (!grown) return false;
    f->buffer = static_cast<char*>(grown);
    f->capacity = capacity;
    return true;
}

bool isCommitFrameHeader(const void* data, int amount) {
    if (amount != kFrameHeaderBytes) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// A commit's writes, told to a backup's log once the header with its new
// change counter is written (a commit always writes it): at the sync of the
// file before the commit is done, or, where nothing is synced, when the
// commit lets go of the file.
void tellCommit(File* f) {
    Written* w = f->written;
    if (!w || !w->headerWritten || w->ranges.empty()) return;
    recordCommittedPages(w->name, w->counter, w->ranges);
    w->ranges.clear();
    w->headerWritten = false;
}

int closeFile(sqlite3_file* file) {
    File* f = fileOf(file);
    delete f->written;
    f->written = nullptr;
    const int handed = handOn(f);
    if (f->database) f->database->log = nullptr;
    if (f->log) f->log->database = nullptr;
    sqlite3_free(f->buffer);
    f->buffer = nullptr;
    const int rc = f->system->pMethods->xClose(f->system);
    return handed != SQLITE_OK ? handed : rc;
}

int readFile(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    File* f = fileOf(file);
    if (f->length > 0 && offset < f->start + f->length && offset + amount > f->start) {
        const int rc = handOn(f);
        if (rc != SQLITE_OK) return rc;
    }
    return f->system->pMethods->xRead(f->system, data, amount, offset);
}

int writeFile(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = fileOf(file);
    if (Written* w = f->written) {
        w->ranges.emplace_back(offset, amount);
        if (offset == 0 && amount >= kChangeCounterAt + 4) {
            const auto* b = static_cast<const unsigned char*>(data) + kChangeCounterAt;
            w->counter = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
            w->headerWritten = true;
        }
    }
    if (!f->gathers) return f->system->pMethods->xWrite(f->system, data, amount, offset);
    const bool commitPage = f->commitPageNext;
    f->commitPageNext = isCommitFrameHeader(data, amount);
    const bool follows = f->length > 0 && offset == f->start + f->length;
    if (!follows || f->length + amount > kMostGathered || !reserve(f, f->length + amount)) {
        const int rc = handOn(f);
        if (rc != SQLITE_OK) return rc;
        // Without memory for it, this write goes straight through.
        if (!reserve(f, amount)) return writeThrough(f, data, amount, offset);
        f->start = offset;
    }
    std::memcpy(f->buffer + f->length, data, size_t(amount));
    f->length += amount;
    // A commit's frames are with the system before SQLite tells any other
    // connection of them, whatever the synchronous setting.
    return commitPage ? handOn(f) : SQLITE_OK;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
    File* f = fileOf(file);
    const int rc = handOn(f);
    return rc != SQLITE_OK ? rc : f->system->pMethods->xTruncate(f->system, size);
}

int syncFile(sqlite3_file* file, int flags) {
    File* f = fileOf(file);
    tellCommit(f);
    const int rc = handOn(f);
    return rc != SQLITE_OK ? rc : f->system->pMethods->xSync(f->system, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = fileOf(file);
    const int rc = handOn(f);
    return rc != SQLITE_OK ? rc : f->system->pMethods->xFileSize(f->system, size);
}

int lockFile(sqlite3_file* file, int level) { return systemOf(file)->pMethods->xLock(systemOf(file), level); }
int unlockFile(sqlite3_file* file, int level) {
    File* f = fileOf(file);
    if (Written* w = f->written; w && level <= SQLITE_LOCK_SHARED) {
        tellCommit(f);
        // What is left was undone (pages a rolled back transaction spilled,
        // written back as they were).
        w->ranges.clear();
        w->headerWritten = false;
    }
    return systemOf(file)->pMethods->xUnlock(systemOf(file), level);
}
int checkReservedLock(sqlite3_file* file, int* out) {
    return systemOf(file)->pMethods->xCheckReservedLock(systemOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return systemOf(file)->pMethods->xFileControl(systemOf(file), op, arg);
}
int sectorSize(sqlite3_file* file) { return systemOf(file)->pMethods->xSectorSize(systemOf(file)); }
int deviceCharacteristics(sqlite3_file* file) {
    return systemOf(file)->pMethods->xDeviceCharacteristics(systemOf(file));
}

// The shared log index belongs to the database file. Frames still gathered
// when a lock on it changes are those of a transaction that ended without
// commit (spilled pages of one rolled back): they go to the system before
// another writer can take the log, as SQLite would have written them, so
// that they can never land on top of its frames later.
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return systemOf(file)->pMethods->xShmMap(systemOf(file), region, size, extend, memory);
}
int shmLock(sqlite3_file* file, int offset, int count, int flags) {
    handOnLog(fileOf(file));
    return systemOf(file)->pMethods->xShmLock(systemOf(file), offset, count, flags);
}
void shmBarrier(sqlite3_file* file) {
    handOnLog(fileOf(file));
    systemOf(file)->pMethods->xShmBarrier(systemOf(file));
}
int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return systemOf(file)->pMethods->xShmUnmap(systemOf(file), deleteFlag);
}
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    return systemOf(file)->pMethods->xFetch(systemOf(file), offset, amount, pages);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return systemOf(file)->pMethods->xUnfetch(systemOf(file), offset, page);
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    std::memset(file, 0, size_t(g_layer.szOsFile));
    File* f = fileOf(file);
    f->system = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + systemFileOffset());
    const int rc = g_system->xOpen(g_system, name, f->system, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->system->pMethods) f->system->pMethods->xClose(f->system);
        f->base.pMethods = nullptr;
        return rc;
    }
    const int version = std::clamp(f->system->pMethods->iVersion, 1, 3);
    f->base.pMethods = &g_methods[version - 1];
    // The log index lives in memory that only processes on one machine
    // share, so a database file on a file server is offered none: SQLite
    // cannot run the write-ahead log on it (only with the file locked
    // exclusively, when it keeps the index in its own memory), and a
    // connection that finds the file switched to it fails its statement
    // instead of following with an index of its own.
    if ((flags & SQLITE_OPEN_MAIN_DB) && name && liesOnNetworkFilesystem(QFile::decodeName(name)))
        f->base.pMethods = &g_sharedFileMethods;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        f->written = new Written;
        f->written->name = name;
    }
    if ((flags & SQLITE_OPEN_WAL) && name) {
        f->gathers = true;
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (isOurs(database)) {
            f->database = fileOf(database);
            f->database->log = f;
        }
    }
    return SQLITE_OK;
}

void fillMethods() {
    for (int version = 1; version <= 3; ++version) {
        sqlite3_io_methods& m = g_methods[version - 1];
        m = sqlite3_io_methods{};
        m.iVersion = version;
        m.xClose = closeFile;
        m.xRead = readFile;
        m.xWrite = writeFile;
        m.xTruncate = truncateFile;
        m.xSync = syncFile;
        m.xFileSize = fileSize;
        m.xLock = lockFile;
        m.xUnlock = unlockFile;
        m.xCheckReservedLock = checkReservedLock;
        m.xFileControl = fileControl;
        m.xSectorSize = sectorSize;
        m.xDeviceCharacteristics = deviceCharacteristics;
        if (version >= 2) {
            m.xShmMap = shmMap;
            m.xShmLock = shmLock;
            m.xShmBarrier = shmBarrier;
            m.xShmUnmap = shmUnmap;
        }
        if (version >= 3) {
            m.xFetch = fetch;
            m.xUnfetch = unfetch;
        }
    }
    g_sharedFileMethods = g_methods[0];
}

}  // namespace

void installWalWriteGathering() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK) return;
        g_system = sqlite3_vfs_find(nullptr);
        if (!g_system) return;
        fillMethods();
        // Everything but opening a file is the system layer's own; those
        // methods take the layer they were called through only for what is
        // copied with it (its name length limit and its own data).
        g_layer = *g_system;
        g_layer.pNext = nullptr;
        g_layer.zName = "qv-wal-gathering";
        g_layer.szOsFile = systemFileOffset() + g_system->szOsFile;
        g_layer.xOpen = openFile;
        sqlite3_vfs_register(&g_layer, 1);
    });
}

qint64 walWritesHandedOn() { return g_handedOn.load(std::memory_order_relaxed); }

}  // namespace qv
