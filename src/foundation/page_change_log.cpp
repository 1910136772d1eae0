#include "foundation/page_change_log.h"

#include "foundation/shared_file_rights.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// A record: the magic, the counter, the number of ranges, each range's
// offset (8 bytes) and length (4), then a check of all before it. Numbers
// little-endian.
constexpr char kMagic[4] = {'Q', 'V', 'P', 'G'};
constexpr int kHeadBytes = 12;
constexpr int kRangeBytes = 12;
constexpr int kCheckBytes = 4;
// A record larger than this is taken for damage (a commit of 800,000
// pages).
constexpr quint32 kMostRanges = 800000;

void put32(std::string& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
}
void put64(std::string& out, quint64 v) {
    for (int i = 0; i < 8; ++i) out += char((v >> (8 * i)) & 0xff);
}
quint32 get32(const unsigned char* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint64 get64(const unsigned char* p) { return quint64(get32(p)) | quint64(get32(p + 4)) << 32; }

// FNV-1a, enough to tell a whole record from a torn one.
quint32 checkOf(const unsigned char* p, size_t n) {
    quint32 h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// A lock on the whole log held by its open file description: every running
// backup holds a shared one; one that can take it exclusively is alone.
bool lockLog(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool sameFile(int fd, const QString& path) {
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Removes the log at `path` (open as `fd`) when no backup holds it.
void removeIfAlone(int fd, const QString& path) {
    if (lockLog(fd, F_WRLCK) && sameFile(fd, path)) ::unlink(QFile::encodeName(path).constData());
}

}  // namespace

QString pageChangeLogOf(const QString& databaseFile) { return databaseFile + QStringLiteral("-pages"); }

void recordCommittedPages(const std::string& databaseFile, quint32 counter,
                          const std::vector<std::pair<qint64, int>>& writes) {
    const std::string path = databaseFile + "-pages";
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    std::string record(kMagic, sizeof kMagic);
    put32(record, counter);
    put32(record, quint32(writes.size()));
    for (const auto& [offset, length] : writes) {
        put64(record, quint64(offset));
        put32(record, quint32(length));
    }
    put32(record, checkOf(reinterpret_cast<const unsigned char*>(record.data()), record.size()));
    // One write: the commit that follows holds the file against every
    // other, so no two records are appended at once. Closing hands it to a
    // file server before the commit is done.
    size_t at = 0;
    while (at < record.size()) {
        const ssize_t n = ::write(fd, record.data() + at, record.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += size_t(n);
    }
    ::close(fd);
}

PageChangeLog::~PageChangeLog() {
    if (fd_ < 0) return;
    removeIfAlone(fd_, path_);
    ::close(fd_);
}

bool PageChangeLog::open(const QString& databaseFile) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = pageChangeLogOf(databaseFile);
    // A log no backup holds is what one cut short left: it goes first, so
    // that its records are not read for this one.
    removeStalePageChangeLog(databaseFile);
    // Every user who may write the set appends to it, whatever the umask of
    // the program that made it: a commit that cannot append tells nothing,
    // and the copy then starts again at each of its saves, which never ends
    // while that user keeps saving. It takes the set's own rights and the
    // folder's group, as every file the program makes beside a set does.
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    giveSharedRights(path_, path_);
    lockLog(fd_, F_RDLCK);
    return true;
}

void PageChangeLog::startHere() {
    struct stat st {};
    readTo_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    byCount_.clear();
}

void PageChangeLog::readNew(int pageSize) {
    if (fd_ < 0 || pageSize <= 0) return;
    // Read through an opening of its own: a file server's client hands on
    // what other computers appended (and its true size) at an opening, not
    // to a file held open meanwhile, and a record it hid would start the
    // copy again. A log that is no longer this one's tells nothing here.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat mine {}, st {};
    if (::fstat(fd_, &mine) != 0 || ::fstat(fd, &st) != 0 || mine.st_dev != st.st_dev || mine.st_ino != st.st_ino ||
        st.st_size <= readTo_) {
        ::close(fd);
        return;
    }
    std::vector<unsigned char> bytes(size_t(st.st_size - readTo_));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(readTo_ + qint64(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    size_t at = 0;
    // Whole records only; a torn one (its program stopped while writing)
    // is passed over up to the next magic.
    while (at + kHeadBytes + kCheckBytes <= got) {
        if (std::memcmp(bytes.data() + at, kMagic, sizeof kMagic) != 0) {
            ++at;
            continue;
        }
        const quint32 count = get32(bytes.data() + at + 4);
        const quint32 ranges = get32(bytes.data() + at + 8);
        const size_t length = kHeadBytes + size_t(ranges) * kRangeBytes + kCheckBytes;
        if (ranges > kMostRanges) {
            ++at;
            continue;
        }
        if (at + length > got) break;  // not all there yet
        if (get32(bytes.data() + at + length - kCheckBytes) != checkOf(bytes.data() + at, length - kCheckBytes)) {
            ++at;
            continue;
        }
        std::set<qint64>& pages = byCount_[count];
        for (quint32 i = 0; i < ranges; ++i) {
            const unsigned char* r = bytes.data() + at + kHeadBytes + size_t(i) * kRangeBytes;
            const qint64 offset = qint64(get64(r));
            const qint64 end = offset + qint64(get32(r + 8));
            for (qint64 page = offset / pageSize * pageSize; page < end; page += pageSize) pages.insert(page);
        }
        at += length;
    }
    readTo_ += qint64(at);
}

bool PageChangeLog::changesBetween(quint32 from, quint32 to, std::set<qint64>* offsets, int pageSize) {
    readNew(pageSize);
    bool whole = true;
    // The counter wraps around at 2^32; a count is one more than the one
    // before it.
    for (quint32 c = from + 1; c != to + 1; ++c) {
        const auto it = byCount_.find(c);
        if (it == byCount_.end()) {
            whole = false;
            continue;
        }
        offsets->insert(it->second.begin(), it->second.end());
    }
    // Counts up to `to` are done with; a record of a commit that was
    // undone may come again under a later count.
    for (auto it = byCount_.begin(); it != byCount_.end();)
        it = quint32(it->first - from - 1) < quint32(to - from) ? byCount_.erase(it) : std::next(it);
    return whole;
}

bool PageChangeLog::stillStands() const { return fd_ >= 0 && sameFile(fd_, path_); }

void removeStalePageChangeLog(const QString& databaseFile) {
    const QString path = pageChangeLogOf(databaseFile);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    removeIfAlone(fd, path);
    ::close(fd);
}

}  // namespace qv
