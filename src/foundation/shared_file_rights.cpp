#include "foundation/shared_file_rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/set_in_use.h"

namespace qv {

namespace {

std::optional<struct stat> statusOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What the program keeps beside its files for a while (marks, which are
// readable by all whatever their folder, and hidden copies) tells nothing
// of the folder's rights.
bool tellsTheRights(const QString& name) { return !name.startsWith(QLatin1Char('.')) && !SetInUseMark::isMarkFileName(name); }

// A database file beside `placeOf`, else the file of its name in a
// neighbouring folder; never `self`.
std::optional<struct stat> siblingOf(const QString& placeOf, const std::optional<struct stat>& self) {
    const QFileInfo info(placeOf);
    const QDir folder = info.absoluteDir();
    const auto usable = [&self](const QString& path) -> std::optional<struct stat> {
        const std::optional<struct stat> st = statusOf(path);
        if (!st || !S_ISREG(st->st_mode) || (self && sameFile(*st, *self))) return std::nullopt;
        return st;
    };
    for (const QString& name : folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name)) {
        if (!tellsTheRights(name)) continue;
        if (const auto st = usable(folder.filePath(name))) return st;
    }
    QDir parent = folder;
    if (!parent.cdUp()) return std::nullopt;
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!tellsTheRights(name) || name == folder.dirName()) continue;
        if (const auto st = usable(QDir(parent.filePath(name)).filePath(info.fileName()))) return st;
    }
    return std::nullopt;
}

// The rights a folder gives each class of user, for a file made in it.
mode_t rightsFromFolder(const struct stat& folder) {
    mode_t m = S_IRUSR | S_IWUSR;
    if (folder.st_mode & S_IRGRP) m |= S_IRGRP;
    if (folder.st_mode & S_IWGRP) m |= S_IWGRP;
    if (folder.st_mode & S_IROTH) m |= S_IROTH;
    if (folder.st_mode & S_IWOTH) m |= S_IWOTH;
    return m;
}

void apply(const QString& path, mode_t mode, gid_t group) {
    const QByteArray name = QFile::encodeName(path);
    const std::optional<struct stat> now = statusOf(path);
    if (!now) return;
    // A group this user is not in is refused: the folder's setgid bit has
    // given the file its group then, as it does every file made there.
    if (now->st_gid != group) (void)::chown(name.constData(), uid_t(-1), group);
    // After the group: changing it may clear the setgid bit.
    (void)::chmod(name.constData(), mode);
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void giveSharedRights(const QString& file, const QString& placeOf) {
    const std::optional<struct stat> self = statusOf(file);
    if (!self) return;
    const std::optional<struct stat> replaced = statusOf(placeOf);
    if (replaced && S_ISREG(replaced->st_mode) && !sameFile(*replaced, *self)) {
        apply(file, (replaced->st_mode & 0777) | S_IRUSR | S_IWUSR, replaced->st_gid);
        return;
    }
    const std::optional<struct stat> folder = statusOf(QFileInfo(placeOf).absolutePath());
    if (!folder) return;
    const std::optional<struct stat> sibling = siblingOf(placeOf, self);
    apply(file, sibling ? (sibling->st_mode & 0777) | S_IRUSR | S_IWUSR : rightsFromFolder(*folder), folder->st_gid);
}

bool putInPlace(const QString& newFile, const QString& target) {
    giveSharedRights(newFile, target);
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()) != 0) return false;
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool makeSharedFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString parentPath = info.absolutePath();
    const std::optional<struct stat> parent = statusOf(parentPath);
    if (!parent || ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) != 0) return false;
    apply(info.absoluteFilePath(), (parent->st_mode & 07777) | S_IRWXU, parent->st_gid);
    return true;
}

}  // namespace qv
