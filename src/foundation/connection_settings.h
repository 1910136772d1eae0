#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace qv {

// How every database file of the program (account sets and the catalogue)
// is opened: the journal, the caches and the checkpoints, chosen in this one
// place. Nothing here weakens durability or locking: every commit is synced
// in full, and a second workstation waits for a writer instead of failing.

// How long a statement, or an opening, waits for a lock another connection
// holds (another workstation's writer) before it fails.
constexpr std::chrono::milliseconds kBusyWait(15000);

// A short pause before a program tries again what another program holds (a
// file it keeps, the marks in a set's folder), of a random length so that
// programs trying at once do not keep meeting.
void pauseBeforeTryingAgain();

enum class JournalKind {
    // SQLite's write-ahead log: readers never wait for the writer. Its index
    // lives in shared memory (the "-shm" file), which only processes on one
    // machine share, so it is for files on a local disk only, and only while
    // no other machine uses them (shared_journal.h).
    WriteAheadLog,
    // The rollback journal with the file locks of the filesystem: what
    // several machines sharing a file on a file server can rely on.
    RollbackJournal,
};

// Filesystems whose files other machines reach as well: network shares
// (NFS, SMB/CIFS, AFS, Coda, NCP, Ceph, 9P, Lustre), cluster filesystems on
// a shared disk (GFS2, OCFS2) and FUSE, whose sshfs, GlusterFS and the like
// are network filesystems too (a local disk mounted through FUSE then runs
// with the rollback journal, which is only slower). `statfsType` is the
// f_type that statfs(2) reports.
bool isNetworkFilesystem(qint64 statfsType);

// The statfs f_type of the filesystem holding `path` (of its folder when the
// file does not exist yet); 0 when it cannot be told (a local disk is then
// assumed: statfs fails only for paths that cannot be opened either).
qint64 filesystemTypeOf(const QString& path);

// Replaces filesystemTypeOf when files are opened (none: the real one); for
// tests, which cannot mount a file server. The program's file layer asks it
// too, from whichever thread opens a file.
void setFilesystemProbe(std::function<qint64(const QString&)> probe);

// Whether `path` lies on a filesystem that other machines reach as well, by
// the probe above.
bool liesOnNetworkFilesystem(const QString& path);

struct ConnectionSettings {
    JournalKind journal = JournalKind::WriteAheadLog;
    // The page cache. SQLite takes its pages as they are read, so a file
    // smaller than this never holds more than its own size.
    qint64 cacheKiB = 64 * 1024;
    // Memory-mapped reads: none. Measured with the cost repair benchmark
    // they gained nothing over the page cache and the system's file cache.
    qint64 mmapBytes = 0;
    // Pages (80 MB) the write-ahead log grows to before it is folded back
    // into the file. The program's connections fold it on a thread of their
    // own (wal_checkpointer.h), so that no commit waits for it; the plain
    // connections of the benchmarks let the commit that finds it that long
    // do it, as SQLite does. SQLite's 1,000 pages made a commit of more
    // than 4 MB (a cost repair of a goods with years of history) fold the
    // log back every time.
    int walAutoCheckpointPages = 20000;
    // A database in memory (no file): nothing to share and nothing to fold
    // back into a file.
    bool inMemory = false;
};

// The settings for the database file `fileName` (which may not exist yet).
ConnectionSettings connectionSettingsFor(const QString& fileName);

// The statement that sets the journal mode.
QString journalStatement(const ConnectionSettings& settings);
// The statements that apply the other settings, run after the journal mode.
QStringList tuningStatements(const ConnectionSettings& settings);
// Both, journal mode first: what the benchmarks' plain connections run.
QStringList settingStatements(const ConnectionSettings& settings);

}  // namespace qv
