#include "admin/backup_exit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/database.h"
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
        QFile::remove(partial);
        try {
            Database set;
            set.open(source);
            // VACUUM INTO writes a complete, consistent database file even
            // while another workstation is writing to the set.
            set.exec(QStringLiteral("VACUUM INTO :target"), {{QStringLiteral("target"), partial}});
            set.close();
            ok = true;
        } catch (const DbError&) {
            ok = false;
        }
        if (ok) {
            if (QFileInfo::exists(target) && !QFile::remove(target)) ok = false;
            if (ok && !QFile::rename(partial, target)) ok = false;
        }
        if (!ok) QFile::remove(partial);
    }
    if (!ok) ShowInfoMsg(QStringLiteral("备份不成功！"));
    return ok;
}

}  // namespace qv
