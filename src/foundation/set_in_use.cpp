#include "foundation/set_in_use.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kSuffix = QStringLiteral(".inuse");
const QString kJobSuffix = QStringLiteral(".job.inuse");
// A mark being put: made and locked under this name, then renamed to its own.
const QString kPuttingSuffix = QStringLiteral(".marking");

using Clock = std::chrono::steady_clock;

QMutex& stateMutex() {
    static QMutex m;
    return m;
}
std::optional<MachineIdentity>& identityOverride() {
    static std::optional<MachineIdentity> id;
    return id;
}
QString& markUser() {
    static QString user;
    return user;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};

std::optional<FileId> idOfPath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> idOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// A lock on the whole file, owned by the open file description (not by the
// process): no other descriptor this process opens or closes touches it, and
// a second mark of this program conflicts with the first as another
// program's would.
bool lockWhole(int fd, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// The lock that marks of earlier versions hold (a Qt lock file's): on a
// local disk it is apart from the byte-range locks, and on a network
// filesystem it is one of them.
bool wholeFileLockFree(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
}

QString safeHostName(const QString& host) {
    QString out = host;
    out.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return out.isEmpty() ? QStringLiteral("host") : out;
}

QByteArray oneLine(QByteArray text) {
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return text;
}

bool isJobName(const QString& name) { return name.endsWith(kJobSuffix, Qt::CaseInsensitive); }

}  // namespace

struct SetInUseMark::Held {
    int fd = -1;
    QString path;
    Kind kind = Kind::InUse;
    QDateTime since;
    FileId id;
};

namespace {

// The marks this program holds, whichever object holds them.
QList<std::weak_ptr<SetInUseMark::Held>>& heldMarks() {
    static QList<std::weak_ptr<SetInUseMark::Held>> held;
    return held;
}

bool heldHere(const FileId& id) {
    QMutexLocker lock(&stateMutex());
    for (const auto& weak : heldMarks())
        if (const auto h = weak.lock(); h && h->id == id) return true;
    return false;
}

// The first lines as every mark has had them (a process number, the
// program, the computer, its machine id, its boot id), then what this
// version adds.
QByteArray contentOf(const SetInUseMark::Held& h, const MachineIdentity& id, const QString& user) {
    QByteArray out;
    out += QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    out += oneLine(QCoreApplication::applicationName().toUtf8()) + '\n';
    out += oneLine(id.hostName.toUtf8()) + '\n';
    out += oneLine(id.machineId) + '\n';
    out += oneLine(id.bootId) + '\n';
    out += QByteArrayLiteral("kind=") + (h.kind == SetInUseMark::Kind::Job ? "job" : "inuse") + '\n';
    out += QByteArrayLiteral("since=") + h.since.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    out += QByteArrayLiteral("user=") + oneLine(user.toUtf8()) + '\n';
    return out;
}

bool writeContent(int fd, const QByteArray& content) {
    qint64 at = 0;
    while (at < content.size()) {
        const ssize_t n = ::pwrite(fd, content.constData() + at, size_t(content.size() - at), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
    }
    // Read on other computers while this one keeps the file open: with the
    // server before anyone can find it.
    return ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0;
}

MarkHolder holderFrom(int fd, const QString& path) {
    MarkHolder h;
    h.job = isJobName(QFileInfo(path).fileName());
    QByteArray content(4096, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, content.data(), size_t(content.size()), 0);
    content.resize(n > 0 ? int(n) : 0);
    const QList<QByteArray> lines = content.split('\n');
    h.host = QString::fromUtf8(lines.value(2)).trimmed();
    for (const QByteArray& line : lines.mid(5)) {
        if (line.startsWith("since="))
            h.since = QDateTime::fromString(QString::fromLatin1(line.mid(6)).trimmed(), Qt::ISODate);
        else if (line.startsWith("user="))
            h.user = QString::fromUtf8(line.mid(5)).trimmed();
    }
    // A mark of an earlier version tells no time: when the file was made,
    // by the file server's clock.
    if (!h.since.isValid()) h.since = QFileInfo(path).lastModified();
    if (h.host.isEmpty()) {
        // "<host>-<process>.inuse", "<host>-<process>.job.inuse",
        // ".<host>-<process>-<n>.marking"
        QString name = QFileInfo(path).fileName();
        const bool putting = name.endsWith(kPuttingSuffix, Qt::CaseInsensitive);
        name.chop(putting ? kPuttingSuffix.size() : h.job ? kJobSuffix.size() : kSuffix.size());
        if (putting) name = name.mid(1).left(name.lastIndexOf(QLatin1Char('-')) - 1);
        h.host = name.left(name.lastIndexOf(QLatin1Char('-')));
    }
    return h;
}

enum class Seen { Live, Ended, Gone };

// Whether the mark at `path` stands for a live program: its lock cannot be
// taken. A mark whose lock is free is removed (its program has ended, on
// whatever computer). A mark that cannot be opened or asked counts, as the
// program it stands for may be alive.
Seen lookAt(const QString& path, MarkHolder* holder = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return Seen::Gone;
        if (holder) *holder = holderFrom(-1, path);
        return Seen::Live;
    }
    if (!lockWhole(fd, F_RDLCK, false) || !wholeFileLockFree(fd)) {
        if (holder) *holder = holderFrom(fd, path);
        ::close(fd);
        return Seen::Live;
    }
    // Only while the name is still this file: a program that put a mark of
    // the same name meanwhile keeps it.
    const std::optional<FileId> open = idOfDescriptor(fd);
    const std::optional<FileId> named = idOfPath(path);
    if (open && named && *open == *named) ::unlink(name.constData());
    ::close(fd);
    return Seen::Ended;
}

// The live marks of other programs in `folder`, by path.
QList<std::pair<QString, MarkHolder>> liveMarks(const QString& folder, bool jobsOnly) {
    const QDir dir(folder);
    QList<std::pair<QString, MarkHolder>> live;
    const QStringList names = dir.entryList({QStringLiteral("*") + kSuffix, QStringLiteral(".*") + kPuttingSuffix},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const bool putting = name.endsWith(kPuttingSuffix, Qt::CaseInsensitive);
        if (jobsOnly && !putting && !isJobName(name)) continue;
        if (const std::optional<FileId> id = idOfPath(path); !id || heldHere(*id)) continue;
        MarkHolder holder;
        // A mark still being put is no job's yet: its program looks for the
        // others' marks only once it stands, and then finds a job's. It
        // stands for a live program all the same. Left behind by a program
        // that ended, it goes.
        if (lookAt(path, &holder) == Seen::Live && !(putting && jobsOnly)) live.append({path, holder});
    }
    return live;
}

std::atomic<int> g_putting{0};

QString describe(const QString& base, const QList<MarkHolder>& holders) {
    QStringList parts;
    for (const MarkHolder& h : holders)
        if (const QString t = h.text(); !parts.contains(t)) parts << t;
    if (parts.isEmpty()) return base;
    return base + QStringLiteral("(") + parts.join(QStringLiteral("; ")) + QStringLiteral(")");
}

const QString& jobUnderWayBase() {
    static const QString text = QStringLiteral("其他用户正在恢复、修复或删除此帐套,请稍后再试");
    return text;
}

}  // namespace

QString MarkHolder::text() const {
    QStringList parts{QStringLiteral("电脑 ") + (host.isEmpty() ? QStringLiteral("?") : host)};
    if (!user.isEmpty()) parts << QStringLiteral("用户 ") + user;
    if (since.isValid()) parts << since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("起");
    return parts.join(QLatin1Char(','));
}

MachineIdentity machineIdentity() {
    {
        QMutexLocker lock(&stateMutex());
        if (identityOverride()) return *identityOverride();
    }
    return {QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

void setMachineIdentity(const MachineIdentity& identity) {
    QMutexLocker lock(&stateMutex());
    if (identity.hostName.isEmpty())
        identityOverride().reset();
    else
        identityOverride() = identity;
}

void setMarkUser(const QString& userName) {
    const MachineIdentity id = machineIdentity();
    QMutexLocker lock(&stateMutex());
    markUser() = userName;
    for (const auto& weak : heldMarks())
        if (const auto h = weak.lock()) writeContent(h->fd, contentOf(*h, id, userName));
}

SetInUseMark::SetInUseMark() = default;

SetInUseMark::~SetInUseMark() { release(); }

QString SetInUseMark::ownFileName(Kind kind) {
    return QStringLiteral("%1-%2%3")
        .arg(safeHostName(machineIdentity().hostName))
        .arg(QCoreApplication::applicationPid())
        .arg(kind == Kind::Job ? kJobSuffix : kSuffix);
}

// Without regard to case, as a folder on a Windows server and the look for
// marks (a name filter) compare names.
bool SetInUseMark::isMarkFileName(const QString& name) {
    return name.endsWith(kSuffix, Qt::CaseInsensitive) ||
           (name.startsWith(QLatin1Char('.')) && name.endsWith(kPuttingSuffix, Qt::CaseInsensitive));
}

bool SetInUseMark::acquire(const QString& folder, Kind kind) {
    release();
    const QDir dir(folder);
    const MachineIdentity id = machineIdentity();
    auto held = std::make_shared<Held>();
    held->kind = kind;
    held->since = QDateTime::currentDateTimeUtc();
    const QString own = ownFileName(kind);
    const QString stem = own.left(own.size() - (kind == Kind::Job ? kJobSuffix : kSuffix).size());
    // A few tries: a look of another program that found the mark being put
    // before it was locked removes it as left behind.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString putting = dir.filePath(
            QStringLiteral(".%1-%2%3").arg(stem).arg(g_putting.fetch_add(1)).arg(kPuttingSuffix));
        const QByteArray puttingName = QFile::encodeName(putting);
        const int fd = ::open(puttingName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        QString user;
        {
            QMutexLocker lock(&stateMutex());
            user = markUser();
        }
        // Locked before it stands under a mark's name, so that it never
        // stands unlocked while this program lives.
        if (!lockWhole(fd, F_WRLCK, true) || !writeContent(fd, contentOf(*held, id, user))) {
            ::close(fd);
            ::unlink(puttingName.constData());
            return false;
        }
        // The lock an earlier version looks for as well, so that it never
        // takes this mark for one left behind; where the filesystem has no
        // such lock, the byte-range lock alone stands.
        ::flock(fd, LOCK_EX | LOCK_NB);
        const std::optional<FileId> mine = idOfDescriptor(fd);
        // Another live program of the same name (a computer cloned under the
        // same name, the same process number) keeps its mark: this one takes
        // a number of its own.
        bool placed = false, lost = false;
        for (int n = 1; n < 100 && !placed && !lost; ++n) {
            const QString target = dir.filePath(n == 1 ? own : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(
                                                                   kind == Kind::Job ? kJobSuffix : kSuffix));
            if (lookAt(target) == Seen::Live) continue;
            const std::optional<FileId> still = idOfPath(putting);
            if (!still || !mine || !(*still == *mine)) {
                lost = true;
                break;
            }
            if (::rename(puttingName.constData(), QFile::encodeName(target).constData()) == 0) {
                held->path = target;
                placed = true;
            } else {
                lost = true;
            }
        }
        if (!placed) {
            ::close(fd);
            if (const std::optional<FileId> still = idOfPath(putting); still && mine && *still == *mine)
                ::unlink(puttingName.constData());
            if (lost) continue;
            return false;
        }
        held->fd = fd;
        held->id = *mine;
        {
            QMutexLocker lock(&stateMutex());
            heldMarks().removeIf([](const std::weak_ptr<Held>& w) { return w.expired(); });
            heldMarks().append(held);
        }
        held_ = std::move(held);
        return true;
    }
    return false;
}

bool SetInUseMark::acquireForOpening(const QString& folder, std::chrono::milliseconds wait, QList<MarkHolder>* jobs) {
    acquire(folder);
    // A job that puts its mark after this one finds ours and is refused: only
    // one that came first can be under way, and no other can begin while
    // ours is there. Its mark, once found, is looked up by its name.
    QList<std::pair<QString, MarkHolder>> under = liveMarks(folder, true);
    const Clock::time_point until = Clock::now() + wait;
    while (!under.isEmpty()) {
        if (Clock::now() >= until) {
            if (jobs) {
                jobs->clear();
                for (const auto& [path, holder] : under) jobs->append(holder);
            }
            release();
            return false;
        }
        pauseBeforeTryingAgain();
        QList<std::pair<QString, MarkHolder>> still;
        for (const auto& [path, holder] : under)
            if (lookAt(path) == Seen::Live) still.append({path, holder});
        under = still;
    }
    return true;
}

void SetInUseMark::release() {
    if (!held_) return;
    const std::shared_ptr<Held> held = std::move(held_);
    {
        QMutexLocker lock(&stateMutex());
        heldMarks().removeIf([&held](const std::weak_ptr<Held>& w) { return w.expired() || w.lock() == held; });
    }
    // Let go first, then the name goes if it is still this mark's: a file
    // removed while its computer holds it open stays in the folder of a
    // network filesystem under another name until it is closed.
    ::close(held->fd);
    if (const std::optional<FileId> named = idOfPath(held->path); named && *named == held->id)
        ::unlink(QFile::encodeName(held->path).constData());
}

bool SetInUseMark::isHeld() const { return held_ != nullptr; }

QString SetInUseMark::path() const { return held_ ? held_->path : QString(); }

QList<MarkHolder> otherProgramsMarks(const QString& folder, bool jobsOnly) {
    QList<MarkHolder> out;
    for (const auto& [path, holder] : liveMarks(folder, jobsOnly)) out << holder;
    return out;
}

bool setInUseElsewhere(const QString& folder) { return !liveMarks(folder, false).isEmpty(); }

QString setInUseElsewhereText(const QList<MarkHolder>& holders) {
    return describe(QStringLiteral("帐套正被其他用户使用"), holders);
}

QString setInUseElsewhereText(const QString& folder) { return setInUseElsewhereText(otherProgramsMarks(folder)); }

QString setJobUnderWayText(const QList<MarkHolder>& jobs) { return describe(jobUnderWayBase(), jobs); }

bool isSetJobUnderWayText(const QString& text) { return text.startsWith(jobUnderWayBase()); }

}  // namespace qv
