// One account set in a folder that the file server's own program opens on
// its local disk while workstations use it through a network folder. Each
// view is a process of its own (this test program run again): the server's
// program sees a local filesystem, a workstation a network one, and the
// file layer gives each workstation's connection no shared memory, as
// memory is not shared between machines. The sets here are small receipts:
// a master with its bill number, three lines, and the stock they move.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

#include "foundation/connection_settings.h"
#include "foundation/database.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"
#include "foundation/wal_write_gathering.h"

#include <sqlite3.h>

#include "filesystem_as.h"

using namespace qv;

namespace {

const char* const kFileEnv = "QV_VIEW_FILE";
const char* const kFsEnv = "QV_VIEW_FS";
const char* const kWhoEnv = "QV_VIEW_WHO";
const char* const kDieAtWriteEnv = "QV_VIEW_DIE_AT_WRITE";

// --- a file layer over the program's own, for faults -------------------------

// Lays itself over the program's file layer (which keeps deciding which
// files get shared memory: this one offers exactly what that one offers),
// and fails reads of write-ahead logs or ends the process at a given write.
namespace faults {

std::atomic<bool> failLogReads{false};
std::atomic<bool> failDatabaseWrites{false};
std::atomic<int> dieAtWrite{0};
std::atomic<int> writes{0};

sqlite3_vfs* g_below = nullptr;
sqlite3_vfs g_layer;
sqlite3_io_methods g_withShm, g_withoutShm;

struct File {
    sqlite3_file base;
    sqlite3_file* below;
    bool isLog;
    bool isDatabase;
};
constexpr int belowOffset() { return int((sizeof(File) + 15) / 16 * 16); }
sqlite3_file* below(sqlite3_file* f) { return reinterpret_cast<File*>(f)->below; }

int xClose(sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); }
int xRead(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
    if (reinterpret_cast<File*>(f)->isLog && failLogReads) return SQLITE_IOERR_READ;
    return below(f)->pMethods->xRead(below(f), d, n, o);
}
int xWrite(sqlite3_file* f, const void* d, int n, sqlite3_int64 o) {
    const int at = dieAtWrite.load();
    if (at > 0 && ++writes >= at) std::raise(SIGKILL);
    if (reinterpret_cast<File*>(f)->isDatabase && failDatabaseWrites) return SQLITE_IOERR_WRITE;
    return below(f)->pMethods->xWrite(below(f), d, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return below(f)->pMethods->xTruncate(below(f), s); }
int xSync(sqlite3_file* f, int fl) { return below(f)->pMethods->xSync(below(f), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return below(f)->pMethods->xFileSize(below(f), s); }
int xLock(sqlite3_file* f, int l) { return below(f)->pMethods->xLock(below(f), l); }
int xUnlock(sqlite3_file* f, int l) { return below(f)->pMethods->xUnlock(below(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* o) { return below(f)->pMethods->xCheckReservedLock(below(f), o); }
int xFileControl(sqlite3_file* f, int op, void* a) { return below(f)->pMethods->xFileControl(below(f), op, a); }
int xSectorSize(sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return below(f)->pMethods->xDeviceCharacteristics(below(f)); }
int xShmMap(sqlite3_file* f, int r, int s, int e, void volatile** m) {
    return below(f)->pMethods->xShmMap(below(f), r, s, e, m);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return below(f)->pMethods->xShmLock(below(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return below(f)->pMethods->xShmUnmap(below(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return below(f)->pMethods->xFetch(below(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return below(f)->pMethods->xUnfetch(below(f), o, p); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + belowOffset());
    file->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    file->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_below->xOpen(g_below, name, file->below, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (file->below->pMethods) file->below->pMethods->xClose(file->below);
        f->pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods* m = file->below->pMethods;
    f->pMethods = (m->iVersion >= 3 && m->xShmMap) ? &g_withShm : &g_withoutShm;
    return SQLITE_OK;
}

bool g_ready = false;

// Makes this layer SQLite's default, over the program's own.
void install() {
    if (g_ready) {
        sqlite3_vfs_register(&g_layer, 1);
        return;
    }
    g_ready = true;
    installWalWriteGathering();
    g_below = sqlite3_vfs_find(nullptr);
    sqlite3_io_methods m{};
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xUnlock = xUnlock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xSectorSize = xSectorSize;
    m.xDeviceCharacteristics = xDeviceCharacteristics;
    g_withoutShm = m;
    g_withoutShm.iVersion = 1;
    g_withShm = m;
    g_withShm.iVersion = 3;
    g_withShm.xShmMap = xShmMap;
    g_withShm.xShmLock = xShmLock;
    g_withShm.xShmBarrier = xShmBarrier;
    g_withShm.xShmUnmap = xShmUnmap;
    g_withShm.xFetch = xFetch;
    g_withShm.xUnfetch = xUnfetch;
    g_layer = *g_below;
    g_layer.pNext = nullptr;
    g_layer.zName = "qv-test-faults";
    g_layer.szOsFile = belowOffset() + g_below->szOsFile;
    g_layer.xOpen = xOpen;
    sqlite3_vfs_register(&g_layer, 1);
}

// The program's file layer is the default again (connections opened
// meanwhile keep this one).
void uninstall() { sqlite3_vfs_unregister(&g_layer); }

// Reads of write-ahead logs, or writes of database files, fail while it
// lives.
struct IoFails {
    std::atomic<bool>& fault;
    explicit IoFails(std::atomic<bool>& f) : fault(f) {
        install();
        fault = true;
    }
    ~IoFails() {
        fault = false;
        uninstall();
    }
};

}  // namespace faults

// --- the receipts -------------------------------------------------------------

constexpr int kGoods = 5;

void createReceipts(Database& db) {
    db.runScript(
        "CREATE TABLE Bills (No INTEGER NOT NULL UNIQUE, BillNo TEXT NOT NULL UNIQUE, Who INTEGER NOT NULL);\n"
        "CREATE TABLE Lines (No INTEGER NOT NULL, Goods INTEGER NOT NULL, Qty INTEGER NOT NULL);\n"
        "CREATE TABLE Stock (Goods INTEGER PRIMARY KEY, Qty INTEGER NOT NULL);\n");
    for (int g = 1; g <= kGoods; ++g) db.execute("INSERT INTO Stock (Goods, Qty) VALUES (:g, 0)", {{"g", g}});
}

// One receipt in one transaction, numbered as a bill is: the largest stored
// number plus one, read under the write lock.
qint64 saveReceipt(Database& db, int who) {
    Transaction t(db);
    const qint64 no = db.scalar("SELECT COALESCE(MAX(No), 0) + 1 FROM Bills").toLongLong();
    db.execute("INSERT INTO Bills (No, BillNo, Who) VALUES (:n, :b, :w)",
               {{"n", no}, {"b", QStringLiteral("JH%1").arg(no, 11, 10, QLatin1Char('0'))}, {"w", who}});
    for (int i = 0; i < 3; ++i) {
        const int goods = int((no + i) % kGoods) + 1;
        const int qty = int(no % 7) + i + 1;
        db.execute("INSERT INTO Lines (No, Goods, Qty) VALUES (:n, :g, :q)", {{"n", no}, {"g", goods}, {"q", qty}});
        db.execute("UPDATE Stock SET Qty = Qty + :q WHERE Goods = :g", {{"q", qty}, {"g", goods}});
    }
    t.commit();
    return no;
}

QString journalMode(Database& db) { return db.scalar("PRAGMA journal_mode").toString(); }

// Bytes 18 and 19 of the file: 1 for the rollback journal, 2 for the log.
int headerJournal(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(quint8(f.read(20).at(19)));
}

// A set as a program on one machine leaves it: created on a local disk (so
// in the write-ahead log) and never opened through a network folder.
void makeSet(const QString& file, bool rollbackJournal = false) {
    {
        FilesystemAs fs(kExt4);
        Database db;
        db.open(file, true);
        createReceipts(db);
    }
    if (rollbackJournal) {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        sqlite3_exec(c, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        ASSERT_EQ(headerJournal(file), 1);
    }
    ASSERT_FALSE(hasSharedUseMark(file));
}

}  // namespace

// --- one view of the folder ---------------------------------------------------

// Runs as a child: the view named by the environment, driven line by line
// from standard input ("ready", "open", "save <n>", "close", "quit"), one answer line
// per step on standard output.
TEST(SharedFolderView, Runs) {
    const QString file = qEnvironmentVariable(kFileEnv);
    if (file.isEmpty()) GTEST_SKIP() << "runs only as a view of the shared-folder tests";
    FilesystemAs fs(qEnvironmentVariable(kFsEnv).toLongLong());
    const int who = qEnvironmentVariableIntValue(kWhoEnv);
    if (qEnvironmentVariableIsSet(kDieAtWriteEnv)) {
        faults::install();
        faults::dieAtWrite = qEnvironmentVariableIntValue(kDieAtWriteEnv);
    }
    auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    Database db;
    std::string command;
    while (std::getline(std::cin, command)) {
        const QString c = QString::fromStdString(command);
        if (c == "open") {
            try {
                db.open(file);
                // A workstation's connection has no shared memory, as
                // machines share none.
                sqlite3_file* main = nullptr;
                sqlite3_file_control(sqliteConnectionOf(db), "main", SQLITE_FCNTL_FILE_POINTER, &main);
                const bool shm = main && main->pMethods->iVersion >= 2 && main->pMethods->xShmMap;
                if (shm && liesOnNetworkFilesystem(file))
                    say("BROKEN a workstation's connection has shared memory");
                else
                    say("OPENED " + journalMode(db));
            } catch (const DbError& e) {
                say("REFUSED " + openingFailureText(e, "usual"));
            }
        } else if (c.startsWith("save ")) {
            const int n = c.mid(5).toInt();
            for (int i = 0; i < n; ++i) {
                try {
                    say(QStringLiteral("SAVED %1").arg(saveReceipt(db, who)));
                } catch (const DbError& e) {
                    say("FAILED " + e.message() + " " + e.driverText());
                }
            }
            QString mode;
            try {
                mode = journalMode(db);
            } catch (const DbError& e) {
                mode = e.driverText();
            }
            say("DONE " + mode);
        } else if (c == "ready") {
            say("READY");
        } else if (c == "close") {
            db.close();
            say("CLOSED");
        } else if (c == "quit") {
            break;
        }
    }
}

namespace {

// A view of the folder in a process of its own, and what it said.
class View {
public:
    View(const QString& file, qint64 filesystem, int who, int dieAtWrite = 0) : who_(who) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFileEnv, file);
        env.insert(kFsEnv, QString::number(filesystem));
        env.insert(kWhoEnv, QString::number(who));
        if (dieAtWrite > 0) env.insert(kDieAtWriteEnv, QString::number(dieAtWrite));
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SharedFolderView.Runs"});
        EXPECT_TRUE(process_.waitForStarted(30000));
        // Up and waiting for its first step, so that steps sent to two views
        // at once start at once.
        EXPECT_EQ(ask("ready"), "READY");
    }
    ~View() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            process_.closeWriteChannel();
            if (!process_.waitForFinished(30000)) process_.kill();
        }
    }

    // Handed to the process at once (QProcess would write it only while
    // waiting on this process).
    void send(const QString& command) {
        process_.write((command + "\n").toUtf8());
        process_.waitForBytesWritten(30000);
    }

    // The next answer line (empty once the process has ended). Every SAVED
    // line is kept.
    QString next() {
        while (!process_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(60000)) {
                if (!process_.canReadLine()) return {};
            }
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith("SAVED ")) saved_ << line.mid(6).toLongLong();
        if (line.startsWith("FAILED ")) failed_ << line;
        return line;
    }
    // Answer lines up to the one that ends the step (OPENED, REFUSED, DONE,
    // CLOSED); that one is returned.
    QString finish() {
        for (;;) {
            const QString line = next();
            if (line.isEmpty() || line.startsWith("OPENED") || line.startsWith("REFUSED") || line.startsWith("DONE") ||
                line.startsWith("CLOSED") || line.startsWith("BROKEN") || line.startsWith("READY"))
                return line;
        }
    }
    QString ask(const QString& command) {
        send(command);
        return finish();
    }
    // Reads saves until `count` more of them were reported.
    void awaitSaves(int count) {
        const qsizetype until = saved_.size() + count;
        while (saved_.size() < until) {
            const QString line = next();
            ASSERT_FALSE(line.isEmpty() || line.startsWith("DONE")) << "the saves ended early";
        }
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(30000);
        while (process_.canReadLine()) next();
    }
    bool ended() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(30000); }

    int who() const { return who_; }
    const QList<qint64>& saved() const { return saved_; }
    const QStringList& failed() const { return failed_; }

private:
    int who_;
    QProcess process_;
    QList<qint64> saved_;
    QStringList failed_;
};

// What every test ends with: each save a view reported is there once, with
// its lines and its stock; nothing else is (a view killed in the middle of a
// save may have got that one save in before it could say so); the file is
// whole.
void expectSoundSet(const QString& file, const std::vector<const View*>& views, const QSet<int>& killed = {}) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    auto value = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString out;
        EXPECT_EQ(sqlite3_prepare_v2(c, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(value("PRAGMA integrity_check"), "ok");
    QSet<qint64> reported;
    for (const View* v : views) {
        EXPECT_TRUE(v->failed().isEmpty()) << "view " << v->who() << ": " << v->failed().join('\n').toStdString();
        for (const qint64 no : v->saved()) {
            EXPECT_FALSE(reported.contains(no)) << "bill " << no << " reported twice";
            reported.insert(no);
        }
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c, "SELECT No, BillNo, Who, (SELECT COUNT(*) FROM Lines l WHERE l.No = b.No) FROM Bills b",
                                 -1, &st, nullptr),
              SQLITE_OK);
    QSet<qint64> stored;
    QHash<int, int> unreportedOf;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 no = sqlite3_column_int64(st, 0);
        stored.insert(no);
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                  QStringLiteral("JH%1").arg(no, 11, 10, QLatin1Char('0')));
        EXPECT_EQ(sqlite3_column_int(st, 3), 3) << "bill " << no;
        if (!reported.contains(no)) ++unreportedOf[sqlite3_column_int(st, 2)];
    }
    sqlite3_finalize(st);
    for (const qint64 no : reported) EXPECT_TRUE(stored.contains(no)) << "bill " << no << " reported saved, lost";
    for (auto it = unreportedOf.cbegin(); it != unreportedOf.cend(); ++it)
        EXPECT_TRUE(killed.contains(it.key()) && it.value() == 1) << it.value() << " unreported bills of view " << it.key();
    // The stock is the sum of the lines that moved it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM Stock s WHERE s.Qty <> (SELECT COALESCE(SUM(Qty), 0) FROM Lines l "
                    "WHERE l.Goods = s.Goods)"),
              "0");
    sqlite3_close(c);
}

// Every view saves `saves` receipts at once, and each ends them in `mode`.
void saveTogether(const std::vector<View*>& views, int saves, const QString& mode = QStringLiteral("delete")) {
    for (View* v : views) v->send("save " + QString::number(saves));
    for (View* v : views) EXPECT_EQ(v->finish(), "DONE " + mode);
}

const QString kHeld = heldInWriteAheadLogText();

class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = QDir(dir_.path()).filePath("ZevodAvuzod.mdb"); }
    QTemporaryDir dir_;
    QString file_;
};

}  // namespace

TEST_F(SharedFolderTest, TheServersProgramOpeningWhileAWorkstationSavesKeepsTheRollbackJournal) {
    for (const quint32 seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(seed));
        makeSet(file);
        View w1(file, kNfs, 1), server(file, kExt4, 2), w2(file, kNfs, 3);
        // A workstation takes the set, left in the log by the server's
        // program alone, into the rollback journal.
        EXPECT_EQ(w1.ask("open"), "OPENED delete");
        EXPECT_EQ(headerJournal(file), 1);
        w1.send("save 40");
        w1.awaitSaves(rng.bounded(1, 30));
        // The server's program opens it on its local disk meanwhile.
        EXPECT_EQ(server.ask("open"), "OPENED delete");
        server.send("save 15");
        w1.awaitSaves(rng.bounded(1, 5));
        EXPECT_EQ(w2.ask("open"), "OPENED delete");
        w2.send("save 15");
        EXPECT_EQ(server.finish(), "DONE delete");
        EXPECT_EQ(w1.finish(), "DONE delete");
        EXPECT_EQ(w2.finish(), "DONE delete");
        // Started again, the server's program still leaves it there.
        EXPECT_EQ(server.ask("close"), "CLOSED");
        EXPECT_EQ(server.ask("open"), "OPENED delete");
        saveTogether({&server, &w2}, 5);
        EXPECT_EQ(headerJournal(file), 1);
        expectSoundSet(file, {&w1, &server, &w2});
        EXPECT_EQ(w1.saved().size() + server.saved().size() + w2.saved().size(), 80);
    }
}

TEST_F(SharedFolderTest, TheServersProgramOpenedFirstHoldsTheLogUntilItStartsAgain) {
    makeSet(file_);
    View server(file_, kExt4, 1), w(file_, kNfs, 2);
    EXPECT_EQ(server.ask("open"), "OPENED wal");
    server.send("save 10");
    EXPECT_EQ(server.finish(), "DONE wal");
    // The workstation is refused, and says why; it leaves its mark beside
    // the file, and the server's program goes on undisturbed.
    EXPECT_EQ(w.ask("open"), "REFUSED " + kHeld);
    EXPECT_TRUE(hasSharedUseMark(file_));
    server.send("save 5");
    EXPECT_EQ(server.finish(), "DONE wal");
    // Started again, the server's program takes the set into the rollback
    // journal, and the workstation opens it.
    EXPECT_EQ(server.ask("close"), "CLOSED");
    EXPECT_EQ(server.ask("open"), "OPENED delete");
    EXPECT_EQ(w.ask("open"), "OPENED delete");
    saveTogether({&server, &w}, 20);
    expectSoundSet(file_, {&server, &w});
    EXPECT_EQ(server.saved().size() + w.saved().size(), 55);
}

TEST_F(SharedFolderTest, OpenedAtOneMomentAWorkstationNeverMeetsTheLog) {
    for (const quint32 seed : {21u, 22u, 23u, 24u, 25u, 26u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(seed));
        // In the rollback journal and never marked: the server's program
        // would switch it.
        makeSet(file, true);
        View server(file, kExt4, 1), w(file, kNfs, 2);
        // Both at once, or one after the other has opened.
        const bool serverFirst = rng.bounded(2) == 0, together = rng.bounded(3) != 0;
        View& first = serverFirst ? server : w;
        View& second = serverFirst ? w : server;
        first.send("open");
        QString firstOpened;
        if (!together) firstOpened = first.finish();
        second.send("open");
        if (together) firstOpened = first.finish();
        const QString secondOpened = second.finish();
        const QString& serverOpened = serverFirst ? firstOpened : secondOpened;
        const QString& wOpened = serverFirst ? secondOpened : firstOpened;
        EXPECT_EQ(serverOpened.left(7), "OPENED ");
        if (wOpened == "OPENED delete") {
            // Never both: a workstation with the set open, and the log.
            EXPECT_EQ(serverOpened, "OPENED delete");
        } else {
            // The server's program switched first; it took the set back at
            // once when it saw the workstation's mark in time, else it does
            // when it starts again.
            EXPECT_EQ(wOpened, "REFUSED " + kHeld);
            if (serverOpened == "OPENED wal") {
                EXPECT_EQ(server.ask("close"), "CLOSED");
                EXPECT_EQ(server.ask("open"), "OPENED delete");
            }
            EXPECT_EQ(w.ask("open"), "OPENED delete");
        }
        saveTogether({&server, &w}, 15);
        expectSoundSet(file, {&server, &w});
    }
}

TEST_F(SharedFolderTest, ASetLeftInTheLogIsTakenOutWhenAWorkstationOpensItAlone) {
    makeSet(file_);
    View server(file_, kExt4, 1);
    EXPECT_EQ(server.ask("open"), "OPENED wal");
    server.send("save 15");
    EXPECT_EQ(server.finish(), "DONE wal");
    // Killed: its last saves are in the log only.
    server.kill();
    ASSERT_GT(QFileInfo(file_ + "-wal").size(), 0);
    View w(file_, kNfs, 2);
    EXPECT_EQ(w.ask("open"), "OPENED delete");
    w.send("save 5");
    EXPECT_EQ(w.finish(), "DONE delete");
    EXPECT_EQ(headerJournal(file_), 1);
    EXPECT_FALSE(QFile::exists(file_ + "-wal"));
    expectSoundSet(file_, {&server, &w});
    EXPECT_EQ(server.saved().size(), 15);
}

// A program killed at any write while it switches the file or saves: the
// next workstation opens the set and finds every save reported.
TEST_F(SharedFolderTest, AProgramKilledWhileSwitchingLeavesASetTheNextWorkstationOpens) {
    QRandomGenerator rng(31);
    for (int round = 0; round < 8; ++round) {
        const int dieAt = rng.bounded(1, 40);
        SCOPED_TRACE(dieAt);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(round));
        const bool serverDies = round % 2 == 0;
        std::unique_ptr<View> server, earlier;
        if (serverDies) {
            // The server's program switches a set it has alone to the log.
            makeSet(file, true);
            earlier = std::make_unique<View>(file, kExt4, 1, dieAt);
        } else {
            // A workstation takes a set left in the log with saves in it.
            makeSet(file);
            server = std::make_unique<View>(file, kExt4, 1);
            EXPECT_EQ(server->ask("open"), "OPENED wal");
            server->send("save 10");
            EXPECT_EQ(server->finish(), "DONE wal");
            server->kill();
            earlier = std::make_unique<View>(file, kNfs, 3, dieAt);
        }
        earlier->send("open");
        earlier->send("save 10");
        earlier->send("quit");
        EXPECT_TRUE(earlier->ended());
        while (!earlier->next().isEmpty()) {
        }
        View w(file, kNfs, 2);
        EXPECT_EQ(w.ask("open"), "OPENED delete");
        w.send("save 3");
        EXPECT_EQ(w.finish(), "DONE delete");
        if (serverDies) {
            expectSoundSet(file, {earlier.get(), &w}, {1});
        } else {
            // The server's ten saves, in the log only, are there too.
            EXPECT_EQ(server->saved().size(), 10);
            expectSoundSet(file, {server.get(), earlier.get(), &w}, {3});
        }
    }
}

// --- in one process -----------------------------------------------------------

namespace {

// A set in the log with saves in its log only, as a program killed while it
// had it open leaves it: the log's frames copied beside a copy of the file.
void leaveInTheLog(const QString& file, int saves) {
    const QString source = file + ".source";
    FilesystemAs fs(kExt4);
    Database db;
    db.open(source, true);
    createReceipts(db);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (int i = 0; i < saves; ++i) saveReceipt(db, 1);
    ASSERT_GT(QFileInfo(source + "-wal").size(), 0);
    ASSERT_TRUE(QFile::copy(source, file));
    ASSERT_TRUE(QFile::copy(source + "-wal", file + "-wal"));
}

int billCount(Database& db) { return db.scalar("SELECT COUNT(*) FROM Bills").toInt(); }

}  // namespace

TEST_F(SharedFolderTest, AnOpenerRefusedForAnIoErrorSaysSoWithSqlitesText) {
    struct Case {
        const char* name;
        qint64 filesystem;
        bool markedShared;
        std::atomic<bool>& fault;
    } cases[] = {
        {"a workstation, through a network folder: the log cannot be read", kNfs, false, faults::failLogReads},
        {"the server's program, a set marked as shared: the log cannot be folded back", kExt4, true,
         faults::failDatabaseWrites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(dir_.path()).filePath(QStringLiteral("set%1.mdb").arg(c.filesystem));
        leaveInTheLog(file, 4);
        if (c.markedShared) {
            QFile mark(sharedUseMarkOf(file));
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        }
        FilesystemAs fs(c.filesystem);
        {
            faults::IoFails failing(c.fault);
            Database db;
            try {
                db.open(file);
                FAIL() << "opened with a log that cannot be read";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().startsWith(journalFailureText(QString()))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("disk I/O error")) << e.message().toStdString();
                EXPECT_EQ(e.driverText(), e.message().mid(journalFailureText(QString()).size()));
                EXPECT_NE(e.message(), kHeld);
                EXPECT_EQ(openingFailureText(e, "usual"), e.message());
            }
            EXPECT_FALSE(db.isOpen());
        }
        // Nothing was lost: with the log readable the set opens whole.
        EXPECT_EQ(headerJournal(file), 2);
        Database db;
        db.open(file);
        EXPECT_EQ(journalMode(db), "delete");
        EXPECT_EQ(billCount(db), 4);
        EXPECT_EQ(db.scalar("PRAGMA application_id").toInt(), kSharedUseApplicationId);
    }
    // A file that is no database at all is no matter of the journal: the
    // usual request to check the connection.
    const QString junk = QDir(dir_.path()).filePath("junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    for (const qint64 filesystem : {kNfs, kExt4}) {
        FilesystemAs fs(filesystem);
        Database db;
        try {
            db.open(junk);
            FAIL() << "opened a file that is no database";
        } catch (const DbError& e) {
            EXPECT_EQ(openingFailureText(e, "usual"), "usual") << e.message().toStdString();
        }
    }
}

TEST_F(SharedFolderTest, AWorkstationNeverFollowsTheFileIntoTheLog) {
    makeSet(file_);
    FilesystemAs fs(kNfs);
    Database w;
    w.open(file_);
    // The file layer offers the workstation's connection no shared memory.
    sqlite3_file* main = nullptr;
    ASSERT_EQ(sqlite3_file_control(sqliteConnectionOf(w), "main", SQLITE_FCNTL_FILE_POINTER, &main), SQLITE_OK);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->pMethods->iVersion < 2 || !main->pMethods->xShmMap);
    saveReceipt(w, 1);

    // A program that ignores the marks (an older version on the server)
    // switches the file to the log and saves.
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file_).constData(), &older, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(older, "PRAGMA journal_mode=WAL; INSERT INTO Bills VALUES (100, 'JH00000000100', 9)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(headerJournal(file_), 2);
    // The workstation's save fails, says why, and stores nothing; its
    // connection stays in the rollback journal.
    try {
        saveReceipt(w, 1);
        FAIL() << "saved into a file held in the log by another program";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), kHeld);
    }
    EXPECT_EQ(journalMode(w), "delete");
    sqlite3_close(older);
    // Once that program has let go, the next save takes the file back.
    saveReceipt(w, 1);
    EXPECT_EQ(headerJournal(file_), 1);
    EXPECT_EQ(billCount(w), 3);
    EXPECT_EQ(w.scalar("SELECT group_concat(No) FROM (SELECT No FROM Bills ORDER BY No)").toString(), "1,100,101");
    EXPECT_EQ(w.scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(SharedFolderTest, TheServersOwnProgramsShareTheLogOfAMarkedSetUntilTheyLetGo) {
    makeSet(file_);
    FilesystemAs fs(kExt4);
    Database first;
    first.open(file_);
    EXPECT_EQ(journalMode(first), "wal");
    // A workstation was refused meanwhile and left its mark.
    {
        QFile mark(sharedUseMarkOf(file_));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    // A second program of this machine joins the log rather than being
    // refused: no workstation can open the set while it is there.
    Database second;
    second.open(file_);
    EXPECT_EQ(journalMode(second), "wal");
    saveReceipt(second, 2);
    second.close();
    first.close();
    // The next one takes it into the rollback journal and marks the file.
    Database third;
    third.open(file_);
    EXPECT_EQ(journalMode(third), "delete");
    EXPECT_EQ(third.scalar("PRAGMA application_id").toInt(), kSharedUseApplicationId);
    EXPECT_EQ(billCount(third), 1);
    EXPECT_EQ(third.checkpointer(), nullptr);
}
