// Long jobs on the set (repair, backup) and saves that wait for another
// connection: the windows keep painting, the job's window shows how far it
// is, and a backup lets another workstation save between its steps.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit_dialog.h"
#include "admin/backup_exit.h"
#include "admin/month_closing.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/session.h"
#include "shell/busy_window.h"
#include "components/controls/please_wait_window.h"
#include "shell/wait_windows_ui.h"
#include "support/filesystem_as.h"
#include "support/fixture.h"

using namespace qv;
using namespace qvtest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Counts the turns of the event loop with a timer, looks at the windows at
// each, and lets a job's thread wait until the loop has turned.
class LoopTurns {
public:
    explicit LoopTurns(std::function<void()> look = {}) : look_(std::move(look)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        last_ = Clock::now();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    // On a job's thread: true once the loop has turned `n` more times; false
    // when it did not within 20 s (it stands still).
    bool waitFor(int n) {
        std::unique_lock lock(mutex_);
        const int until = turns_ + n;
        return turned_.wait_for(lock, std::chrono::seconds(20), [&] { return turns_ >= until; });
    }
    // On a job's thread: true once a turn has found `seen` true (what the
    // look saw); false when none did within 20 s.
    bool waitUntil(const std::function<bool()>& seen) {
        std::unique_lock lock(mutex_);
        return turned_.wait_for(lock, std::chrono::seconds(20), seen);
    }
    int turns() {
        std::lock_guard lock(mutex_);
        return turns_;
    }
    milliseconds longestGap() const { return longest_; }

private:
    void tick() {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, std::chrono::duration_cast<milliseconds>(now - last_));
        last_ = now;
        if (look_) look_();
        {
            std::lock_guard lock(mutex_);
            ++turns_;
        }
        turned_.notify_all();
    }
    std::function<void()> look_;
    QTimer timer_;
    Clock::time_point last_;
    milliseconds longest_{0};
    std::mutex mutex_;
    std::condition_variable turned_;
    int turns_ = 0;
};

TFrmShowProcMess* repairWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* busy = qobject_cast<TFrmShowProcMess*>(w)) return busy;
    return nullptr;
}

bool pleaseWaitShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmShowMess*>(w) && w->isVisible()) return true;
    return false;
}

class LongJobTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        session().AppPath = folder() + QLatin1Char('/');
        AcctFileCommands::chooseBackupTarget() = [this](QWidget*, const QString&, const QString&) { return target_; };
    }
    void TearDown() override {
        AcctFileMaintenance::stepHook() = nullptr;
        BackupAtExit::stepHook() = nullptr;
        MonthClosing::stepHook() = nullptr;
        LockWait::waitHook() = nullptr;
        LockWait::busyWait = kBusyWait;
        jobProgressHook() = nullptr;
        setDatabaseWaitView(nullptr);
        BackupAtExit::firstStepPages = 64;
        BackupAtExit::mostStepPages = 8192;
        AcctSetFixture::TearDown();
    }
    QString dataFile() const { return session().AcctDataPath + QStringLiteral("/ZevodAvuzod.mdb"); }
    // Pages enough for a copy of many steps.
    void growSet(int rows) {
        db().execute("CREATE TABLE IF NOT EXISTS Ballast (x BLOB)");
        Transaction t(db());
        for (int i = 0; i < rows; ++i) db().execute("INSERT INTO Ballast (x) VALUES (zeroblob(3000))");
        t.commit();
    }
    QString target_;
};

}  // namespace

// The repair's window shows its text and its bar from the start, the bar
// moving on as the job goes, and the event loop turns throughout: while the
// compaction is under way and while the stock rows are rebuilt.
TEST_F(LongJobTest, TheRepairsWindowShowsItsLabelAndMovingBarWhileTheLoopTurns) {
    for (int i = 0; i < 30; ++i) {
        const QString g = QStringLiteral("G%1").arg(i);
        db().execute("INSERT INTO Goods (Id, Name, LastInPrice) VALUES (:g, :g, 2)", {{"g", g}});
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES (:g, 'CK1', 9, 1, 9)",
                     {{"g", g}});
        db().execute("INSERT INTO GsInOutDlt (GoodsId, StorageNo, InQty, InCostSum, OutQty, OutCostSum) "
                     "VALUES (:g, 'CK1', 5, 50, 1, 10)",
                     {{"g", g}});
    }
    struct Look {
        bool visible;
        QString label;
        int bar;
    };
    QList<Look> looks;
    // What the looks saw of the bar: within the compaction (20..40) and
    // within the passes (40..100).
    std::atomic<bool> sawCompacting{false}, sawPassing{false};
    LoopTurns turns([&] {
        if (TFrmShowProcMess* w = repairWindow(); w && w->isVisible()) {
            looks.append({w->isVisible(), w->Lb->text(), w->PB->value()});
            const int bar = w->PB->value();
            if (bar > 20 && bar < 40) sawCompacting = true;
            if (bar > 40 && bar < 100) sawPassing = true;
        }
    });
    std::atomic<bool> turnedInCompaction{false}, turnedInCheck{false}, turnedInPasses{false};
    AcctFileMaintenance::stepHook() = [&](AcctFileMaintenance::Step step) {
        if (step == AcctFileMaintenance::Step::CopyWritten) turnedInCompaction = turns.waitFor(3);
    };
    // The compaction's figures (0..100) before the passes' (40..100 of the
    // bar): from half-way through each the job waits until the window has
    // shown a figure of it (one reaches the window at a later turn of the
    // loop, whenever a loaded machine gives it one).
    bool compactionOver = false;
    jobProgressHook() = [&](int p) {
        if (!compactionOver && p >= 50 && p < 100 && !turnedInCheck)
            turnedInCheck = turns.waitUntil([&] { return sawCompacting.load(); });
        if (!compactionOver && p == 100) compactionOver = true;
        if (compactionOver && p >= 60 && !turnedInPasses)
            turnedInPasses = turns.waitUntil([&] { return sawPassing.load(); });
    };
    AcctFileCommands::repair(nullptr);
    turns.stop();

    EXPECT_EQ(msgs().lastText(), "数据修复成功！");
    EXPECT_TRUE(turnedInCompaction);
    EXPECT_TRUE(turnedInCheck);
    EXPECT_TRUE(turnedInPasses);
    EXPECT_LE(turns.longestGap().count(), 500);
    ASSERT_FALSE(looks.isEmpty());
    bool compacting = false, withinCompaction = false, between = false;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(looks[i].label, "正在整理数据，请稍候... ...");
        if (i > 0) EXPECT_GE(looks[i].bar, looks[i - 1].bar);
        compacting = compacting || looks[i].bar == 20;
        withinCompaction = withinCompaction || (looks[i].bar > 20 && looks[i].bar < 40);
        between = between || (looks[i].bar > 40 && looks[i].bar < 100);
    }
    EXPECT_TRUE(compacting) << "the bar did not start at 20 for the compaction";
    EXPECT_TRUE(withinCompaction) << "the bar did not move during the compaction";
    EXPECT_TRUE(between) << "the bar did not move on during the passes";
    EXPECT_EQ(repairWindow(), nullptr);
    EXPECT_EQ(db().scalar("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G7'").toDouble(), 4);
}

// The data backup runs under the please-wait window, the event loop turning
// between and during its steps.
TEST_F(LongJobTest, ABackupKeepsTheLoopTurningUnderThePleaseWaitWindow) {
    installDatabaseWaitWindows();
    growSet(200);
    BackupAtExit::firstStepPages = BackupAtExit::mostStepPages = 16;
    int shownAtTurns = 0;
    QList<int> bars;
    LoopTurns turns([&] {
        shownAtTurns += pleaseWaitShown() ? 1 : 0;
        if (TFrmShowMess* w = FrmShowMess(); w && w->PB->isVisible()) bars << w->PB->value();
    });
    std::atomic<bool> turnedInCopy{false};
    BackupAtExit::stepHook() = [&](int step) {
        if (step == 3 || step == 8) turnedInCopy = turns.waitFor(3);
    };
    target_ = folder() + "/turning";
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::backup(nullptr);
    turns.stop();

    EXPECT_EQ(msgs().lastText(), "备份成功！");
    EXPECT_TRUE(turnedInCopy);
    EXPECT_GE(shownAtTurns, 3);
    // The window shows how much is copied, the figure moving on.
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_LT(bars.first(), bars.last());
    EXPECT_GT(bars.last(), 0);
    EXPECT_LT(bars.first(), 100);
    EXPECT_LE(turns.longestGap().count(), 500);
    EXPECT_FALSE(pleaseWaitShown());
    QString why;
    EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(folder() + "/turning.QVB", &why)) << why.toStdString();
    ASSERT_TRUE(db().isOpen());
}

// On a set shared through a network folder (the rollback journal), another
// workstation's saves during a backup each wait for one step of it at most,
// well within a second, and the backup ends all the same without ever
// holding the set long: the pages the saves wrote (some copied long before)
// are copied again, and the backup is the set as it stood after the last
// save. A save that tells nothing of its pages (a program of an earlier
// version, SQLite's own file layer) makes the copy start again, which ends
// too.
TEST_F(LongJobTest, SavesElsewhereDuringABackupWaitForOneStepAtMost) {
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
    growSet(600);
    DMData().close();
    BackupAtExit::firstStepPages = BackupAtExit::mostStepPages = 8;

    // The steps each copy took: one that knows the pages the saves wrote
    // copies those again, one that does not starts again.
    int steps[2] = {0, 0};
    for (const bool tellsPages : {true, false}) {
        SCOPED_TRACE(tellsPages ? "this program's saves" : "saves that tell nothing");
        // The other workstation: one save each time it is asked, timed. It
        // changes the first rows too, whose pages the copy took first.
        std::mutex mutex;
        std::condition_variable asked, saved;
        int wanted = 0, done = 0;
        bool stop = false;
        std::vector<milliseconds> took;
        std::thread workstation([&] {
            sqlite3* other = nullptr;
            sqlite3_open_v2(QFile::encodeName(dataFile()).constData(), &other, SQLITE_OPEN_READWRITE,
                            tellsPages ? nullptr : "unix");
            sqlite3_busy_timeout(other, 20000);
            for (;;) {
                {
                    std::unique_lock lock(mutex);
                    asked.wait(lock, [&] { return stop || wanted > done; });
                    if (stop) break;
                }
                const Clock::time_point begun = Clock::now();
                const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE; UPDATE AcctInfo SET CorpName = 'save %1'; "
                                                      "UPDATE Ballast SET x = zeroblob(2000 + %1) WHERE rowid <= 3; "
                                                      "COMMIT")
                                           .arg(done + 1)
                                           .toUtf8();
                EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
                const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - begun);
                std::lock_guard lock(mutex);
                took.push_back(ms);
                ++done;
                saved.notify_all();
            }
            sqlite3_close(other);
        });
        // Three saves, each asked for just before a step, so that it meets
        // the copy in that step, and waited for before the next: each can
        // only have got in while the copy went on.
        const QList<int> savingAt{30, 60, 90};
        bool allSaved = true;
        BackupAtExit::stepHook() = [&](int step) {
            std::unique_lock lock(mutex);
            steps[tellsPages ? 0 : 1] = step;
            if (savingAt.contains(step)) {
                ++wanted;
                asked.notify_all();
            } else if (savingAt.contains(step - 1)) {
                allSaved = saved.wait_for(lock, std::chrono::seconds(20), [&] { return done >= wanted; }) && allSaved;
            }
        };
        const QString target = folder() + (tellsPages ? "/busy.QVB" : "/busy2.QVB");
        const bool copied = BackupAtExit::copyTo(session().AcctDataPath, target);
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        asked.notify_all();
        workstation.join();
        BackupAtExit::stepHook() = nullptr;

        EXPECT_TRUE(copied) << msgs().lastText().toStdString();
        EXPECT_TRUE(allSaved);
        ASSERT_EQ(took.size(), 3u);
        for (const milliseconds ms : took) EXPECT_LT(ms.count(), 1000);
        Database backup;
        backup.open(target);
        EXPECT_EQ(backup.scalar("SELECT CorpName FROM AcctInfo").toString(), "save 3");
        EXPECT_EQ(backup.scalar("SELECT group_concat(length(x)) FROM Ballast WHERE rowid <= 3").toString(),
                  "2003,2003,2003");
        EXPECT_EQ(backup.scalar("SELECT count(*) FROM Ballast").toInt(), 600);
        EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
        backup.close();
        // The backup's page log goes with it.
        EXPECT_FALSE(QFile::exists(dataFile() + "-pages"));
    }
    EXPECT_LT(steps[0] + 40, steps[1]);
}

// The backup's page log takes the records of every user who may write the
// set (it has the set's rights), whatever the umask of
// the program that made it: a program of another system user that could
// not append would tell nothing of its saves, and the copy would start
// again at each of them without end.
TEST_F(LongJobTest, ABackupsPageLogTakesTheRecordsOfEveryUsersProgram) {
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    growSet(100);
    DMData().close();
    // The set as a shop's folder gives it: every user of the group writes it.
    ASSERT_EQ(::chmod(QFile::encodeName(dataFile()).constData(), 0660), 0);
    BackupAtExit::firstStepPages = BackupAtExit::mostStepPages = 8;
    const QByteArray log = QFile::encodeName(dataFile() + "-pages");
    mode_t mode = 0;
    BackupAtExit::stepHook() = [&](int step) {
        struct stat st {};
        if (step == 2 && ::stat(log.constData(), &st) == 0) mode = st.st_mode & 0777;
    };
    const mode_t before = ::umask(077);
    const bool copied = BackupAtExit::copyTo(session().AcctDataPath, folder() + "/strict.QVB");
    ::umask(before);
    EXPECT_TRUE(copied) << msgs().lastText().toStdString();
    EXPECT_EQ(mode, mode_t(0660));
}

// A save that finds the set held by another connection's write shows the
// please-wait window while it waits, the event loop turning (a statement
// the turn runs on the waiting connection is refused rather than run inside
// SQLite's wait), and goes through once the other lets go; the window then
// goes. In the log of a local disk and in the rollback journal of a network
// folder alike.
TEST_F(LongJobTest, ASaveWaitingForAnotherConnectionsWriteShowsTheWaitAndCompletes) {
    installDatabaseWaitWindows();
    for (const qint64 filesystem : {kExt4, kNfs}) {
        SCOPED_TRACE(filesystem == kNfs ? "rollback journal" : "write-ahead log");
        DMData().close();
        FilesystemAs fs(filesystem);
        DMData().open(session().AcctDataPath);

        std::atomic<bool> holding{false}, letGo{false};
        std::thread holder([&] {
            Database other;
            other.open(dataFile());
            {
                Transaction t(other);
                other.execute("UPDATE AcctInfo SET CorpName = 'other'");
                holding = true;
                while (!letGo) std::this_thread::yield();
                t.commit();
            }
            other.close();
        });
        while (!holding) std::this_thread::yield();

        // A timer's work (mostly wanting the waiting connection) waits for
        // the statement.
        int fired = 0, firedInWait = -1;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
        timer.start(1);
        // Posted before the save: delivered by the turns of the wait only.
        int turnsSeen = 0, shownAtTurns = 0;
        bool refusedInside = false;
        std::function<void()> look = [&] {
            ++turnsSeen;
            if (pleaseWaitShown()) ++shownAtTurns;
            if (turnsSeen == 1) {
                try {
                    db().scalar("SELECT 1");
                } catch (const DbError&) {
                    refusedInside = true;
                }
            }
            if (turnsSeen < 3) {
                QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
            } else {
                firedInWait = fired;
                letGo = true;
            }
        };
        QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
        try {
            Transaction t(db());
            db().execute("UPDATE AcctInfo SET Tel = 'mine'");
            t.commit();
        } catch (const DbError& e) {
            ADD_FAILURE() << e.fullText().toStdString();
        }
        letGo = true;
        holder.join();

        EXPECT_EQ(turnsSeen, 3);
        EXPECT_EQ(shownAtTurns, 3);
        EXPECT_EQ(firedInWait, 0);
        EXPECT_TRUE(refusedInside);
        EXPECT_FALSE(pleaseWaitShown());
        EXPECT_EQ(db().scalar("SELECT CorpName || '/' || Tel FROM AcctInfo").toString(), "other/mine");
        db().execute("UPDATE AcctInfo SET CorpName = '', Tel = ''");
    }
}

// On a shared set, a save at another computer that meets a month close's
// writing waits for it to end, past the busy wait, and its wait window says
// what it waits for; a write that tells nothing is waited for only as long
// as the busy wait.
TEST_F(LongJobTest, ASaveElsewhereWaitsForAMonthClosesWritingAndSaysWhatItWaitsFor) {
    installDatabaseWaitWindows();
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    db().execute("INSERT INTO GoodsOut (BillNo, Dates) VALUES ('XS1', '2024-03-10')");
    LockWait::busyWait = milliseconds(300);

    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false, heldLongEnough = false, saveOver = false;
    milliseconds longestWait{0};
    QString waitedFor;
    // The wait's tries on this thread: how long, for what, and what the
    // wait window said at the try before.
    QStringList labels;
    LockWait::waitHook() = [&](milliseconds waited, const QString& holder) {
        if (QThread::currentThread() != qApp->thread()) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TFrmShowMess*>(w); m && m->isVisible()) labels << m->Label1->text();
        std::lock_guard lock(mutex);
        longestWait = std::max(longestWait, waited);
        if (!holder.isEmpty()) waitedFor = holder;
        if (waited >= 2 * LockWait::busyWait) heldLongEnough = true;
        changed.notify_all();
    };

    struct Case {
        const char* name;
        bool monthClose;  // else a plain write that tells nothing
    } cases[] = {{"a month close", true}, {"a plain write", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writing = heldLongEnough = saveOver = false;
        longestWait = milliseconds(0);
        waitedFor.clear();
        labels.clear();
        bool closed = false;
        std::thread elsewhere([&] {
            Database other;
            other.open(dataFile());
            const auto holdUntilWaitedFor = [&] {
                std::unique_lock lock(mutex);
                writing = true;
                changed.notify_all();
                changed.wait_for(lock, std::chrono::seconds(20), [&] { return heldLongEnough || saveOver; });
            };
            if (c.monthClose) {
                MonthClosing::stepHook() = [&](MonthClosing::Step step) {
                    if (step == MonthClosing::Step::Writing) holdUntilWaitedFor();
                };
                closed = MonthClosing(other).close({2024, 3});
                MonthClosing::stepHook() = nullptr;
            } else {
                Transaction t(other);
                other.execute("UPDATE AcctInfo SET CorpName = 'other'");
                holdUntilWaitedFor();
                t.commit();
            }
            other.close();
        });
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return writing; });
        }
        bool saved = false;
        try {
            Transaction t(db());
            db().execute("UPDATE AcctInfo SET Tel = 'mine'");
            t.commit();
            saved = true;
        } catch (const DbError&) {
        }
        {
            std::lock_guard lock(mutex);
            saveOver = true;
            changed.notify_all();
        }
        elsewhere.join();

        if (c.monthClose) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(saved);
            EXPECT_GE(longestWait, 2 * LockWait::busyWait);
            EXPECT_TRUE(waitedFor.contains(QStringLiteral("正在月结"))) << waitedFor.toStdString();
            EXPECT_TRUE(labels.contains(waitedFor + QStringLiteral(",请稍候... ...")));
            EXPECT_EQ(db().scalar("SELECT count(*) FROM Monstat WHERE Years = 2024 AND Months = 3").toInt(), 1);
        } else {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(waitedFor.isEmpty());
            EXPECT_LT(longestWait, 2 * LockWait::busyWait);
        }
        EXPECT_FALSE(pleaseWaitShown());
    }
}

// A restore shows how much of the backup is copied, the please-wait
// window's bar moving on as the copy goes, the windows painting.
TEST_F(LongJobTest, ARestoreShowsHowMuchIsCopied) {
    installDatabaseWaitWindows();
    growSet(1200);
    const QString backup = folder() + "/Backup/big.QVB";
    QDir().mkpath(folder() + "/Backup");
    ASSERT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, backup));
    AcctFileCommands::chooseBackupSource() = [&](QWidget*, const QString&) { return backup; };
    bool ended = false;
    AcctFileCommands::endProgram() = [&] { ended = true; };
    QList<int> bars;
    std::atomic<int> seen{-1};
    LoopTurns turns([&] {
        if (TFrmShowMess* w = FrmShowMess(); w && w->PB->isVisible()) {
            bars << w->PB->value();
            seen = w->PB->value();
        }
    });
    // Each figure of the copy waited for until the window has shown it.
    jobProgressHook() = [&](int p) {
        if (p > 0 && p < 95) turns.waitUntil([&] { return seen.load() == p; });
    };
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    turns.stop();
    AcctFileCommands::endProgram() = [] {};
    AcctFileCommands::chooseBackupSource() = [](QWidget*, const QString&) { return QString(); };

    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_TRUE(ended);
    QList<int> between;
    for (const int b : bars)
        if (b > 0 && b < 100 && !between.contains(b)) between << b;
    EXPECT_GE(between.size(), 2) << "the bar did not move while the backup was copied";
}

// The backup offered at exit shows the busy window with its bar moving as
// the copy goes and says, before the program ends, that it is done.
TEST_F(LongJobTest, TheBackupAtExitShowsHowFarItIsAndThatItIsDone) {
    installDatabaseWaitWindows();
    growSet(200);
    DMData().close();
    BackupAtExit::firstStepPages = BackupAtExit::mostStepPages = 16;
    TFrmBackupExit::doneShownMs = 50;
    struct Look {
        QString label;
        int bar;
    };
    QList<Look> looks;
    LoopTurns turns([&] {
        if (TFrmShowProcMess* w = repairWindow(); w && w->isVisible()) looks.append({w->Lb->text(), w->PB->value()});
    });
    BackupAtExit::stepHook() = [&](int step) {
        if (step == 3 || step == 8) turns.waitFor(3);
    };
    TFrmBackupExit dialog;
    dialog.chooseFile = [&](const QString&, const QString&) { return folder() + "/atexit.QVB"; };
    dialog.show();
    dialog.BtBackupClick();
    turns.stop();
    TFrmBackupExit::doneShownMs = 1500;

    EXPECT_TRUE(QFile::exists(folder() + "/atexit.QVB"));
    ASSERT_FALSE(looks.isEmpty());
    QList<int> copying;
    for (const Look& l : looks)
        if (l.label == "正在备份数据，请梢候... ..." && l.bar > 0 && l.bar < 100 && !copying.contains(l.bar)) copying << l.bar;
    EXPECT_GE(copying.size(), 2) << "the bar did not move during the copy";
    EXPECT_EQ(looks.last().label, "备份完成");
    EXPECT_EQ(looks.last().bar, 100);
    EXPECT_EQ(repairWindow(), nullptr);
    EXPECT_TRUE(msgs().texts().isEmpty());
}
