// How files are opened: the journal chosen by the filesystem, the settings
// every connection runs with, and two workstations sharing one file in both
// journal modes. The test program runs itself as the second workstation.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "foundation/connection_settings.h"
#include "foundation/database.h"
#include "foundation/sqlite_statement.h"

#include <sqlite3.h>

#include "support/filesystem_as.h"

using namespace qv;

namespace {

const char* const kFileEnv = "QV_WS_FILE";
const char* const kFsEnv = "QV_WS_FS";
const char* const kSavesEnv = "QV_WS_SAVES";
const char* const kBusyMsEnv = "QV_WS_BUSY_MS";

QVariant pragma(Database& db, const char* name) { return db.scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))); }

// Byte 18 of a database file: 1 for the rollback journal, 2 for the
// write-ahead log.
int writeVersion(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(quint8(f.read(19).at(18)));
}

}  // namespace

TEST(ConnectionSettings, JournalByFilesystemType) {
    struct Case {
        const char* name;
        qint64 type;
        bool network;
    } cases[] = {
        {"ext4", kExt4, false},
        {"xfs", 0x58465342, false},
        {"btrfs", 0x9123683E, false},
        {"tmpfs", 0x01021994, false},
        {"overlayfs", 0x794C7630, false},
        {"unknown (statfs failed)", 0, false},
        {"NFS", kNfs, true},
        {"SMB", 0x517B, true},
        {"SMB2", 0xFE534D42, true},
        {"CIFS", 0xFF534D42, true},
        {"CIFS, sign-extended from 32 bits", qint64(qint32(0xFF534D42)), true},
        {"AFS", 0x5346414F, true},
        {"Ceph", 0x00C36400, true},
        {"9P", 0x01021997, true},
        {"FUSE (sshfs)", 0x65735546, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNetworkFilesystem(c.type), c.network) << c.name;
        FilesystemAs fs(c.type);
        const ConnectionSettings s = connectionSettingsFor(QStringLiteral("/srv/set/ZevodAvuzod.mdb"));
        EXPECT_EQ(s.journal, c.network ? JournalKind::RollbackJournal : JournalKind::WriteAheadLog) << c.name;
        if (c.network) EXPECT_EQ(s.mmapBytes, 0) << c.name;
    }
    // The real probe answers for a folder that exists and for a file that
    // does not exist yet alike.
    QTemporaryDir dir;
    EXPECT_NE(filesystemTypeOf(dir.path()), 0);
    EXPECT_EQ(filesystemTypeOf(QDir(dir.path()).filePath("new.mdb")), filesystemTypeOf(dir.path()));
}

TEST(ConnectionSettings, OpeningAFileAppliesEverySetting) {
    QTemporaryDir dir;
    for (const qint64 type : {kExt4, kNfs}) {
        FilesystemAs fs(type);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("set%1.mdb").arg(type));
        const ConnectionSettings want = connectionSettingsFor(file);
        Database db;
        db.open(file, true);
        db.execute("CREATE TABLE t (a)");
        EXPECT_EQ(pragma(db, "journal_mode").toString(), type == kNfs ? "delete" : "wal") << type;
        EXPECT_EQ(pragma(db, "synchronous").toInt(), 2) << type;  // FULL
        EXPECT_EQ(pragma(db, "cache_size").toLongLong(), -want.cacheKiB) << type;
        EXPECT_EQ(pragma(db, "mmap_size").toLongLong(), want.mmapBytes) << type;
        EXPECT_EQ(pragma(db, "temp_store").toInt(), 2) << type;  // MEMORY
        EXPECT_EQ(pragma(db, "foreign_keys").toInt(), 0) << type;
        // The busy wait of 15 seconds is the program's own handler
        // (lock_wait_test.cpp), which SQLite's pragma does not report.
        // Through the file layer that writes a commit's log frames in large
        // pieces (it leaves files with the rollback journal as they were).
        sqlite3_vfs* layer = nullptr;
        sqlite3_file_control(sqliteConnectionOf(db), "main", SQLITE_FCNTL_VFS_POINTER, &layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_STREQ(layer->zName, "qv-wal-gathering") << type;
        // It offers the file the shared memory of a log's index on a local
        // disk only: machines share no memory.
        sqlite3_file* main = nullptr;
        sqlite3_file_control(sqliteConnectionOf(db), "main", SQLITE_FCNTL_FILE_POINTER, &main);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->pMethods->iVersion >= 2 && main->pMethods->xShmMap != nullptr, type != kNfs) << type;
        if (type == kNfs) {
            EXPECT_EQ(pragma(db, "locking_mode").toString(), "normal");
        } else {
            // The log is folded back on a thread of its own, not by commits.
            EXPECT_EQ(pragma(db, "wal_autocheckpoint").toInt(), 0);
            EXPECT_NE(db.checkpointer(), nullptr);
        }
    }
}

TEST(ConnectionSettings, ASetInTheWriteAheadLogOnAFileServerIsSwitchedWhenOpenedAlone) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("ZevodAvuzod.mdb");
    {
        FilesystemAs fs(kExt4);
        Database local;
        local.open(file, true);
        local.execute("CREATE TABLE t (a)");
        local.execute("INSERT INTO t VALUES (1)");
    }
    ASSERT_EQ(writeVersion(file), 2);

    FilesystemAs fs(kNfs);
    {
        // Another connection still holds it in the write-ahead log: not
        // opened, and that connection goes on undisturbed.
        setFilesystemProbe([](const QString&) { return kExt4; });
        Database other;
        other.open(file);
        setFilesystemProbe([](const QString&) { return kNfs; });
        Database db;
        try {
            db.open(file);
            FAIL() << "opened while another connection holds the write-ahead log";
        } catch (const DbError& e) {
            // It names the machine that holds the log: the one that keeps the
            // folder, where a workstation has no say.
            EXPECT_EQ(e.message(), "帐套在网络文件夹中,存放帐套的电脑上的程序仍以本机日志方式打开它,请稍后再试;"
                                   "若仍不能打开,请退出该电脑上的程序后再打开");
            // The user is told this reason, not the usual connection request.
            EXPECT_EQ(openingFailureText(e, "连接失败"), e.message());
        }
        EXPECT_FALSE(db.isOpen());
        other.execute("INSERT INTO t VALUES (2)");
        EXPECT_EQ(writeVersion(file), 2);
    }
    Database db;
    db.open(file);
    EXPECT_EQ(pragma(db, "journal_mode").toString(), "delete");
    EXPECT_EQ(writeVersion(file), 1);
    EXPECT_EQ(db.scalar("SELECT group_concat(a) FROM (SELECT a FROM t ORDER BY a)").toString(), "1,2");
    EXPECT_FALSE(QFile::exists(file + "-wal"));

    // A file that is not there, in a folder that is, is named as missing
    // (a set deleted meanwhile); any other failure keeps the usual text.
    try {
        Database missing;
        missing.open(QDir(dir.path()).filePath("missing.mdb"));
        FAIL() << "opened a file that does not exist";
    } catch (const DbError& e) {
        EXPECT_TRUE(openingFailureText(e, "连接失败").startsWith("连接失败\n数据库文件不存在"))
            << openingFailureText(e, "连接失败").toStdString();
    }
    EXPECT_EQ(openingFailureText(DbError("执行失败", "SELECT 1", "no such table: t"), "连接失败"), "连接失败");
}

// --- two workstations on one file ------------------------------------------------

// The second workstation: takes the next number `QV_WS_SAVES` times, each in
// its own transaction, as a bill number is taken, and prints what became of
// every save.
TEST(WorkstationChild, TakesNumbers) {
    const QString file = qEnvironmentVariable(kFileEnv);
    if (file.isEmpty()) GTEST_SKIP() << "runs only as the second workstation of the sharing test";
    FilesystemAs fs(qEnvironmentVariable(kFsEnv).toLongLong());
    Database db;
    db.open(file);
    std::printf("QV-MODE %s\n", qPrintable(pragma(db, "journal_mode").toString()));
    if (qEnvironmentVariableIsSet(kBusyMsEnv)) db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(qEnvironmentVariable(kBusyMsEnv)));
    const int saves = qEnvironmentVariableIntValue(kSavesEnv);
    for (int i = 0; i < saves; ++i) {
        try {
            Transaction t(db);
            const qint64 next = db.scalar("SELECT COALESCE(MAX(No), 0) + 1 FROM Numbers").toLongLong();
            db.execute("INSERT INTO Numbers (No, Who) VALUES (:n, :w)",
                       {{"n", next}, {"w", QCoreApplication::applicationPid()}});
            t.commit();
            std::printf("QV-SAVED %lld\n", next);
        } catch (const DbError& e) {
            std::printf("QV-REFUSED %s\n", qPrintable(e.driverText()));
        }
        std::fflush(stdout);
    }
}

class SharedFileTest : public ::testing::TestWithParam<qint64> {
protected:
    void SetUp() override {
        file_ = QDir(dir_.path()).filePath("ZevodAvuzod.mdb");
        FilesystemAs fs(GetParam());
        Database db;
        db.open(file_, true);
        db.execute("CREATE TABLE Numbers (No INTEGER NOT NULL UNIQUE, Who INTEGER)");
    }
    QProcess* start(int saves, int busyMs = 0) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFileEnv, file_);
        env.insert(kFsEnv, QString::number(GetParam()));
        env.insert(kSavesEnv, QString::number(saves));
        if (busyMs) env.insert(kBusyMsEnv, QString::number(busyMs));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WorkstationChild.TakesNumbers"});
        children_.emplace_back(p);
        return p;
    }
    static QString finish(QProcess* p) {
        EXPECT_TRUE(p->waitForFinished(60000));
        return QString::fromUtf8(p->readAllStandardOutput());
    }
    QString mode() const { return GetParam() == kNfs ? "delete" : "wal"; }

    QTemporaryDir dir_;
    QString file_;
    std::vector<std::unique_ptr<QProcess>> children_;
};

TEST_P(SharedFileTest, NoSaveLostNoNumberTwiceAndBusyRefusalsReported) {
    // Two workstations save at once: each save is kept, each number once.
    constexpr int kSaves = 40;
    QProcess* a = start(kSaves);
    QProcess* b = start(kSaves);
    const QString outA = finish(a), outB = finish(b);
    for (const QString& out : {outA, outB}) {
        EXPECT_TRUE(out.contains("QV-MODE " + mode())) << out.toStdString();
        EXPECT_EQ(out.count("QV-SAVED"), kSaves) << out.toStdString();
        EXPECT_FALSE(out.contains("QV-REFUSED")) << out.toStdString();
    }
    FilesystemAs fs(GetParam());
    Database db;
    db.open(file_);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Numbers").toInt(), 2 * kSaves);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT No) FROM Numbers").toInt(), 2 * kSaves);
    EXPECT_EQ(db.scalar("SELECT MAX(No) FROM Numbers").toInt(), 2 * kSaves);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT Who) FROM Numbers").toInt(), 2);

    // While this workstation holds the write lock longer than the other one
    // waits, the other's save is refused and says so; nothing of it stays.
    {
        Transaction t(db);
        db.execute("INSERT INTO Numbers (No, Who) VALUES (1000, 0)");
        const QString out = finish(start(1, 200));
        EXPECT_TRUE(out.contains("QV-REFUSED")) << out.toStdString();
        EXPECT_FALSE(out.contains("QV-SAVED")) << out.toStdString();
        t.commit();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Numbers").toInt(), 2 * kSaves + 1);
    EXPECT_EQ(pragma(db, "journal_mode").toString(), mode());
}

INSTANTIATE_TEST_SUITE_P(BothJournals, SharedFileTest, ::testing::Values(kExt4, kNfs),
                         [](const ::testing::TestParamInfo<qint64>& info) {
                             return std::string(info.param == kNfs ? "RollbackJournalOnAFileServer"
                                                                   : "WriteAheadLogOnALocalDisk");
                         });
