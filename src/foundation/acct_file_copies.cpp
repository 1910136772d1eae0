#include "foundation/acct_file_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/set_in_use.h"
#include "foundation/sqlite_once.h"

namespace qv {

namespace {

// Pieces in which a copy is read and written: large, so that a copy into a
// network folder goes in as few requests as a plain copy's.
constexpr qint64 kCopyPiece = 1024 * 1024;

// A database file opened through SQLite's default file layer, without a
// connection: the descriptor joins the process's record of the file's locks
// and, when closed while a connection of the process holds a lock on the
// file, is kept open until that lock is let go. The layer keeps no such
// record of the index beside a database in the log ("-shm", which it opens
// by other means): one more descriptor of it, closed, would drop the locks
// on it, so an index is never opened here (it is no database file anyway).
class LayerFile {
public:
    explicit LayerFile(const QString& path) {
        if (QFileInfo(path).canonicalFilePath().endsWith(QStringLiteral("-shm"), Qt::CaseInsensitive)) return;
        if (sqlite3_initialize() != SQLITE_OK) return;
        vfs_ = sqlite3_vfs_find(nullptr);
        if (!vfs_) return;
        QByteArray full(vfs_->mxPathname + 1, '\0');
        if (vfs_->xFullPathname(vfs_, QFile::encodeName(path).constData(), vfs_->mxPathname + 1, full.data()) !=
            SQLITE_OK)
            return;
        // SQLite's file names end in zero bytes where its own carry their
        // parameters; the layer keeps the name while the file is open.
        name_ = QByteArray(full.constData()) + QByteArray(4, '\0');
        file_ = static_cast<sqlite3_file*>(sqlite3_malloc(vfs_->szOsFile));
        if (!file_) return;
        std::memset(file_, 0, size_t(vfs_->szOsFile));
        int flags = 0;
        if (vfs_->xOpen(vfs_, name_.constData(), file_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) !=
            SQLITE_OK) {
            if (file_->pMethods) file_->pMethods->xClose(file_);
            file_->pMethods = nullptr;
        }
    }
    ~LayerFile() {
        if (!file_) return;
        if (file_->pMethods) file_->pMethods->xClose(file_);
        sqlite3_free(file_);
    }
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    // The open file, or null when it could not be opened.
    sqlite3_file* file() const { return file_ && file_->pMethods ? file_ : nullptr; }

private:
    sqlite3_vfs* vfs_ = nullptr;
    QByteArray name_;
    sqlite3_file* file_ = nullptr;
};

DatabaseHeader headerOf(sqlite3_file* file) {
    DatabaseHeader h;
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) return h;
    h.fileSize = size;
    h.bytes.resize(int(std::min<sqlite3_int64>(size, DatabaseHeader::kLength)));
    if (!h.bytes.isEmpty() && file->pMethods->xRead(file, h.bytes.data(), int(h.bytes.size()), 0) != SQLITE_OK) {
        h.bytes.clear();
        return h;
    }
    h.read = true;
    return h;
}

// The status of the file a name leads to (links followed); none when the
// name leads nowhere.
std::optional<struct stat> statusOf(const QString& file) {
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0) return std::nullopt;
    return st;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a descriptor of this process has the file `st` describes open.
// The entries of /proc/self/fd give each descriptor's file to stat without
// opening it again.
bool openInThisProcess(const struct stat& st) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return false;
    const int own = ::dirfd(dir);
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
        struct stat held {};
        // A descriptor closed meanwhile is simply gone.
        if (::fstatat(own, e->d_name, &held, 0) == 0 && sameFile(held, st)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QString shownName(const QString& file) { return QDir::toNativeSeparators(file); }

}  // namespace

const QString& setFileName() {
    static const QString name = QStringLiteral("ZevodAvuzod.mdb");
    return name;
}

const QString& catalogueFileName() {
    static const QString name = QStringLiteral("AcctSet.mdb");
    return name;
}

QString restoreCopyFile(const QString& setFolder) {
    return QDir(setFolder).filePath(QStringLiteral(".restore-") + setFileName());
}

QString compactCopyFile(const QString& setFolder) { return QDir(setFolder).filePath(QStringLiteral("DBtmp.mdb")); }

QString deletingSetFile(const QString& setFolder) {
    return QDir(setFolder).filePath(QStringLiteral(".deleting-") + setFileName());
}

const QStringList& databaseSidecarSuffixes() {
    static const QStringList suffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
                                      QStringLiteral("-shared"), QStringLiteral("-pages")};
    return suffixes;
}

void removeDatabaseFile(const QString& file) {
    QFile::remove(file);
    for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(file + suffix);
}

bool removeLeftoverCopies(const QString& setFolder) {
    // Only a job writes them, and only while its mark stands; a program
    // that has the set open cannot begin one while the caller's mark is
    // there.
    if (!otherProgramsMarks(setFolder, true).isEmpty()) return false;
    removeDatabaseFile(restoreCopyFile(setFolder));
    removeDatabaseFile(compactCopyFile(setFolder));
    return true;
}

quint32 DatabaseHeader::number(int at, int length) const {
    if (at < 0 || at + length > bytes.size()) return 0;
    quint32 v = 0;
    for (int i = 0; i < length; ++i) v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

DatabaseHeader readDatabaseHeader(const QString& file) {
    const LayerFile f(file);
    return headerOf(f.file());
}

DatabaseHeader readDatabaseHeader(sqlite3* connection) {
    sqlite3_file* file = nullptr;
    if (!connection || sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return {};
    return headerOf(file);
}

bool copyDatabaseFile(const QString& source, const QString& target,
                      const std::function<void(qint64, qint64)>& progress) {
    const LayerFile in(source);
    sqlite3_file* file = in.file();
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) return false;
    // Only a file made here: nobody can have it open.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    out.setPermissions(out.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QByteArray piece(int(kCopyPiece), Qt::Uninitialized);
    bool ok = true;
    for (sqlite3_int64 at = 0; ok && at < size; at += kCopyPiece) {
        const int n = int(std::min<sqlite3_int64>(kCopyPiece, size - at));
        // A file that shrinks meanwhile is a short read: a failure.
        ok = file->pMethods->xRead(file, piece.data(), n, at) == SQLITE_OK && out.write(piece.constData(), n) == n;
        if (ok && progress) progress(at + n, size);
    }
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!ok) QFile::remove(target);
    return ok;
}

bool syncDatabaseFile(const QString& file) {
    const LayerFile f(file);
    return f.file() && f.file()->pMethods->xSync(f.file(), SQLITE_SYNC_FULL) == SQLITE_OK;
}

QString pickedFileRefusal(const QString& file) {
    const std::optional<struct stat> st = statusOf(file);
    if (!st || !S_ISREG(st->st_mode)) return {};
    // Asked before the header is read: SQLite's file layer shares its locks
    // among the descriptors of a database file, not of the index it keeps
    // beside one in the log ("-shm"), whose locks one more descriptor,
    // closed, would drop.
    if (openInThisProcess(*st))
        return QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能在此打开: %1").arg(shownName(file));
    // By the name the file has behind any link (SQLite's layer opens no
    // name that passes through one).
    if (readDatabaseHeader(QFileInfo(file).canonicalFilePath()).isSqlite())
        return QStringLiteral("所选文件是数据库文件(帐套、帐套目录或其备份),不能在此打开: %1").arg(shownName(file));
    return {};
}

namespace {

// Why nothing may be written under `target` (see backupTargetRefusal).
QString targetRefusal(const QString& target, const QStringList& databaseFiles) {
    if (target.isEmpty()) return {};
    const QFileInfo given(target);
    // The name behind any link, also of a file still to be made in a folder
    // reached through one.
    QString canonical = given.canonicalFilePath();
    if (canonical.isEmpty()) {
        const QString where = QDir(given.absolutePath()).canonicalPath();
        canonical = QDir(where.isEmpty() ? given.absolutePath() : where).filePath(given.fileName());
    }

    if (const std::optional<struct stat> st = statusOf(target); st && S_ISREG(st->st_mode)) {
        const auto isTarget = [&st](const QString& name) {
            const std::optional<struct stat> other = statusOf(name);
            return other && sameFile(*other, *st);
        };
        bool inUse = openInThisProcess(*st);
        for (const QString& file : databaseFiles) {
            if (file.isEmpty()) continue;
            inUse = inUse || isTarget(file);
            for (const QString& suffix : databaseSidecarSuffixes()) inUse = inUse || isTarget(file + suffix);
        }
        if (inUse)
            return QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能写入: %1").arg(shownName(target));
    }

    // Another set's file or another catalogue, or what SQLite keeps beside
    // them: a program elsewhere may have it open, where no descriptor of
    // this one shows it; and in a set's folder the copies a restore or a
    // repair writes there and the programs' in-use marks. Names are compared
    // as a network folder of a Windows server compares them, without regard
    // to case.
    const bool setFolder = QFileInfo::exists(QFileInfo(canonical).absoluteDir().filePath(setFileName()));
    const auto layoutName = [setFolder](const QString& name) {
        QStringList files{setFileName(), catalogueFileName()};
        if (setFolder) {
            files << QFileInfo(restoreCopyFile(QString())).fileName() << QFileInfo(compactCopyFile(QString())).fileName()
                  << QFileInfo(deletingSetFile(QString())).fileName();
            if (SetInUseMark::isMarkFileName(name)) return true;
        }
        for (const QString& file : files) {
            if (name.compare(file, Qt::CaseInsensitive) == 0) return true;
            for (const QString& suffix : databaseSidecarSuffixes())
                if (name.compare(file + suffix, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    if (layoutName(given.fileName()) || layoutName(QFileInfo(canonical).fileName()))
        return QStringLiteral("所选文件是帐套或帐套目录的文件,不能写入: %1").arg(shownName(target));
    return {};
}

}  // namespace

QString backupTargetRefusal(const QString& target, const QStringList& databaseFiles) {
    return targetRefusal(target, databaseFiles);
}

QString writeTargetRefusal(const QString& target) {
    if (QString refusal = targetRefusal(target, {}); !refusal.isEmpty()) return refusal;
    // Asked only once no descriptor of this process has the file open: its
    // header is read through SQLite's layer, which shares the locks of a
    // database file but not of an index.
    const std::optional<struct stat> st = statusOf(target);
    if (st && S_ISREG(st->st_mode) && readDatabaseHeader(QFileInfo(target).canonicalFilePath()).isSqlite())
        return QStringLiteral("所选文件是数据库文件(帐套、帐套目录或其备份),不能写入: %1").arg(shownName(target));
    return {};
}

DatabaseFileHeldAlone::DatabaseFileHeldAlone(const QString& file, std::chrono::milliseconds wait) {
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &connection_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        error_ = sqliteText(connection_);
        return;
    }
    const auto failed = [this](const SqliteOutcome& o) {
        error_ = o.error;
        // Without shared memory (through a network folder) SQLite cannot
        // even read a file that another machine keeps in the log.
        state_ = o.busy() || (o.rc & 0xFF) == SQLITE_CANTOPEN ? State::HeldElsewhere : State::Failed;
    };
    // A program that keeps the file in the log keeps it there: no wait.
    sqlite3_busy_timeout(connection_, 0);
    const SqliteOutcome left = runSqliteExpecting(connection_, "PRAGMA journal_mode=DELETE", "delete");
    if (left.answeredOtherwise) {
        state_ = State::HeldElsewhere;
        return;
    }
    if (!left.ok()) {
        failed(left);
        return;
    }
    sqlite3_busy_timeout(connection_, int(wait.count()));
    const SqliteOutcome begun = runSqlite(connection_, "BEGIN EXCLUSIVE");
    if (!begun.ok()) {
        failed(begun);
        return;
    }
    state_ = State::Held;
}

DatabaseFileHeldAlone::~DatabaseFileHeldAlone() {
    // Nothing was written: no journal is opened, none removed.
    if (state_ == State::Held) runSqlite(connection_, "ROLLBACK");
    sqlite3_close(connection_);
}

}  // namespace qv
