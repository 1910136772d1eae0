#include "foundation/set_in_use.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <optional>

#include <cerrno>
#include <cstring>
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
// program's would. Never waits: a lock another program holds is tried
// again by the caller, for as long as it chooses.
bool lockWhole(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool heldByAnother(int error) { return error == EAGAIN || error == EACCES; }

// The write lock on a mark being put, tried until `until`. False with
// `busy` when another program held it all along.
bool lockForPutting(int fd, Clock::time_point until, bool* busy) {
    for (;;) {
        if (lockWhole(fd, F_WRLCK)) return true;
        *busy = heldByAnother(errno);
        if (!*busy || Clock::now() >= until) return false;
        pauseBeforeTryingAgain();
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

// A part no other mark's name has had: with the computer and the process, a
// name that is never put twice.
QString uniquePart() {
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

bool isUniquePart(const QString& part) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{16}$"));
    return form.match(part).hasMatch();
}

bool isNumber(const QString& part) {
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    return form.match(part).hasMatch();
}

// The computer a mark's file name names: "<host>-<process>-<random>" as
// this version puts it, "<host>-<process>" and "<host>-<process>-<n>" as
// earlier ones did, each with its suffix (a mark being put: a dot before).
QString hostOfMarkName(QString name) {
    const bool putting = name.endsWith(kPuttingSuffix, Qt::CaseInsensitive);
    name.chop(putting ? kPuttingSuffix.size() : isJobName(name) ? kJobSuffix.size() : kSuffix.size());
    if (putting && name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() > 1) {
        const QString last = parts.takeLast();
        if (parts.size() > 1 && (isUniquePart(last) || (isNumber(last) && isNumber(parts.last())))) parts.removeLast();
    }
    return parts.join(QLatin1Char('-'));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}  // namespace

struct SetInUseMark::Held {
    int fd = -1;
    QString path;
    Kind kind = Kind::InUse;
    QDateTime since;
    FileId id;
    QString doing;  // a long job that holds the set while it writes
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
    if (!h.doing.isEmpty()) out += QByteArrayLiteral("doing=") + oneLine(h.doing.toUtf8()) + '\n';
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
        else if (line.startsWith("doing="))
            h.doing = QString::fromUtf8(line.mid(6)).trimmed();
    }
    // A mark of an earlier version tells no time: when the file was made,
    // by the file server's clock.
    if (!h.since.isValid()) h.since = QFileInfo(path).lastModified();
    if (h.host.isEmpty()) h.host = hostOfMarkName(QFileInfo(path).fileName());
    return h;
}

std::function<QByteArray()>& mountInfoOverride() {
    static std::function<QByteArray()> probe;
    return probe;
}

QString unescapedMountField(const QByteArray& field) {
    // Blanks and backslashes in a mount point are written as octal escapes.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// Whether the marks of another computer can be tested in `folder`: why the
// byte-range locks there stay on this computer (a network mount that does
// not forward them to the file server), empty when they reach it or when
// this cannot be told.
QString locksStayOnThisComputer(const QString& folder) {
    QByteArray info;
    if (const auto& probe = mountInfoOverride()) {
        info = probe();
    } else {
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        if (f.open(QIODevice::ReadOnly)) info = f.readAll();
    }
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty()) path = QFileInfo(folder).absoluteFilePath();
    QString bestPoint, type;
    QStringList options;
    for (const QByteArray& line : info.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 6 || dash < 6 || dash + 3 >= fields.size()) continue;
        const QString point = unescapedMountField(fields[4]);
        const bool under = point == QLatin1String("/") || path == point || path.startsWith(point + QLatin1Char('/'));
        if (!under || point.size() < bestPoint.size()) continue;
        bestPoint = point;
        type = QString::fromLatin1(fields[dash + 1]);
        options = QString::fromLatin1(fields[5] + ',' + fields[dash + 3]).split(QLatin1Char(','));
    }
    const auto first = [&](std::initializer_list<const char*> wanted) {
        for (const char* w : wanted)
            if (options.contains(QLatin1String(w))) return QString::fromLatin1(w);
        return QString();
    };
    QString option;
    QString kind;
    if (type.startsWith(QLatin1String("nfs"))) {
        option = first({"nolock", "local_lock=all", "local_lock=posix"});
        kind = QStringLiteral("NFS");
    } else if (type == QLatin1String("cifs") || type == QLatin1String("smb3")) {
        option = first({"nobrl"});
        kind = QStringLiteral("CIFS");
    } else if (type == QLatin1String("fuse.sshfs")) {
        // SFTP carries no byte-range locks: sshfs keeps them on this
        // computer whatever its options.
        return QStringLiteral("网络文件夹的文件锁不传到文件服务器(以 sshfs 挂载),不支持多台电脑共用");
    }
    if (option.isEmpty()) return {};
    return QStringLiteral("网络文件夹的文件锁不传到文件服务器(%1 以 %2 挂载),不支持多台电脑共用").arg(kind, option);
}

// Whether a mark's first lines name this computer in its present boot:
// its lock is then in this computer's own table, whatever the mount.
bool markOfThisBoot(int fd) {
    QByteArray content(4096, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, content.data(), size_t(content.size()), 0);
    content.resize(n > 0 ? int(n) : 0);
    const QList<QByteArray> lines = content.split('\n');
    const MachineIdentity id = machineIdentity();
    return lines.size() > 4 && !id.machineId.isEmpty() && lines[3].trimmed() == id.machineId &&
           lines[4].trimmed() == id.bootId;
}

void tell(SetInUseMark::Moment moment, const QString& path) {
    if (const auto& hook = SetInUseMark::momentHook()) hook(moment, path);
}

enum class Seen { Live, Ended, Gone, Unreadable };

// Whether the mark at `path` stands for a live program: its lock cannot be
// taken. A mark whose lock is free is removed (its program has ended, on
// whatever computer). A mark that cannot be opened (no right to read it, a
// failing folder) cannot be tested: it is Unreadable, its reason in
// `holder`, so that whoever it stops is told why rather than that a
// program holds the set. So is a mark of another computer where the locks
// stay on this one (`localLocks`, why): its lock cannot be seen from here.
Seen lookAt(const QString& path, MarkHolder* holder = nullptr, const QString& localLocks = {}) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return Seen::Gone;
        if (holder) {
            *holder = holderFrom(-1, path);
            holder->file = QFileInfo(path).fileName();
            holder->unreadable = systemReason(error);
        }
        return Seen::Unreadable;
    }
    if (!localLocks.isEmpty() && !markOfThisBoot(fd)) {
        if (holder) {
            *holder = holderFrom(fd, path);
            holder->file = QFileInfo(path).fileName();
            holder->unreadable = localLocks;
        }
        ::close(fd);
        return Seen::Unreadable;
    }
    const bool locked = lockWhole(fd, F_RDLCK);
    if (locked) tell(SetInUseMark::Moment::LookLocked, path);
    if (!locked || !wholeFileLockFree(fd)) {
        if (holder) *holder = holderFrom(fd, path);
        ::close(fd);
        return Seen::Live;
    }
    // Only while the name is still this file. No mark is ever put again
    // under a name (they carry a random part): the name goes with the mark
    // judged here, never with one put after it.
    const std::optional<FileId> open = idOfDescriptor(fd);
    const std::optional<FileId> named = idOfPath(path);
    if (open && named && *open == *named) {
        tell(SetInUseMark::Moment::LookJudgedEnded, path);
        ::unlink(name.constData());
    }
    ::close(fd);
    return Seen::Ended;
}

// The live marks of other programs in `folder`, by path.
QList<std::pair<QString, MarkHolder>> liveMarks(const QString& folder, bool jobsOnly) {
    const QDir dir(folder);
    const QString localLocks = locksStayOnThisComputer(folder);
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
        const Seen seen = lookAt(path, &holder, localLocks);
        if ((seen == Seen::Live || seen == Seen::Unreadable) && !(putting && jobsOnly)) live.append({path, holder});
    }
    return live;
}

const QString& jobUnderWayBase() {
    static const QString text = QStringLiteral("其他用户正在恢复、修复或删除此帐套,请稍后再试");
    return text;
}

const QString& unreadableBase() {
    static const QString text = QStringLiteral("帐套文件夹中有其他程序的使用标记无法检查,不能判断该程序是否仍在运行");
    return text;
}

const QString& markNotPutBase() {
    static const QString text = QStringLiteral("帐套文件夹中的使用标记无法放置");
    return text;
}

// The marks that could not be opened, with their reasons, and what to do.
QString unreadableMarksText(const QList<MarkHolder>& marks) {
    QStringList parts;
    for (const MarkHolder& h : marks)
        if (const QString t = h.text(); !parts.contains(t)) parts << t;
    return unreadableBase() + QStringLiteral("(") + parts.join(QStringLiteral("; ")) +
           QStringLiteral(")。请检查帐套文件夹的权限与挂载方式;确认该程序已退出后,可删除此标记文件。");
}

// Marks that were tested and found live, and marks that could not be.
std::pair<QList<MarkHolder>, QList<MarkHolder>> splitUnreadable(const QList<MarkHolder>& holders) {
    QList<MarkHolder> live, unreadable;
    for (const MarkHolder& h : holders) (h.unreadable.isEmpty() ? live : unreadable).append(h);
    return {live, unreadable};
}

}  // namespace

QString MarkHolder::text() const {
    if (!unreadable.isEmpty()) return file + QStringLiteral(": ") + unreadable;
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

void setMountInfoProbe(std::function<QByteArray()> probe) { mountInfoOverride() = std::move(probe); }

void setMarkUser(const QString& userName) {
    const MachineIdentity id = machineIdentity();
    QMutexLocker lock(&stateMutex());
    markUser() = userName;
    for (const auto& weak : heldMarks())
        if (const auto h = weak.lock()) writeContent(h->fd, contentOf(*h, id, userName));
}

SetInUseMark::SetInUseMark() = default;

SetInUseMark::~SetInUseMark() { release(); }

std::function<void(SetInUseMark::Moment, const QString&)>& SetInUseMark::momentHook() {
    static std::function<void(Moment, const QString&)> hook;
    return hook;
}

// Without regard to case, as a folder on a Windows server and the look for
// marks (a name filter) compare names.
bool SetInUseMark::isMarkFileName(const QString& name) {
    return name.endsWith(kSuffix, Qt::CaseInsensitive) ||
           (name.startsWith(QLatin1Char('.')) && name.endsWith(kPuttingSuffix, Qt::CaseInsensitive));
}

bool SetInUseMark::acquire(const QString& folder, Kind kind, std::chrono::milliseconds wait) {
    release();
    failure_.clear();
    lockedElsewhere_ = false;
    const QDir dir(folder);
    const MachineIdentity id = machineIdentity();
    auto held = std::make_shared<Held>();
    held->kind = kind;
    held->since = QDateTime::currentDateTimeUtc();
    const QString suffix = kind == Kind::Job ? kJobSuffix : kSuffix;
    const QString stemStart =
        QStringLiteral("%1-%2-").arg(safeHostName(id.hostName)).arg(QCoreApplication::applicationPid());
    const Clock::time_point until = Clock::now() + wait;
    // A few names: a look of another program that found the mark being put
    // before it was locked removes it as left behind, and one whose computer
    // stopped while it held the mark locked to test it keeps that name
    // locked until the file server lets go; each name gets its share of the
    // wait.
    constexpr int kNames = 5;
    bool busy = false;
    for (int attempt = 0; attempt < kNames; ++attempt) {
        const QString stem = stemStart + uniquePart();
        const QString putting = dir.filePath(QLatin1Char('.') + stem + kPuttingSuffix);
        const QString target = dir.filePath(stem + suffix);
        const QByteArray puttingName = QFile::encodeName(putting);
        const int fd = ::open(puttingName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            failure_ = markNotPutBase() + QStringLiteral("(帐套文件夹无法写入: ") + systemReason(errno) +
                       QStringLiteral(")");
            return false;
        }
        // Readable by every user whatever the umask: programs run by
        // other users test it by reading it.
        ::fchmod(fd, 0644);
        tell(Moment::PuttingMade, putting);
        const auto dropPutting = [&] {
            const std::optional<FileId> mine = idOfDescriptor(fd);
            ::close(fd);
            if (const std::optional<FileId> still = idOfPath(putting); still && mine && *still == *mine)
                ::unlink(puttingName.constData());
        };
        QString user;
        {
            QMutexLocker lock(&stateMutex());
            user = markUser();
        }
        // Locked before it stands under a mark's name, so that it never
        // stands unlocked while this program lives.
        const Clock::time_point nameUntil =
            std::min(until, Clock::now() + std::chrono::duration_cast<Clock::duration>(wait) / kNames);
        bool nameBusy = false;
        if (!lockForPutting(fd, nameUntil, &nameBusy)) {
            const int error = errno;
            dropPutting();
            if (nameBusy) {
                busy = true;
                continue;
            }
            failure_ = markNotPutBase() + QStringLiteral("(无法锁定标记文件: ") + systemReason(error) +
                       QStringLiteral(")");
            return false;
        }
        if (!writeContent(fd, contentOf(*held, id, user))) {
            const int error = errno;
            dropPutting();
            failure_ = markNotPutBase() + QStringLiteral("(无法写入标记文件: ") + systemReason(error) +
                       QStringLiteral(")");
            return false;
        }
        // The lock an earlier version looks for as well, so that it never
        // takes this mark for one left behind; where the filesystem has no
        // such lock, the byte-range lock alone stands.
        ::flock(fd, LOCK_EX | LOCK_NB);
        const std::optional<FileId> mine = idOfDescriptor(fd);
        // Still this mark under its putting name (not removed by a look
        // that found it before its lock), and its own name free, as a name
        // never put before is.
        const std::optional<FileId> still = idOfPath(putting);
        struct stat taken {};
        if (!still || !mine || !(*still == *mine) || ::lstat(QFile::encodeName(target).constData(), &taken) == 0 ||
            ::rename(puttingName.constData(), QFile::encodeName(target).constData()) != 0) {
            dropPutting();
            continue;
        }
        held->path = target;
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
    lockedElsewhere_ = busy;
    failure_ = busy ? markNotPutBase() + QStringLiteral("(标记文件被其他电脑的程序锁定,该电脑可能已停止响应),请稍后再试")
                    : markNotPutBase() + QStringLiteral(",请稍后再试");
    return false;
}

bool SetInUseMark::acquireForOpening(const QString& folder, std::chrono::milliseconds wait, QList<MarkHolder>* jobs) {
    const Clock::time_point until = Clock::now() + wait;
    if (!acquire(folder, Kind::InUse, wait)) {
        // A mark that cannot be written (a folder only readable) does not
        // stop the opening: no job can run in such a folder either. One
        // whose lock another program held all along does.
        if (lockedElsewhere_) {
            if (jobs) jobs->clear();
            return false;
        }
        failure_.clear();
    }
    // A job that puts its mark after this one finds ours and is refused: only
    // one that came first can be under way, and no other can begin while
    // ours is there. Its mark, once found, is looked up by its name.
    QList<std::pair<QString, MarkHolder>> under = liveMarks(folder, true);
    const QString localLocks = under.isEmpty() ? QString() : locksStayOnThisComputer(folder);
    while (!under.isEmpty()) {
        if (Clock::now() >= until) {
            QList<MarkHolder> holders;
            for (const auto& [path, holder] : under) holders.append(holder);
            if (jobs) *jobs = holders;
            failure_ = setJobUnderWayText(holders);
            release();
            return false;
        }
        pauseBeforeTryingAgain();
        QList<std::pair<QString, MarkHolder>> still;
        for (const auto& [path, holder] : under) {
            MarkHolder now;
            if (const Seen seen = lookAt(path, &now, localLocks); seen == Seen::Live || seen == Seen::Unreadable)
                still.append({path, seen == Seen::Unreadable ? now : holder});
        }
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
    tell(Moment::Releasing, held->path);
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

QString markHoldersText(const QList<MarkHolder>& holders) {
    QStringList parts;
    for (const MarkHolder& h : holders)
        if (const QString t = h.text(); !parts.contains(t)) parts << t;
    if (parts.isEmpty()) return {};
    return QStringLiteral("(") + parts.join(QStringLiteral("; ")) + QStringLiteral(")");
}

QString setInUseElsewhereText(const QList<MarkHolder>& holders) {
    const auto [live, unreadable] = splitUnreadable(holders);
    if (live.isEmpty() && !unreadable.isEmpty()) return unreadableMarksText(unreadable);
    return QStringLiteral("帐套正被其他用户使用") + markHoldersText(live);
}

QString setInUseElsewhereText(const QString& folder) { return setInUseElsewhereText(otherProgramsMarks(folder)); }

QString setJobUnderWayText(const QList<MarkHolder>& jobs) {
    const auto [live, unreadable] = splitUnreadable(jobs);
    if (live.isEmpty() && !unreadable.isEmpty()) return unreadableMarksText(unreadable);
    return jobUnderWayBase() + markHoldersText(live);
}

bool isSetJobUnderWayText(const QString& text) { return text.startsWith(jobUnderWayBase()); }

bool isSetMarkRefusalText(const QString& text) {
    return isSetJobUnderWayText(text) || text.startsWith(unreadableBase()) || text.startsWith(markNotPutBase());
}

QString MarkHolder::doingText() const {
    QString who = QStringLiteral("电脑 ") + (host.isEmpty() ? QStringLiteral("?") : host);
    if (!user.isEmpty()) who += QStringLiteral("(用户 ") + user + QStringLiteral(")");
    return who + QStringLiteral("正在") + doing;
}

void setMarkActivity(const QString& folder, const QString& activity) {
    const MachineIdentity id = machineIdentity();
    const QString where = QFileInfo(folder).absoluteFilePath();
    QMutexLocker lock(&stateMutex());
    for (const auto& weak : heldMarks()) {
        const auto h = weak.lock();
        if (!h || QFileInfo(h->path).absolutePath() != where) continue;
        h->doing = activity;
        writeContent(h->fd, contentOf(*h, id, markUser()));
    }
}

QList<MarkHolder> marksTellingActivity(const QString& folder) {
    QList<MarkHolder> out;
    const QDir dir(folder);
    const QString localLocks = locksStayOnThisComputer(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        const std::optional<FileId> id = idOfPath(path);
        if (!id) continue;
        MarkHolder holder;
        if (heldHere(*id)) {
            // One of this program's own: another of its connections waits.
            QMutexLocker lock(&stateMutex());
            for (const auto& weak : heldMarks())
                if (const auto h = weak.lock(); h && h->id == *id) holder = holderFrom(h->fd, h->path);
        } else if (lookAt(path, &holder, localLocks) != Seen::Live) {
            continue;
        }
        if (!holder.doing.isEmpty()) out << holder;
    }
    return out;
}

}  // namespace qv
