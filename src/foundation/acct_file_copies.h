#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

struct sqlite3;

namespace qv {

// The catalogue's layout: the catalogue "<root>/AcctSet.mdb", and every
// set's file "<root>/Data/<code>/ZevodAvuzod.mdb" (the template of a new
// set, beside the program, is named as a set's file too).
const QString& setFileName();        // "ZevodAvuzod.mdb"
const QString& catalogueFileName();  // "AcctSet.mdb"

// The copies that a restore and a repair write into an account set's folder
// beside "ZevodAvuzod.mdb" while they work. Either is as large as the set; a
// run that is cut short (a killed program, a lost workstation) leaves it
// behind until the next run or the next opening of the set removes it.
QString restoreCopyFile(const QString& setFolder);  // "<folder>/.restore-ZevodAvuzod.mdb"
QString compactCopyFile(const QString& setFolder);  // "<folder>/DBtmp.mdb"
// The name a set's file takes while the set is deleted, until the folder
// goes ("<folder>/.deleting-ZevodAvuzod.mdb").
QString deletingSetFile(const QString& setFolder);

// The files kept beside a database file, as name suffixes: SQLite's, the
// mark of a file used through a network folder (shared_journal.h), and the
// page log of a backup under way (page_change_log.h).
const QStringList& databaseSidecarSuffixes();

// Removes a database file and what SQLite may have left beside it.
void removeDatabaseFile(const QString& file);

// Removes both copies from the folder, unless another program's restore or
// repair is under way: it may be writing one at this moment. The copies of
// a job whose program ended (its mark's lock let go) go. The caller holds
// its own mark in the folder. False when they were left for that reason.
bool removeLeftoverCopies(const QString& setFolder);

// --- database files that may be open ------------------------------------------
//
// The system's file locks belong to a process and a file, not to a
// descriptor: closing any descriptor of a file drops every lock the process
// holds on it. So while this process may have a database file (a set, the
// catalogue, a backup the user picked) open through SQLite, no other
// descriptor of it is ever opened. The reads, copies and syncs below go
// through SQLite's own file layer, which shares one record of each file's
// locks among all the descriptors of the process and closes a descriptor
// only once no lock on the file is held any more.

// The start of a database file as it lies on disk: SQLite's header (its
// first 100 bytes, fewer when the file is shorter) and the file's length.
// Read without any lock: a value SQLite writes once and never takes back
// (the application id) is read exactly, anything else is a hint.
struct DatabaseHeader {
    static constexpr int kLength = 100;
    bool read = false;  // the file could be opened and read
    QByteArray bytes;
    qint64 fileSize = 0;

    // Whether the file begins as every SQLite database does.
    bool isSqlite() const { return bytes.startsWith(QByteArrayLiteral("SQLite format 3\0")); }
    // The big-endian number of `length` bytes at `at` (0 when the file is
    // shorter).
    quint32 number(int at, int length) const;
};

// The header of `file`, which this process may have open.
DatabaseHeader readDatabaseHeader(const QString& file);
// The header of a connection's database file, through its own descriptor.
DatabaseHeader readDatabaseHeader(sqlite3* connection);

// A byte copy of `source` (which this process may have open) as the new
// file `target`, synced to disk. Fails when `target` exists already, and
// leaves no part of it behind on failure. The copy is writable by its owner
// whatever rights `source` has (the template may lie read-only with the
// program). `progress`, when given, gets the bytes copied and the file's
// length as the copy goes.
bool copyDatabaseFile(const QString& source, const QString& target,
                      const std::function<void(qint64 done, qint64 total)>& progress = {});

// Syncs what was written to `file` to disk.
bool syncDatabaseFile(const QString& file);

// --- files a user names -------------------------------------------------------
//
// A file the user picks or types (an import's source, a report file, a
// picture, an export's or a backup's target) may be one this process holds:
// the set, the catalogue, or SQLite's log, index or journal beside them. Its
// reader or writer asks here first, which looks at the file only through
// its status, the status of this process's own descriptors, its folder and
// SQLite's file layer, and opens it by its own means only when it is none
// of them.

// Why a file the user named may not be read: a descriptor of this process
// has it open (a database file or a file SQLite keeps beside one), or it is
// a database file. Empty when it may be read, also when it is missing or no
// plain file (its reader refuses that in its own words).
QString pickedFileRefusal(const QString& file);

// Why a backup may not be written to `target`, a name the user chose (or
// confirmed). Asked before anything is created, emptied or replaced.
// Refused:
//   - a file a descriptor of this process has open (the set, the catalogue,
//     the log and index beside them, a file being read), or one of
//     `databaseFiles` (a set closed for the moment) or a file SQLite keeps
//     beside one, compared as the system knows files (device and inode), so
//     another name or a link of the same file counts;
//   - by its name (or the name behind a link), without regard to case: a
//     set's file "ZevodAvuzod.mdb" or a catalogue "AcctSet.mdb" wherever it
//     lies (another set, which another workstation may have open), a file
//     SQLite keeps beside either, and in a set's folder the copies a
//     restore or a repair writes there and the programs' in-use marks.
// Empty when it may be written: a new file elsewhere, an earlier backup or
// any other plain file, also a folder or nothing at all (its writer refuses
// those in its own words).
QString backupTargetRefusal(const QString& target, const QStringList& databaseFiles);

// The same for every other file the program writes under a name the user
// gives (an export of any kind: a spreadsheet, a document, a text, a dBASE
// table, a page file, a PDF or a print to a file, a print format, a memory
// table, a copied file), which besides never replaces a database file (an
// earlier backup among them): its header is read through SQLite's layer.
QString writeTargetRefusal(const QString& target);

// A database file held by this program alone, for a job that replaces or
// deletes it: while this lives, no other connection, of this or another
// program or workstation, reads or writes the file, whether it keeps the
// marks of use or not. The file is taken out of the write-ahead log first
// (which needs the only connection to it) and then locked exclusively
// through SQLite, waiting at most `wait` for a connection that holds it for
// a moment; nothing is written. So nothing beside the file (a journal, a
// log) is being written by anyone while it is held, and a connection that
// opened the file meanwhile touches it only after it is let go.
class DatabaseFileHeldAlone {
public:
    enum class State {
        Held,
        HeldElsewhere,  // another connection holds it in the log, or longer than the wait
        Failed,         // no database file that can be opened (`error` says why)
    };
    DatabaseFileHeldAlone(const QString& file, std::chrono::milliseconds wait);
    ~DatabaseFileHeldAlone();
    DatabaseFileHeldAlone(const DatabaseFileHeldAlone&) = delete;
    DatabaseFileHeldAlone& operator=(const DatabaseFileHeldAlone&) = delete;

    State state() const { return state_; }
    QString error() const { return error_; }

private:
    sqlite3* connection_ = nullptr;
    State state_ = State::Failed;
    QString error_;
};

}  // namespace qv
