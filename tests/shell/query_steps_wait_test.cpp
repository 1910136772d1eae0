// A query window reading its rows in steps while the event loop is turned
// from inside the data layer: a save at this computer waiting for another
// connection's lock, or a long job on the set keeping the windows painting.
// A step that comes due then waits for the end of the turn and is read
// afterwards: no error, every row once, none read from the middle of a job.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/session.h"
#include "foundation/step_scheduler.h"
#include "components/controls/please_wait_window.h"
#include "shell/footer_sums.h"
#include "shell/query_base_window.h"
#include "shell/wait_windows_ui.h"
#include "support/fixture.h"

using namespace qv;
using std::chrono::milliseconds;

namespace {

constexpr int kRows = 3000;

class StepsWindow : public TMDIBaseQuery {
public:
    StepsWindow() {
        setObjectName(QStringLiteral("FrmQSteps"));
        SelectText = QStringLiteral("SELECT BillNo, Dates, Sums FROM QSteps");
        OrderText = QStringLiteral(" ORDER BY BillNo");
    }
};

// The program's view of the waits, which also runs at each call whatever is
// due then, timers among them, as any turn of the event loop may: a step of
// the window comes due inside the wait. At `letGoAt` calls `letGo` runs.
class TurningView : public DatabaseWaitView {
public:
    explicit TurningView(DatabaseWaitView* program) : program_(program) {}
    void lockWaiting(milliseconds waited) override {
        program_->lockWaiting(waited);
        turn();
    }
    void lockWaitEnded() override { program_->lockWaitEnded(); }
    void runJob(const std::function<void(const std::function<void(int)>&)>& job,
                const std::function<void(int)>& shown) override {
        program_->runJob(job, shown);
    }
    void working() override {
        program_->working();
        turn();
    }

    std::function<void()> atTurn;
    int turns = 0;

private:
    void turn() {
        ++turns;
        QCoreApplication::processEvents();
        if (atTurn) atTurn();
    }
    DatabaseWaitView* program_;
};

class QueryStepsWaitTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        auto& d = db();
        d.execute(QStringLiteral("CREATE TABLE QSteps (BillNo TEXT, Dates TEXT, Sums REAL)"));
        d.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO QSteps SELECT printf('XS%06d', i), '2026-12-01', i FROM n")
                      .arg(kRows));
        d.execute(QStringLiteral("CREATE TABLE Saved (a)"));
        d.execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES ('FrmQSteps', '分步查询')"));
        d.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode) VALUES ('FrmQSteps', 'QSteps')"));
        int order = 0;
        for (const char* c : {"BillNo", "Dates", "Sums"})
            d.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
                                     "TableOrder, IsVisible) VALUES ('QSteps', :c, :c, 80, :o, 1)"),
                      {{QStringLiteral("c"), QString::fromLatin1(c)}, {QStringLiteral("o"), ++order}});

        installDatabaseWaitWindows();
        view_ = std::make_unique<TurningView>(databaseWaitView());
        setDatabaseWaitView(view_.get());

        window_ = new StepsWindow;
        window_->resize(500, 300);
        window_->show();
        window_->ADOQueryBill.setStepSizes(100, 1);
        ASSERT_TRUE(window_->openWith(Condition{}, QStringLiteral("日期:")));
        ASSERT_TRUE(window_->ADOQueryBill.isReading());
        steps_ = window_->findChild<StepScheduler*>();
        ASSERT_NE(steps_, nullptr);
        ASSERT_TRUE(steps_->isScheduled());
    }

    void TearDown() override {
        setDatabaseWaitView(nullptr);
        if (window_) window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AcctSetFixture::TearDown();
    }

    // Turns the event loop until the window has read its last step.
    void readToTheEnd() {
        if (!window_->ADOQueryBill.isReading()) return;
        QEventLoop loop;
        QObject::connect(&window_->ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
        QObject::connect(steps_, &StepScheduler::failed, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Every row once, each with the figure stored, and the window's footer
    // their sum; nothing shown to the user.
    void expectEveryRowAsStored() {
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
        EXPECT_FALSE(window_->ADOQueryBill.isReading());
        EXPECT_FALSE(window_->LbReading->isVisible());
        ASSERT_EQ(window_->ADOQueryBill.recordCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(window_->ADOQueryBill.valueAt(r, QStringLiteral("BillNo")).toString(),
                      QStringLiteral("XS%1").arg(r + 1, 6, 10, QLatin1Char('0')));
            ASSERT_EQ(window_->ADOQueryBill.valueAt(r, QStringLiteral("Sums")).toDouble(), double(r + 1));
        }
        EXPECT_EQ(window_->DBSumList1->sum(QStringLiteral("Sums")), double(kRows) * (kRows + 1) / 2);
    }

    std::unique_ptr<TurningView> view_;
    QPointer<StepsWindow> window_;
    StepScheduler* steps_ = nullptr;
};

}  // namespace

// A save at this computer waits for another connection's save; the wait is
// shown, and the window's next step comes due inside it. The step waits for
// the end of the wait (no "数据库正忙"), then the rest is read.
TEST_F(QueryStepsWaitTest, AStepDueDuringALockWaitIsReadAfterIt) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db().fileName()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Saved VALUES ('other')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const qsizetype readBefore = window_->ADOQueryBill.rowsRead();
    qsizetype readInside = -1;
    bool waitingInside = false;
    view_->atTurn = [&] {
        if (view_->turns == 1) {
            readInside = window_->ADOQueryBill.rowsRead();
            waitingInside = steps_->isScheduled();
        }
        if (view_->turns == 3) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    };
    try {
        db().execute(QStringLiteral("INSERT INTO Saved VALUES ('mine')"));
    } catch (const DbError& e) {
        ADD_FAILURE() << e.fullText().toStdString();
    }
    sqlite3_close(other);
    EXPECT_GE(view_->turns, 3);
    // Inside the wait the step came due and stayed for later.
    EXPECT_EQ(readInside, readBefore);
    EXPECT_TRUE(waitingInside);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(a, '/') FROM Saved")).toString(),
              QStringLiteral("other/mine"));

    readToTheEnd();
    expectEveryRowAsStored();
}

// A long job on the set (a month close) keeps the windows painting between
// its statements. A step that comes due then would read what the job has not
// committed: it waits for the job's end. The job here changes every figure
// and is rolled back; the window never shows its figures.
TEST_F(QueryStepsWaitTest, AStepDueDuringAJobsTurnIsReadAfterTheJob) {
    {
        KeepPainting painting(db());
        Transaction t(db());
        db().execute(QStringLiteral("UPDATE QSteps SET Sums = -Sums"));
        // A job's work between its turns: the turns come at most every
        // kTurnEvery, so the job works until three have come.
        while (view_->turns < 3) painting.turn();
        // Not committed: the job failed.
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT min(Sums) FROM QSteps")).toDouble(), 1.0);

    readToTheEnd();
    expectEveryRowAsStored();
}

namespace {

// Rows many enough that their own work (not a step) holds the thread for a
// while: a text each row of its own, in no order.
constexpr int kManyRows = 150000;

class ManyRowsWindow : public TMDIBaseQuery {
public:
    ManyRowsWindow(const QString& select, const QString& order) {
        setObjectName(QStringLiteral("FrmQMany"));
        SelectText = select;
        OrderText = order;
    }
};

// The program's view of the waits, with a look at each turn of the event
// loop that work holding the thread gives (a sort, a grouping).
class LookingView : public DatabaseWaitView {
public:
    explicit LookingView(DatabaseWaitView* program) : program_(program) {}
    void lockWaiting(milliseconds waited) override { program_->lockWaiting(waited); }
    void lockWaitEnded() override { program_->lockWaitEnded(); }
    void runJob(const std::function<void(const std::function<void(int)>&)>& job,
                const std::function<void(int)>& shown) override {
        program_->runJob(job, shown);
    }
    void working() override {
        look(milliseconds(0));
        program_->working();
    }
    void busy(milliseconds since) override {
        look(since);
        program_->busy(since);
    }
    void busyEnded() override { program_->busyEnded(); }

    std::function<void(milliseconds)> atTurn;
    int turns = 0;

private:
    void look(milliseconds since) {
        ++turns;
        if (atTurn) atTurn(since);
    }
    DatabaseWaitView* program_;
};

bool waitWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmShowMess*>(w) && w->isVisible()) return true;
    return false;
}

class LongWorkTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        auto& d = db();
        d.execute(QStringLiteral("CREATE TABLE QMany (BillNo TEXT, Dates TEXT, Name TEXT, Sums REAL)"));
        d.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO QMany SELECT printf('XS%07d', i), date('2026-01-01', '+' || (i % 300) "
                                 "|| ' days'), hex(randomblob(6)), i FROM n")
                      .arg(kManyRows));
        d.execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES ('FrmQMany', '大量查询')"));
        d.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode) VALUES ('FrmQMany', 'QMany')"));
        int order = 0;
        for (const char* c : {"BillNo", "Dates", "Name", "Sums"})
            d.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
                                     "TableOrder, IsVisible) VALUES ('QMany', :c, :c, 80, :o, 1)"),
                      {{QStringLiteral("c"), QString::fromLatin1(c)}, {QStringLiteral("o"), ++order}});
        installDatabaseWaitWindows();
        view_ = std::make_unique<LookingView>(databaseWaitView());
        setDatabaseWaitView(view_.get());
    }

    void TearDown() override {
        setDatabaseWaitView(nullptr);
        if (window_) window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AcctSetFixture::TearDown();
    }

    void open(const QString& select, const QString& order) {
        window_ = new ManyRowsWindow(select, order);
        window_->resize(500, 300);
        window_->show();
        ASSERT_TRUE(window_->openWith(Condition{}, QStringLiteral("日期:")));
    }

    void readToTheEnd() {
        QEventLoop loop;
        QObject::connect(&window_->ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (window_->ADOQueryBill.isReading()) loop.exec();
        ASSERT_FALSE(window_->ADOQueryBill.isReading());
    }

    // At each turn: what the rows are, and whether the window's next step
    // would wait; at the first, a request to close the window, delivered
    // by the turn.
    struct Seen {
        int turns = 0;
        bool rowsChanged = false, stepWouldRun = false, waitShownLate = false, closedInside = false;
        milliseconds lastSince{0};
    };
    void lookAtTurns(Seen& seen, const std::function<bool()>& rowsAsBefore) {
        QPointer<ManyRowsWindow> w = window_;
        view_->atTurn = [&seen, w, rowsAsBefore](milliseconds since) {
            if (seen.turns++ == 0)
                QMetaObject::invokeMethod(w, [w] { if (w) w->close(); }, Qt::QueuedConnection);
            else if (!w)
                seen.closedInside = true;
            if (!rowsAsBefore()) seen.rowsChanged = true;
            if (!databaseWaitTurning()) seen.stepWouldRun = true;
            // The wait window shows at the first turn once the work has
            // lasted: by the next turn of the same work it is there.
            if (seen.lastSince >= kShowLockWaitAfter && since >= seen.lastSince && !waitWindowShown())
                seen.waitShownLate = true;
            seen.lastSince = since;
        };
    }

    std::unique_ptr<LookingView> view_;
    QPointer<ManyRowsWindow> window_;
};

}  // namespace

// A title click on a query of many rows: the sort keeps the event loop
// turning, the program's wait window showing once it lasts. Meanwhile the
// rows shown stay as they were, no step could be read, and a window asked
// to close closes only once the rows are in their new order. The footer's
// totals stand.
TEST_F(LongWorkTest, ATitleSortOfALargeQueryKeepsTheEventLoopTurning) {
    open(QStringLiteral("SELECT BillNo, Dates, Name, Sums FROM QMany"), QStringLiteral(" ORDER BY BillNo"));
    readToTheEnd();
    ASSERT_EQ(window_->ADOQueryBill.recordCount(), kManyRows);
    const QString firstBefore = window_->ADOQueryBill.valueAt(0, QStringLiteral("Name")).toString();
    const double total = window_->DBSumList1->sum(QStringLiteral("Sums"));
    Seen seen;
    SqlDataSet& rows = window_->ADOQueryBill;
    lookAtTurns(seen, [&] { return rows.valueAt(0, QStringLiteral("Name")).toString() == firstBefore; });

    QElapsedTimer clock;
    clock.start();
    window_->DBGridEh1TitleClick(2);  // 名称: every row its own text, ranked
    const qint64 took = clock.elapsed();

    // (A sort shorter than a few turns' time may give none.)
    if (took > 4 * kTurnEvery.count()) EXPECT_GT(seen.turns, 0) << took << " ms";
    EXPECT_FALSE(seen.rowsChanged);
    EXPECT_FALSE(seen.stepWouldRun);
    EXPECT_FALSE(seen.waitShownLate);
    EXPECT_FALSE(seen.closedInside);
    ASSERT_FALSE(window_.isNull());
    EXPECT_FALSE(waitWindowShown());
    for (int r = 1; r < kManyRows; r += 997)
        ASSERT_LE(QString::compare(rows.valueAt(r - 1, QStringLiteral("Name")).toString(),
                                   rows.valueAt(r, QStringLiteral("Name")).toString(), Qt::CaseInsensitive),
                  0);
    EXPECT_EQ(window_->DBSumList1->sum(QStringLiteral("Sums")), total);
    EXPECT_EQ(window_->DBGridEh1->footerText(3), footerTotalText(rows, QStringLiteral("Sums"), [&] {
                  ColumnTotal t;
                  t.add(total);
                  return t;
              }()));

    if (seen.turns > 0) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window_.isNull());
    }
}

// A grouped report staged in steps: the grouping over the copies, after the
// last step, keeps the event loop turning with the wait window, without a
// step of the same read coming in, and a close asked meanwhile comes after.
TEST_F(LongWorkTest, TheGroupingOverStagedCopiesKeepsTheEventLoopTurning) {
    open(QStringLiteral("SELECT Name, COUNT(*) AS N, SUM(Sums) AS Sums FROM QMany"),
         QStringLiteral(" GROUP BY Name ORDER BY Name"));
    Seen seen;
    SqlDataSet& rows = window_->ADOQueryBill;
    bool calledBack = true;
    lookAtTurns(seen, [&] {
        calledBack = calledBack && db().isCalledBack();
        // None before the grouping's end, all of them while the copies
        // are dropped after it: never some.
        return rows.recordCount() == 0 || rows.recordCount() == kManyRows;
    });
    QElapsedTimer clock;
    clock.start();
    readToTheEnd();
    if (seen.turns == 0) {
        // Read at once, or too quick to turn: nothing more to see.
        EXPECT_EQ(rows.recordCount(), kManyRows);
        return;
    }
    EXPECT_FALSE(seen.rowsChanged);
    EXPECT_FALSE(seen.stepWouldRun);
    EXPECT_FALSE(seen.waitShownLate);
    EXPECT_FALSE(seen.closedInside);
    // A statement from inside a turn would have been refused.
    EXPECT_TRUE(calledBack);
    ASSERT_FALSE(window_.isNull());
    EXPECT_EQ(rows.recordCount(), kManyRows);
    EXPECT_FALSE(waitWindowShown());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
}
