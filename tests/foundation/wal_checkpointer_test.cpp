// The write-ahead log folded back into the file on a thread of its own,
// after the commits that leave it long enough, never inside them.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <string>
#include <thread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/shared_journal.h"
#include "foundation/wal_checkpointer.h"
#include "sqlite_connection.h"

using namespace qv;

namespace {

using namespace std::chrono_literals;

struct Connection : SqliteConnection {
    explicit Connection(const QString& file) : SqliteConnection(file) { run("PRAGMA synchronous=FULL"); }
    // One commit of about `kib` KiB.
    void write(int kib) {
        run("BEGIN");
        for (int i = 0; i < kib; ++i) run("INSERT INTO t VALUES (zeroblob(1000))");
        run("COMMIT");
    }
};

TEST(WalCheckpointer, FoldsTheLogBackOnItsOwnThreadAfterLongCommitsOnly) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("set.mdb");
    Connection c(file);
    c.run("CREATE TABLE t (b)");
    {
        WalCheckpointer checkpointer(c.db, file, 50, 0ms);
        // The automatic checkpoint is replaced: the pragma shows none.
        EXPECT_EQ(c.number("PRAGMA wal_autocheckpoint"), 0);
        c.write(10);  // about 12 pages: below the threshold
        c.write(10);
        EXPECT_EQ(checkpointer.checkpointsRun(), 0);
        c.write(200);  // about 50 pages more
        ASSERT_TRUE(checkpointer.waitForCheckpoints(1, 30s));
        // Readers and writers go on; the rows are all there.
        c.write(200);
        ASSERT_TRUE(checkpointer.waitForCheckpoints(2, 30s));
        EXPECT_EQ(c.number("SELECT COUNT(*) FROM t"), 420);
        // A commit asks again while the thread may still be at work; going
        // away then waits for it.
        c.write(200);
    }
    // Commits after it no longer call into it.
    c.write(200);
    EXPECT_EQ(c.number("SELECT COUNT(*) FROM t"), 820);
    // Another connection reads what the folded-back file and the log hold.
    Connection other(file);
    EXPECT_EQ(other.number("SELECT COUNT(*) FROM t"), 820);
    EXPECT_EQ(other.text("PRAGMA integrity_check"), "ok");
}

// Without a pause in the commits, or without a connection for the thread,
// the commits fold the log back themselves once it is twice the threshold:
// it starts over instead of growing to hold all five commits (about 1.4 MB).
TEST(WalCheckpointer, WithoutAPauseOrAConnectionOfItsOwnTheCommitsFoldTheLogBack) {
    QTemporaryDir dir;
    for (const bool ownConnection : {true, false}) {
        const QString file = QDir(dir.path()).filePath(ownConnection ? "paused.mdb" : "alone.mdb");
        Connection c(file);
        c.run("CREATE TABLE t (b)");
        {
            // A pause the commits never make; a name the thread cannot open.
            WalCheckpointer checkpointer(c.db, ownConnection ? file : QDir(dir.path()).filePath("missing/none.mdb"),
                                         50, std::chrono::hours(1));
            for (int i = 0; i < 5; ++i) c.write(200);
            EXPECT_EQ(checkpointer.checkpointsRun(), 0) << ownConnection;
            EXPECT_LT(QFileInfo(file + "-wal").size(), 700 * 1024) << ownConnection;
            // Going away does not wait for the pause.
        }
        EXPECT_EQ(c.number("SELECT COUNT(*) FROM t"), 1000);
    }
}

// Once a workstation's mark appears beside the file, the thread says so at
// each look and lets go of the connection it opened for its checkpoints:
// the connection can then leave the log, which needs the only connection to
// the file. The commits fold the log back themselves from then on.
TEST(WalCheckpointer, AtAWorkstationsMarkItSaysSoAndLetsGoOfTheFile) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("set.mdb");
    Connection c(file);
    c.run("CREATE TABLE t (b)");
    std::atomic<int> looks{0};
    WalCheckpointer checkpointer(c.db, file, 50, 0ms, [&] { ++looks; });
    c.write(200);
    ASSERT_TRUE(checkpointer.waitForCheckpoints(1, 30s));
    // Its own connection shares the file.
    EXPECT_NE(sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(looks, 0);
    {
        QFile mark(sharedUseMarkOf(file));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    QDeadlineTimer within(30000);
    while (looks < 2 && !within.hasExpired()) std::this_thread::yield();
    ASSERT_GE(looks, 2) << "a look every " << WalCheckpointer::kLookEvery.count() << " ms";
    c.write(200);
    c.write(200);
    EXPECT_EQ(checkpointer.checkpointsRun(), 1);
    EXPECT_EQ(c.text("PRAGMA journal_mode=DELETE"), "delete");
    EXPECT_EQ(c.number("SELECT COUNT(*) FROM t"), 600);
}

}  // namespace
