// The wait of a statement for another connection's lock: as long as
// SQLite's busy timeout, told to the program's view from a moment into it,
// and nothing run on the waiting connection from inside it.
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/database_wait.h"
#include "support/filesystem_as.h"

using namespace qv;
using std::chrono::milliseconds;

namespace {

// Lets the holder of the lock go at the view's third call, and tries a
// statement on the waiting connection at its first.
class LettingGo : public DatabaseWaitView {
public:
    LettingGo(Database& waiting, std::atomic<bool>& letGo) : waiting_(waiting), letGo_(letGo) {}
    void lockWaiting(milliseconds waited) override {
        if (calls == 0) {
            firstAfter = waited;
            try {
                waiting_.scalar("SELECT 1");
            } catch (const DbError&) {
                refusedInside = true;
            }
        }
        if (++calls == 3) letGo_ = true;
    }
    void lockWaitEnded() override { ++ended; }
    void runJob(const std::function<void(const std::function<void(int)>&)>& job,
                const std::function<void(int)>&) override {
        job([](int) {});
    }
    void working() override {}

    int calls = 0;
    int ended = 0;
    milliseconds firstAfter{0};
    bool refusedInside = false;

private:
    Database& waiting_;
    std::atomic<bool>& letGo_;
};

}  // namespace

TEST(LockWait, AWriteWaitsForAnotherConnectionsWriteAndTheWaitIsTold) {
    QTemporaryDir dir;
    for (const qint64 filesystem : {kExt4, kNfs}) {
        SCOPED_TRACE(filesystem == kNfs ? "rollback journal" : "write-ahead log");
        FilesystemAs fs(filesystem);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("set%1.mdb").arg(filesystem));
        Database db;
        db.open(file, true);
        db.execute("CREATE TABLE t (a)");

        std::atomic<bool> holding{false}, letGo{false};
        std::thread holder([&] {
            Database other;
            other.open(file);
            {
                Transaction t(other);
                other.execute("INSERT INTO t (a) VALUES ('other')");
                holding = true;
                while (!letGo) std::this_thread::yield();
                t.commit();
            }
            other.close();
        });
        while (!holding) std::this_thread::yield();

        LettingGo view(db, letGo);
        setDatabaseWaitView(&view);
        try {
            Transaction t(db);
            db.execute("INSERT INTO t (a) VALUES ('mine')");
            t.commit();
        } catch (const DbError& e) {
            ADD_FAILURE() << e.fullText().toStdString();
        }
        setDatabaseWaitView(nullptr);
        letGo = true;
        holder.join();

        EXPECT_GE(view.calls, 3);
        EXPECT_GE(view.firstAfter.count(), kShowLockWaitAfter.count());
        EXPECT_LT(view.firstAfter.count(), 1000);
        EXPECT_TRUE(view.refusedInside);
        EXPECT_EQ(view.ended, 1);
        EXPECT_EQ(db.scalar("SELECT group_concat(a, '/') FROM (SELECT a FROM t ORDER BY rowid)").toString(),
                  "other/mine");
        db.close();
    }
}
