// One account set in a folder that the file server's own program opens on
// its local disk while workstations use it through a network folder, each
// view a process of its own (support/shared_folder_views.h).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/acct_file_copies.h"
#include "foundation/connection_settings.h"
#include "foundation/database.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"

#include <sqlite3.h>

#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

// A set as a program on one machine leaves it: created on a local disk (so
// in the write-ahead log) and never opened through a network folder.
void makeSet(const QString& file, bool rollbackJournal = false) {
    {
        FilesystemAs fs(kExt4);
        Database db;
        db.open(file, true);
        createReceipts(db);
    }
    if (rollbackJournal) {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        sqlite3_exec(c, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        ASSERT_EQ(headerJournal(file), 1);
    }
    ASSERT_FALSE(hasSharedUseMark(file));
}

}  // namespace

namespace {

// The name an earlier version gave this program's mark.
QString earlierVersionMarkName() {
    return QStringLiteral("%1-%2.inuse").arg(QSysInfo::machineHostName()).arg(QCoreApplication::applicationPid());
}

// The marks on a set that a view keeps: "mark-job <folder>" puts the mark
// of a job (a restore, a repair, a deletion), "mark <folder>" the mark of a
// set in use, "mark-old <folder>" the mark an earlier version put (a lock
// file of Qt's); each says DONE marked, or DONE not marked. "user <name>"
// names the user the marks carry (DONE); "unmark" lets them go (DONE), and
// "unmark-stalled" says RELEASING once the mark's lock is let go but before
// its name goes, and goes on at the line "go". "look <folder>" tests the
// other programs' marks there: DONE <how many live>, then what a job is
// told; "look-stalled <folder>" does the same, but says STALLED while it
// holds the first mark it tests locked, and goes on at the line "go".
QString jobMarkSteps(const QStringList& words, Database&) {
    static SetInUseMark job;
    static std::unique_ptr<QLockFile> old;
    const QString verb = words.value(0);
    const QString folder = words.mid(1).join(' ');
    if (verb == "mark-job" || verb == "mark")
        return job.acquire(folder, verb == "mark" ? SetInUseMark::Kind::InUse : SetInUseMark::Kind::Job)
                   ? "DONE marked"
                   : "DONE not marked";
    if (verb == "look" || verb == "look-stalled") {
        bool stalled = false;
        if (verb == "look-stalled")
            SetInUseMark::momentHook() = [&stalled](SetInUseMark::Moment moment, const QString&) {
                if (moment != SetInUseMark::Moment::LookLocked || stalled) return;
                stalled = true;
                viewSays("STALLED");
                viewAwaitsGo();
            };
        const int live = int(otherProgramsMarks(folder).size());
        SetInUseMark::momentHook() = nullptr;
        return QStringLiteral("DONE %1 %2").arg(live).arg(setInUseElsewhereText(folder));
    }
    if (verb == "unmark-stalled") {
        SetInUseMark::momentHook() = [](SetInUseMark::Moment moment, const QString&) {
            if (moment != SetInUseMark::Moment::Releasing) return;
            viewSays("RELEASING");
            viewAwaitsGo();
        };
        job.release();
        SetInUseMark::momentHook() = nullptr;
        return "DONE";
    }
    if (verb == "mark-old") {
        old = std::make_unique<QLockFile>(QDir(folder).filePath(earlierVersionMarkName()));
        old->setStaleLockTime(0);
        return old->tryLock(0) ? "DONE marked" : "DONE not marked";
    }
    if (verb == "user") {
        setMarkUser(folder);
        return "DONE";
    }
    if (verb == "unmark") {
        job.release();
        if (old) old->unlock();
        return "DONE";
    }
    return {};
}

}  // namespace

// Runs as a child: one view of the folder.
TEST(SharedFolderView, Runs) {
    if (!runSharedFolderView(jobMarkSteps)) GTEST_SKIP() << "runs only as a view of the shared-folder tests";
}

namespace {

const QString kHeld = heldInWriteAheadLogText();

class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = QDir(dir_.path()).filePath("ZevodAvuzod.mdb"); }
    QTemporaryDir dir_;
    QString file_;
};

}  // namespace

TEST_F(SharedFolderTest, TheServersProgramOpeningWhileAWorkstationSavesKeepsTheRollbackJournal) {
    for (const quint32 seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(seed));
        makeSet(file);
        View w1(file, kNfs, 1), server(file, kExt4, 2), w2(file, kNfs, 3);
        // A workstation takes the set, left in the log by the server's
        // program alone, into the rollback journal.
        EXPECT_EQ(w1.ask("open"), "OPENED delete");
        EXPECT_EQ(headerJournal(file), 1);
        w1.send("save 40");
        w1.awaitSaves(rng.bounded(1, 30));
        // The server's program opens it on its local disk meanwhile.
        EXPECT_EQ(server.ask("open"), "OPENED delete");
        server.send("save 15");
        w1.awaitSaves(rng.bounded(1, 5));
        EXPECT_EQ(w2.ask("open"), "OPENED delete");
        w2.send("save 15");
        EXPECT_EQ(server.finish(), "DONE delete");
        EXPECT_EQ(w1.finish(), "DONE delete");
        EXPECT_EQ(w2.finish(), "DONE delete");
        // Started again, the server's program still leaves it there.
        EXPECT_EQ(server.ask("close"), "CLOSED");
        EXPECT_EQ(server.ask("open"), "OPENED delete");
        saveTogether({&server, &w2}, 5);
        EXPECT_EQ(headerJournal(file), 1);
        expectSoundSet(file, {&w1, &server, &w2});
        EXPECT_EQ(w1.saved().size() + server.saved().size() + w2.saved().size(), 80);
    }
}

// The server's program has a file open in the log when a workstation comes
// (its mark appears beside the file), waiting between steps or in the
// middle of a long run of saves that keeps it from its event loop: it lets
// go of the log, also of a file it does not save into (the catalogue, while
// it saves into a set), and the workstation opens the file while the saves
// go on.
TEST_F(SharedFolderTest, TheServersProgramHoldingTheLogLetsGoWhenAWorkstationComes) {
    enum class Server { Waiting, Saving, SavingIntoAnother };
    for (const Server busy : {Server::Waiting, Server::Saving, Server::SavingIntoAnother}) {
        const char* name = busy == Server::Waiting  ? "waiting"
                           : busy == Server::Saving ? "saving"
                                                    : "saving into the set, the catalogue wanted";
        SCOPED_TRACE(name);
        const QString set = QDir(dir_.path()).filePath(QStringLiteral("%1.mdb").arg(int(busy)));
        const QString catalogue = QDir(dir_.path()).filePath(QStringLiteral("catalogue%1.mdb").arg(int(busy)));
        makeSet(set);
        makeSet(catalogue);
        // The file the workstation opens.
        const QString wanted = busy == Server::SavingIntoAnother ? catalogue : set;
        View server(set, kExt4, 1), w(wanted, kNfs, 2);
        EXPECT_EQ(server.ask("open"), "OPENED wal");
        EXPECT_EQ(server.ask("also " + catalogue), "OPENED wal");
        server.send("save 10");
        EXPECT_EQ(server.finish(), "DONE wal");
        if (busy != Server::Waiting) {
            server.send("save-until-stopped");
            server.awaitSaves(3);
        }
        // A workstation's opening leaves its mark first; the server's
        // program lets go of that file, and only that one.
        leaveWorkstationMark(wanted);
        if (busy == Server::Waiting)
            EXPECT_EQ(server.ask("await-leave"), "LEFT delete");
        else
            EXPECT_TRUE(server.awaitLine(busy == Server::Saving ? "LEFT open" : "LEFT also"));
        // Out of the log, the file is in the rollback journal, where each of
        // the server's commits keeps new readers out until it is done: a run
        // of saves that never pauses leaves the workstation's opening only
        // the moments between two commits, and it may miss every one of them
        // for its whole wait. The job stops between two saves while the
        // workstation opens; a file the job does not save into is opened
        // while the saves go on.
        if (busy == Server::Saving) {
            server.send("hold");
            EXPECT_TRUE(server.awaitLine("HOLDING"));
        }
        EXPECT_EQ(w.ask("open"), "OPENED delete");
        if (busy == Server::Saving) server.send("go");
        if (busy != Server::Waiting) {
            // The server's saves go on with the workstation's connection
            // open, and end before the workstation saves: a save waiting
            // for the write lock behind a run of saves that never pauses
            // would wait for as long as the run lasts.
            server.awaitSaves(3);
            server.send("stop");
            EXPECT_EQ(server.finish(), busy == Server::Saving ? "DONE delete" : "DONE wal");
        }
        EXPECT_EQ(w.ask("save 20"), "DONE delete");
        EXPECT_TRUE(hasSharedUseMark(wanted));
        EXPECT_FALSE(QFile::exists(wanted + "-wal"));
        EXPECT_EQ(headerJournal(wanted), 1);
        if (busy == Server::SavingIntoAnother) {
            EXPECT_FALSE(hasSharedUseMark(set));
            EXPECT_EQ(server.ask("close"), "CLOSED");
            expectSoundSet(set, {&server});
            expectSoundSet(catalogue, {&w});
            continue;
        }
        saveTogether({&server, &w}, 20);
        EXPECT_EQ(headerJournal(set), 1);
        expectSoundSet(set, {&server, &w});
        // Started again, the server's program keeps it there.
        EXPECT_EQ(server.ask("close"), "CLOSED");
        EXPECT_EQ(server.ask("open"), "OPENED delete");
    }
}

// The server's program lets go of the log while a workstation waits for the
// file: it holds the file alone while it folds the log back, rewrites the
// header and syncs the file. Whatever stage it is at when the workstation's
// wait for it ends, the workstation opens the file, waiting for the file's
// lock as any statement does; while the program cannot let go at all (busy
// elsewhere), the workstation is refused, and opens once it has. The test
// holds the server's program at a sync of the file until the workstation
// has come to wait for the lock.
TEST_F(SharedFolderTest, AWorkstationWhoseWaitEndsAsTheServersProgramLetsGoOpens) {
    struct Case {
        const char* name;
        int heldAtSync;     // the server's program held at this sync of the file (0: not held)
        int headerJournal;  // what the header names while it is held there
        bool busy;          // the server's program does not let go before the wait ends
        // Then held where SQLite, the log folded back and removed, shares
        // the file for a moment before it rewrites the header.
        bool thenShared = false;
    } cases[] = {
        {"let go before the workstation came", 0, 0, false},
        {"the log being folded back into the file, the header still naming it", 1, 2, false},
        {"the log folded back, the header rewritten", 2, 1, false},
        {"the log folded back and gone, the header still naming it, the file shared", 1, 2, false, true},
        {"busy until the workstation's wait has ended", 0, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(++n));
        makeSet(file);
        View server(file, kExt4, 1, {.gated = true}), w(file, kNfs, 2, {.saysWaiting = true});
        EXPECT_EQ(server.ask("open"), "OPENED wal");
        server.send("save 5");
        EXPECT_EQ(server.finish(), "DONE wal");
        if (c.busy) {
            EXPECT_EQ(server.ask("hold"), "HOLDING");
            EXPECT_EQ(w.ask("open"), "REFUSED " + kHeld);
            server.send("go");
            EXPECT_EQ(server.finish(), "DONE wal");
            EXPECT_EQ(server.ask("await-leave"), "LEFT delete");
            EXPECT_EQ(w.ask("open"), "OPENED delete");
        } else {
            server.send(QStringLiteral("leave-gated %1%2").arg(c.heldAtSync).arg(c.thenShared ? " shared" : ""));
            // The mark comes once the program is in the step: in its event
            // loop it would let go at once, with no sync held.
            EXPECT_EQ(server.next(), "AWAITING MARK");
            leaveWorkstationMark(file);
            if (c.heldAtSync == 0) {
                EXPECT_EQ(server.finish(), "LEFT delete");
                EXPECT_EQ(w.ask("open"), "OPENED delete");
            } else {
                EXPECT_EQ(server.next(), QStringLiteral("HELD %1").arg(c.heldAtSync));
                EXPECT_EQ(headerJournal(file), c.headerJournal);
                w.send("open");
                EXPECT_EQ(w.next(), "WAITING");
                server.send("go");
                if (c.thenShared) {
                    // The workstation gets the file, cannot read it in the
                    // log, and cannot hold it alone to take it out either.
                    EXPECT_EQ(server.next(), "HELD SHARED");
                    EXPECT_EQ(w.next(), "BUSY");
                    server.send("go");
                }
                EXPECT_EQ(w.finish(), "OPENED delete");
                EXPECT_EQ(server.finish(), "LEFT delete");
            }
        }
        saveTogether({&server, &w}, 5);
        expectSoundSet(file, {&server, &w});
        EXPECT_EQ(server.saved().size() + w.saved().size(), 15);
    }
}

TEST_F(SharedFolderTest, OpenedAtOneMomentAWorkstationNeverMeetsTheLog) {
    for (const quint32 seed : {21u, 22u, 23u, 24u, 25u, 26u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(seed));
        // In the rollback journal and never marked: the server's program
        // would switch it.
        makeSet(file, true);
        View server(file, kExt4, 1), w(file, kNfs, 2);
        // Both at once, or one after the other has opened.
        const bool serverFirst = rng.bounded(2) == 0, together = rng.bounded(3) != 0;
        View& first = serverFirst ? server : w;
        View& second = serverFirst ? w : server;
        first.send("open");
        QString firstOpened;
        if (!together) firstOpened = first.finish();
        second.send("open");
        if (together) firstOpened = first.finish();
        const QString secondOpened = second.finish();
        const QString& serverOpened = serverFirst ? firstOpened : secondOpened;
        const QString& wOpened = serverFirst ? secondOpened : firstOpened;
        EXPECT_EQ(serverOpened.left(7), "OPENED ");
        if (wOpened != "OPENED delete") {
            // The server's program switched first and had not let go of the
            // log yet when the workstation's wait ended (a busy machine): it
            // lets go, and the workstation's next try opens.
            EXPECT_EQ(wOpened, "REFUSED " + kHeld);
            EXPECT_EQ(serverOpened, "OPENED wal");
            EXPECT_EQ(server.ask("await-leave"), "LEFT delete");
            EXPECT_EQ(w.ask("open"), "OPENED delete");
        }
        // Never both: a workstation with the set open, and the log. The
        // server's program may have switched first, and let go of the log
        // while the workstation waited for that.
        EXPECT_EQ(server.ask("save 0"), "DONE delete");
        saveTogether({&server, &w}, 15);
        expectSoundSet(file, {&server, &w});
    }
}

TEST_F(SharedFolderTest, ASetLeftInTheLogIsTakenOutWhenAWorkstationOpensItAlone) {
    makeSet(file_);
    View server(file_, kExt4, 1);
    EXPECT_EQ(server.ask("open"), "OPENED wal");
    server.send("save 15");
    EXPECT_EQ(server.finish(), "DONE wal");
    // Killed: its last saves are in the log only.
    server.kill();
    ASSERT_GT(QFileInfo(file_ + "-wal").size(), 0);
    View w(file_, kNfs, 2);
    EXPECT_EQ(w.ask("open"), "OPENED delete");
    w.send("save 5");
    EXPECT_EQ(w.finish(), "DONE delete");
    EXPECT_EQ(headerJournal(file_), 1);
    EXPECT_FALSE(QFile::exists(file_ + "-wal"));
    expectSoundSet(file_, {&server, &w});
    EXPECT_EQ(server.saved().size(), 15);
}

// A program killed at any write while it switches the file or saves: the
// next workstation opens the set and finds every save reported.
TEST_F(SharedFolderTest, AProgramKilledWhileSwitchingLeavesASetTheNextWorkstationOpens) {
    QRandomGenerator rng(31);
    for (int round = 0; round < 8; ++round) {
        const int dieAt = rng.bounded(1, 40);
        SCOPED_TRACE(dieAt);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(round));
        const bool serverDies = round % 2 == 0;
        std::unique_ptr<View> server, earlier;
        if (serverDies) {
            // The server's program switches a set it has alone to the log.
            makeSet(file, true);
            earlier = std::make_unique<View>(file, kExt4, 1, View::Faults{.dieAtWrite = dieAt});
        } else {
            // A workstation takes a set left in the log with saves in it.
            makeSet(file);
            server = std::make_unique<View>(file, kExt4, 1);
            EXPECT_EQ(server->ask("open"), "OPENED wal");
            server->send("save 10");
            EXPECT_EQ(server->finish(), "DONE wal");
            server->kill();
            earlier = std::make_unique<View>(file, kNfs, 3, View::Faults{.dieAtWrite = dieAt});
        }
        earlier->send("open");
        earlier->send("save 10");
        earlier->send("quit");
        EXPECT_TRUE(earlier->ended());
        while (!earlier->next().isEmpty()) {
        }
        View w(file, kNfs, 2);
        EXPECT_EQ(w.ask("open"), "OPENED delete");
        w.send("save 3");
        EXPECT_EQ(w.finish(), "DONE delete");
        if (serverDies) {
            expectSoundSet(file, {earlier.get(), &w}, {1});
        } else {
            // The server's ten saves, in the log only, are there too.
            EXPECT_EQ(server->saved().size(), 10);
            expectSoundSet(file, {server.get(), earlier.get(), &w}, {3});
        }
    }
}

// --- in one process -----------------------------------------------------------

namespace {

// A set in the log with saves in its log only, as a program killed while it
// had it open leaves it: the log's frames copied beside a copy of the file.
void leaveInTheLog(const QString& file, int saves) {
    const QString source = file + ".source";
    FilesystemAs fs(kExt4);
    Database db;
    db.open(source, true);
    createReceipts(db);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (int i = 0; i < saves; ++i) saveReceipt(db, 1);
    ASSERT_GT(QFileInfo(source + "-wal").size(), 0);
    ASSERT_TRUE(QFile::copy(source, file));
    ASSERT_TRUE(QFile::copy(source + "-wal", file + "-wal"));
}

int billCount(Database& db) { return db.scalar("SELECT COUNT(*) FROM Bills").toInt(); }

}  // namespace

TEST_F(SharedFolderTest, AnOpenerRefusedForAnIoErrorSaysSoWithSqlitesText) {
    struct Case {
        const char* name;
        qint64 filesystem;
        bool markedShared;
        std::atomic<bool>& fault;
    } cases[] = {
        {"a workstation, through a network folder: the log cannot be read", kNfs, false, faults::failLogReads},
        {"the server's program, a set marked as shared: the log cannot be folded back", kExt4, true,
         faults::failDatabaseWrites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(c.filesystem));
        leaveInTheLog(file, 4);
        if (c.markedShared) leaveWorkstationMark(file);
        FilesystemAs fs(c.filesystem);
        {
            faults::IoFails failing(c.fault);
            Database db;
            try {
                db.open(file);
                FAIL() << "opened with a log that cannot be read";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().startsWith(journalFailureText(QString()))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("disk I/O error")) << e.message().toStdString();
                EXPECT_EQ(e.driverText(), e.message().mid(journalFailureText(QString()).size()));
                EXPECT_NE(e.message(), kHeld);
                EXPECT_EQ(openingFailureText(e, "usual"), e.message());
            }
            EXPECT_FALSE(db.isOpen());
        }
        // Nothing was lost: with the log readable the set opens whole.
        EXPECT_EQ(headerJournal(file), 2);
        Database db;
        db.open(file);
        EXPECT_EQ(journalMode(db), "delete");
        EXPECT_EQ(billCount(db), 4);
        EXPECT_EQ(db.scalar("PRAGMA application_id").toInt(), kSharedUseApplicationId);
    }
    // A file that is no database at all is no matter of the journal: the
    // usual request to check the connection.
    const QString junk = QDir(dir_.path()).filePath("junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    for (const qint64 filesystem : {kNfs, kExt4}) {
        FilesystemAs fs(filesystem);
        Database db;
        try {
            db.open(junk);
            FAIL() << "opened a file that is no database";
        } catch (const DbError& e) {
            EXPECT_EQ(openingFailureText(e, "usual"), "usual") << e.message().toStdString();
        }
    }
}

TEST_F(SharedFolderTest, AWorkstationNeverFollowsTheFileIntoTheLog) {
    makeSet(file_);
    FilesystemAs fs(kNfs);
    Database w;
    w.open(file_);
    // The file layer offers the workstation's connection no shared memory.
    sqlite3_file* main = nullptr;
    ASSERT_EQ(sqlite3_file_control(sqliteConnectionOf(w), "main", SQLITE_FCNTL_FILE_POINTER, &main), SQLITE_OK);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->pMethods->iVersion < 2 || !main->pMethods->xShmMap);
    saveReceipt(w, 1);

    // A program that ignores the marks (an older version on the server)
    // switches the file to the log and saves.
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file_).constData(), &older, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(older, "PRAGMA journal_mode=WAL; INSERT INTO Bills VALUES (100, 'JH00000000100', 9)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(headerJournal(file_), 2);
    // The workstation's save fails, says why, and stores nothing; its
    // connection stays in the rollback journal.
    try {
        saveReceipt(w, 1);
        FAIL() << "saved into a file held in the log by another program";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), kHeld);
    }
    EXPECT_EQ(journalMode(w), "delete");
    sqlite3_close(older);
    // Once that program has let go, the next save takes the file back.
    saveReceipt(w, 1);
    EXPECT_EQ(headerJournal(file_), 1);
    EXPECT_EQ(billCount(w), 3);
    EXPECT_EQ(w.scalar("SELECT group_concat(No) FROM (SELECT No FROM Bills ORDER BY No)").toString(), "1,100,101");
    EXPECT_EQ(w.scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(SharedFolderTest, TheServersOwnProgramsShareTheLogOfAMarkedSetUntilTheyLetGo) {
    makeSet(file_);
    FilesystemAs fs(kExt4);
    Database first;
    first.open(file_);
    EXPECT_EQ(journalMode(first), "wal");
    // A workstation was refused meanwhile and left its mark.
    leaveWorkstationMark(file_);
    // A second program of this machine joins the log rather than being
    // refused: no workstation can open the set while it is there.
    Database second;
    second.open(file_);
    EXPECT_EQ(journalMode(second), "wal");
    saveReceipt(second, 2);
    second.close();
    first.close();
    // The next one takes it into the rollback journal and marks the file.
    Database third;
    third.open(file_);
    EXPECT_EQ(journalMode(third), "delete");
    EXPECT_EQ(third.scalar("PRAGMA application_id").toInt(), kSharedUseApplicationId);
    EXPECT_EQ(billCount(third), 1);
    EXPECT_EQ(third.checkpointer(), nullptr);
}

// A set's file made in a folder whose catalogue a workstation has used (the
// catalogue marked either way) carries both marks before its first opening,
// and the server's program keeps it in the rollback journal from then on;
// elsewhere a new file is left as it is.
TEST_F(SharedFolderTest, ANewSetFileInAFolderWorkstationsUseIsMarkedBeforeItsFirstOpening) {
    struct Case {
        const char* name;
        bool markBeside;
        bool markInHeader;
        bool shared;
    } cases[] = {
        {"a catalogue no workstation has opened", false, false, false},
        {"a catalogue a workstation has opened", true, true, true},
        {"only the catalogue's mark beside it (its folder made read-only since)", true, false, true},
        {"only the mark in the catalogue (a copy of it)", false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = QDir(dir_.path()).filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(root + "/Data/001"));
        const QString catalogue = root + "/AcctSet.mdb";
        {
            FilesystemAs fs(kExt4);
            Database db;
            db.open(catalogue, true);
            db.exec("CREATE TABLE AcctSet (AcctCode TEXT)");
            if (c.markInHeader) db.exec(QStringLiteral("PRAGMA application_id=%1").arg(kSharedUseApplicationId));
        }
        if (c.markBeside) leaveWorkstationMark(catalogue);
        // A copy of a set in the rollback journal, as the template is.
        const QString source = root + "/template.mdb";
        makeSet(source, true);
        const QString file = root + "/Data/001/ZevodAvuzod.mdb";
        ASSERT_TRUE(QFile::copy(source, file));

        EXPECT_TRUE(markNewSetFileForSharedUse(file));
        EXPECT_EQ(hasSharedUseMark(file), c.shared);
        EXPECT_EQ(headerJournal(file), 1);
        FilesystemAs fs(kExt4);
        Database db;
        db.open(file);
        EXPECT_EQ(db.scalar("PRAGMA application_id").toInt(), c.shared ? kSharedUseApplicationId : 0);
        EXPECT_EQ(journalMode(db), c.shared ? "delete" : "wal");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Stock").toInt(), 5);
    }
}

// A workstation that has the new file open while it is marked (it looked at
// a year-end's new set in its first moments) is waited for, as every
// opening waits for another's lock.
TEST_F(SharedFolderTest, MarkingANewSetFileWaitsForAWorkstationThatHasItOpen) {
    const QString root = dir_.path();
    ASSERT_TRUE(QDir().mkpath(root + "/Data/001"));
    const QString catalogue = root + "/AcctSet.mdb";
    makeSet(catalogue, true);
    leaveWorkstationMark(catalogue);
    const QString file = root + "/Data/001/ZevodAvuzod.mdb";
    makeSet(file, true);

    faults::install();
    // The workstation reads the file, its transaction still open.
    sqlite3* w = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &w, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(w, "BEGIN; SELECT COUNT(*) FROM Stock", nullptr, nullptr, nullptr), SQLITE_OK);
    const int refusedBefore = faults::busyLocks;
    std::atomic<bool> marked{false};
    std::thread marking([&] { marked = markNewSetFileForSharedUse(file); });
    // Once the marking has found the file held, the workstation is done.
    QDeadlineTimer patience(30000);
    while (faults::busyLocks == refusedBefore && !patience.hasExpired()) std::this_thread::yield();
    EXPECT_GT(faults::busyLocks, refusedBefore);
    EXPECT_EQ(sqlite3_exec(w, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    marking.join();
    sqlite3_close(w);
    faults::uninstall();
    EXPECT_TRUE(marked);
    EXPECT_TRUE(hasSharedUseMark(file));
    EXPECT_EQ(readDatabaseHeader(file).number(68, 4), quint32(kSharedUseApplicationId));
}

// Reading the header of a database file, copying it and syncing it while a
// connection of this process holds it in the log (the server's program
// with its catalogue open) keeps every lock that connection holds; so does
// the mark of a new set beside that catalogue. Another descriptor of the
// file, opened and closed, would drop them.
TEST_F(SharedFolderTest, ReadingAFileThisProgramHasOpenKeepsItsLocks) {
    const QString root = dir_.path();
    ASSERT_TRUE(QDir().mkpath(root + "/Data/001"));
    const QString catalogue = root + "/AcctSet.mdb";
    makeSet(catalogue);
    const QString setFile = root + "/Data/001/ZevodAvuzod.mdb";
    makeSet(setFile, true);
    FilesystemAs fs(kExt4);
    Database db;
    db.open(catalogue);
    ASSERT_EQ(journalMode(db), "wal");
    const std::string held = locksHeldOn(catalogue);
    // A connection in the log holds the file shared as long as it is open.
    ASSERT_FALSE(held.empty());

    const DatabaseHeader head = readDatabaseHeader(catalogue);
    EXPECT_TRUE(head.isSqlite());
    EXPECT_EQ(head.number(18, 2), 0x0202u);
    EXPECT_EQ(head.fileSize, QFileInfo(catalogue).size());
    EXPECT_EQ(locksHeldOn(catalogue), held);
    const QString copy = root + "/copy.mdb";
    EXPECT_TRUE(copyDatabaseFile(catalogue, copy));
    EXPECT_FALSE(copyDatabaseFile(catalogue, copy)) << "a copy never replaces a file";
    EXPECT_EQ(locksHeldOn(catalogue), held);
    EXPECT_TRUE(syncDatabaseFile(catalogue));
    EXPECT_EQ(locksHeldOn(catalogue), held);
    // No workstation has used the catalogue: the set's file stays unmarked.
    EXPECT_TRUE(markNewSetFileForSharedUse(setFile));
    EXPECT_FALSE(hasSharedUseMark(setFile));
    EXPECT_EQ(locksHeldOn(catalogue), held);
    saveReceipt(db, 1);
    EXPECT_EQ(locksHeldOn(catalogue), held);

    // What the program never does.
    {
        QFile other(catalogue);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    }
    EXPECT_NE(locksHeldOn(catalogue), held);
}

// A file the user names is looked at through its status, this process's
// descriptors, its folder and SQLite's file layer: a database file, open
// here or not, the log and the index beside one open here, and any other
// file open here are refused for reading, a plain file is not. A file to
// write replaces any plain file, and a backup an earlier backup, but never
// the files it is told are in use, what SQLite keeps beside them, a file
// open here, a file named as a set's or a catalogue's file (or what lies
// beside one) wherever it lies, or the copies and marks in a set's folder;
// an export replaces no database file at all. No lock a connection holds on
// its file or on the index beside it is dropped on the way.
TEST_F(SharedFolderTest, AFileTheUserPicksIsRefusedWhenItIsADatabaseOrInUse) {
    const QString root = dir_.path();
    const QString open = root + "/AcctSet.mdb";
    const QString earlier = root + "/Bck00120250101.QVB";
    const QString closedSet = root + "/ZevodAvuzod.mdb";
    makeSet(open);
    makeSet(earlier, true);
    makeSet(closedSet, true);
    // Another set of the catalogue, which no program here has open.
    const QString other = root + "/Data/002";
    ASSERT_TRUE(QDir().mkpath(other));
    const QString otherSet = other + "/ZevodAvuzod.mdb";
    makeSet(otherSet, true);
    FilesystemAs fs(kExt4);
    Database db;
    db.open(open);
    ASSERT_EQ(journalMode(db), "wal");
    const std::string held = locksHeldOn(open), index = indexLocksHeldOn(open);
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(index.empty());
    const QString plain = root + "/goods.csv";
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("编码,名称\nA1,可乐\n");
    }
    const QString link = root + "/catalogue.csv";
    ASSERT_TRUE(QFile::link(open, link));
    const QString hardLink = root + "/set.QVB";
    ASSERT_EQ(::link(QFile::encodeName(closedSet).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString closedLink = root + "/set.csv";
    ASSERT_TRUE(QFile::link(closedSet, closedLink));
    const QString otherLink = root + "/other.QVB";
    ASSERT_TRUE(QFile::link(otherSet, otherLink));
    const QString journal = closedSet + "-journal";
    {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile kept(root + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));

    enum class Said { Nothing, InUse, Database, OpenHere, SetsFile, OverADatabase };
    const auto said = [](const QString& text) {
        if (text.isEmpty()) return Said::Nothing;
        if (text.startsWith("所选文件正被本程序使用(帐套、帐套目录或其日志),不能在此打开: ")) return Said::InUse;
        if (text.startsWith("所选文件是数据库文件(帐套、帐套目录或其备份),不能在此打开: ")) return Said::Database;
        if (text.startsWith("所选文件正被本程序使用(帐套、帐套目录或其日志),不能写入: ")) return Said::OpenHere;
        if (text.startsWith("所选文件是帐套或帐套目录的文件,不能写入: ")) return Said::SetsFile;
        if (text.startsWith("所选文件是数据库文件(帐套、帐套目录或其备份),不能写入: ")) return Said::OverADatabase;
        return Said(-1);
    };
    const struct {
        const char* name;
        QString file;
        Said read, backup, write;
    } cases[] = {
        {"a plain file", plain, Said::Nothing, Said::Nothing, Said::Nothing},
        {"a missing file", root + "/missing.csv", Said::Nothing, Said::Nothing, Said::Nothing},
        {"a folder", root, Said::Nothing, Said::Nothing, Said::Nothing},
        {"an earlier backup", earlier, Said::Database, Said::Nothing, Said::OverADatabase},
        {"a set's file nobody has open", closedSet, Said::Database, Said::OpenHere, Said::SetsFile},
        {"another name of it", hardLink, Said::Database, Said::OpenHere, Said::OverADatabase},
        {"a link to it", closedLink, Said::Database, Said::OpenHere, Said::SetsFile},
        {"its journal", journal, Said::Nothing, Said::OpenHere, Said::SetsFile},
        {"the catalogue, open here", open, Said::InUse, Said::OpenHere, Said::OpenHere},
        {"a link to the catalogue", link, Said::InUse, Said::OpenHere, Said::OpenHere},
        {"its log", open + "-wal", Said::InUse, Said::OpenHere, Said::OpenHere},
        {"the index of its log", open + "-shm", Said::InUse, Said::OpenHere, Said::OpenHere},
        {"another file open here", kept.fileName(), Said::InUse, Said::OpenHere, Said::OpenHere},
        {"another set's file", otherSet, Said::Database, Said::SetsFile, Said::SetsFile},
        {"a link to it named as a backup", otherLink, Said::Database, Said::SetsFile, Said::SetsFile},
        {"the journal it may get", otherSet + "-journal", Said::Nothing, Said::SetsFile, Said::SetsFile},
        {"another catalogue, to be made", other + "/AcctSet.mdb", Said::Nothing, Said::SetsFile, Said::SetsFile},
        {"a set's name in other letters", root + "/zevodavuzod.MDB", Said::Nothing, Said::SetsFile, Said::SetsFile},
        {"a restore's copy in a set's folder", other + "/.restore-ZevodAvuzod.mdb", Said::Nothing, Said::SetsFile,
         Said::SetsFile},
        {"a repair's copy", other + "/DBtmp.mdb", Said::Nothing, Said::SetsFile, Said::SetsFile},
        {"an in-use mark", other + "/other-workstation-2.inuse", Said::Nothing, Said::SetsFile, Said::SetsFile},
        {"a repair's name elsewhere", root + "/Backup/DBtmp.mdb", Said::Nothing, Said::Nothing, Said::Nothing},
        {"a backup in a set's folder", other + "/Bck002.QVB", Said::Nothing, Said::Nothing, Said::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(said(pickedFileRefusal(c.file)), c.read);
        // The backup copies the closed set; the catalogue is told in use.
        EXPECT_EQ(said(backupTargetRefusal(c.file, {closedSet, open})), c.backup);
        EXPECT_EQ(said(writeTargetRefusal(c.file)), c.write);
        EXPECT_EQ(locksHeldOn(open), held);
        EXPECT_EQ(indexLocksHeldOn(open), index);
    }
    // The index is no database file: its header is not read either (the
    // data upgrade asks for the header of the file picked), and its locks
    // stay.
    EXPECT_FALSE(readDatabaseHeader(open + "-shm").read);
    EXPECT_FALSE(copyDatabaseFile(open + "-shm", root + "/index-copy"));
    EXPECT_EQ(indexLocksHeldOn(open), index);
    EXPECT_TRUE(writeTargetRefusal(otherLink).endsWith(QDir::toNativeSeparators(otherLink)));
    EXPECT_TRUE(pickedFileRefusal(open).endsWith(QDir::toNativeSeparators(open)));

    // What the program never does: the index opened and closed by other
    // means drops the locks on it.
    {
        QFile other(open + "-shm");
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    }
    EXPECT_NE(indexLocksHeldOn(open), index);
}

// An opening of a set puts its mark and then waits while another program's
// job replaces or deletes the set's file, its own mark in place meanwhile;
// an opening that gives up leaves no mark; the mark of a job whose program
// ended counts for nothing.
TEST_F(SharedFolderTest, AnOpeningWaitsForAnotherProgramsJobOnTheSetButNotForAnEndedOne) {
    const QString folder = dir_.path();
    // Marks of a set in use (not the job's).
    const auto inUseMarks = [&] {
        QStringList names = QDir(folder).entryList({"*.inuse"}, QDir::Files);
        names.removeIf([](const QString& n) { return n.endsWith(".job.inuse"); });
        return names;
    };
    View job(file_, kExt4, 1);
    EXPECT_EQ(job.ask("mark-job " + folder), "DONE marked");
    EXPECT_TRUE(setInUseElsewhere(folder));
    {
        SetInUseMark opening;
        EXPECT_FALSE(opening.acquireForOpening(folder, std::chrono::milliseconds(0)));
        EXPECT_FALSE(opening.isHeld());
        EXPECT_TRUE(inUseMarks().isEmpty());
        EXPECT_TRUE(isSetMarkRefusalText(opening.failure()));
    }
    {
        SetInUseMark opening;
        std::atomic<bool> done{false}, opened{false};
        std::thread waiting([&] {
            opened = opening.acquireForOpening(folder);
            done = true;
        });
        // The opening's mark is there while it waits: a job that begins now
        // finds it.
        QDeadlineTimer patience(30000);
        while (inUseMarks().isEmpty() && !patience.hasExpired()) std::this_thread::yield();
        EXPECT_EQ(inUseMarks().size(), 1);
        EXPECT_FALSE(done);
        EXPECT_EQ(job.ask("unmark"), "DONE");
        waiting.join();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(opening.isHeld());
    }
    EXPECT_TRUE(inUseMarks().isEmpty());
    // A job's program that ended in the middle.
    EXPECT_EQ(job.ask("mark-job " + folder), "DONE marked");
    job.kill();
    SetInUseMark opening;
    EXPECT_TRUE(opening.acquireForOpening(folder, std::chrono::milliseconds(0)));
    EXPECT_FALSE(setInUseElsewhere(folder));
    EXPECT_EQ(QDir(folder).entryList({"*.inuse"}, QDir::Files), QStringList{QFileInfo(opening.path()).fileName()});
}

// A job holds a set's file alone only while no other connection has it: not
// while one reads it, not while one keeps it in the write-ahead log. While
// held, nobody reads it; nothing is written into it, and no journal is left.
TEST_F(SharedFolderTest, AFileIsHeldAloneOnlyWhileNoOtherConnectionHasIt) {
    makeSet(file_, true);
    const QByteArray before = [&] {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file_).constData(), &other, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    const auto run = [other](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    using State = DatabaseFileHeldAlone::State;
    ASSERT_EQ(run("BEGIN; SELECT COUNT(*) FROM Stock"), SQLITE_OK);
    EXPECT_EQ(DatabaseFileHeldAlone(file_, std::chrono::milliseconds(0)).state(), State::HeldElsewhere);
    ASSERT_EQ(run("COMMIT"), SQLITE_OK);
    {
        DatabaseFileHeldAlone alone(file_, std::chrono::milliseconds(0));
        EXPECT_EQ(alone.state(), State::Held);
        EXPECT_EQ(run("SELECT COUNT(*) FROM Stock") & 0xFF, SQLITE_BUSY);
    }
    EXPECT_EQ(run("SELECT COUNT(*) FROM Stock"), SQLITE_OK);
    EXPECT_FALSE(QFile::exists(file_ + "-journal"));
    {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // Kept in the log by another connection, it stays there.
    ASSERT_EQ(run("PRAGMA journal_mode=WAL; SELECT COUNT(*) FROM Stock"), SQLITE_OK);
    EXPECT_EQ(DatabaseFileHeldAlone(file_, std::chrono::milliseconds(0)).state(), State::HeldElsewhere);
    EXPECT_EQ(headerJournal(file_), 2);
    sqlite3_close(other);
    // No database at all.
    const QString junk = QDir(dir_.path()).filePath("junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    DatabaseFileHeldAlone none(junk, std::chrono::milliseconds(0));
    EXPECT_EQ(none.state(), State::Failed);
    EXPECT_FALSE(none.error().isEmpty());
}

// A mark counts exactly while its program lives, on whatever computer: a
// program of another computer, of a computer cloned from this one's disk
// (same name and machine id, another boot) and of this one keeps its mark
// for as long as it runs, and names its computer and user to whoever it
// keeps waiting; killed, its mark counts for nothing at once and goes with
// the next look. An earlier version's mark counts the same way.
TEST_F(SharedFolderTest, AMarkCountsWhileItsProgramLivesOnWhateverComputer) {
    const MachineIdentity here = machineIdentity();
    const struct {
        const char* name;
        MachineIdentity computer;
        QString shownHost;
    } computers[] = {
        {"another computer", {"CLERK-PC", "clerk-machine-id", "clerk-boot-id"}, "CLERK-PC"},
        {"a computer cloned from this one", {here.hostName, here.machineId, "another-boot-id"}, here.hostName},
        {"this computer", {}, here.hostName},
    };
    for (const auto& c : computers) {
        for (const QString mark : {"mark", "mark-job", "mark-old"}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.name, mark).toStdString());
            QTemporaryDir folder;
            ViewFaults as;
            as.host = c.computer.hostName;
            as.machineId = c.computer.machineId;
            as.bootId = c.computer.bootId;
            View other(file_, kExt4, 1, as);
            EXPECT_EQ(other.ask("user 王会计"), "DONE");
            EXPECT_EQ(other.ask(mark + " " + folder.path()), "DONE marked");
            // An earlier version's mark names the computer as the system does.
            const QString host = mark == "mark-old" ? here.hostName : c.shownHost;
            const QStringList marks = QDir(folder.path()).entryList({"*.inuse"}, QDir::Files);
            ASSERT_EQ(marks.size(), 1);
            // Looked at again and again, also while a job would run on.
            for (int look = 0; look < 3; ++look) {
                const QList<MarkHolder> holders = otherProgramsMarks(folder.path());
                ASSERT_EQ(holders.size(), 1);
                EXPECT_EQ(holders[0].host, host);
                EXPECT_TRUE(holders[0].since.isValid());
                EXPECT_EQ(holders[0].job, mark == "mark-job");
                EXPECT_EQ(QDir(folder.path()).entryList({"*.inuse"}, QDir::Files), marks);
            }
            const QString text = setInUseElsewhereText(folder.path());
            EXPECT_TRUE(text.startsWith("帐套正被其他用户使用(电脑 " + host)) << text.toStdString();
            if (mark != "mark-old") EXPECT_TRUE(text.contains("用户 王会计")) << text.toStdString();
            if (mark == "mark-job") {
                SetInUseMark opening;
                QList<MarkHolder> jobs;
                EXPECT_FALSE(opening.acquireForOpening(folder.path(), std::chrono::milliseconds(0), &jobs));
                EXPECT_TRUE(setJobUnderWayText(jobs).contains("电脑 " + host));
            }

            other.kill();
            EXPECT_FALSE(setInUseElsewhere(folder.path()));
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            SetInUseMark opening;
            EXPECT_TRUE(opening.acquireForOpening(folder.path(), std::chrono::milliseconds(0)));
        }
    }
}

// Two marks of one program in one folder (a login to the set it has open)
// are both its own; a mark of a live program of the same computer name and
// process number (a cloned computer) is kept, and the new one takes a
// number of its own.
TEST_F(SharedFolderTest, MarksOfTheSameNameNeverReplaceALiveOne) {
    const QString folder = dir_.path();
    SetInUseMark first, second;
    ASSERT_TRUE(first.acquire(folder));
    ASSERT_TRUE(second.acquire(folder));
    const QString secondPath = second.path();
    EXPECT_NE(first.path(), secondPath);
    EXPECT_TRUE(QFileInfo::exists(first.path()));
    EXPECT_FALSE(setInUseElsewhere(folder));
    second.release();
    EXPECT_TRUE(QFileInfo::exists(first.path()));
    EXPECT_FALSE(QFileInfo::exists(secondPath));
    first.release();
    EXPECT_TRUE(QDir(folder).entryList({"*.inuse"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A program lets go of its mark (its lock first, then its name) and puts a
// mark again at once, as a re-login to the same set does; another program's
// look that found the old mark unlocked judged it ended and removes it by
// its name just after. The new mark is never under that name: it stays, and
// counts.
TEST_F(SharedFolderTest, AMarkPutAgainAfterALookJudgedTheOldOneEndedIsNeverRemoved) {
    const QString folder = dir_.path();
    View owner(file_, kExt4, 1, {.host = "CLERK-PC", .machineId = "clerk-machine", .bootId = "clerk-boot"});
    ASSERT_EQ(owner.ask("mark " + folder), "DONE marked");
    const QStringList first = QDir(folder).entryList({"*.inuse"}, QDir::Files);
    ASSERT_EQ(first.size(), 1);
    owner.send("unmark-stalled");
    ASSERT_TRUE(owner.awaitLine("RELEASING"));

    int judged = 0;
    SetInUseMark::momentHook() = [&](SetInUseMark::Moment moment, const QString& path) {
        if (moment != SetInUseMark::Moment::LookJudgedEnded) return;
        ++judged;
        EXPECT_EQ(QFileInfo(path).fileName(), first[0]);
        // Between the look's test and its removal: the owner's old mark
        // goes, and its new one is put.
        owner.send("go");
        EXPECT_EQ(owner.finish(), "DONE");
        EXPECT_EQ(owner.ask("mark " + folder), "DONE marked");
    };
    EXPECT_TRUE(otherProgramsMarks(folder).isEmpty());
    SetInUseMark::momentHook() = nullptr;
    EXPECT_EQ(judged, 1);

    const QStringList second = QDir(folder).entryList({"*.inuse"}, QDir::Files);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second, first);
    const QList<MarkHolder> holders = otherProgramsMarks(folder);
    ASSERT_EQ(holders.size(), 1);
    EXPECT_EQ(holders[0].host, "CLERK-PC");
    // A job is refused, as the set is open there.
    SetInUseMark job;
    ASSERT_TRUE(job.acquire(folder, SetInUseMark::Kind::Job));
    EXPECT_TRUE(setInUseElsewhere(folder));
}

// Another program's look holds the mark this program is putting locked and
// stalls there (its computer stopped between its lock and its close): the
// opening does not wait for it without end, but puts its mark under another
// name within its wait, and that mark counts once the look goes on.
TEST_F(SharedFolderTest, AnOpeningWhoseMarkAStalledLookHoldsGoesOnWithinItsWait) {
    const QString folder = dir_.path();
    View look(file_, kExt4, 1);
    int made = 0;
    SetInUseMark::momentHook() = [&](SetInUseMark::Moment moment, const QString&) {
        if (moment != SetInUseMark::Moment::PuttingMade || made++) return;
        look.send("look-stalled " + folder);
        EXPECT_TRUE(look.awaitLine("STALLED"));
    };
    SetInUseMark opening;
    const bool opened = opening.acquireForOpening(folder, std::chrono::milliseconds(500));
    SetInUseMark::momentHook() = nullptr;
    EXPECT_TRUE(opened) << opening.failure().toStdString();
    EXPECT_EQ(made, 2);
    ASSERT_TRUE(opening.isHeld());
    look.send("go");
    EXPECT_TRUE(look.finish().startsWith("DONE 0"));
    EXPECT_TRUE(look.ask("look " + folder).startsWith("DONE 1 帐套正被其他用户使用(电脑 "));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(opening.path()).fileName()});

    // Every name it tries held so: refused within the wait, saying why, and
    // nothing of it left.
    opening.release();
    std::vector<int> stalledLooks;
    SetInUseMark::momentHook() = [&](SetInUseMark::Moment moment, const QString& path) {
        if (moment != SetInUseMark::Moment::PuttingMade) return;
        // The test's own lock stands for the stalled look's.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
        stalledLooks.push_back(fd);
    };
    EXPECT_FALSE(opening.acquireForOpening(folder, std::chrono::milliseconds(100)));
    SetInUseMark::momentHook() = nullptr;
    for (const int fd : stalledLooks) ::close(fd);
    EXPECT_TRUE(isSetMarkRefusalText(opening.failure())) << opening.failure().toStdString();
    EXPECT_TRUE(opening.failure().contains("锁定")) << opening.failure().toStdString();
    EXPECT_FALSE(opening.isHeld());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A mark put under a umask of 077 is tested by a program run by another
// system user: it counts while its program lives and is removed once that
// program is killed. A mark that user cannot open (an earlier version's,
// made under such a umask) is not taken for a live program: whoever it
// stops is told which mark and why.
TEST_F(SharedFolderTest, AMarkMadeUnderAStrictUmaskIsTestedByAnotherUsersProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a program as another system user";
    const QString folder = dir_.path();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const mode_t before = ::umask(077);
    View owner(file_, kExt4, 1, {.host = "OWNER-PC", .machineId = "owner-machine", .bootId = "owner-boot"});
    ::umask(before);
    View other(file_, kExt4, 2, {.userId = 65534});
    ASSERT_EQ(owner.ask("mark " + folder), "DONE marked");
    EXPECT_TRUE(other.ask("look " + folder).startsWith("DONE 1 帐套正被其他用户使用(电脑 OWNER-PC"));
    owner.kill();
    EXPECT_EQ(other.ask("look " + folder), "DONE 0 帐套正被其他用户使用");
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString unreadable = QDir(folder).filePath("OLD-PC-4242.inuse");
    {
        QFile f(unreadable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4242\nquorvant\nOLD-PC\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0600), 0);
    const QString told = other.ask("look " + folder);
    EXPECT_TRUE(told.startsWith("DONE 1 帐套文件夹中有其他程序的使用标记无法检查")) << told.toStdString();
    EXPECT_TRUE(told.contains("OLD-PC-4242.inuse: ")) << told.toStdString();
}

// A folder mounted so that its locks stay on this computer (NFS with nolock
// or local_lock, CIFS with nobrl) cannot show whether another computer's
// program lives: its mark is told as one that cannot be tested, with the
// mount's reason, and never removed as ended. A mark of this computer is
// tested as anywhere; a mount that forwards its locks tests every mark.
TEST_F(SharedFolderTest, AMountThatKeepsItsLocksHereToldAndNoOtherComputersMarkRemoved) {
    const QString folder = QFileInfo(dir_.path()).canonicalFilePath();
    const auto mountedAs = [&](const QByteArray& type, const QByteArray& options) {
        setMountInfoProbe([=] {
            return QByteArray("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n") + "36 22 0:42 / " +
                   QFile::encodeName(folder) + " rw,relatime - " + type + " server:/export " + options + "\n";
        });
    };
    struct Case {
        const char* type;
        const char* options;
        const char* told;  // empty: the locks reach the server
    } cases[] = {
        {"nfs4", "rw,vers=4.2,local_lock=all", "NFS 以 local_lock=all 挂载"},
        {"nfs", "rw,vers=3,nolock,local_lock=all", "NFS 以 nolock 挂载"},
        {"cifs", "rw,vers=3.1.1,nobrl", "CIFS 以 nobrl 挂载"},
        {"fuse.sshfs", "rw,user_id=0,group_id=0", "以 sshfs 挂载"},
        {"nfs4", "rw,vers=4.2,local_lock=none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.options);
        mountedAs(c.type, c.options);
        View clerk(file_, kNfs, 1, {.host = "CLERK-PC", .machineId = "clerk-machine", .bootId = "clerk-boot"});
        ASSERT_EQ(clerk.ask("mark " + folder), "DONE marked");
        QList<MarkHolder> holders = otherProgramsMarks(folder);
        ASSERT_EQ(holders.size(), 1);
        clerk.kill();
        holders = otherProgramsMarks(folder);
        if (QByteArray(c.told).isEmpty()) {
            EXPECT_TRUE(holders.isEmpty());
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
            continue;
        }
        ASSERT_EQ(holders.size(), 1);
        EXPECT_EQ(holders[0].host, "CLERK-PC");
        const QString text = setInUseElsewhereText(holders);
        EXPECT_TRUE(text.startsWith("帐套文件夹中有其他程序的使用标记无法检查")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << text.toStdString();
        EXPECT_EQ(QDir(folder).entryList({"*.inuse"}, QDir::Files).size(), 1);
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) QFile::remove(QDir(folder).filePath(name));
    }

    // A program of this computer, in its present boot, on such a mount.
    mountedAs("nfs4", "rw,vers=4.2,local_lock=all");
    if (!machineIdentity().machineId.isEmpty()) {
        View here(file_, kNfs, 1);
        ASSERT_EQ(here.ask("mark " + folder), "DONE marked");
        const QList<MarkHolder> holders = otherProgramsMarks(folder);
        ASSERT_EQ(holders.size(), 1);
        EXPECT_TRUE(holders[0].unreadable.isEmpty());
        here.kill();
        EXPECT_TRUE(otherProgramsMarks(folder).isEmpty());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    setMountInfoProbe(nullptr);
}
