// A shop whose users each run the program as a system user of their own, in
// one group, in a folder of that group: every file a job puts in place of
// a set or the catalogue keeps that file's mode and group, and a new set's
// folder and file, and a new catalogue, take those of their siblings. A
// clerk's program, run as another system user, then opens every set and
// saves.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "admin/acct_file_maintenance.h"
#include "admin/data_clearing.h"
#include "admin/data_upgrade.h"
#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "admin_fixture.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "shell/acct_set.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

struct Rights {
    mode_t mode = 0;
    gid_t group = 0;
    bool operator==(const Rights& o) const { return mode == o.mode && group == o.group; }
};

Rights rightsOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

void give(const QString& path, mode_t mode, gid_t group) {
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), uid_t(-1), group), 0) << path.toStdString();
    ASSERT_EQ(::chmod(name.constData(), mode), 0) << path.toStdString();
}

std::ostream& operator<<(std::ostream& os, const Rights& r) {
    return os << std::oct << r.mode << std::dec << " group " << r.group;
}

// The shop's group: one this program's user may give files (as root any;
// the clerk's program below runs as "nobody" in "nogroup"), other than the
// group its files get by themselves.
std::optional<gid_t> shopGroup() {
    if (::geteuid() == 0) {
        if (const group* g = ::getgrgid(65534)) return g->gr_gid;
        return std::nullopt;
    }
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid()) return groups[i];
    return std::nullopt;
}

class SharedFolderRightsTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        umask_ = ::umask(022);
        ::umask(umask_);
        createCatalogueDatabase(catalogue());
        DMSystem().open(folder());
        DMSystem().ADOAcctConn.execute("INSERT INTO AcctSet (AcctCode, Acctname, Dates, IsShow, IsUse, VerNo) "
                                       "VALUES ('001', '测试帐套', '2024-01-01', 1, 1, 'ck201604')");
        ASSERT_TRUE(MonthClosing(db()).close({2024, 12}));
        createReceipts(db());
        saveReceipt(db(), 1);
        msgs().clear();
    }
    void TearDown() override {
        ::umask(umask_);
        DMSystem().close();
        AdminFixture::TearDown();
    }
    QString catalogue() const { return QDir(folder()).filePath("AcctSet.mdb"); }
    QString dataRoot() const { return QDir(folder()).filePath("Data"); }
    QString setFile(const QString& code = "001") const {
        return QDir(AccountSets::dataFolder(folder(), code)).filePath(setFileName());
    }

    // The folder as a shop shares it: the catalogue folder, "Data" and the
    // set's folder with `folderMode` and the catalogue and the set's file
    // with `fileMode`, all of the shop's group.
    void share(mode_t folderMode, mode_t fileMode, gid_t group) {
        for (const QString& f : {folder(), dataRoot(), AccountSets::dataFolder(folder(), "001")})
            give(f, folderMode, group);
        for (const QString& f : {catalogue(), setFile()}) give(f, fileMode, group);
    }

    mode_t umask_ = 022;
};

// Each job of the table on the set of a folder shared as the shop shares
// it, under the umask given: the set keeps its rights; the new set's folder
// and file take those of the set beside them, the new catalogue those of
// the catalogue it replaces. The first setup is the one the README asks
// for; in the second the set's rights are none a umask gives by itself.
TEST_F(SharedFolderRightsTest, EveryFilePutInTheSharedFolderKeepsItsUsersRights) {
    const std::optional<gid_t> group = shopGroup();
    if (!group) GTEST_SKIP() << "needs a second group to share the folder with";
    const QString setFolder = session().AcctDataPath;
    const QString backup = QDir(folder()).filePath("backup.QVB");
    db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(copyDatabaseFile(setFile(), backup));

    struct Setup {
        const char* what;
        mode_t folders, files, umask;
    } setups[] = {
        {"0664 in 2775 under umask 002", 02775, 0664, 002},
        {"0660 in 2770 under umask 022", 02770, 0660, 022},
    };
    int made = 0;
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.what);
        share(setup.folders, setup.files, *group);
        ::umask(setup.umask);
        const Rights setRights{setup.files, *group};
        const Rights folderRights{setup.folders, *group};

        const auto reopened = [&] {
            DMData().open(setFolder, false);
            session().AcctDataPath = setFolder;
        };
        struct Job {
            const char* what;
            std::function<bool()> run;
        } jobs[] = {
            {"修复数据",
             [&] {
                 DMData().close();
                 const bool done = AcctFileMaintenance(setFolder).compact() == AcctFileMaintenance::Result::Done;
                 reopened();
                 return done;
             }},
            {"数据恢复",
             [&] {
                 DMData().close();
                 const bool done = AcctFileMaintenance(setFolder).restore(backup) == AcctFileMaintenance::Result::Done;
                 reopened();
                 return done;
             }},
            {"数据清理", [&] { return DataClearing(db()).clearUpTo("2024", "12") == DataClearing::Outcome::Cleared; }},
            {"数据升级", [&] { return DataUpgrade(db()).run(backup, DataUpgrade::Mode::AllData); }},
        };
        for (const Job& job : jobs) {
            SCOPED_TRACE(job.what);
            ASSERT_TRUE(job.run()) << msgs().texts().join('|').toStdString();
            EXPECT_EQ(rightsOf(setFile()), setRights);
        }

        // New sets beside it: the year-end's, and one made with "新建".
        const QString yearEnd = QStringLiteral("Y%1").arg(++made);
        NewSetInput in;
        in.year = "2024";
        in.code = yearEnd;
        in.name = "新年度";
        ASSERT_EQ(NewSetCarry(DMSystem().ADOAcctConn, folder(), session().AppPath).run(in),
                  NewSetCarry::Outcome::Created)
            << msgs().texts().join('|').toStdString();
        const QString fresh = QStringLiteral("N%1").arg(made);
        ASSERT_EQ(AccountSets(DMSystem().ADOAcctConn)
                      .create({fresh, "新帐套", "甲公司", "", "", QDate(2025, 1, 1)},
                              QDir(programDir()).filePath(setFileName()), folder()),
                  AccountSets::Outcome::Created);
        for (const QString& code : {yearEnd, fresh}) {
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(rightsOf(AccountSets::dataFolder(folder(), code)), folderRights);
            EXPECT_EQ(rightsOf(setFile(code)), setRights);
        }

        // A new catalogue in the place of the catalogue, and one alone in a
        // folder of the shop's: the rights the folder gives.
        DMSystem().close();
        createCatalogueDatabase(catalogue());
        EXPECT_EQ(rightsOf(catalogue()), setRights);
        const QString alone = QDir(folder()).filePath(QStringLiteral("Other%1/Catalogue").arg(made));
        ASSERT_TRUE(QDir().mkpath(alone));
        give(QFileInfo(alone).absolutePath(), setup.folders, *group);
        give(alone, setup.folders, *group);
        createCatalogueDatabase(QDir(alone).filePath("AcctSet.mdb"));
        EXPECT_EQ(rightsOf(QDir(alone).filePath("AcctSet.mdb")), setRights);
        DMSystem().open(folder());
        DMSystem().ADOAcctConn.execute("INSERT INTO AcctSet (AcctCode, Acctname, Dates, IsShow, IsUse, VerNo) "
                                       "VALUES ('001', '测试帐套', '2024-01-01', 1, 1, 'ck201604')");
        ::umask(umask_);
    }

    // The clerk's program, another system user of the shop's group, opens
    // each set as the program does and saves into it.
    if (::geteuid() != 0) return;
    DMData().close();
    for (const QString& code : {QStringLiteral("001"), QStringLiteral("Y2"), QStringLiteral("N2")}) {
        SCOPED_TRACE(code.toStdString());
        {
            Database set;
            set.open(setFile(code));
            createReceipts(set);
        }
        View clerk(setFile(code), kExt4, 2, {.userId = int(*group)});
        EXPECT_EQ(clerk.ask("open-set " + AccountSets::dataFolder(folder(), code)), "OPENED set");
        EXPECT_EQ(clerk.ask("save-set 1 2"), "DONE saved");
        EXPECT_EQ(clerk.saved().size(), 1);
        EXPECT_TRUE(clerk.failed().isEmpty()) << clerk.failed().join('|').toStdString();
        EXPECT_EQ(clerk.ask("close-set"), "CLOSED");
    }
    DMData().open(setFolder);
}

}  // namespace
