#pragma once

#include <QDate>
#include <QString>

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
    static bool copyTo(const QString& acctDataPath, const QString& target);
};

}  // namespace qv
