#include "foundation/wal_checkpointer.h"

#include <QFile>
#include <sqlite3.h>

namespace qv {

WalCheckpointer::WalCheckpointer(sqlite3* connection, const QString& fileName, int thresholdPages)
    : connection_(connection), fileName_(fileName), threshold_(thresholdPages) {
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

int WalCheckpointer::onCommit(void* self, sqlite3* connection, const char* schema, int pages) {
    auto* me = static_cast<WalCheckpointer*>(self);
    if (pages >= me->threshold_) me->request(connection, schema);
    return SQLITE_OK;
}

// On the thread of the commit.
void WalCheckpointer::request(sqlite3* connection, const char* schema) {
    bool threaded;
    {
        std::lock_guard lock(mutex_);
        threaded = !unusable_;
        if (threaded) {
            pending_ = true;
            if (!thread_.joinable()) thread_ = std::thread(&WalCheckpointer::run, this);
        }
    }
    if (threaded)
        wake_.notify_one();
    else
        sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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
