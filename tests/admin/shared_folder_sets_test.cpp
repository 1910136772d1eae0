// New account sets in a catalogue folder that the file server's own program
// shares with workstations: a set made there by the server's program (a new
// set, the year-end's, the carry's) is opened by the server's program and by
// a workstation in either order, each a process of its own
// (support/shared_folder_views.h), and neither meets the write-ahead log.
// The server's program keeps every lock SQLite holds on the set and the
// catalogue it has open while it makes, carries and restores sets, and a
// workstation that opens the catalogue and makes a set meanwhile loses
// nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "admin/data_upgrade.h"
#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "admin_fixture.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/shared_journal.h"
#include "shell/acct_set.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

// A view's step "create <code>": the set made as the program's "新建" makes
// it, in the folder of the catalogue the view has open. DONE created, or
// DONE not created with what its user was told.
QString createSetInView(const QStringList& words, Database& catalogue) {
    if (words.value(0) != "create") return {};
    auto recorder = std::make_shared<MessageRecorder>();
    setMessages(recorder);
    QString answer;
    try {
        const auto made =
            AccountSets(catalogue).create({words.value(1), "工作站帐套", "乙公司", "", "", QDate(2025, 1, 1)},
                                          QDir(programDir()).filePath("ZevodAvuzod.mdb"),
                                          QFileInfo(catalogue.fileName()).absolutePath());
        answer = made == AccountSets::Outcome::Created ? "DONE created" : "DONE not created " + recorder->texts().join(' ');
    } catch (const DbError& e) {
        answer = "DONE not created " + e.message();
    }
    setMessages(nullptr);
    return answer;
}

}  // namespace

// Runs as a child: one view of the folder.
TEST(SharedFolderView, Runs) {
    if (!runSharedFolderView(createSetInView)) GTEST_SKIP() << "runs only as a view of the shared-folder tests";
}

namespace {

// The file server's own program, its set and its catalogue open in the log,
// as it keeps them until a workstation comes.
class ServersProgramTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        ASSERT_TRUE(MonthClosing(db()).close({2024, 12}));
        msgs().clear();
    }
    void TearDown() override {
        DMSystem().close();
        AdminFixture::TearDown();
    }

    // A catalogue in `root` that no workstation has used, open as the
    // program's; in the log.
    void openCatalogue(const QString& root) {
        ASSERT_TRUE(QDir().mkpath(root));
        createCatalogueDatabase(catalogueIn(root));
        DMSystem().open(root);
        ASSERT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA journal_mode").toString(), "wal");
    }
    static QString catalogueIn(const QString& root) { return QDir(root).filePath("AcctSet.mdb"); }
    static QString setFileIn(const QString& root, const QString& code) {
        return QDir(AccountSets::dataFolder(root, code)).filePath("ZevodAvuzod.mdb");
    }
    static QString templateFile() { return QDir(programDir()).filePath("ZevodAvuzod.mdb"); }

    AccountSets::Outcome newSet(const QString& root, const QString& code) {
        return AccountSets(DMSystem().ADOAcctConn)
            .create({code, "新帐套", "甲公司", "", "", QDate(2025, 1, 1)}, templateFile(), root);
    }
    NewSetCarry::Outcome carried(NewSetInput::Job kind, const QString& code) {
        NewSetInput in;
        in.job = kind;
        in.year = "2024";
        in.startDate = QDate(2025, 3, 1);
        in.code = code;
        in.name = "新年度";
        return NewSetCarry(DMSystem().ADOAcctConn, folder(), session().AppPath).run(in);
    }
};

class SharedFolderSetTest : public ServersProgramTest {
protected:
    void SetUp() override {
        ServersProgramTest::SetUp();
        const QString catalogue = catalogueIn(folder());
        createCatalogueDatabase(catalogue);
        // A workstation has used the folder: it opened the catalogue through
        // the network folder.
        {
            View w(catalogue, kNfs, 9);
            EXPECT_EQ(w.ask("open"), "OPENED delete");
        }
        ASSERT_TRUE(hasSharedUseMark(catalogue));
        DMSystem().open(folder());
    }

    // The server's program makes the set on its local disk.
    QString newSetFile(const QString& code) {
        FilesystemAs local(kExt4);
        EXPECT_EQ(newSet(folder(), code), AccountSets::Outcome::Created);
        return setFileIn(folder(), code);
    }
    QString carriedFile(NewSetInput::Job kind, const QString& code) {
        FilesystemAs local(kExt4);
        EXPECT_EQ(carried(kind, code), NewSetCarry::Outcome::Created);
        return setFileIn(folder(), code);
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
    openedByBoth(newSetFile("A1"), true);
    openedByBoth(newSetFile("A2"), false);
}

TEST_F(SharedFolderSetTest, TheYearEndsSetAndTheCarrysAreOpenedByTheServersProgramAndAWorkstation) {
    openedByBoth(carriedFile(NewSetInput::Job::YearEnd, "Y2025"), true);
    openedByBoth(carriedFile(NewSetInput::Job::Carry, "C2025"), false);
}

// --- the server's program with the catalogue and a set open -------------------

namespace {

// What a plain SQLite connection finds in a file: its integrity check, and
// the first column of every row of `sql`.
struct PlainLook {
    QString integrity;
    QStringList rows;
};
PlainLook lookInto(const QString& file, const char* sql) {
    PlainLook look;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        const auto column = [c](const char* q) {
            QStringList out;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(c, q, -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return out;
        };
        look.integrity = column("PRAGMA integrity_check").join(' ');
        look.rows = column(sql);
    }
    sqlite3_close(c);
    return look;
}

}  // namespace

// Every step that makes, marks, carries or restores a set reads and copies
// database files while the program has its set and its catalogue open in
// the log; none of them drops a lock SQLite holds on either (closing any
// other descriptor of a file would). Also with the catalogue marked only in
// its header (its "-shared" file tidied away), when each new file is marked.
TEST_F(ServersProgramTest, MakingCarryingAndRestoringSetsKeepsTheLocksOnTheOpenSetAndCatalogue) {
    const QString setFile = db().fileName();
    const QString catalogue = catalogueIn(folder());
    for (const bool markedInHeader : {false, true}) {
        SCOPED_TRACE(markedInHeader ? "the catalogue marked in its header only" : "no workstation has used the catalogue");
        const QString k = markedInHeader ? "M" : "U";
        if (!markedInHeader) {
            openCatalogue(folder());
        } else {
            // A workstation opened the catalogue once; its mark beside it is gone.
            DMSystem().close();
            sqlite3* c = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &c, SQLITE_OPEN_READWRITE, "unix"),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(c, QStringLiteral("PRAGMA application_id=%1").arg(kSharedUseApplicationId).toUtf8(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(c);
            DMSystem().open(folder());
            ASSERT_FALSE(hasSharedUseMark(catalogue));
        }
        const QString another = AccountSets::dataFolder(folder(), k + "A");
        const QString backup = QDir(folder()).filePath(k + "backup.QVB");
        const QString marked = setFileIn(folder(), k + "N");
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"a new set's file marked",
             [&] {
                 ASSERT_TRUE(QDir().mkpath(QFileInfo(marked).absolutePath()));
                 ASSERT_TRUE(copyDatabaseFile(templateFile(), marked));
                 EXPECT_TRUE(markNewSetFileForSharedUse(marked));
                 EXPECT_EQ(hasSharedUseMark(marked), markedInHeader);
             }},
            {"a new set", [&] { EXPECT_EQ(newSet(folder(), k + "A"), AccountSets::Outcome::Created); }},
            {"the year-end's new set",
             [&] { EXPECT_EQ(carried(NewSetInput::Job::YearEnd, k + "Y"), NewSetCarry::Outcome::Created); }},
            {"the carry's new set",
             [&] { EXPECT_EQ(carried(NewSetInput::Job::Carry, k + "C"), NewSetCarry::Outcome::Created); }},
            {"a backup of the open set", [&] { EXPECT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, backup)); }},
            {"another set restored from it",
             [&] { EXPECT_EQ(AcctFileMaintenance(another).restore(backup), AcctFileMaintenance::Result::Done); }},
            {"another set restored from the open set's own file (a file the user picked)",
             [&] {
                 const auto r = AcctFileMaintenance(another).restore(setFile);
                 EXPECT_TRUE(r == AcctFileMaintenance::Result::Done || r == AcctFileMaintenance::Result::Damaged);
             }},
            {"another set restored from the catalogue",
             [&] { EXPECT_EQ(AcctFileMaintenance(another).restore(catalogue), AcctFileMaintenance::Result::Damaged); }},
            {"the open set's file checked", [&] { EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(setFile)); }},
            {"another set compacted", [&] { EXPECT_EQ(AcctFileMaintenance(another).compact(), AcctFileMaintenance::Result::Done); }},
            {"another set offered to the data upgrade", [&] { EXPECT_TRUE(DataUpgrade(db()).accepts(setFileIn(folder(), k + "A"))); }},
        };
        const std::string setLocks = locksHeldOn(setFile), catalogueLocks = locksHeldOn(catalogue);
        // A connection in the log holds its file shared as long as it is open.
        ASSERT_FALSE(setLocks.empty());
        ASSERT_EQ(catalogueLocks.empty(), markedInHeader);
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            step();
            EXPECT_EQ(locksHeldOn(setFile), setLocks);
            EXPECT_EQ(locksHeldOn(catalogue), catalogueLocks);
        }
        EXPECT_TRUE(msgs().texts().filter("不成功").isEmpty()) << msgs().texts().join('\n').toStdString();
        msgs().clear();
    }
}

// The server's program makes a set while a workstation opens the catalogue
// (which the program holds in the log) and makes one too, each starting a
// moment after the other, round after round from a catalogue that no
// workstation has used yet: every set either reported made is listed, and
// the catalogue is whole.
TEST_F(ServersProgramTest, AWorkstationMakingASetWhileTheServersProgramMakesOneLosesNeither) {
    View w(catalogueIn(folder()), kNfs, 2);
    QRandomGenerator rng(93);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        const QString root = QDir(folder()).filePath(QStringLiteral("r%1").arg(round));
        openCatalogue(root);
        const QString own = QStringLiteral("S%1").arg(round), theirs = QStringLiteral("W%1").arg(round);
        // Which of the two starts first, and by how much.
        const int offset = int(rng.bounded(0, 400));
        const bool serverFirst = rng.bounded(2) == 0;
        w.send(QStringLiteral("work %1").arg(serverFirst ? offset : 0));
        w.send("open " + catalogueIn(root));
        w.send("create " + theirs);
        if (!serverFirst) busyWork(offset);
        EXPECT_EQ(newSet(root, own), AccountSets::Outcome::Created);
        // The program goes on in its event loop meanwhile.
        EXPECT_EQ(w.finishServing(), "DONE");
        const QString opened = w.finishServing();
        const QString made = w.finishServing();
        // A workstation that comes while the program holds the catalogue in
        // the log waits for it to let go; on a busy machine it may be told
        // to try again.
        if (opened != "OPENED delete") EXPECT_EQ(opened, "REFUSED " + heldInWriteAheadLogText());
        else EXPECT_EQ(made, "DONE created");
        EXPECT_EQ(w.ask("close"), "CLOSED");
        DMSystem().close();

        const PlainLook listed = lookInto(catalogueIn(root), "SELECT AcctCode FROM AcctSet");
        EXPECT_EQ(listed.integrity, "ok");
        EXPECT_TRUE(listed.rows.contains(own)) << listed.rows.join(' ').toStdString();
        if (made == "DONE created") EXPECT_TRUE(listed.rows.contains(theirs)) << listed.rows.join(' ').toStdString();
        for (const QString& code : listed.rows) {
            const PlainLook set = lookInto(setFileIn(root, code), "SELECT VerNo FROM AcctInfo");
            EXPECT_EQ(set.integrity, "ok") << code.toStdString();
            EXPECT_EQ(set.rows, QStringList{QString::fromLatin1(kAcctVersion)}) << code.toStdString();
        }
    }
}
