#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace qv {

// Folds a file's write-ahead log back into the file on a thread of its own,
// so that a commit does not wait for it. SQLite does it inside the commit
// that finds the log long enough: a commit of a few pages then waits for the
// copy of thousands written before it, and for the file's sync.
//
// Installed on a connection in write-ahead-log mode, it replaces SQLite's
// own checkpoints on it. Once a commit leaves the log at `thresholdPages`
// pages or more, the thread (started then, with a connection of its own on
// the same file) waits until the connection has committed nothing for
// `idle`, and runs a passive checkpoint, which copies what no reader still
// needs and never waits for a lock, as SQLite's own does. Readers and
// writers go on meanwhile. While commits keep coming without a pause (a long
// run of saves), the copy would only compete with them for the disk: at
// twice the threshold the commit folds the log back itself, as SQLite's own
// would, and so it does when the thread cannot open its connection.
//
// Destroy it before the connection closes; the last connection to close
// folds back what is left.
//
// Given `onSharedUseMark`, the thread also looks every kLookEvery for the
// mark a workstation leaves beside the file (shared_journal.h), from the
// start. Once the mark is there, the thread closes its own connection and
// keeps away from the file (the commits fold the log back themselves, as
// without a connection), so that the connection can leave the log, which
// needs the only connection to the file; and it calls `onSharedUseMark`, on
// its own thread, at every look while the mark is there.
class WalCheckpointer {
public:
    static constexpr std::chrono::milliseconds kIdle{200};
    static constexpr std::chrono::milliseconds kLookEvery{200};

    WalCheckpointer(sqlite3* connection, const QString& fileName, int thresholdPages,
                    std::chrono::milliseconds idle = kIdle, std::function<void()> onSharedUseMark = {});
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // The checkpoints the thread has run so far, and a wait until it has
    // run at least `count` (false when `timeout` passed first).
    int checkpointsRun() const;
    bool waitForCheckpoints(int count, std::chrono::milliseconds timeout) const;

private:
    static int onCommit(void* self, sqlite3* connection, const char* schema, int pages);
    void committed(const char* schema, int pages);
    void run();

    sqlite3* connection_;
    QString fileName_;
    int threshold_;
    std::chrono::milliseconds idle_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_, done_;
    bool pending_ = false;
    bool stopping_ = false;
    std::function<void()> onSharedUseMark_;
    bool unusable_ = false;  // the thread has no connection, or keeps away from the file
    int checkpoints_ = 0;
    std::chrono::steady_clock::time_point lastCommit_;
    std::thread thread_;
};

}  // namespace qv
