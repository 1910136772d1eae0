// Files the user picks while the program has its set and its catalogue open
// in the log: the catalogue and the set offered as an import's source (a
// workbook, a CSV file, a dBASE table) or as a backup's target are refused
// with a message before anything opens them, and every lock SQLite holds on
// either file, and on the index beside it, stays as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "admin_fixture.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "masterdata/import_workspace.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

const QString kInUse = QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能在此打开: ");
const QString kBackupRefused =
    QStringLiteral("备份不成功！\n所选文件是正在使用的帐套或帐套目录,不能用作备份文件: ");

ino_t inodeOf(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

class PickedFilesTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        session().AppPath = folder() + QLatin1Char('/');
        catalogue_ = QDir(folder()).filePath("AcctSet.mdb");
        createCatalogueDatabase(catalogue_);
        DMSystem().open(folder());
        ASSERT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA journal_mode").toString(), "wal");
        ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), "wal");
        setFile_ = db().fileName();
        locks_ = locksNow();
        inodes_ = inodesNow();
        // A connection in the log holds its file and the index beside it
        // shared as long as it is open.
        for (const std::string& l : locks_) ASSERT_FALSE(l.empty());
        AcctFileCommands::chooseBackupTarget() = [this](QWidget*, const QString&, const QString&) { return target_; };
    }
    void TearDown() override {
        DMSystem().close();
        AdminFixture::TearDown();
    }

    // Every lock on both files and their indexes as it was; both files are
    // still the ones the connections have open.
    void expectKept() {
        EXPECT_EQ(locksNow(), locks_);
        EXPECT_EQ(inodesNow(), inodes_);
    }
    std::vector<std::string> locksNow() const {
        return {locksHeldOn(setFile_), indexLocksHeldOn(setFile_), locksHeldOn(catalogue_),
                indexLocksHeldOn(catalogue_)};
    }
    std::vector<ino_t> inodesNow() const { return {inodeOf(setFile_), inodeOf(catalogue_)}; }

    QString setFile_;
    QString catalogue_;
    QString target_;
    std::vector<std::string> locks_;
    std::vector<ino_t> inodes_;
};

}  // namespace

TEST_F(PickedFilesTest, TheSetAndTheCatalogueAreNeitherImportedNorReplacedByABackup) {
    for (const auto& [which, file] : {std::pair{"the catalogue", catalogue_}, std::pair{"the open set", setFile_}}) {
        SCOPED_TRACE(which);
        // Under the names each reader goes by: as it is (a workbook; a
        // dBASE table read through a copy), and through links named as a
        // CSV file and as a dBASE table.
        const QString base = QDir(folder()).filePath(QFileInfo(file).completeBaseName());
        const QString asCsv = base + ".csv", asDbf = base + ".dbf";
        ASSERT_TRUE(QFile::link(file, asCsv));
        ASSERT_TRUE(QFile::link(file, asDbf));
        ImportWorkspace w;
        const std::vector<std::tuple<const char*, QString, std::function<ImportReadResult(const QString&)>>> reads = {
            {"a workbook", file, [&w](const QString& f) { return w.readSheet(f, 1, 1, 20, 30); }},
            {"a CSV file", asCsv, [&w](const QString& f) { return w.readSheet(f, 1, 1, 20, 30); }},
            {"a dBASE table", file, [&w](const QString& f) { return w.readTable(f); }},
            {"a dBASE table by its name", asDbf, [&w](const QString& f) { return w.readTable(f); }},
        };
        for (const auto& [kind, picked, read] : reads) {
            SCOPED_TRACE(kind);
            const ImportReadResult r = read(picked);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.messageText().toStdString(),
                      (QStringLiteral("没有发现Excel,或是设置有误!\n") + kInUse + QDir::toNativeSeparators(picked)).toStdString());
            expectKept();
        }

        // The backup at exit takes the name as it is chosen.
        msgs().clear();
        EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, file));
        EXPECT_EQ(msgs().texts(), QStringList{kBackupRefused + QDir::toNativeSeparators(file)});
        expectKept();

        // The menu's backup adds ".QVB": a name of that kind that leads to
        // the file. The set's own connection is closed while the copy is
        // made, and opened again after.
        target_ = base + ".QVB";
        ASSERT_TRUE(QFile::link(file, target_));
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        AcctFileCommands::backup(nullptr);
        EXPECT_EQ(msgs().texts(), (QStringList{"是否确定备份数据？", kBackupRefused + QDir::toNativeSeparators(target_)}));
        EXPECT_TRUE(db().isOpen());
        expectKept();
        EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(setFile_));
    }
    EXPECT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
}

// The log beside a set and the index of the log are files SQLite holds too
// (the index's locks are not shared with the set's: one more descriptor of
// it, closed, would drop them); an earlier backup (a database file nobody
// has open) may be replaced, but not read as an import.
TEST_F(PickedFilesTest, WhatLiesBesideTheSetIsRefusedAndAnEarlierBackupReplaced) {
    const QString index = setFile_ + "-shm";
    ImportWorkspace w;
    EXPECT_EQ(w.readSheet(index, 1, 1, 20, 30).messageText().toStdString(),
              (QStringLiteral("没有发现Excel,或是设置有误!\n") + kInUse + QDir::toNativeSeparators(index)).toStdString());
    EXPECT_FALSE(w.readTable(index).ok);
    expectKept();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString file = setFile_ + suffix;
        ASSERT_TRUE(QFileInfo::exists(file));
        // The log may be empty (folded back into the set) and is refused
        // as such then.
        EXPECT_FALSE(w.readSheet(file, 1, 1, 20, 30).ok);
        EXPECT_FALSE(w.readTable(file).ok);
        msgs().clear();
        EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, file));
        EXPECT_EQ(msgs().texts(), QStringList{kBackupRefused + QDir::toNativeSeparators(file)});
        expectKept();
    }

    const QString earlier = QDir(folder()).filePath("Bck001.QVB");
    ASSERT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, earlier));
    EXPECT_EQ(w.readSheet(earlier, 1, 1, 20, 30).messageText().toStdString(),
              (QStringLiteral("没有发现Excel,或是设置有误!\n所选文件是数据库文件(帐套、帐套目录或其备份),不能在此打开: ") +
               QDir::toNativeSeparators(earlier))
                  .toStdString());
    db().execute("INSERT INTO SystemLog (UseCode, Type) VALUES ('甲', '进入')");
    EXPECT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, earlier));
    Database copy;
    copy.open(earlier);
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM SystemLog WHERE UseCode = '甲'").toInt(), 1);
    copy.close();
    expectKept();
}
