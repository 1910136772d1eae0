#include "foundation/wal_checkpointer.h"

#include "foundation/shared_journal.h"

#include <QFile>
#include <algorithm>
#include <sqlite3.h>

namespace qv {

WalCheckpointer::WalCheckpointer(sqlite3* connection, const QString& fileName, int thresholdPages,
                                 std::chrono::milliseconds idle, std::function<void()> onSharedUseMark)
    : connection_(connection),
      fileName_(fileName),
      threshold_(thresholdPages),
      idle_(idle),
      onSharedUseMark_(std::move(onSharedUseMark)) {
    // Replaces the automatic checkpoint, which is a commit hook itself.
    sqlite3_wal_hook(connection_, &WalCheckpointer::onCommit, this);
    // The mark is looked for from the start; else the thread starts with
    // the first commit that leaves the log long enough.
    if (onSharedUseMark_) thread_ = std::thread(&WalCheckpointer::run, this);
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(connection_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char* schema, int pages) {
    static_cast<WalCheckpointer*>(self)->committed(schema, pages);
    return SQLITE_OK;
}

// On the thread of the commit, after every commit.
void WalCheckpointer::committed(const char* schema, int pages) {
    bool now = false;
    {
        std::lock_guard lock(mutex_);
        lastCommit_ = std::chrono::steady_clock::now();
        if (pages < threshold_) return;
        now = unusable_ || pages >= 2 * threshold_;
        if (!now) {
            pending_ = true;
            if (!thread_.joinable()) thread_ = std::thread(&WalCheckpointer::run, this);
        }
    }
    if (now)
        sqlite3_wal_checkpoint_v2(connection_, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else
        wake_.notify_one();
}

void WalCheckpointer::run() {
    using Clock = std::chrono::steady_clock;
    const bool watching = static_cast<bool>(onSharedUseMark_);
    // Opened for the first checkpoint: while it is open it shares the file,
    // and a connection in the log can leave it only alone.
    sqlite3* own = nullptr;
    std::unique_lock lock(mutex_);
    Clock::time_point nextLook = Clock::now();
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        if (watching && now >= nextLook) {
            nextLook = now + kLookEvery;
            lock.unlock();
            const bool marked = hasSharedUseMark(fileName_);
            if (marked && own) {
                sqlite3_close(own);
                own = nullptr;
            }
            if (marked) onSharedUseMark_();
            lock.lock();
            if (marked) unusable_ = true;
            continue;
        }
        // Until the connection pauses.
        const Clock::time_point quiet = lastCommit_ + idle_;
        if (pending_ && !unusable_ && now >= quiet) {
            pending_ = false;
            lock.unlock();
            if (!own) {
                const QByteArray file = QFile::encodeName(fileName_);
                if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                    SQLITE_OK) {
                    // The copy into the file is synced before the log is
                    // reused, as with the program's own connections.
                    sqlite3_exec(own, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
                } else {
                    sqlite3_close(own);
                    own = nullptr;
                }
            }
            if (own) sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            if (own)
                ++checkpoints_;
            else
                unusable_ = true;
            done_.notify_all();
            continue;
        }
        Clock::time_point wakeAt = Clock::time_point::max();
        if (watching) wakeAt = nextLook;
        if (pending_ && !unusable_) wakeAt = std::min(wakeAt, quiet);
        if (wakeAt == Clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, wakeAt);
    }
    lock.unlock();
    if (own) sqlite3_close(own);
}

int WalCheckpointer::checkpointsRun() const {
    std::lock_guard lock(mutex_);
    return checkpoints_;
}

bool WalCheckpointer::waitForCheckpoints(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [&] { return checkpoints_ >= count; });
}

}  // namespace qv
