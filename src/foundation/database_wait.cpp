#include "foundation/database_wait.h"

#include <algorithm>
#include <iterator>
#include <sqlite3.h>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <QFileInfo>
#include <QStringList>

#include "foundation/connection_settings.h"
#include "foundation/database.h"
#include "foundation/set_in_use.h"
#include "foundation/sqlite_statement.h"

namespace qv {

namespace {

using std::chrono::milliseconds;

DatabaseWaitView* g_view = nullptr;
std::thread::id g_viewThread;
// The view is being called from inside a wait: a statement of another
// connection that waits meanwhile (run by what the view's turn of the event
// loop delivered) only waits.
bool g_inView = false;

// SQLite's own pauses between tries, but never longer than a few
// hundredths of a second: a shown wait paints at each try.
constexpr int kPauses[] = {1, 2, 5, 10, 15, 20, 25};
constexpr int kLongestPause = 25;

bool onViewThread() { return g_view && std::this_thread::get_id() == g_viewThread; }

// What the wait under way on this thread waits for (lockWaitHolderText).
thread_local QString t_holder;

// What a program's mark in `folder` tells of a long job holding the set;
// empty when none does.
QString longJobHolding(const QString& folder) {
    QStringList parts;
    for (const MarkHolder& h : marksTellingActivity(folder))
        if (const QString t = h.doingText(); !parts.contains(t)) parts << t;
    return parts.join(QStringLiteral("; "));
}

// While the view is called: no second call from within it.
class InView {
public:
    InView() { g_inView = true; }
    ~InView() { g_inView = false; }
};

}  // namespace

void setDatabaseWaitView(DatabaseWaitView* view) {
    g_view = view;
    g_viewThread = std::this_thread::get_id();
}

DatabaseWaitView* databaseWaitView() { return g_view; }

bool databaseWaitTurning() { return g_inView && onViewThread(); }

void runLongJob(const std::function<void(const std::function<void(int)>& progress)>& job,
                const std::function<void(int)>& shown) {
    if (onViewThread() && !g_inView) {
        g_view->runJob(job, shown);
        return;
    }
    job([&shown](int p) {
        if (shown) shown(p);
    });
}

QString lockWaitHolderText() { return t_holder; }

std::function<void(std::chrono::milliseconds, const QString&)>& LockWait::waitHook() {
    static std::function<void(std::chrono::milliseconds, const QString&)> hook;
    return hook;
}

void LockWait::installOn(sqlite3* connection, int* calledBack) {
    calledBack_ = calledBack;
    const char* file = sqlite3_db_filename(connection, "main");
    folder_ = file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString();
    sqlite3_busy_handler(connection, &LockWait::handler, this);
}

void LockWait::statementEnded() {
    if (!shown_) return;
    shown_ = false;
    if (onViewThread()) g_view->lockWaitEnded();
}

int LockWait::handler(void* p, int count) {
    auto* self = static_cast<LockWait*>(p);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        self->since_ = now;
        self->looked_ = false;
        self->holder_.clear();
    }
    const auto waited = std::chrono::duration_cast<milliseconds>(now - self->since_);
    // A wait that lasts asks who holds the set: a long job that says so in
    // its mark is waited for to its end.
    if (waited >= std::min(kShowLockWaitAfter, busyWait) && !self->folder_.isEmpty() &&
        (!self->looked_ || now - self->lookedAt_ >= kLookEvery)) {
        self->holder_ = longJobHolding(self->folder_);
        self->looked_ = true;
        self->lookedAt_ = now;
    }
    if (waitHook()) waitHook()(waited, self->holder_);
    const bool waitingForJob = !self->holder_.isEmpty();
    if (waited >= busyWait && !waitingForJob) return 0;
    const milliseconds left = waitingForJob ? milliseconds(kLongestPause) : busyWait - waited;
    const int pause = int(std::min<long long>(count < int(std::size(kPauses)) ? kPauses[count] : kLongestPause,
                                           left.count()));
    std::this_thread::sleep_for(milliseconds(pause));
    if (waited + milliseconds(pause) >= kShowLockWaitAfter && onViewThread() && !g_inView) {
        self->shown_ = true;
        ++*self->calledBack_;
        g_inView = true;
        t_holder = self->holder_;
        try {
            g_view->lockWaiting(waited + milliseconds(pause));
        } catch (...) {
            // Nothing may unwind through SQLite; what failed in the turn of
            // the event loop had its own handling there.
        }
        t_holder.clear();
        g_inView = false;
        --*self->calledBack_;
    }
    return 1;
}

namespace {
// The innermost KeepPainting of the view's thread.
KeepPainting* g_painting = nullptr;
}  // namespace

KeepPainting::KeepPainting(Database& db, JobWindow window)
    : db_(&db), window_(window), start_(std::chrono::steady_clock::now()), last_(start_) {
    if (!onViewThread()) return;
    connection_ = sqliteConnectionOf(db);
    outer_ = g_painting;
    g_painting = this;
    registered_ = true;
    install();
}

KeepPainting::KeepPainting(JobWindow window)
    : window_(window), start_(std::chrono::steady_clock::now()), last_(start_) {
    if (!onViewThread()) return;
    outer_ = g_painting;
    g_painting = this;
    registered_ = true;
}

void KeepPainting::install() {
    // SQLite calls back every so many of its steps; the clock decides.
    if (connection_) sqlite3_progress_handler(connection_, 2000, &KeepPainting::onProgress, this);
}

KeepPainting::~KeepPainting() {
    if (registered_) g_painting = outer_;
    // Only on the connection it was given: the job may have closed it.
    if (connection_ && db_->isOpen() && sqliteConnectionOf(*db_) == connection_) {
        if (outer_ && outer_->connection_ == connection_)
            outer_->install();
        else
            sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    }
    // The wait window stays while an outer job goes on.
    if (told_ && outer_)
        outer_->told_ = true;
    else if (told_ && onViewThread())
        g_view->busyEnded();
}

bool KeepPainting::due() {
    if (!onViewThread() || g_inView) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kTurnEvery) return false;
    last_ = now;
    return true;
}

void KeepPainting::turnNow() {
    // An outer job with a window of its own shows this work too.
    for (KeepPainting* p = outer_; p && window_ == JobWindow::Wait; p = p->outer_)
        if (p->window_ == JobWindow::Own) {
            g_view->working();
            return;
        }
    if (window_ == JobWindow::Own) {
        g_view->working();
        return;
    }
    // Since the outermost work began: the wait window shows once the whole
    // has lasted.
    auto since = start_;
    for (const KeepPainting* p = outer_; p; p = p->outer_) since = p->start_;
    told_ = true;
    g_view->busy(std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - since));
}

void KeepPainting::turn() {
    if (!due()) return;
    InView in;
    turnNow();
}

void KeepPainting::runOffThread(const std::function<void(sqlite3*)>& work) {
    sqlite3* connection = connection_ ? connection_ : (db_ ? sqliteConnectionOf(*db_) : nullptr);
    if (!connection) return;
    if (!connection_ || !onViewThread() || g_inView) {
        work(connection);
        return;
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    db_->setCalledBack(true);
    // (SQLite's progress calls from the other thread turn nothing: the
    // turns are this thread's.)
    std::thread worker([&] {
        try {
            work(connection);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, kTurnEvery, [&] { return done; })) break;
        }
        if (!due()) continue;
        g_inView = true;
        try {
            turnNow();
        } catch (...) {
            // What failed in the turn had its own handling there.
        }
        g_inView = false;
    }
    worker.join();
    db_->setCalledBack(false);
    if (failure) std::rethrow_exception(failure);
}

bool readWithin(Database& db, std::chrono::milliseconds limit, const std::function<void()>& read) {
    sqlite3* connection = sqliteConnectionOf(db);
    if (!connection) {
        read();
        return true;
    }
    // The job whose calls the connection makes now: the innermost on it.
    KeepPainting* painting = nullptr;
    if (onViewThread())
        for (KeepPainting* p = g_painting; p && !painting; p = p->outer_)
            if (p->connection_ == connection) painting = p;
    // SQLite asks every so many of its steps whether to go on.
    struct Deadline {
        std::chrono::steady_clock::time_point end;
        KeepPainting* painting;
        bool passed = false;
        static int onProgress(void* d) {
            auto* self = static_cast<Deadline*>(d);
            if (self->painting) KeepPainting::onProgress(self->painting);
            self->passed = self->passed || std::chrono::steady_clock::now() >= self->end;
            return self->passed ? 1 : 0;
        }
    } deadline{std::chrono::steady_clock::now() + limit, painting};
    const auto handBack = [&] {
        if (painting)
            painting->install();
        else
            sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    };
    sqlite3_progress_handler(connection, 1000, &Deadline::onProgress, &deadline);
    try {
        read();
    } catch (const DbError&) {
        handBack();
        if (deadline.passed) return false;
        throw;
    } catch (...) {
        handBack();
        throw;
    }
    handBack();
    return true;
}

int KeepPainting::onProgress(void* p) {
    auto* self = static_cast<KeepPainting*>(p);
    if (!self->due()) return 0;
    g_inView = true;
    self->db_->setCalledBack(true);
    try {
        self->turnNow();
    } catch (...) {
        // As in a lock wait: nothing unwinds through SQLite.
    }
    self->db_->setCalledBack(false);
    g_inView = false;
    return 0;
}

}  // namespace qv
