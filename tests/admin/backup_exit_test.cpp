// The backup offered when the program ends.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "admin/backup_exit.h"
#include "admin/backup_exit_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {
// Copies the account set as the program does at exit, first through BackupAtExit directly and then
// through the dialog's buttons. The fixture points session().AppPath at a temporary folder and
// writes one SystemLog row into the set, so a backup is recognised by opening it and counting that
// row. The dialog tests replace chooseFile with a lambda: the path it returns is where the copy
// goes, and an empty string means the user cancelled.
class BackupExitTest : public qvtest::AcctSetFixture {
protected:
    // The log row has to be written before DMData().close(), while the set's connection is still
    // open.
    void SetUp() override {
        AcctSetFixture::SetUp();
        ASSERT_TRUE(app_.isValid());
        session().AppPath = app_.path() + QLatin1Char('/');
        db().execute(QStringLiteral("INSERT INTO SystemLog (UseCode, Type) VALUES ('甲', '进入')"));
        // At exit the program's own connection is closed before the offer.
        DMData().close();
    }
    // Uses a connection of its own, as the program's is already closed. A result of 1 shows that
    // the file opens as a database and carries the fixture's row.
    int logRowsIn(const QString& file) {
        Database d;
        d.open(file);
        return d.scalar(QStringLiteral("SELECT count(*) FROM SystemLog")).toInt();
    }
    QTemporaryDir app_;
};
}  // namespace

// Month and day are padded to two digits: code 001 on 5 March 2024 gives Bck001, then 20240305,
// then .QVB.
TEST(BackupExitName, DefaultNameUsesCodeAndDay) {
    EXPECT_EQ(BackupAtExit::defaultFileName(QStringLiteral("001"), QDate(2024, 3, 5)), QStringLiteral("Bck00120240305.QVB"));
}

TEST_F(BackupExitTest, CopyIsAFullDatabaseAndReplacesAnEarlierOne) {
    const QString folder = BackupAtExit::backupFolder(session().AppPath);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
    const QString target = QDir(folder).filePath(QStringLiteral("Bck001.QVB"));
    {
        // The target starts as plain text, so a later count of 1 can only come from content that
        // replaced it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier backup");
    }
    EXPECT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, target));
    EXPECT_EQ(logRowsIn(target), 1);
    EXPECT_TRUE(msgs().shown().isEmpty());
    // Hidden files are listed too, so a temporary file with a leading dot would raise the count
    // above 1.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers beside it

    // A failed copy says so and leaves the earlier backup as it was.
    EXPECT_FALSE(BackupAtExit::copyTo(app_.path() + QStringLiteral("/missing"), target));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("备份不成功！"));
    EXPECT_EQ(logRowsIn(target), 1);
    // Here the source is good but the target's folder does not exist; the copy fails with the same
    // message, which makes two in the recorded texts.
    EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, app_.path() + QStringLiteral("/no/such/dir/x.QVB")));
    EXPECT_EQ(msgs().texts().count(QStringLiteral("备份不成功！")), 2);
}

TEST_F(BackupExitTest, DialogBacksUpToTheChosenFile) {
    QString proposedFolder;
    QString proposedName;
    TFrmBackupExit dlg;
    dlg.chooseFile = [&](const QString& folder, const QString& name) {
        proposedFolder = folder;
        proposedName = name;
        return QDir(folder).filePath(QStringLiteral("mine"));  // used as chosen, no extension added
    };
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("备份数据"));
    dlg.BtBackup->click();
    EXPECT_FALSE(dlg.isVisible());
    // AppPath ends in a slash, so both sides are cleaned to compare folders and not spellings.
    EXPECT_EQ(QDir::cleanPath(proposedFolder), QDir::cleanPath(app_.path() + QStringLiteral("/Backup")));
    EXPECT_EQ(proposedName, BackupAtExit::defaultFileName(session().CurrentAcctCode, QDate::currentDate()));
    EXPECT_EQ(logRowsIn(QDir(proposedFolder).filePath(QStringLiteral("mine"))), 1);
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(BackupExitTest, WithoutTheRightOnlyLeavingRemains) {
    {
        // The refusing row needs a separate connection because SetUp closed the program's own; the
        // block ends that connection before the dialog opens.
        Database set;
        set.open(session().AcctDataPath + QStringLiteral("/ZevodAvuzod.mdb"));
        set.execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RRun) VALUES (:u, 'SysBackup', 'ㄨ')"),
                    {{QStringLiteral("u"), session().CurrentUserCode}});
    }
    bool asked = false;
    TFrmBackupExit dlg;
    dlg.chooseFile = [&](const QString&, const QString&) {
        asked = true;
        return QString();
    };
    dlg.show();
    dlg.BtBackup->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有运行权限!"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(asked);
    // No Backup folder and no question for a file name: the right is checked before either step.
    EXPECT_FALSE(QDir(app_.path() + QStringLiteral("/Backup")).exists());
    dlg.BtExit->click();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(BackupExitTest, CancelledSaveDialogClosesWithoutCopy) {
    TFrmBackupExit dlg;
    dlg.chooseFile = [](const QString&, const QString&) { return QString(); };
    dlg.show();
    dlg.BtBackup->click();
    EXPECT_FALSE(dlg.isVisible());
    // The list is also empty when the folder was never made, so this checks only that no file was
    // written.
    EXPECT_TRUE(QDir(app_.path() + QStringLiteral("/Backup")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(msgs().shown().isEmpty());
}
