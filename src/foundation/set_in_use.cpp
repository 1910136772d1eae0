#include "foundation/set_in_use.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace qv {

namespace {

const QString kSuffix = QStringLiteral(".inuse");
const QString kJobSuffix = QStringLiteral(".job.inuse");

using Clock = std::chrono::steady_clock;

// Whether the mark at `path` belongs to a program that still runs (or to
// one on another machine, which cannot be asked). A mark whose program has
// ended is removed: taking it succeeds then, and giving it back removes it.
// A name is looked up afresh on every call, also through a network folder.
bool liveMark(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    QLockFile other(path);
    other.setStaleLockTime(0);
    if (!other.tryLock(0)) return true;
    other.unlock();
    return false;
}

// The live marks of other programs in `folder`, of jobs only or of both
// kinds.
QStringList marksElsewhere(const QString& folder, bool jobsOnly) {
    const QDir dir(folder);
    const QString ownInUse = SetInUseMark::ownFileName(SetInUseMark::Kind::InUse);
    const QString ownJob = SetInUseMark::ownFileName(SetInUseMark::Kind::Job);
    QStringList live;
    for (const QString& name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden)) {
        if (name == ownInUse || name == ownJob) continue;
        if (jobsOnly && !name.endsWith(kJobSuffix)) continue;
        if (liveMark(dir.filePath(name))) live << dir.filePath(name);
    }
    return live;
}

}  // namespace

SetInUseMark::SetInUseMark() = default;

SetInUseMark::~SetInUseMark() = default;

QString SetInUseMark::ownFileName(Kind kind) {
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (host.isEmpty()) host = QStringLiteral("host");
    return QStringLiteral("%1-%2%3")
        .arg(host)
        .arg(QCoreApplication::applicationPid())
        .arg(kind == Kind::Job ? kJobSuffix : kSuffix);
}

// Without regard to case, as a folder on a Windows server and the look for
// marks (a name filter) compare names.
bool SetInUseMark::isMarkFileName(const QString& name) { return name.endsWith(kSuffix, Qt::CaseInsensitive); }

bool SetInUseMark::acquire(const QString& folder, Kind kind) {
    release();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(ownFileName(kind)));
    // The mark lasts as long as the set is open, however long that is; only
    // an ended program's mark is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

bool SetInUseMark::acquireForOpening(const QString& folder, std::chrono::milliseconds wait) {
    acquire(folder);
    // A job that puts its mark after this one finds ours and is refused: only
    // one that came first can be under way, and no other can begin while
    // ours is there. Its mark, once found, is looked up by its name.
    QStringList jobs = marksElsewhere(folder, true);
    const Clock::time_point until = Clock::now() + wait;
    while (!jobs.isEmpty()) {
        if (Clock::now() >= until) {
            release();
            return false;
        }
        pauseBeforeTryingAgain();
        QStringList still;
        for (const QString& job : jobs)
            if (liveMark(job)) still << job;
        jobs = still;
    }
    return true;
}

void SetInUseMark::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

bool SetInUseMark::isHeld() const { return lock_ && lock_->isLocked(); }

bool setInUseElsewhere(const QString& folder) { return !marksElsewhere(folder, false).isEmpty(); }

const QString& setInUseElsewhereText() {
    static const QString text = QStringLiteral("帐套正被其他用户使用");
    return text;
}

const QString& setJobUnderWayText() {
    static const QString text = QStringLiteral("其他用户正在恢复、修复或删除此帐套,请稍后再试");
    return text;
}

}  // namespace qv
