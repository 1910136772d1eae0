#include "foundation/set_in_use.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace qv {

namespace {
const QString kSuffix = QStringLiteral(".inuse");
}  // namespace

SetInUseMark::SetInUseMark() = default;

SetInUseMark::~SetInUseMark() = default;

QString SetInUseMark::ownFileName() {
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (host.isEmpty()) host = QStringLiteral("host");
    return QStringLiteral("%1-%2%3").arg(host).arg(QCoreApplication::applicationPid()).arg(kSuffix);
}

bool SetInUseMark::acquire(const QString& folder) {
    release();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(ownFileName()));
    // The mark lasts as long as the set is open, however long that is; only
    // an ended program's mark is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

void SetInUseMark::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

bool SetInUseMark::isHeld() const { return lock_ && lock_->isLocked(); }

bool setInUseElsewhere(const QString& folder) {
    const QDir dir(folder);
    const QString own = SetInUseMark::ownFileName();
    for (const QString& name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden)) {
        if (name == own) continue;
        QLockFile other(dir.filePath(name));
        other.setStaleLockTime(0);
        // Taking it succeeds only when its program has ended (the stale
        // mark is removed then); giving it back removes the file.
        if (!other.tryLock(0)) return true;
        other.unlock();
    }
    return false;
}

}  // namespace qv
