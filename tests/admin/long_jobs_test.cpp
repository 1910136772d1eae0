// Long jobs on the set (repair, backup) and saves that wait for another
// connection: the windows keep painting, the job's window shows how far it
// is, and a backup lets another workstation save between its steps.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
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
    LoopTurns turns([&] {
        if (TFrmShowProcMess* w = repairWindow(); w && w->isVisible())
            looks.append({w->isVisible(), w->Lb->text(), w->PB->value()});
    });
    std::atomic<bool> turnedInCompaction{false}, turnedInPasses{false};
    AcctFileMaintenance::stepHook() = [&](AcctFileMaintenance::Step step) {
        if (step == AcctFileMaintenance::Step::CopyWritten) turnedInCompaction = turns.waitFor(3);
    };
    jobProgressHook() = [&](int p) {
        if (p >= 60 && !turnedInPasses) turnedInPasses = turns.waitFor(3);
    };
    AcctFileCommands::repair(nullptr);
    turns.stop();

    EXPECT_EQ(msgs().lastText(), "数据修复成功！");
    EXPECT_TRUE(turnedInCompaction);
    EXPECT_TRUE(turnedInPasses);
    EXPECT_LE(turns.longestGap().count(), 500);
    ASSERT_FALSE(looks.isEmpty());
    bool compacting = false, between = false;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(looks[i].label, "正在整理数据，请稍候... ...");
        if (i > 0) EXPECT_GE(looks[i].bar, looks[i - 1].bar);
        compacting = compacting || looks[i].bar == 20;
        between = between || (looks[i].bar > 40 && looks[i].bar < 100);
    }
    EXPECT_TRUE(compacting) << "the bar did not stand at 20 during the compaction";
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
    LoopTurns turns([&] { shownAtTurns += pleaseWaitShown() ? 1 : 0; });
    std::atomic<bool> turnedInCopy{false};
    BackupAtExit::stepHook() = [&](int step) {
        if (step == 3) turnedInCopy = turns.waitFor(3);
    };
    target_ = folder() + "/turning";
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::backup(nullptr);
    turns.stop();

    EXPECT_EQ(msgs().lastText(), "备份成功！");
    EXPECT_TRUE(turnedInCopy);
    EXPECT_GE(shownAtTurns, 3);
    EXPECT_LE(turns.longestGap().count(), 500);
    EXPECT_FALSE(pleaseWaitShown());
    QString why;
    EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(folder() + "/turning.QVB", &why)) << why.toStdString();
    ASSERT_TRUE(db().isOpen());
}

// On a set shared through a network folder (the rollback journal), another
// workstation's saves during a backup each wait for one step of it at most,
// well within a second; the set changed, the copy starts again, and after
// a few starts it takes the rest at once: the backup holds every save.
TEST_F(LongJobTest, SavesElsewhereDuringABackupWaitForOneStepAtMost) {
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
    growSet(600);
    DMData().close();
    BackupAtExit::firstStepPages = BackupAtExit::mostStepPages = 8;

    // The other workstation: one save each time it is asked, timed.
    std::mutex mutex;
    std::condition_variable asked, saved;
    int wanted = 0, done = 0;
    bool stop = false;
    std::vector<milliseconds> took;
    std::thread workstation([&] {
        Database other;
        other.open(dataFile());
        for (;;) {
            {
                std::unique_lock lock(mutex);
                asked.wait(lock, [&] { return stop || wanted > done; });
                if (stop) break;
            }
            const Clock::time_point begun = Clock::now();
            {
                Transaction t(other);
                other.execute("UPDATE AcctInfo SET CorpName = :n", {{"n", QStringLiteral("save %1").arg(done + 1)}});
                t.commit();
            }
            const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - begun);
            std::lock_guard lock(mutex);
            took.push_back(ms);
            ++done;
            saved.notify_all();
        }
        other.close();
    });
    // Three saves, each asked for just before a step, so that it meets the
    // copy in that step, and waited for before the next: each can only
    // have got in while the copy went on. Each change makes the copy start
    // again; after the third it takes the rest at once.
    const QList<int> savingAt{5, 12, 20};
    bool allSaved = true;
    BackupAtExit::stepHook() = [&](int step) {
        std::unique_lock lock(mutex);
        if (savingAt.contains(step)) {
            ++wanted;
            asked.notify_all();
        } else if (savingAt.contains(step - 1)) {
            allSaved = saved.wait_for(lock, std::chrono::seconds(20), [&] { return done >= wanted; }) && allSaved;
        }
    };
    const bool copied = BackupAtExit::copyTo(session().AcctDataPath, folder() + "/busy.QVB");
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    asked.notify_all();
    workstation.join();

    EXPECT_TRUE(copied) << msgs().lastText().toStdString();
    EXPECT_TRUE(allSaved);
    ASSERT_EQ(took.size(), 3u);
    for (const milliseconds ms : took) EXPECT_LT(ms.count(), 1000);
    Database backup;
    backup.open(folder() + "/busy.QVB");
    EXPECT_EQ(backup.scalar("SELECT CorpName FROM AcctInfo").toString(), "save 3");
    EXPECT_EQ(backup.scalar("SELECT count(*) FROM Ballast").toInt(), 600);
    EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
    backup.close();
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
