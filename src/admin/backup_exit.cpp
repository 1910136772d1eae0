#include "admin/backup_exit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/database.h"
#include "foundation/database_wait.h"
#include "foundation/sqlite_once.h"
#include "foundation/sqlite_statement.h"
#include "foundation/messages.h"
#include "foundation/page_change_log.h"
#include "foundation/session.h"

namespace qv {

namespace {
QString databaseFile(const QString& acctDataPath) {
    return QDir(acctDataPath).filePath(setFileName());
}

// The database files a backup never replaces: the set it copies (closed at
// this moment, or open), the set and the catalogue this program has open,
// and the catalogue of the session.
QStringList filesInUse(const QString& source) {
    QStringList files{source};
    if (DMData().ADOConnection1.isOpen()) files << DMData().ADOConnection1.fileName();
    if (DMSystem().ADOAcctConn.isOpen()) files << DMSystem().ADOAcctConn.fileName();
    if (!session().ConfigDataPath.isEmpty())
        files << QDir(session().ConfigDataPath).filePath(catalogueFileName());
    return files;
}
}  // namespace

QString BackupAtExit::defaultFileName(const QString& acctCode, const QDate& day) {
    return QStringLiteral("Bck") + acctCode + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".QVB");
}

QString BackupAtExit::backupFolder(const QString& appPath) {
    const QString folder = QDir(appPath).filePath(QStringLiteral("Backup"));
    if (!QDir().mkpath(folder)) return {};
    return folder;
}

bool BackupAtExit::mayBackup(const QString& acctDataPath, const QString& userCode) {
    Database set;
    set.open(databaseFile(acctDataPath));
    const bool granted = CheckRight(set, userCode, QStringLiteral("SysBackup"), QStringLiteral("Rrun"), true);
    set.close();
    return granted;
}

std::function<void(int)>& BackupAtExit::stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

namespace {

using Clock = std::chrono::steady_clock;

// Where SQLite's header keeps what the copy reads, numbers big-endian.
constexpr int kPageSizeAt = 16;       // 2 bytes; the value 1 stands for 65536
constexpr int kChangeCounterAt = 24;  // 4 bytes, raised by every commit
constexpr int kPageCountAt = 28;      // 4 bytes
constexpr int kHeaderBytes = 100;

quint32 bigEndian(const unsigned char* p, int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The pages a step takes, more or fewer as the steps before took less or
// more than kStepTime.
class StepSize {
public:
    StepSize() : pages_(std::max(1, BackupAtExit::firstStepPages)) {}
    int pages() const { return pages_; }
    void took(Clock::duration t) {
        if (t < BackupAtExit::kStepTime / 3)
            pages_ = std::min(pages_ * 2, BackupAtExit::mostStepPages);
        else if (t > BackupAtExit::kStepTime * 2)
            pages_ = std::max(pages_ / 2, BackupAtExit::fewestStepPages);
    }

private:
    int pages_;
};

void tellStep(int step) {
    if (BackupAtExit::stepHook()) BackupAtExit::stepHook()(step);
}

// A set in the write-ahead log (on a local disk, no other computer): one
// read of the set from the first step to the last keeps what it copies one
// moment's, and holds no writer back meanwhile. The copy goes through
// SQLite's online backup, a few pages at a time.
bool copyInLog(sqlite3* from, sqlite3* to, const std::function<void(int)>& progress) {
    if (!runSqlite(from, "BEGIN").ok() || !runSqlite(from, "SELECT count(*) FROM sqlite_master").ok()) return false;
    bool ok = false;
    if (sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main")) {
        StepSize size;
        for (int step = 0;; ++step) {
            tellStep(step);
            const Clock::time_point begun = Clock::now();
            const int rc = sqlite3_backup_step(copy, size.pages());
            if (rc == SQLITE_DONE) {
                ok = true;
                break;
            }
            if (rc != SQLITE_OK) break;
            const int count = sqlite3_backup_pagecount(copy);
            if (progress && count > 0) progress(int(100LL * (count - sqlite3_backup_remaining(copy)) / count));
            size.took(Clock::now() - begun);
        }
        if (sqlite3_backup_finish(copy) != SQLITE_OK) ok = false;
    }
    runSqlite(from, "COMMIT");
    return ok;
}

// A set in the rollback journal (one that other computers share): each
// step holds the set against writers while it reads, so the steps are short
// and let it go between them. The file's pages are copied as they lie, in
// order; what the others commit meanwhile is told by the page log of the
// commits (page_change_log.h), and only those pages are copied again. Once
// a step finds every page copied, the copy is the set as that step saw it.
// A commit without a record makes the copy start again.
bool copyPages(Database& set, const QString& source, const QString& partial,
               const std::function<void(int)>& progress) {
    sqlite3* from = sqliteConnectionOf(set);
    sqlite3_file* file = nullptr;
    if (!from || sqlite3_file_control(from, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    PageChangeLog log;
    if (!log.open(source)) return false;
    QFile out(partial);
    if (!out.open(QIODevice::ReadWrite | QIODevice::NewOnly)) return false;
    const int fd = out.handle();

    StepSize size;
    bool started = false;
    quint32 known = 0;         // the counter whose commits the copy follows
    qint64 next = 0;           // where the pages not yet copied begin
    std::set<qint64> again;    // pages copied before and changed since
    QByteArray buffer;
    const auto copyRange = [&](qint64 at, qint64 bytes) {
        buffer.resize(int(bytes));
        if (file->pMethods->xRead(file, buffer.data(), int(bytes), at) != SQLITE_OK) return false;
        qint64 done = 0;
        while (done < bytes) {
            const ssize_t n = ::pwrite(fd, buffer.constData() + done, size_t(bytes - done), off_t(at + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
        return true;
    };
    for (int step = 0;; ++step) {
        tellStep(step);
        const Clock::time_point begun = Clock::now();
        // From here to the end of the step no commit can come: the read
        // holds the set, waiting for it as any statement does.
        set.execute(QStringLiteral("BEGIN DEFERRED"));
        struct EndRead {
            Database& db;
            ~EndRead() {
                try {
                    db.execute(QStringLiteral("COMMIT"));
                } catch (const DbError&) {
                }
            }
        } endRead{set};
        set.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        unsigned char head[kHeaderBytes];
        if (file->pMethods->xRead(file, head, kHeaderBytes, 0) != SQLITE_OK) return false;
        qint64 pageSize = bigEndian(head + kPageSizeAt, 2);
        if (pageSize == 1) pageSize = 65536;
        const quint32 counter = bigEndian(head + kChangeCounterAt, 4);
        const qint64 length = qint64(bigEndian(head + kPageCountAt, 4)) * pageSize;
        if (pageSize < 512 || length <= 0) return false;
        if (!started) {
            log.startHere();
            known = counter;
            started = true;
        } else if (counter != known) {
            std::set<qint64> changed;
            if (log.changesBetween(known, counter, &changed, int(pageSize)) && log.stillStands()) {
                again.insert(changed.begin(), changed.end());
            } else {
                // Which pages changed cannot be told: all again. A log that
                // another backup removed (it took it for left behind just
                // as this one made it) is made again.
                if (!log.stillStands() && !log.open(source)) return false;
                log.startHere();
                next = 0;
                again.clear();
            }
            known = counter;
        }
        int budget = size.pages();
        // The pages copied before that changed, then the rest in order.
        for (auto it = again.begin(); it != again.end() && budget > 0;) {
            if (*it < next && *it < length) {
                if (!copyRange(*it, pageSize)) return false;
                --budget;
            }
            it = again.erase(it);
        }
        constexpr qint64 kMostAtOnce = 256;
        while (budget > 0 && next < length) {
            const qint64 bytes = std::min({qint64(budget), kMostAtOnce, (length - next) / pageSize}) * pageSize;
            if (!copyRange(next, bytes)) return false;
            next += bytes;
            budget -= int(bytes / pageSize);
        }
        if (next >= length && again.empty()) return out.resize(length) && out.flush();
        if (progress)
            progress(int(100 * std::max<qint64>(0, next - qint64(again.size()) * pageSize) / length));
        size.took(Clock::now() - begun);
    }
}

// Copies the set's file `source` as the new file `partial`, in steps (see
// copyTo); `progress` gets 0..100. Runs on whatever thread: it shows nothing
// and opens its own connections.
bool copyInSteps(const QString& source, const QString& partial, const std::function<void(int)>& progress) {
    Database set;
    set.open(source);
    sqlite3* from = sqliteConnectionOf(set);
    if (!from) return false;
    bool ok = false;
    if (set.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QStringLiteral("wal"),
                                                                            Qt::CaseInsensitive) == 0) {
        sqlite3* to = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK)
            ok = copyInLog(from, to, progress);
        if (sqlite3_close(to) != SQLITE_OK) ok = false;
    } else {
        ok = copyPages(set, source, partial, progress);
    }
    set.close();
    if (ok) {
        // The copy holds the set's pages, its first among them: the journal
        // it names is made the rollback journal, as every backup lies.
        sqlite3* copy = nullptr;
        ok = sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) ==
                 SQLITE_OK &&
             runSqliteExpecting(copy, "PRAGMA journal_mode=DELETE", "delete").ok();
        if (sqlite3_close(copy) != SQLITE_OK) ok = false;
    }
    return ok && syncDatabaseFile(partial);
}

}  // namespace

bool BackupAtExit::copyTo(const QString& acctDataPath, const QString& target, const std::function<void(int)>& shown) {
    const QString source = databaseFile(acctDataPath);
    // The copy is put in the target's place: never in that of a file in use.
    if (const QString refusal = backupTargetRefusal(target, filesInUse(source)); !refusal.isEmpty()) {
        ShowInfoMsg(QStringLiteral("备份不成功！") + QLatin1Char('\n') + refusal);
        return false;
    }
    const QFileInfo targetInfo(target);
    const QString partial = QDir(targetInfo.absolutePath()).filePath(QStringLiteral(".") + targetInfo.fileName() +
                                                                     QStringLiteral(".part"));
    bool ok = false;
    if (QFileInfo::exists(source) && !targetInfo.isDir()) {
        runLongJob([&](const std::function<void(int)>& progress) {
            removeDatabaseFile(partial);
            try {
                ok = copyInSteps(source, partial, progress);
            } catch (const DbError&) {
                ok = false;
            }
            if (ok) {
                if (QFileInfo::exists(target) && !QFile::remove(target)) ok = false;
                if (ok && !QFile::rename(partial, target)) ok = false;
            }
            if (!ok) removeDatabaseFile(partial);
        }, shown);
    }
    if (!ok) ShowInfoMsg(QStringLiteral("备份不成功！"));
    return ok;
}

}  // namespace qv
