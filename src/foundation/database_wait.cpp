#include "foundation/database_wait.h"

#include <algorithm>
#include <iterator>
#include <sqlite3.h>
#include <thread>

#include "foundation/connection_settings.h"
#include "foundation/database.h"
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

void LockWait::installOn(sqlite3* connection, int* calledBack) {
    calledBack_ = calledBack;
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
    if (count == 0) self->since_ = now;
    const auto waited = std::chrono::duration_cast<milliseconds>(now - self->since_);
    if (waited >= kBusyWait) return 0;
    const int pause = int(std::min<long long>(count < int(std::size(kPauses)) ? kPauses[count] : kLongestPause,
                                           (kBusyWait - waited).count()));
    std::this_thread::sleep_for(milliseconds(pause));
    if (waited + milliseconds(pause) >= kShowLockWaitAfter && onViewThread() && !g_inView) {
        self->shown_ = true;
        ++*self->calledBack_;
        g_inView = true;
        try {
            g_view->lockWaiting(waited + milliseconds(pause));
        } catch (...) {
            // Nothing may unwind through SQLite; what failed in the turn of
            // the event loop had its own handling there.
        }
        g_inView = false;
        --*self->calledBack_;
    }
    return 1;
}

KeepPainting::KeepPainting(Database& db) : db_(db), last_(std::chrono::steady_clock::now()) {
    if (!onViewThread()) return;
    connection_ = sqliteConnectionOf(db);
    // SQLite calls back every so many of its steps; the clock decides.
    if (connection_) sqlite3_progress_handler(connection_, 2000, &KeepPainting::onProgress, this);
}

KeepPainting::~KeepPainting() {
    // Only on the connection it was given: the job may have closed it.
    if (connection_ && db_.isOpen() && sqliteConnectionOf(db_) == connection_)
        sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
}

bool KeepPainting::due() {
    if (!onViewThread() || g_inView) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kTurnEvery) return false;
    last_ = now;
    return true;
}

void KeepPainting::turn() {
    if (!due()) return;
    InView in;
    g_view->working();
}

int KeepPainting::onProgress(void* p) {
    auto* self = static_cast<KeepPainting*>(p);
    if (!self->due()) return 0;
    g_inView = true;
    self->db_.setCalledBack(true);
    try {
        g_view->working();
    } catch (...) {
        // As in a lock wait: nothing unwinds through SQLite.
    }
    self->db_.setCalledBack(false);
    g_inView = false;
    return 0;
}

}  // namespace qv
