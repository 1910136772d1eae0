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
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "admin/data_clearing.h"
#include "admin/data_upgrade.h"
#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "admin_fixture.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/set_in_use.h"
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

// A view's steps on a whole account set, as the program works in it:
// - "open-set <folder>": the set opened as the program opens it; OPENED set,
//   or REFUSED and what its user is told (or what failed);
// - "save-set <n> <who>": n receipts saved into it, SAVED or FAILED for
//   each, then DONE saved; DONE not open when it is not open;
// - "close-set": CLOSED.
QString setSteps(const QStringList& words) {
    const QString verb = words.value(0);
    if (verb == "open-set") {
        try {
            DMData().open(words.mid(1).join(' '), false);
            return "OPENED set";
        } catch (const DbError& e) {
            return "REFUSED " + openingFailureText(e, e.fullText());
        }
    }
    if (verb == "save-set") {
        if (!db().isOpen()) return "DONE not open";
        QStringList lines;
        for (int i = 0; i < words.value(1).toInt(); ++i) {
            try {
                lines << QStringLiteral("SAVED %1").arg(saveReceipt(db(), words.value(2).toInt()));
            } catch (const DbError& e) {
                lines << "FAILED " + e.fullText().simplified();
            }
        }
        return (lines << "DONE saved").join('\n');
    }
    if (verb == "close-set") {
        DMData().close();
        return "CLOSED";
    }
    if (verb == "user") {
        setMarkUser(words.value(1));
        return "DONE";
    }
    return {};
}

// A restore or compaction of the set that the view's program is cut off
// in, once its copy of the set lies written in the set's folder: "restore-held
// <folder> <backup>" and "repair-held <folder>" say AT copy there and go no
// further (the test kills the view); a job refused says DONE and why.
QString heldJobSteps(const QStringList& words) {
    const QString verb = words.value(0);
    if (verb != "restore-held" && verb != "repair-held") return {};
    AcctFileMaintenance::stepHook() = [](AcctFileMaintenance::Step step) {
        if (step != AcctFileMaintenance::Step::CopyWritten) return;
        std::printf("AT copy\n");
        std::fflush(stdout);
        for (;;) ::pause();
    };
    AcctFileMaintenance job(words.value(1));
    if (verb == "restore-held")
        job.restore(words.value(2));
    else
        job.compact();
    AcctFileMaintenance::stepHook() = nullptr;
    return "DONE " + job.lastError();
}

QString viewSteps(const QStringList& words, Database& catalogue) {
    QString answer = createSetInView(words, catalogue);
    if (answer.isEmpty()) answer = heldJobSteps(words);
    return answer.isEmpty() ? setSteps(words) : answer;
}

}  // namespace

// Runs as a child: one view of the folder.
TEST(SharedFolderView, Runs) {
    if (!runSharedFolderView(viewSteps)) GTEST_SKIP() << "runs only as a view of the shared-folder tests";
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

    // The set's name as a mark of which file a workstation works in.
    static QString marker() { return qv::db().scalar("SELECT CorpName FROM AcctInfo").toString(); }
    static void setMarker(const QString& v) { qv::db().execute("UPDATE AcctInfo SET CorpName = :v", {{"v", v}}); }

    // The session's set used through the network folder (kept in the
    // rollback journal), with receipts, backed up to `name` in the test's
    // folder with the marker "backup"; the restore picks that backup and
    // ending the program does nothing. The backup's path.
    QString networkSetBackedUpTo(const QString& name) {
        const QString setFolder = session().AcctDataPath;
        leaveWorkstationMark(db().fileName());
        DMData().open(setFolder);
        createReceipts(db());
        setMarker("backup");
        const QString backup = QDir(folder()).filePath(name);
        EXPECT_TRUE(BackupAtExit::copyTo(setFolder, backup));
        AcctFileCommands::chooseBackupSource() = [backup](QWidget*, const QString&) { return backup; };
        AcctFileCommands::endProgram() = [] {};
        return backup;
    }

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

// --- a set replaced or deleted while a workstation opens it --------------------

namespace {

// How a round of a job against a workstation's opening ended.
struct RaceTally {
    int jobRefused = 0;           // the workstation came first and works in the set
    int workstationWaited = 0;    // the job came first; the workstation opened the new file
    int workstationRefused = 0;   // the job came first; the workstation was told so
    std::string text() const {
        return QStringLiteral("job refused %1, workstation opened after the job %2, workstation refused %3")
            .arg(jobRefused)
            .arg(workstationWaited)
            .arg(workstationRefused)
            .toStdString();
    }
};

// What a workstation opening the set at some moment of a job does next: a
// few saves at once, and (answered later) a few more in the rest of its
// session. `offset` pieces of work before its opening.
void openAndSave(View& w, const QString& setFolder, int offset) {
    w.send(QStringLiteral("work %1").arg(offset));
    w.send("open-set " + setFolder);
    w.send(QStringLiteral("save-set 3 %1").arg(w.who()));
}

// The rest of the round for the workstation: its answers, a few saves more
// when it works in the set, and its closing. Its opening's answer.
std::string finishRound(View& w) {
    const qsizetype failedBefore = w.failed().size();
    EXPECT_EQ(w.finishServing().toStdString(), "DONE");
    const std::string answer = w.finishServing().toStdString();
    const std::string saves = answer == "OPENED set" ? "DONE saved" : "DONE not open";
    EXPECT_EQ(w.finishServing().toStdString(), saves);
    EXPECT_EQ(w.ask(QStringLiteral("save-set 3 %1").arg(w.who())).toStdString(), saves);
    EXPECT_EQ(w.ask("close-set").toStdString(), "CLOSED");
    EXPECT_EQ(w.failed().size(), failedBefore) << w.failed().mid(failedBefore).join('\n').toStdString();
    return answer;
}

// Every save of `w` from its `from`-th on is in the set's file, and the file
// is whole.
void expectSavesIn(const QString& setFile, const View& w, qsizetype from) {
    const PlainLook look = lookInto(setFile, "SELECT No FROM Bills");
    EXPECT_EQ(look.integrity.toStdString(), "ok");
    for (const qint64 no : w.saved().mid(from))
        EXPECT_TRUE(look.rows.contains(QString::number(no))) << "bill " << no << " reported saved, lost";
}

}  // namespace

// The server's program restores its set from a backup, or repairs it, each
// as its menu command does, while a workstation opens the set through the
// network folder, the two starting a moment apart one way or the other,
// round after round. Either the job is refused because the workstation came
// first, and the workstation works in the set; or the job is done, and the
// workstation either waited for it and works in the new file or was told
// why not. Every save the workstation reports is in the set afterwards, none
// fails, and the set is whole.
TEST_F(ServersProgramTest, AWorkstationOpeningASetWhileItIsRestoredOrRepairedWorksInTheNewFileOrNone) {
    const QString setFolder = session().AcctDataPath;
    const QString setFile = db().fileName();
    const QString backup = networkSetBackedUpTo("race.QVB");
    ASSERT_FALSE(HasFailure());

    View w(setFile, kNfs, 2);
    QRandomGenerator rng(99);
    const struct {
        const char* name;
        bool restore;
        int rounds;
        int reach;  // the longest offset, in pieces of work: about as long as the job
    } jobs[] = {{"restore", true, 16, 2500}, {"repair", false, 16, 2000}};
    for (const auto& job : jobs) {
        RaceTally tally;
        for (int round = 0; round < job.rounds; ++round) {
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(job.name).arg(round).toStdString());
            setMarker("live");
            const qsizetype savedBefore = w.saved().size();
            // Which of the two starts first, and by how much.
            const int offset = int(rng.bounded(0, job.reach));
            const bool jobFirst = rng.bounded(3) != 0;
            openAndSave(w, setFolder, jobFirst ? offset : 0);
            if (!jobFirst) busyWork(offset / 4);
            msgs().clear();
            msgs().answer(Messages::Button::Ok);
            if (job.restore)
                AcctFileCommands::restore(nullptr);
            else
                AcctFileCommands::repair(nullptr);
            const std::string said = msgs().lastText().toStdString();
            const std::string opened = finishRound(w);

            const bool done = said == (job.restore ? "恢复成功,请重新进入系统！" : "数据修复成功！");
            if (!done) {
                // The workstation is named once its mark is there; one
                // that has the file open but not yet its mark (the first
                // look at the file while it opens) is told by the plain text.
                const std::string refused =
                    std::string(job.restore ? "恢复不成功！" : "数据整理出错！") + "\n帐套正被其他用户使用";
                EXPECT_TRUE(said == refused || said.rfind(refused + "(电脑 ", 0) == 0) << said;
                EXPECT_EQ(opened, "OPENED set");
                ++tally.jobRefused;
            } else if (opened == "OPENED set") {
                ++tally.workstationWaited;
            } else {
                EXPECT_EQ(opened.rfind("REFUSED " + setJobUnderWayText().toStdString() + "(电脑 ", 0), 0u) << opened;
                ++tally.workstationRefused;
            }
            // The user starts the program again after a restore.
            if (!db().isOpen()) DMData().open(setFolder);
            EXPECT_EQ(marker().toStdString(), job.restore && done ? "backup" : "live");
            expectSavesIn(setFile, w, savedBefore);
        }
        std::printf("%s: %s\n", job.name, tally.text().c_str());
    }
}

// A set deleted while a workstation opens it: either the deletion is
// refused because the workstation came first, and the workstation works in
// the set; or the set is gone, folder and all, and the workstation was told.
TEST_F(ServersProgramTest, AWorkstationOpeningASetWhileItIsDeletedWorksInItOrFindsItGone) {
    const QString root = QDir(folder()).filePath("deleting");
    openCatalogue(root);
    View w(catalogueIn(root), kNfs, 2);
    QRandomGenerator rng(97);
    RaceTally tally;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString code = QStringLiteral("D%1").arg(round);
        ASSERT_EQ(newSet(root, code), AccountSets::Outcome::Created);
        const QString setFolder = AccountSets::dataFolder(root, code);
        const QString setFile = setFileIn(root, code);
        leaveWorkstationMark(setFile);
        {
            Database set;
            set.open(setFile);
            createReceipts(set);
        }
        const qsizetype savedBefore = w.saved().size();
        const int offset = int(rng.bounded(0, 1500));
        const bool jobFirst = rng.bounded(3) != 0;
        openAndSave(w, setFolder, jobFirst ? offset : 0);
        if (!jobFirst) busyWork(offset / 4);
        msgs().clear();
        const bool removed = AccountSets(DMSystem().ADOAcctConn).remove(code, root);
        const std::string opened = finishRound(w);
        const PlainLook listed = lookInto(catalogueIn(root), "SELECT AcctCode FROM AcctSet");
        if (removed) {
            EXPECT_EQ(opened.rfind("REFUSED ", 0), 0u) << opened;
            EXPECT_EQ(opened.find("I/O"), std::string::npos) << opened;
            // A set gone, under a catalogue folder that can be reached: told
            // as such, never as a folder that cannot be reached.
            EXPECT_EQ(opened.find("无法访问数据文件所在的文件夹"), std::string::npos) << opened;
            EXPECT_FALSE(QFileInfo::exists(setFolder));
            EXPECT_FALSE(listed.rows.contains(code));
            ++tally.workstationRefused;
        } else {
            EXPECT_TRUE(msgs().lastText().startsWith("删除出错！\n帐套正被其他用户使用(电脑 ")) << msgs().lastText().toStdString();
            EXPECT_EQ(opened, "OPENED set");
            EXPECT_TRUE(listed.rows.contains(code));
            expectSavesIn(setFile, w, savedBefore);
            ++tally.jobRefused;
        }
    }
    std::printf("delete: %s\n", tally.text().c_str());
}

// --- programs of other computers that stop ------------------------------------

// A program of another computer (its own name, machine id and boot id) and
// one of a computer cloned from this one's disk (the same name and machine
// id, another boot) have the set open: this program's restore, repair and
// clearing are refused, naming the computer and its user. Killed, as a
// computer that loses power, neither holds the set any more: each job runs
// at once. A program of another computer killed in the middle of a restore
// or a compaction keeps nobody waiting either: while it ran its mark was
// never taken, however often looked at; once it is gone the set opens at
// once, the copy it left is cleared, and the jobs run again.
TEST_F(ServersProgramTest, AProgramOfAnotherComputerThatStopsNoLongerHoldsTheSet) {
    const QString setFolder = session().AcctDataPath;
    const QString setFile = db().fileName();
    const QString backup = networkSetBackedUpTo("stopped.QVB");
    ASSERT_FALSE(HasFailure());
    setMarker("live");
    const auto startsWith = [](const QString& text, const QString& start) {
        EXPECT_TRUE(text.startsWith(start)) << text.toStdString() << "\n  expected to begin with\n"
                                            << start.toStdString();
    };
    const auto runJob = [&](bool restore) {
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        if (restore)
            AcctFileCommands::restore(nullptr);
        else
            AcctFileCommands::repair(nullptr);
        // The user starts the program again after a restore.
        if (!db().isOpen()) DMData().open(setFolder);
        return msgs().lastText();
    };

    ViewFaults clerkPc;
    clerkPc.host = "CLERK-PC";
    clerkPc.machineId = "clerk-machine-id";
    clerkPc.bootId = "clerk-boot-id";
    ViewFaults cloned;
    cloned.host = machineIdentity().hostName;
    cloned.machineId = machineIdentity().machineId;
    cloned.bootId = "another-boot-id";
    const struct {
        const char* name;
        const ViewFaults& computer;
    } computers[] = {{"another computer", clerkPc}, {"a computer cloned from this one", cloned}};
    for (const auto& c : computers) {
        SCOPED_TRACE(c.name);
        View clerk(setFile, kNfs, 2, c.computer);
        EXPECT_EQ(clerk.ask("user 王会计"), "DONE");
        EXPECT_EQ(clerk.ask("open-set " + setFolder), "OPENED set");
        const QString inUse = "帐套正被其他用户使用(电脑 " + c.computer.host + ",用户 王会计,";
        startsWith(runJob(true), "恢复不成功！\n" + inUse);
        startsWith(runJob(false), "数据整理出错！\n" + inUse);
        msgs().clear();
        EXPECT_FALSE(DataClearing(db()).clearBusinessData());
        startsWith(msgs().lastText(), "清理不成功!\n" + inUse);
        EXPECT_EQ(marker(), "live");

        clerk.kill();
        EXPECT_EQ(runJob(false), "数据修复成功！");
        msgs().clear();
        EXPECT_TRUE(DataClearing(db()).clearBusinessData());
        EXPECT_EQ(runJob(true), "恢复成功,请重新进入系统！");
        EXPECT_EQ(marker(), "backup");
        setMarker("live");
    }

    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "killed in the middle of a restore" : "killed in the middle of a compaction");
        // The other computer's job runs while this program has the set closed.
        DMData().close();
        View owner(setFile, kNfs, 3, clerkPc);
        owner.send(restore ? "restore-held " + setFolder + " " + backup : "repair-held " + setFolder);
        ASSERT_TRUE(owner.awaitLine("AT copy"));
        const QString copy = restore ? restoreCopyFile(setFolder) : compactCopyFile(setFolder);
        EXPECT_TRUE(QFileInfo::exists(copy));
        for (int look = 0; look < 3; ++look) {
            SetInUseMark opening;
            QList<MarkHolder> jobs;
            EXPECT_FALSE(opening.acquireForOpening(setFolder, std::chrono::milliseconds(0), &jobs));
            startsWith(setJobUnderWayText(jobs), setJobUnderWayText() + "(电脑 CLERK-PC,");
        }

        owner.kill();
        // A workstation opens the set without waiting for the dead job, and
        // clears the copy the job left; this program opens it too.
        View w(setFile, kNfs, 4);
        EXPECT_EQ(w.ask("open-set " + setFolder), "OPENED set");
        EXPECT_EQ(w.ask("close-set"), "CLOSED");
        DMData().open(setFolder);
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(marker(), "live");
        EXPECT_EQ(runJob(false), "数据修复成功！");
        EXPECT_EQ(marker(), "live");
    }
    const PlainLook look = lookInto(setFile, "SELECT CorpName FROM AcctInfo");
    EXPECT_EQ(look.integrity, "ok");
}
