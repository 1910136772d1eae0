// Opening a session after login, and closing the main window.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

#include "components/controls/please_wait_window.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/set_in_use.h"
#include "shell/main_window.h"
#include "foundation/session.h"
#include "shell/startup_exit.h"
#include "shell/startup_session.h"
#include "shell/wait_windows_ui.h"
#include "support/filesystem_as.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class SessionExitTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        file_ = session().AcctDataPath + QStringLiteral("/ZevodAvuzod.mdb");
    }
    void TearDown() override {
        TFrmMain::loginDialog() = nullptr;
        TFrmMain::businessDateDialog() = nullptr;
        TFrmMain::backupAtExitDialog() = nullptr;
        AcctSetFixture::TearDown();
    }
    // Log rows read through a connection of their own (the program's may be closed).
    QList<Row> logRows() {
        Database d;
        d.open(file_);
        return d.rows(QStringLiteral("SELECT UseCode, ModuleCode, IntoTime, Type FROM SystemLog ORDER BY LogId"));
    }
    QString file_;
};

}  // namespace

TEST_F(SessionExitTest, OpeningRunsLoginDateMonthLogAndParameters) {
    db().execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '甲公司', QuantDeci = 3, TaxRate = 17, IfBackup = 1, "
                                "StartDate = '2024-03-20', Ischeck = 1, SelStorage = 'CK01'"));
    db().execute(QStringLiteral("INSERT INTO Monstat (Years, Months) VALUES (2024, 5)"));
    resetSession();
    session().CurrentAcctName = QStringLiteral("一号");

    // Cancelled login: nothing else happens.
    bool dateShown = false;
    EXPECT_FALSE(SessionOpening::run(db(), {[] { return QString(); }, [&] { dateShown = true; }}));
    EXPECT_FALSE(dateShown);
    EXPECT_TRUE(logRows().isEmpty());

    QStringList order;
    const bool opened = SessionOpening::run(db(), {[&] {
                                                       order << QStringLiteral("login");
                                                       session().CurrentUserName = QStringLiteral("李会计");
                                                       return QStringLiteral("lee");
                                                   },
                                                   [&] {
                                                       order << QStringLiteral("date");
                                                       session().WorkDate = QDateTime(QDate(2024, 5, 9), QTime());
                                                   }});
    EXPECT_TRUE(opened);
    EXPECT_EQ(order, (QStringList{QStringLiteral("login"), QStringLiteral("date")}));
    const Session& s = session();
    EXPECT_EQ(s.CurrentUserCode, QStringLiteral("lee"));
    EXPECT_FALSE(s.WorkMonthOpen);  // May 2024 is closed
    EXPECT_TRUE(s.HasClosedMonths);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("UseCode")).toString(), QStringLiteral("李会计"));
    EXPECT_EQ(rows[0].value(QStringLiteral("ModuleCode")).toString(), QStringLiteral("系统"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Type")).toString(), QStringLiteral("进入"));
    EXPECT_EQ(rows[0].value(QStringLiteral("IntoTime")).toString(), s.LoginTime);
    EXPECT_EQ(s.CompanyName, QStringLiteral("甲公司"));
    EXPECT_EQ(s.QuantityDecimals, 3);
    EXPECT_DOUBLE_EQ(s.DefaultTaxRate, 0.17);
    EXPECT_TRUE(s.PromptBackupOnExit);
    EXPECT_TRUE(s.PostOnAudit);
    EXPECT_EQ(s.DefaultStorage, QStringLiteral("CK01"));
    EXPECT_EQ(s.BooksStartDate.date(), QDate(2024, 3, 20));
    EXPECT_EQ(SessionOpening::mainCaption(s), QStringLiteral("甲公司     帐套名称：一号"));
}

TEST_F(SessionExitTest, ParametersKeptWhenTheTableIsEmpty) {
    db().execute(QStringLiteral("DELETE FROM AcctInfo"));
    session().CompanyName = QStringLiteral("旧值");
    EXPECT_FALSE(SessionOpening::loadParameters(db(), session()));
    EXPECT_EQ(session().CompanyName, QStringLiteral("旧值"));
}

TEST_F(SessionExitTest, ExitSequence) {
    int offered = 0;
    const auto offer = [&] {
        ++offered;
        EXPECT_FALSE(db().isOpen());  // the backup sees a closed connection
    };

    // No: the window stays, nothing is written, the connection stays open.
    msgs().answerNo();
    EXPECT_FALSE(ExitSequence::run(offer));
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("确定退出Quorvant仓库管理系统？"));
    EXPECT_EQ(msgs().shown()[0].caption, QStringLiteral("提示！"));
    EXPECT_TRUE(db().isOpen());
    EXPECT_TRUE(logRows().isEmpty());

    // Yes without the backup parameter: "退出" row, connection closed, no offer.
    session().PromptBackupOnExit = false;
    msgs().answerYes();
    EXPECT_TRUE(ExitSequence::run(offer));
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(offered, 0);
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Type")).toString(), QStringLiteral("退出"));
    EXPECT_EQ(rows[0].value(QStringLiteral("ModuleCode")).toString(), QStringLiteral("系统"));
    EXPECT_EQ(rows[0].value(QStringLiteral("UseCode")).toString(), session().CurrentUserName);

    // Yes with the parameter: the backup is offered once.
    DMData().open(session().AcctDataPath);
    session().PromptBackupOnExit = true;
    msgs().answerYes();
    EXPECT_TRUE(ExitSequence::run(offer));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(logRows().size(), 2);

    // Nobody logged in: closes at once, no question, no row.
    DMData().open(session().AcctDataPath);
    session().CurrentUserCode.clear();
    msgs().clear();
    EXPECT_TRUE(ExitSequence::run(offer));
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_EQ(logRows().size(), 2);
    EXPECT_EQ(offered, 1);
}

// Once the question is answered the program ends, whatever step of the
// exit fails: the failure is told once and the step skipped. A failure that
// is not the file's own (a log table gone) leaves the later steps to run.
TEST_F(SessionExitTest, AFailingStepOfTheExitIsToldOnceAndTheProgramStillEnds) {
    struct Case {
        const char* what;
        bool dropLog;
        bool backupFails;
        int backups;  // offers that ran through
    } cases[] = {
        {"the closing log row", true, false, 1},
        {"the backup offer", false, true, 0},
        {"both", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DMData().open(session().AcctDataPath);
        if (c.dropLog) db().execute(QStringLiteral("ALTER TABLE SystemLog RENAME TO SystemLogAway"));
        session().PromptBackupOnExit = true;
        int backups = 0;
        TFrmMain::backupAtExitDialog() = [&](QWidget*) {
            if (c.backupFails) throw DbError(QStringLiteral("执行失败"), {}, QStringLiteral("no such table: AcctSet"));
            ++backups;
        };
        msgs().clear();
        {
            TFrmMain w;  // never shown: only the close runs
            msgs().answerYes();
            EXPECT_TRUE(w.close());
        }
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(backups, c.backups);
        const QStringList texts = msgs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(texts[0], ExitSequence::questionText());
        EXPECT_EQ(texts[1], c.dropLog ? QStringLiteral("语句准备失败\nno such table: SystemLog")
                                      : QStringLiteral("执行失败\nno such table: AcctSet"));
        EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("错误"));
        if (c.dropLog) {
            DMData().open(session().AcctDataPath);
            db().execute(QStringLiteral("ALTER TABLE SystemLogAway RENAME TO SystemLog"));
        }
    }
    DMData().open(session().AcctDataPath);
}

TEST_F(SessionExitTest, MainWindowOpensTheSessionAndAsksBeforeClosing) {
    db().execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '甲公司', IfBackup = 1"));
    session().CurrentUserCode.clear();
    TFrmMain::loginDialog() = [] {
        session().CurrentUserName = QStringLiteral("admin");
        return QStringLiteral("admin");
    };
    int dates = 0;
    TFrmMain::businessDateDialog() = [&] { ++dates; };
    int backups = 0;
    TFrmMain::backupAtExitDialog() = [&](QWidget* owner) {
        ++backups;
        EXPECT_NE(owner, nullptr);
    };
    TFrmMain w;
    w.show();
    QTRY_VERIFY(w.isSessionOpen());
    EXPECT_EQ(dates, 1);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("甲公司     帐套名称：")));

    msgs().answerNo();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(backups, 0);
    msgs().answerYes();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(db().isOpen());
}

TEST_F(SessionExitTest, CancelledLoginClosesTheMainWindowWithoutQuestion) {
    session().CurrentUserCode.clear();
    TFrmMain::loginDialog() = [] { return QString(); };
    TFrmMain w;
    w.show();
    QTRY_VERIFY(!w.isVisible());
    EXPECT_FALSE(w.isSessionOpen());
    EXPECT_TRUE(msgs().shown().isEmpty());
}

// Another program holds the set's write lock for the whole busy wait while
// this one exits: the closing writes are told once (another workstation is
// using the set) and passed over, the program ends, and the backup the
// parameters ask for is still offered.
TEST_F(SessionExitTest, AnotherProgramHoldingTheSetAtExitStillGetsTheBackupOffered) {
    DMData().open(session().AcctDataPath);
    session().PromptBackupOnExit = true;
    db().exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    Database other;
    other.open(file_);
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    int backups = 0;
    const QString folder = session().AcctDataPath;
    const auto marks = [&] { return QDir(folder).entryList({QStringLiteral("*.inuse")}, QDir::Files | QDir::Hidden); };
    ASSERT_EQ(marks().size(), 1);
    // The mark is gone before the backup is offered, and stays gone.
    TFrmMain::backupAtExitDialog() = [&](QWidget*) {
        ++backups;
        EXPECT_TRUE(marks().isEmpty()) << marks().join(' ').toStdString();
    };
    msgs().clear();
    {
        TFrmMain w;  // never shown: only the close runs
        msgs().answerYes();
        EXPECT_TRUE(w.close());
    }
    EXPECT_FALSE(db().isOpen());
    EXPECT_TRUE(marks().isEmpty()) << marks().join(' ').toStdString();
    EXPECT_EQ(backups, 1);
    const QStringList texts = msgs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], ExitSequence::questionText());
    EXPECT_TRUE(texts[1].startsWith(busyFileAdvice())) << texts[1].toStdString();
    other.exec(QStringLiteral("ROLLBACK"));
    other.close();
    EXPECT_TRUE(logRows().isEmpty());
    DMData().open(session().AcctDataPath);
}

// Another program holds the shared set past the busy wait while this one
// exits: its writing transaction, a long read that keeps the exit's commit
// waiting, or a month close that the exit's writes wait for to its end.
// However the exit's writes end, the in-use mark goes with the program,
// the wait windows shown or not.
TEST_F(SessionExitTest, AnExitWhoseWritesWaitedOutAnotherProgramLeavesNoMark) {
    enum class Hold { Write, Read, LongJob };
    struct Case {
        const char* what;
        Hold hold;
        bool waitWindows;
    } cases[] = {
        {"a write, no wait windows", Hold::Write, false}, {"a write", Hold::Write, true},
        {"a long read", Hold::Read, true},                {"a month close", Hold::LongJob, true},
    };
    DMData().close();
    FilesystemAs network(kNfs);
    const QString folder = session().AcctDataPath;
    const auto marks = [&] {
        return QDir(folder).entryList({QStringLiteral("*.inuse"), QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    };
    // Long enough for the wait to be shown.
    LockWait::busyWait = 2 * kShowLockWaitAfter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.waitWindows) installDatabaseWaitWindows();
        DMData().open(folder);
        session().PromptBackupOnExit = true;
        ASSERT_EQ(marks().size(), 1) << marks().join(' ').toStdString();

        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false, waitedOut = false, waitedPast = false, exitOver = false;
        bool waitShown = false;
        LockWait::waitHook() = [&](std::chrono::milliseconds waited, const QString&) {
            if (QThread::currentThread() == qApp->thread())
                for (QWidget* t : QApplication::topLevelWidgets())
                    waitShown = waitShown || (qobject_cast<TFrmShowMess*>(t) && t->isVisible());
            std::lock_guard lock(mutex);
            waitedOut = waitedOut || waited >= LockWait::busyWait;
            waitedPast = waitedPast || waited >= 2 * LockWait::busyWait;
            changed.notify_all();
        };
        std::thread elsewhere([&] {
            Database other;
            other.open(file_);
            if (c.hold == Hold::Read) {
                other.exec(QStringLiteral("BEGIN"));
                other.scalar(QStringLiteral("SELECT count(*) FROM SystemLog"));
            } else {
                other.exec(QStringLiteral("BEGIN IMMEDIATE"));
                other.execute(QStringLiteral("UPDATE AcctInfo SET CorpName = 'other'"));
            }
            std::unique_ptr<SetInUseMark> job;
            if (c.hold == Hold::LongJob) {
                job = std::make_unique<SetInUseMark>();
                EXPECT_TRUE(job->acquire(folder, SetInUseMark::Kind::Job));
                setMarkActivity(folder, QStringLiteral("月结"));
            }
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            // A long job holds the set until the exit has waited past the
            // busy wait; anything else until the exit is over.
            changed.wait_for(lock, std::chrono::seconds(60),
                             [&] { return exitOver || (c.hold == Hold::LongJob && waitedPast); });
            lock.unlock();
            setMarkActivity(folder, QString());
            job.reset();
            other.exec(QStringLiteral("ROLLBACK"));
            other.close();
        });
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(60), [&] { return holding; });
        }
        int backups = 0;
        TFrmMain::backupAtExitDialog() = [&](QWidget*) { ++backups; };
        msgs().clear();
        {
            TFrmMain w;  // never shown: only the close runs
            msgs().answerYes();
            EXPECT_TRUE(w.close());
        }
        QStringList shown;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible()) shown << t->metaObject()->className() + QStringLiteral(" ") + t->objectName();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
        // As the program's end does after its event loop.
        DMData().close();
        {
            std::lock_guard lock(mutex);
            exitOver = true;
            changed.notify_all();
        }
        elsewhere.join();
        LockWait::waitHook() = nullptr;
        setDatabaseWaitView(nullptr);
        EXPECT_TRUE(waitedOut) << "the exit never waited out the busy wait";
        EXPECT_EQ(waitShown, c.waitWindows);
        EXPECT_EQ(backups, 1);
        EXPECT_TRUE(marks().isEmpty()) << marks().join(' ').toStdString() << " / " << msgs().texts().join('|').toStdString();
    }
    LockWait::busyWait = kBusyWait;
    DMData().open(folder);
}
