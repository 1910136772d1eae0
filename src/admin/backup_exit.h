#pragma once

#include <QDate>
#include <QString>
#include <chrono>
#include <functional>

namespace qv {

// The backup offered when the program ends: a consistent copy of the
// account set's database file, taken while the program's own connection is
// closed.
class BackupAtExit {
public:
    // "Bck" + account-set code + the date as yyyyMMdd + ".QVB".
    static QString defaultFileName(const QString& acctCode, const QDate& day);
    // "Backup" in the program folder, created when missing. Empty when it
    // cannot be created.
    static QString backupFolder(const QString& appPath);

    // The user's right "RRun" on "SysBackup", read from the account set's
    // file (the shared connection is closed at this point). Shows the
    // refusal.
    static bool mayBackup(const QString& acctDataPath, const QString& userCode);

    // Copies "<acctDataPath>/ZevodAvuzod.mdb" to `target`, replacing a file
    // of that name. The copy is written beside the target first and only
    // then put in its place, so a failed copy never destroys an earlier
    // backup. Shows "备份不成功！" and returns false on failure; a target that
    // is the set, the catalogue, another file in use or another set's or
    // catalogue's file (backupTargetRefusal) is refused so, with the reason
    // on a second line, before anything is written.
    //
    // The copy is taken a few pages at a time, letting go of the set
    // between the steps, so that another workstation's save waits for one
    // step at most; what others commit meanwhile is copied again, page by
    // page, until one step finds every page copied (see copyPages in the
    // source), however often they save. It runs as a long job of the data
    // layer (database_wait.h): the windows keep painting and show how far
    // it has come.
    // `shown`, when given, gets how far the copy has come (0..100) on this
    // thread, for a window of the caller's own; without it the data layer's
    // please-wait window shows it.
    static bool copyTo(const QString& acctDataPath, const QString& target, const std::function<void(int)>& shown = {});

    // Called on the copying thread before each step of the copy with the
    // step's number, while the copy holds nothing of the set (tests act
    // between steps).
    static std::function<void(int step)>& stepHook();
    // The pages the copy's first step takes, and the most and fewest any
    // step takes; each step takes more or fewer as the steps before took
    // less or more than kStepTime. Tests make the steps short.
    static inline int firstStepPages = 64;
    static inline int mostStepPages = 8192;
    static inline int fewestStepPages = 8;
    static constexpr std::chrono::milliseconds kStepTime{30};
};

}  // namespace qv
