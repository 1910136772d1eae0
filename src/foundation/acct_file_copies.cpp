#include "foundation/acct_file_copies.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "foundation/set_in_use.h"

namespace qv {

QString restoreCopyFile(const QString& setFolder) {
    return QDir(setFolder).filePath(QStringLiteral(".restore-ZevodAvuzod.mdb"));
}

QString compactCopyFile(const QString& setFolder) { return QDir(setFolder).filePath(QStringLiteral("DBtmp.mdb")); }

const QStringList& databaseSidecarSuffixes() {
    static const QStringList suffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                      QStringLiteral("-shared")};
    return suffixes;
}

void removeDatabaseFile(const QString& file) {
    QFile::remove(file);
    for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(file + suffix);
}

bool removeLeftoverCopies(const QString& setFolder) {
    if (setInUseElsewhere(setFolder)) return false;
    removeDatabaseFile(restoreCopyFile(setFolder));
    removeDatabaseFile(compactCopyFile(setFolder));
    return true;
}

}  // namespace qv
