#include "admin/backup_exit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/database.h"
#include "foundation/database_wait.h"
#include "foundation/sqlite_once.h"
#include "foundation/sqlite_statement.h"
#include "foundation/messages.h"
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

// Copies the set's file `source` as the new file `partial` through SQLite's
// online backup, in steps (see copyTo); `progress` gets 0..100. Runs on
// whatever thread: it shows nothing and opens its own connections.
bool copyInSteps(const QString& source, const QString& partial, const std::function<void(int)>& progress) {
    using Clock = std::chrono::steady_clock;
    Database set;
    set.open(source);
    sqlite3* from = sqliteConnectionOf(set);
    if (!from) return false;
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(to);
        return false;
    }
    bool ok = false;
    if (sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main")) {
        int pages = std::max(1, BackupAtExit::firstStepPages);
        int starts = 0;
        int remainingBefore = -1;
        for (int step = 0;; ++step) {
            if (BackupAtExit::stepHook()) BackupAtExit::stepHook()(step);
            const bool whole = starts >= BackupAtExit::kStartsBeforeWhole;
            const Clock::time_point begun = Clock::now();
            // A step waits for the set like any statement (a save at another
            // workstation holds it for a moment); one that cannot have it
            // within the busy wait fails the copy.
            const int rc = sqlite3_backup_step(copy, whole ? -1 : pages);
            if (rc == SQLITE_DONE) {
                ok = true;
                break;
            }
            if (rc != SQLITE_OK) break;
            const int remaining = sqlite3_backup_remaining(copy);
            const int count = sqlite3_backup_pagecount(copy);
            // More left than before: the set changed and the copy began again.
            if (remainingBefore >= 0 && remaining > remainingBefore) ++starts;
            remainingBefore = remaining;
            if (progress && count > 0) progress(int(100LL * (count - remaining) / count));
            const auto took = Clock::now() - begun;
            if (took < BackupAtExit::kStepTime / 3)
                pages = std::min(pages * 2, BackupAtExit::mostStepPages);
            else if (took > BackupAtExit::kStepTime * 2)
                pages = std::max(pages / 2, BackupAtExit::fewestStepPages);
        }
        if (sqlite3_backup_finish(copy) != SQLITE_OK) ok = false;
    }
    // The copy holds the set's pages, its first among them: the journal it
    // names is made the rollback journal, as every backup lies.
    if (ok) ok = runSqliteExpecting(to, "PRAGMA journal_mode=DELETE", "delete").ok();
    if (sqlite3_close(to) != SQLITE_OK) ok = false;
    set.close();
    return ok && syncDatabaseFile(partial);
}

}  // namespace

bool BackupAtExit::copyTo(const QString& acctDataPath, const QString& target) {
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
        });
    }
    if (!ok) ShowInfoMsg(QStringLiteral("备份不成功！"));
    return ok;
}

}  // namespace qv
