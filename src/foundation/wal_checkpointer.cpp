#include "foundation/wal_checkpointer.h"

#include <QFile>
#include <sqlite3.h>

namespace qv {

WalCheckpointer::WalCheckpointer(sqlite3* connection, const QString& fileName, int thresholdPages,
                                 std::chrono::milliseconds idle)
    : connection_(connection), fileName_(fileName), threshold_(thresholdPages), idle_(idle) {
    // Replaces the automatic checkpoint, which is a commit hook itself.
    sqlite3_wal_hook(connection_, &WalCheckpointer::onCommit, this);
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
    sqlite3* own = nullptr;
    const QByteArray file = QFile::encodeName(fileName_);
    if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        std::lock_guard lock(mutex_);
        unusable_ = true;
        done_.notify_all();
        return;
    }
    // The copy into the file is synced before the log is reused, as with
    // the program's own connections.
    sqlite3_exec(own, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // Until the connection pauses.
        while (!stopping_) {
            const auto quiet = lastCommit_ + idle_;
            if (std::chrono::steady_clock::now() >= quiet) break;
            wake_.wait_until(lock, quiet);
        }
        if (stopping_) break;
        pending_ = false;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        ++checkpoints_;
        done_.notify_all();
    }
    lock.unlock();
    sqlite3_close(own);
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
