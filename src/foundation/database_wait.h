#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "foundation/connection_settings.h"

struct sqlite3;

namespace qv {

class Database;

// What the program shows while it waits for the database. The data layer
// knows no windows: the user-interface layer installs a view at start-up,
// and without one (a program or test without windows) the waits are only
// waited.
//
// Both kinds of waiting run on the user-interface thread with that thread
// held: a statement waiting for a lock another connection holds (another
// workstation's save, backup, month close) calls the view from inside
// SQLite's wait, and a job that can take seconds (a backup, a restore, a
// repair) is handed to the view, which runs it elsewhere while the windows
// keep painting. The view turns the event loop without user input: the
// windows paint, nothing can be typed or clicked.
class DatabaseWaitView {
public:
    virtual ~DatabaseWaitView() = default;

    // A statement of the user-interface thread has waited `waited` for a
    // lock another connection holds, and goes on waiting. Called first once
    // the wait has lasted kShowLockWaitAfter, then every few hundredths of a
    // second until the lock is had or the busy wait is over. The statement
    // is under way on its connection meanwhile: nothing the view runs may
    // use that connection (Database refuses it, see below).
    virtual void lockWaiting(std::chrono::milliseconds waited) = 0;
    // The wait that lockWaiting told of is over (the statement got the lock,
    // or failed).
    virtual void lockWaitEnded() = 0;

    // Runs `job` to its end, rethrowing what it threw, while the windows keep
    // painting. `job` runs on another thread: it opens its own connections
    // and files, uses none of the user-interface thread's (the program's
    // shared connection among them) and shows nothing. What it reports
    // through `progress` (0..100) reaches `shown` on the user-interface
    // thread.
    virtual void runJob(const std::function<void(const std::function<void(int)>& progress)>& job,
                        const std::function<void(int)>& shown) = 0;

    // A job that must run on the user-interface thread (one that writes
    // through the program's own connection: a month close) is under way:
    // one turn of the event loop, called between its statements and from
    // inside them (KeepPainting). Nothing the turn runs may use the job's
    // connection meanwhile.
    virtual void working() = 0;

    // Work of the user-interface thread that has no window of its own (a
    // grouping over staged copies, a sort of many rows) has gone on for
    // `since`: one turn of the event loop as working() turns it, and from
    // kShowLockWaitAfter on the program's wait window, its figure turning,
    // until busyEnded(). By default only the turn.
    virtual void busy(std::chrono::milliseconds since) {
        (void)since;
        working();
    }
    // The work busy() told of is over.
    virtual void busyEnded() {}
};

// How long a statement waits for another connection's lock before the wait
// is shown.
constexpr std::chrono::milliseconds kShowLockWaitAfter(300);

// What the lock wait under way on this thread waits for, when a program
// tells it in its mark in the set's folder ("电脑 X 正在月结"); empty when
// nothing tells. For the view, while it shows the wait.
QString lockWaitHolderText();

// The view of the program, none when nullptr. It is called only on the
// thread that installed it.
void setDatabaseWaitView(DatabaseWaitView* view);
DatabaseWaitView* databaseWaitView();

// Whether the view is being called from inside the data layer's work on
// this thread (a lock wait being shown, a job's turn of the event loop):
// what that turn runs meets a connection in the middle of a statement or of
// a job, and work that can wait (the next step of a read) waits for its end.
bool databaseWaitTurning();

// Runs a job that can take seconds through the view (see runJob), or here
// and now when there is none or this is not the view's thread. With `shown`
// the caller shows the job's progress in a window of its own; without it
// the view's please-wait window shows it.
void runLongJob(const std::function<void(const std::function<void(int)>& progress)>& job,
                const std::function<void(int)>& shown = {});

// What a job that keeps the windows painting shows of itself: a window of
// its own (a month close's progress), or none, and then the program's wait
// window from a moment into the work (DatabaseWaitView::busy).
enum class JobWindow { Own, Wait };

// While it lives, a job on `db` that holds the user-interface thread keeps
// the windows painting: the view turns the event loop every few hundredths
// of a second of SQLite's work on the connection, and at each turn() the
// job calls between its steps. A statement that the turn would run on `db`
// is refused meanwhile (Database::isCalledBack). Nothing happens without a
// view, or on another thread. One inside another (a job's grouping inside
// its wait window) turns for both and hands the connection back to the
// outer one when it ends.
class KeepPainting {
public:
    explicit KeepPainting(Database& db, JobWindow window = JobWindow::Own);
    // Work that runs no statement (a sort of many rows): only its turn()
    // calls turn the event loop.
    explicit KeepPainting(JobWindow window = JobWindow::Wait);
    ~KeepPainting();
    KeepPainting(const KeepPainting&) = delete;
    KeepPainting& operator=(const KeepPainting&) = delete;
    // Between two statements of the job (or pieces of its work): a turn
    // when its time has come.
    void turn();
    // Runs `work` on the job's connection on another thread while this one
    // turns the event loop, for work that is one long step of SQLite and
    // calls back no progress (an index built over a large table, a large
    // table dropped). Nothing on this thread uses the connection meanwhile
    // (Database::isCalledBack). What `work` throws is thrown here. Runs
    // here and now without a view, off the view's thread, or in a turn.
    void runOffThread(const std::function<void(sqlite3* connection)>& work);

private:
    friend bool readWithin(Database& db, std::chrono::milliseconds limit, const std::function<void()>& read);
    static int onProgress(void* self);
    bool due();
    void turnNow();
    void install();
    Database* db_ = nullptr;
    sqlite3* connection_ = nullptr;
    JobWindow window_;
    bool told_ = false;  // the view heard of the work through busy()
    KeepPainting* outer_ = nullptr;
    bool registered_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

// Runs `read`, reads on `db` by this thread, and stops it once it has run
// for `limit`: whether it ended in time. A read that may hold the set too
// long for another computer's save (every document at once) is tried so
// and, when it is stopped, read in steps instead. What `read` throws
// otherwise is thrown. A job keeping the windows painting on `db`
// (KeepPainting) goes on turning the event loop meanwhile, and has the
// connection's calls again afterwards.
bool readWithin(Database& db, std::chrono::milliseconds limit, const std::function<void()>& read);

// How often the event loop turns at least while a job or a wait holds the
// user interface.
constexpr std::chrono::milliseconds kTurnEvery(50);

// --- the data layer's side ----------------------------------------------------

// The wait of one connection for locks other connections hold: at most
// kBusyWait (connection_settings.h) for each statement, as SQLite's busy
// timeout waits, and told to the view from kShowLockWaitAfter on when the
// statement runs on the view's thread. A wait that lasts looks into the
// set's folder for a program whose mark tells of a long job holding the set
// while it writes (a month close, setMarkActivity): it then waits for that
// job to end, however long, rather than failing at the busy wait, and the
// view tells what it waits for.
class LockWait {
public:
    // Makes this SQLite's busy handler of `connection`; `calledBack` counts
    // up while the view is called from inside the wait (no statement may be
    // run on the connection then).
    void installOn(sqlite3* connection, int* calledBack);
    // After a statement of the connection: ends the wait shown, if any.
    void statementEnded();

    // The busy wait (kBusyWait); tests make it short.
    static inline std::chrono::milliseconds busyWait = kBusyWait;
    // How often a wait looks into the set's folder again.
    static constexpr std::chrono::milliseconds kLookEvery{1000};
    // Called at each try of a wait, on the waiting thread, with how long it
    // has waited and what it waits for (tests follow a wait by it).
    static std::function<void(std::chrono::milliseconds waited, const QString& holder)>& waitHook();

private:
    static int handler(void* self, int count);
    std::chrono::steady_clock::time_point since_;
    std::chrono::steady_clock::time_point lookedAt_;
    bool looked_ = false;
    bool shown_ = false;
    int* calledBack_ = nullptr;
    QString folder_;   // the folder of the connection's file; empty for none
    QString holder_;   // what the wait waits for, as the last look found it
};

}  // namespace qv
