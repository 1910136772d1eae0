#include "foundation/shared_journal.h"

#include "foundation/acct_file_copies.h"
#include "foundation/db_error.h"
#include "foundation/sqlite_once.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While a connection holds the file alone it waits at most this long for
// each lock, then lets go of everything it holds and tries again after a
// pause: two connections that each keep a shared lock while waiting for the
// other's would otherwise wait out their whole busy time.
constexpr int kHeldLockWaitMs = 50;
// A workstation that finds the file in the log waits for no lock at all:
// the program on the server can let go of the log only in a moment when
// nobody else holds the file, and a workstation waiting for a lock holds
// its own all along. It lets go at once and tries again after a pause.
constexpr int kWorkstationLockWaitMs = 0;
// How long the program on a local disk tries to hold the file alone to
// switch or mark it: as long as a connection waits for another's writer.
constexpr milliseconds kHoldAloneWithin = kBusyWait;

const QString kMarkSuffix = QStringLiteral("-shared");
// Where SQLite's database header keeps the application id (4 bytes,
// big-endian).
constexpr int kApplicationIdAt = 68;

using Outcome = SqliteOutcome;

// A file that could not be brought into the journal that machines share.
[[noreturn]] void refuse(const Outcome& o) { throw DbError(journalFailureText(o.error), o.sql, o.error); }

// Any other failure, as every failed statement (the usual request to check
// the connection is shown for it).
[[noreturn]] void fail(const Outcome& o) { throw DbError(QStringLiteral("执行失败"), o.sql, o.error); }

// A file this program may not write: read as it is (all the more, nobody
// switches it).
bool readOnly(const Outcome& o) { return (o.rc & 0xFF) == SQLITE_READONLY; }

[[noreturn]] void refuseAsHeld(const Outcome& o) { throw DbError(heldInWriteAheadLogText(), o.sql, o.error); }

int busyTimeoutOf(sqlite3* c) {
    const Outcome o = runSqlite(c, "PRAGMA busy_timeout");
    return o.ok() ? o.value.toInt() : 0;
}

// Runs `steps` with this connection alone on the file: in exclusive locking
// mode, which keeps every lock the connection takes (and lets SQLite open a
// log without shared memory, its index in the connection's own memory),
// each wait for a lock at most `lockWaitMs`. Afterwards the connection
// goes back to normal locking and lets go of the file, whatever happened.
template <class Steps>
Outcome holdingFileAlone(sqlite3* c, int lockWaitMs, Steps steps) {
    const int busy = busyTimeoutOf(c);
    sqlite3_busy_timeout(c, lockWaitMs);
    Outcome o = runSqlite(c, "PRAGMA locking_mode=EXCLUSIVE");
    if (o.ok()) o = steps();
    runSqlite(c, "PRAGMA locking_mode=NORMAL");
    // The locks go with the next access of the file.
    runSqlite(c, "SELECT count(*) FROM sqlite_master");
    sqlite3_busy_timeout(c, busy);
    return o;
}

// Taking the file (a log left there is read into the connection's own
// memory and folded back) and leaving the log.
Outcome readAndLeaveLog(sqlite3* c) {
    Outcome o = runSqlite(c, "SELECT count(*) FROM sqlite_master");
    if (o.ok()) o = runSqliteExpecting(c, "PRAGMA journal_mode=DELETE", "delete");
    return o;
}

Outcome markInFile(sqlite3* c) {
    return runSqlite(c, QStringLiteral("PRAGMA application_id=%1").arg(kSharedUseApplicationId).toLatin1().constData());
}

bool markedInFile(const Outcome& applicationId) {
    return applicationId.ok() && applicationId.value.toInt() == kSharedUseApplicationId;
}

void leaveSharedUseMark(const QString& fileName) {
    const QString mark = sharedUseMarkOf(fileName);
    if (QFileInfo::exists(mark)) return;
    // A folder this program cannot write to keeps only the mark in the file.
    QFile file(mark);
    if (file.open(QIODevice::WriteOnly)) file.close();
}

// A local file marked as shared: the mark in the file as well, for copies.
void completeMarks(sqlite3* c) {
    const Outcome id = runSqlite(c, "PRAGMA application_id");
    if (!id.ok()) fail(id);
    if (markedInFile(id)) return;
    const Outcome o = markInFile(c);
    if (!o.ok() && !readOnly(o)) refuse(o);
}

// A local connection on a shared file in the log, its index the machine's
// own. Leaving needs the only connection to the file; while another program
// of this machine still has it, the connection stays in the log with it.
JournalKind leaveLogLocally(sqlite3* c) {
    const Outcome o = runSqliteExpecting(c, "PRAGMA journal_mode=DELETE", "delete");
    if (o.ok()) {
        completeMarks(c);
        return JournalKind::RollbackJournal;
    }
    if (o.busy() || o.answeredOtherwise) return JournalKind::WriteAheadLog;
    refuse(o);
}

// A workstation that came while this program switched the file finds it in
// the log and is refused; the mark it left beside the file shows at once,
// and the file goes back while no other program of this machine holds it.
JournalKind backIfMarkedMeanwhile(sqlite3* c, const QString& fileName) {
    if (!hasSharedUseMark(fileName)) return JournalKind::WriteAheadLog;
    // The workstation tries for kLeaveLogWait, holding the file for moments
    // (a leave needs the only connection to it): so many tries, with their
    // pauses, take about half as long.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (leaveLogLocally(c) == JournalKind::RollbackJournal) return JournalKind::RollbackJournal;
        pauseBeforeTryingAgain();
    }
    return JournalKind::WriteAheadLog;
}

// After an ordinary opening found the file busy: whether the program
// holding it in the log is letting go at this moment. SQLite folds the log
// back and removes it holding the file alone, then holds the file only
// shared for a moment before it writes the header that names the rollback
// journal, in a transaction of its own. An opening can get in then: it
// meets a header that still names the log, which it cannot read, and the
// file is busy once more while the new header is written. A log that is
// gone, or a header rewritten since, shows it (a program that keeps the
// file in the log keeps the log beside it); the ordinary opening is tried
// again, for as long as an opening waits for a lock after the wait for the
// program ended at `waitEnded`.
bool lettingGoOfLog(sqlite3* c, const QString& fileName, Clock::time_point waitEnded) {
    if (Clock::now() >= waitEnded + kBusyWait) return false;
    return !headerNamesWriteAheadLog(c) || !QFileInfo::exists(fileName + QStringLiteral("-wal"));
}

// Whether a database file was opened through a network folder: the mark
// beside it, or the one in its header (the id is written once and never
// taken back). This program may have the file open (the catalogue, always):
// the header is read through SQLite's file layer, which keeps its locks.
bool usedThroughNetworkFolder(const QString& databaseFile) {
    if (hasSharedUseMark(databaseFile)) return true;
    const DatabaseHeader head = readDatabaseHeader(databaseFile);
    return head.isSqlite() && head.number(kApplicationIdAt, 4) == quint32(kSharedUseApplicationId);
}

// The catalogue of the account sets: "<root>/AcctSet.mdb" for a set's file
// "<root>/Data/<code>/ZevodAvuzod.mdb".
QString catalogueOfSetFile(const QString& setFile) {
    return QDir::cleanPath(QFileInfo(setFile).absoluteDir().filePath(QStringLiteral("../../") + catalogueFileName()));
}

}  // namespace

QString sharedUseMarkOf(const QString& databaseFile) { return databaseFile + kMarkSuffix; }

bool hasSharedUseMark(const QString& databaseFile) { return QFileInfo::exists(sharedUseMarkOf(databaseFile)); }

bool headerNamesWriteAheadLog(sqlite3* connection) {
    // Through the connection's own descriptor: closing another one of the
    // same file would drop every lock this process holds on it.
    const DatabaseHeader head = readDatabaseHeader(connection);
    return head.number(18, 1) == 2 && head.number(19, 1) == 2;
}

const QString& heldInWriteAheadLogText() {
    // Only the program on the computer that keeps the folder can hold a
    // file in the log (a workstation has no shared memory for it); this
    // version lets go within moments unless it is busy with a long job.
    static const QString text = QStringLiteral(
        "帐套在网络文件夹中,存放帐套的电脑上的程序仍以本机日志方式打开它,请稍后再试;"
        "若仍不能打开,请退出该电脑上的程序后再打开");
    return text;
}

QString journalFailureText(const QString& sqliteText) {
    return QStringLiteral("帐套无法改用多台电脑共用的日志方式: ") + sqliteText;
}

bool isJournalRefusal(const QString& message) {
    return message == heldInWriteAheadLogText() || message.startsWith(journalFailureText(QString()));
}

void takeForSharedUse(sqlite3* c, const QString& fileName) {
    // First, so that the program on the server sees it even when this
    // opening is refused.
    leaveSharedUseMark(fileName);
    const Clock::time_point until = Clock::now() + kLeaveLogWait;
    for (;;) {
        // At the end of the wait, once more as an ordinary opening, which
        // waits for the file's locks as any statement does: the program on
        // the server may be letting go of the log at this very moment
        // (holding the file alone while it folds the log back), and the
        // file is then in the rollback journal the moment it lets go. A
        // program that keeps the file in the log only shares it, so the
        // opening meets the log at once. Again while it is seen letting go
        // (below).
        const bool lastTry = Clock::now() >= until;
        Outcome o;
        if (lastTry || !headerNamesWriteAheadLog(c)) {
            // The usual case: in the rollback journal, marked by an earlier
            // opening or marked now.
            o = runSqlite(c, "PRAGMA application_id");
            if (markedInFile(o)) return;
            const bool read = o.ok();
            if (read) {
                o = markInFile(c);
                if (o.ok() || readOnly(o)) return;
            }
            // Without shared memory SQLite cannot open the file in the log:
            // the header was switched since it was looked at.
            if ((o.rc & 0xFF) != SQLITE_CANTOPEN && !headerNamesWriteAheadLog(c)) {
                if (!read) fail(o);
                refuse(o);
            }
        }
        o = holdingFileAlone(c, kWorkstationLockWaitMs, [&] {
            Outcome r = readAndLeaveLog(c);
            if (r.ok()) r = markInFile(c);
            return r;
        });
        if (o.ok()) return;
        if (!o.busy()) refuse(o);
        if (lastTry && !lettingGoOfLog(c, fileName, until)) {
            if (headerNamesWriteAheadLog(c)) refuseAsHeld(o);
            refuse(o);
        }
        pauseBeforeTryingAgain();
    }
}

bool leaveLogForSharedUse(sqlite3* c) {
    // SQLite changes the journal only outside every transaction and
    // statement of the connection; a caller's walk or transaction goes on
    // undisturbed, and the leave waits for the next try.
    if (!sqlite3_get_autocommit(c)) return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(c, nullptr); s; s = sqlite3_next_stmt(c, s))
        if (sqlite3_stmt_busy(s)) return false;
    const Outcome mode = runSqlite(c, "PRAGMA journal_mode");
    if (!mode.ok()) return false;
    if (mode.value.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) return true;
    // The mark goes into the file first, through the log: a workstation
    // waiting for the file finds it marked the moment the file is out of
    // the log, and needs only to read it. A write of its own would wait for
    // this program's writes, for as long as it saves one document after
    // another. Only another program of this machine in the log can keep the
    // write waiting, and then the file cannot leave the log anyway.
    const Outcome id = runSqlite(c, "PRAGMA application_id");
    if (!id.ok()) return false;
    if (!markedInFile(id)) {
        const int busy = busyTimeoutOf(c);
        sqlite3_busy_timeout(c, kHeldLockWaitMs);
        const Outcome marked = markInFile(c);
        sqlite3_busy_timeout(c, busy);
        if (marked.busy()) return false;
        if (!marked.ok() && !readOnly(marked)) refuse(marked);
    }
    // Leaving takes the file alone (no busy wait: while any other
    // connection has it open SQLite answers at once that it is busy),
    // folds the whole log back into the file, syncs it and removes the log:
    // every save the log held is in the file then.
    return leaveLogLocally(c) == JournalKind::RollbackJournal;
}

bool markNewSetFileForSharedUse(const QString& newFile, const QString& usedAs) {
    const QString setFile = usedAs.isEmpty() ? newFile : usedAs;
    if (!usedThroughNetworkFolder(catalogueOfSetFile(setFile))) return true;
    leaveSharedUseMark(setFile);
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(newFile).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return false;
    }
    // Held alone, SQLite also reads a log the copy might name without
    // shared memory, and leaves it. A workstation may open the new file in
    // its first moments: it is waited for as every opening waits, the file
    // held for moments at a time, so that neither keeps the other waiting.
    const Clock::time_point until = Clock::now() + kHoldAloneWithin;
    Outcome o;
    for (;;) {
        o = holdingFileAlone(c, kHeldLockWaitMs, [&] {
            Outcome r = readAndLeaveLog(c);
            if (r.ok()) r = markInFile(c);
            return r;
        });
        if (o.ok() || !o.busy() || Clock::now() >= until) break;
        pauseBeforeTryingAgain();
    }
    sqlite3_close(c);
    return o.ok();
}

JournalKind chooseLocalJournal(sqlite3* c, const QString& fileName) {
    const Clock::time_point until = Clock::now() + kHoldAloneWithin;
    for (;;) {
        const Outcome id = runSqlite(c, "PRAGMA application_id");
        if (!id.ok()) fail(id);
        const Outcome mode = runSqlite(c, "PRAGMA journal_mode");
        if (!mode.ok()) fail(mode);
        const bool shared = markedInFile(id) || hasSharedUseMark(fileName);
        if (mode.value.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            // Left in the log, or held there by another program of this
            // machine: no workstation can have it open.
            if (!shared) return backIfMarkedMeanwhile(c, fileName);
            return leaveLogLocally(c);
        }
        if (shared) {
            completeMarks(c);
            return JournalKind::RollbackJournal;
        }
        // Switched only while held alone, after looking for the marks again
        // under that lock: a workstation marks the file before its opening
        // is done, so none has it open when it is switched.
        bool foundShared = false;
        const Outcome o = holdingFileAlone(c, kHeldLockWaitMs, [&] {
            // Another program of this machine may have switched it since.
            Outcome r = readAndLeaveLog(c);
            if (!r.ok()) return r;
            r = runSqlite(c, "BEGIN EXCLUSIVE");
            if (!r.ok()) return r;
            const Outcome lookedAt = runSqlite(c, "PRAGMA application_id");
            r = runSqlite(c, lookedAt.ok() ? "COMMIT" : "ROLLBACK");
            if (!lookedAt.ok()) return lookedAt;
            if (!r.ok()) return r;
            foundShared = markedInFile(lookedAt) || hasSharedUseMark(fileName);
            if (foundShared) return r;
            // The exclusive lock stays until this switch has been committed.
            r = runSqlite(c, "PRAGMA locking_mode=NORMAL");
            if (r.ok()) r = runSqliteExpecting(c, "PRAGMA journal_mode=WAL", "wal");
            return r;
        });
        if (o.ok()) {
            if (foundShared) {
                completeMarks(c);
                return JournalKind::RollbackJournal;
            }
            return backIfMarkedMeanwhile(c, fileName);
        }
        if (!o.busy() || Clock::now() >= until) fail(o);
        pauseBeforeTryingAgain();
    }
}

}  // namespace qv
