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
#include "foundation/sqlite_statement.h"
#include <sqlite3.h>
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

namespace {

// Counts the turns a long job asks for, and tries a statement on the job's
// connection at the first.
class CountingTurns : public DatabaseWaitView {
public:
    explicit CountingTurns(Database& job) : job_(job) {}
    void lockWaiting(milliseconds) override {}
    void lockWaitEnded() override {}
    void runJob(const std::function<void(const std::function<void(int)>&)>& job,
                const std::function<void(int)>&) override {
        job([](int) {});
    }
    void working() override {
        if (turns++ == 0) {
            try {
                job_.scalar("SELECT 1");
            } catch (const DbError&) {
                refusedInside = true;
            }
        }
    }
    std::atomic<int> turns{0};
    bool refusedInside = false;

private:
    Database& job_;
};

// turns() >= n, as SQL: the statement below runs until the view has turned.
void turnedFunction(sqlite3_context* context, int, sqlite3_value** args) {
    auto* view = static_cast<CountingTurns*>(sqlite3_user_data(context));
    sqlite3_result_int(context, view->turns.load() >= sqlite3_value_int(args[0]) ? 1 : 0);
}

}  // namespace

// A statement of a job that holds the thread (a month close) turns the
// event loop through the view as it runs, refusing statements on its own
// connection from inside; also a read tried within a time, and the
// statements after it.
TEST(KeepPainting, ALongStatementTurnsTheViewAsItRuns) {
    QTemporaryDir dir;
    Database db;
    db.open(QDir(dir.path()).filePath("set.mdb"), true);
    CountingTurns view(db);
    ASSERT_EQ(sqlite3_create_function_v2(sqliteConnectionOf(db), "turned", 1, SQLITE_UTF8, &view, &turnedFunction,
                                         nullptr, nullptr, nullptr),
              SQLITE_OK);
    setDatabaseWaitView(&view);
    {
        KeepPainting painting(db);
        // Runs until the third turn: it would run for ever without them.
        const QVariant rows = db.scalar(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE NOT turned(3)) SELECT count(*) FROM c");
        EXPECT_GT(rows.toLongLong(), 1);
        EXPECT_EQ(view.turns.load(), 3);
        EXPECT_TRUE(view.refusedInside);
        // Once back from the statement, the connection is the job's again.
        EXPECT_EQ(db.scalar("SELECT 2").toInt(), 2);

        // A read tried within a time turns the view as well, and is stopped
        // at its time; the job's turns go on after it either way.
        const char* const untilTurned =
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE NOT turned(%1)) SELECT count(*) FROM c";
        QVariant read;
        EXPECT_TRUE(readWithin(db, std::chrono::hours(1), [&] { read = db.scalar(QString::fromLatin1(untilTurned).arg(5)); }));
        EXPECT_GT(read.toLongLong(), 1);
        EXPECT_EQ(view.turns.load(), 5);
        EXPECT_FALSE(readWithin(db, milliseconds(0), [&] { db.scalar(QString::fromLatin1(untilTurned).arg(1000)); }));
        EXPECT_THROW(readWithin(db, std::chrono::hours(1), [&] { db.scalar("SELECT * FROM nowhere"); }), DbError);
        const int before = view.turns.load();
        EXPECT_GT(db.scalar(QString::fromLatin1(untilTurned).arg(before + 2)).toLongLong(), 1);
        EXPECT_EQ(view.turns.load(), before + 2);
    }
    setDatabaseWaitView(nullptr);
    db.close();
}
