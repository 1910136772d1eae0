// A commit's log frames written in large pieces: what other connections,
// and the same one, read back must be what was committed, whatever the
// synchronous setting, and frames of a transaction that was rolled back must
// never land on another writer's.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "foundation/wal_write_gathering.h"
#include "sqlite_connection.h"

using namespace qv;

namespace {

// The layer named `layer`, made known to SQLite first.
const char* registered(const char* layer) {
    installWalWriteGathering();
    return layer;
}

// A connection through the program's file layer, or through the system's
// own ("unix"), which writes and reads the file directly.
struct Connection : SqliteConnection {
    Connection(const QString& file, const char* layer) : SqliteConnection(file, registered(layer)) {
        run("PRAGMA wal_autocheckpoint=0");
    }
    // `count` rows of 1,000 letters each, ids from `first`: about a page
    // every four rows.
    void insert(int first, int count) {
        run("WITH RECURSIVE n(v) AS (SELECT " + std::to_string(first) + " UNION ALL SELECT v + 1 FROM n WHERE v < " +
            std::to_string(first + count - 1) +
            ") INSERT INTO t SELECT v, substr(replace(hex(zeroblob(500)), '0', char(65 + v % 26)), 1, 1000) FROM n");
    }
};

constexpr const char* kGathering = "qv-wal-gathering";
constexpr const char* kSystem = "unix";
// What a reader must find: the rows, their letters, and a sound file.
constexpr const char* kContents =
    "SELECT count(*) || '/' || total(unicode(b)) || '/' || total(length(b)) FROM t";

// The same rows written to a database in memory.
std::string expectedContents(const std::vector<std::pair<int, int>>& ranges) {
    Connection scratch(QStringLiteral(":memory:"), kSystem);
    scratch.run("CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT)");
    for (const auto& [first, count] : ranges) scratch.insert(first, count);
    return scratch.text(kContents);
}

TEST(WalWriteGathering, CommittedFramesAreInTheFileForEveryReaderInLargePieces) {
    for (const char* synchronous : {"OFF", "NORMAL", "FULL"}) {
        SCOPED_TRACE(synchronous);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("set.mdb"));
        Connection writer(file, kGathering);
        writer.run(std::string("PRAGMA synchronous=") + synchronous);
        writer.run("CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT)");
        Connection reader(file, kSystem);
        EXPECT_EQ(reader.text("SELECT count(*) FROM t"), "0");

        const qint64 before = walWritesHandedOn();
        writer.run("BEGIN");
        writer.insert(1, 2000);  // about 500 pages: 1,000 writes of SQLite's own
        writer.run("COMMIT");
        const qint64 writes = walWritesHandedOn() - before;
        EXPECT_GT(writes, 0);
        EXPECT_LT(writes, 100);

        // The reader reads the frames from the file, through the system.
        const std::string want = expectedContents({{1, 2000}});
        EXPECT_EQ(reader.text(kContents), want);
        EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
        // The same once the log is folded back into the file.
        writer.run("PRAGMA wal_checkpoint(TRUNCATE)");
        EXPECT_EQ(reader.text(kContents), want);
    }
}

TEST(WalWriteGathering, ATransactionReadsBackItsOwnSpilledFrames) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("set.mdb"));
    Connection writer(file, kGathering);
    writer.run("CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT)");
    // A cache of a few pages spills the transaction's pages to the log
    // long before its commit, and reads them back from there.
    writer.run("PRAGMA cache_size=5");
    writer.run("BEGIN");
    writer.insert(1, 1200);
    const std::string want = expectedContents({{1, 1200}});
    EXPECT_EQ(writer.text(kContents), want);
    writer.run("UPDATE t SET b = lower(b) WHERE id % 7 = 0");
    writer.run("UPDATE t SET b = upper(b)");
    writer.run("COMMIT");
    Connection reader(file, kSystem);
    EXPECT_EQ(reader.text(kContents), want);
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
}

TEST(WalWriteGathering, FramesOfARolledBackTransactionNeverLandOnAnotherWritersFrames) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("set.mdb"));
    Connection first(file, kGathering);
    first.run("CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT)");
    first.insert(1, 10);
    // Spilled frames of a transaction that is then rolled back lie where
    // the next writer's frames will go.
    first.run("PRAGMA cache_size=5");
    first.run("BEGIN");
    first.insert(100000, 600);
    first.run("ROLLBACK");
    Connection second(file, kSystem);
    second.insert(1000, 40);
    // The first connection writes again, after the second's frames.
    first.insert(5000, 3);
    Connection reader(file, kSystem);
    EXPECT_EQ(reader.text(kContents), expectedContents({{1, 10}, {1000, 40}, {5000, 3}}));
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
}

}  // namespace
