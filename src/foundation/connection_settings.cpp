#include "foundation/connection_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <mutex>
#include <thread>
#include <sys/vfs.h>

namespace qv {

void pauseBeforeTryingAgain() {
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(5, 30)));
}

namespace {

std::mutex g_probeMutex;

std::function<qint64(const QString&)>& probeOverride() {
    static std::function<qint64(const QString&)> probe;
    return probe;
}

}  // namespace

bool isNetworkFilesystem(qint64 statfsType) {
    // The magic numbers of linux/magic.h (and the filesystems' own headers).
    switch (quint32(statfsType)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFE534D42u:  // SMB2
    case 0xFF534D42u:  // CIFS
    case 0x5346414Fu:  // AFS
    case 0x6B414653u:  // kAFS
    case 0x73757245u:  // Coda
    case 0x564Cu:      // NCP (NetWare)
    case 0x00C36400u:  // Ceph
    case 0x01021997u:  // 9P (shares of virtual machines)
    case 0x0BD00BD0u:  // Lustre
    case 0x01161970u:  // GFS2
    case 0x7461636Fu:  // OCFS2
    case 0x65735546u:  // FUSE (sshfs, GlusterFS, ...)
        return true;
    default:
        return false;
    }
}

qint64 filesystemTypeOf(const QString& path) {
    QString probed = path;
    if (!QFileInfo::exists(probed)) probed = QFileInfo(path).absolutePath();
    struct statfs st {};
    if (statfs(QFile::encodeName(probed).constData(), &st) != 0) return 0;
    return qint64(quint32(st.f_type));
}

void setFilesystemProbe(std::function<qint64(const QString&)> probe) {
    std::lock_guard lock(g_probeMutex);
    probeOverride() = std::move(probe);
}

bool liesOnNetworkFilesystem(const QString& path) {
    std::function<qint64(const QString&)> probe;
    {
        std::lock_guard lock(g_probeMutex);
        probe = probeOverride();
    }
    return isNetworkFilesystem(probe ? probe(path) : filesystemTypeOf(path));
}

ConnectionSettings connectionSettingsFor(const QString& fileName) {
    ConnectionSettings s;
    // An in-memory database has no filesystem and nothing to share.
    if (fileName.isEmpty() || fileName == QLatin1String(":memory:")) {
        s.inMemory = true;
        return s;
    }
    if (liesOnNetworkFilesystem(fileName)) s.journal = JournalKind::RollbackJournal;
    return s;
}

QString journalStatement(const ConnectionSettings& s) {
    return s.journal == JournalKind::WriteAheadLog ? QStringLiteral("PRAGMA journal_mode=WAL")
                                                   : QStringLiteral("PRAGMA journal_mode=DELETE");
}

QStringList tuningStatements(const ConnectionSettings& s) {
    QStringList out;
    if (s.journal == JournalKind::WriteAheadLog)
        out << QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(s.walAutoCheckpointPages);
    else
        out << QStringLiteral("PRAGMA locking_mode=NORMAL");
    // Every commit reaches the disk before it is reported done.
    out << QStringLiteral("PRAGMA synchronous=FULL");
    out << QStringLiteral("PRAGMA cache_size=-%1").arg(s.cacheKiB);
    out << QStringLiteral("PRAGMA mmap_size=%1").arg(s.mmapBytes);
    out << QStringLiteral("PRAGMA temp_store=MEMORY");
    // A dropped temporary table (a report's staged copies) gives its pages
    // back at once rather than keeping them for the connection's life.
    // Only takes before the first temporary table is made.
    out << QStringLiteral("PRAGMA temp.auto_vacuum=FULL");
    out << QStringLiteral("PRAGMA foreign_keys=OFF");
    return out;
}

QStringList settingStatements(const ConnectionSettings& s) { return QStringList{journalStatement(s)} + tuningStatements(s); }

}  // namespace qv
