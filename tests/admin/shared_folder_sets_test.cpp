// New account sets in a catalogue folder that the file server's own program
// shares with workstations: a set made there by the server's program (a new
// set, the year-end's, the carry's) is opened by the server's program and by
// a workstation in either order, each a process of its own
// (support/shared_folder_views.h), and neither meets the write-ahead log.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "admin_fixture.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/shared_journal.h"
#include "shell/acct_set.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

// Runs as a child: one view of the folder.
TEST(SharedFolderView, Runs) {
    if (!runSharedFolderView()) GTEST_SKIP() << "runs only as a view of the shared-folder tests";
}

namespace {

class SharedFolderSetTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        const QString catalogue = QDir(folder()).filePath("AcctSet.mdb");
        createCatalogueDatabase(catalogue);
        // A workstation has used the folder: it opened the catalogue through
        // the network folder.
        {
            View w(catalogue, kNfs, 9);
            EXPECT_EQ(w.ask("open"), "OPENED delete");
        }
        ASSERT_TRUE(hasSharedUseMark(catalogue));
        DMSystem().open(folder());
        ASSERT_TRUE(MonthClosing(db()).close({2024, 12}));
        msgs().clear();
    }
    void TearDown() override {
        DMSystem().close();
        AdminFixture::TearDown();
    }

    QString setFile(const QString& code) {
        return QDir(AccountSets::dataFolder(folder(), code)).filePath("ZevodAvuzod.mdb");
    }

    // The server's program makes the set on its local disk.
    QString newSet(const QString& code) {
        FilesystemAs local(kExt4);
        AccountSets sets(DMSystem().ADOAcctConn);
        EXPECT_EQ(sets.create({code, "新帐套", "甲公司", "", "", QDate(2025, 1, 1)},
                              QDir(programDir()).filePath("ZevodAvuzod.mdb"), folder()),
                  AccountSets::Outcome::Created);
        return setFile(code);
    }
    QString carried(NewSetInput::Job kind, const QString& code) {
        FilesystemAs local(kExt4);
        NewSetInput in;
        in.job = kind;
        in.year = "2024";
        in.startDate = QDate(2025, 3, 1);
        in.code = code;
        in.name = "新年度";
        EXPECT_EQ(NewSetCarry(DMSystem().ADOAcctConn, folder(), session().AppPath).run(in),
                  NewSetCarry::Outcome::Created);
        return setFile(code);
    }

    // Both marks before anyone opened the set; then both open it, in the
    // rollback journal, and save at once; nothing is lost.
    void openedByBoth(const QString& file, bool serverFirst) {
        SCOPED_TRACE(serverFirst ? "the server's program first" : "a workstation first");
        EXPECT_TRUE(hasSharedUseMark(file));
        EXPECT_EQ(headerJournal(file), 1);
        View server(file, kExt4, 1), w(file, kNfs, 2);
        View& first = serverFirst ? server : w;
        View& second = serverFirst ? w : server;
        EXPECT_EQ(first.ask("open"), "OPENED delete");
        EXPECT_EQ(first.ask("receipts"), "DONE delete");
        first.send("save 10");
        EXPECT_EQ(second.ask("open"), "OPENED delete");
        EXPECT_EQ(first.finish(), "DONE delete");
        saveTogether({&server, &w}, 15);
        EXPECT_EQ(headerJournal(file), 1);
        EXPECT_FALSE(QFile::exists(file + "-wal"));
        expectSoundSet(file, {&server, &w});
        EXPECT_EQ(server.saved().size() + w.saved().size(), 40);
        // The set itself is whole and still the program's.
        Database set;
        set.open(file);
        EXPECT_EQ(set.scalar("SELECT VerNo FROM AcctInfo").toString(), QString::fromLatin1(kAcctVersion));
        EXPECT_EQ(set.scalar("PRAGMA application_id").toInt(), kSharedUseApplicationId);
    }
};

}  // namespace

TEST_F(SharedFolderSetTest, ANewSetIsOpenedByTheServersProgramAndAWorkstationInEitherOrder) {
    openedByBoth(newSet("A1"), true);
    openedByBoth(newSet("A2"), false);
}

TEST_F(SharedFolderSetTest, TheYearEndsSetAndTheCarrysAreOpenedByTheServersProgramAndAWorkstation) {
    openedByBoth(carried(NewSetInput::Job::YearEnd, "Y2025"), true);
    openedByBoth(carried(NewSetInput::Job::Carry, "C2025"), false);
}
