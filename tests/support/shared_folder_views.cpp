#include "support/shared_folder_views.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "foundation/connection_settings.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"
#include "foundation/wal_write_gathering.h"

#include <sqlite3.h>

using namespace qv;

namespace qvtest {

namespace {

const char* const kFileEnv = "QV_VIEW_FILE";
const char* const kFsEnv = "QV_VIEW_FS";
const char* const kWhoEnv = "QV_VIEW_WHO";
const char* const kDieAtWriteEnv = "QV_VIEW_DIE_AT_WRITE";
const char* const kSlowSyncEnv = "QV_VIEW_SLOW_SYNC_MS";

constexpr int kGoods = 5;

}  // namespace

// --- a file layer over the program's own, for faults -------------------------

namespace faults {

std::atomic<bool> failLogReads{false};
std::atomic<bool> failDatabaseWrites{false};
std::atomic<int> dieAtWrite{0};
std::atomic<int> slowDatabaseSyncMs{0};

namespace {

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
int xSync(sqlite3_file* f, int fl) {
    // A slow disk: the sync takes its time, whoever waits for it.
    const int slow = slowDatabaseSyncMs.load();
    if (slow > 0 && reinterpret_cast<File*>(f)->isDatabase) std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    return below(f)->pMethods->xSync(below(f), fl);
}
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

}  // namespace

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

void uninstall() { sqlite3_vfs_unregister(&g_layer); }

IoFails::IoFails(std::atomic<bool>& f) : fault(f) {
    install();
    fault = true;
}

IoFails::~IoFails() {
    fault = false;
    uninstall();
}

}  // namespace faults

// --- the receipts -------------------------------------------------------------

void createReceipts(Database& db) {
    Transaction t(db);
    db.runScript(
        "CREATE TABLE IF NOT EXISTS Bills (No INTEGER NOT NULL UNIQUE, BillNo TEXT NOT NULL UNIQUE, "
        "Who INTEGER NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS Lines (No INTEGER NOT NULL, Goods INTEGER NOT NULL, Qty INTEGER NOT NULL);\n"
        "CREATE TABLE IF NOT EXISTS Stock (Goods INTEGER PRIMARY KEY, Qty INTEGER NOT NULL);\n");
    for (int g = 1; g <= kGoods; ++g) db.execute("INSERT OR IGNORE INTO Stock (Goods, Qty) VALUES (:g, 0)", {{"g", g}});
    t.commit();
}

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

int headerJournal(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(quint8(f.read(20).at(19)));
}

// --- one view of the folder ---------------------------------------------------

bool runSharedFolderView() {
    const QString file = qEnvironmentVariable(kFileEnv);
    if (file.isEmpty()) return false;
    FilesystemAs fs(qEnvironmentVariable(kFsEnv).toLongLong());
    const int who = qEnvironmentVariableIntValue(kWhoEnv);
    if (qEnvironmentVariableIsSet(kDieAtWriteEnv) || qEnvironmentVariableIsSet(kSlowSyncEnv)) {
        faults::install();
        faults::dieAtWrite = qEnvironmentVariableIntValue(kDieAtWriteEnv);
        faults::slowDatabaseSyncMs = qEnvironmentVariableIntValue(kSlowSyncEnv);
    }
    auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    auto modeOf = [](Database& db) {
        try {
            return journalMode(db);
        } catch (const DbError& e) {
            return e.driverText();
        }
    };
    Database db;
    // One step; false for the last one.
    auto step = [&](const QString& c) {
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
        } else if (c == "receipts") {
            try {
                createReceipts(db);
            } catch (const DbError& e) {
                say("FAILED " + e.message() + " " + e.driverText());
            }
            say("DONE " + modeOf(db));
        } else if (c.startsWith("save ") || c.startsWith("save-for ")) {
            // So many saves one after the other, or saves for so many
            // milliseconds with a moment's other work after each (a long
            // job's), all without a return to the event loop.
            const bool timed = c.startsWith("save-for ");
            const int n = c.mid(c.indexOf(' ') + 1).toInt();
            QDeadlineTimer until(timed ? n : 0);
            for (int i = 0; timed ? !until.hasExpired() : i < n; ++i) {
                try {
                    say(QStringLiteral("SAVED %1").arg(saveReceipt(db, who)));
                } catch (const DbError& e) {
                    say("FAILED " + e.message() + " " + e.driverText());
                }
                // The other work, not a wait for anything.
                if (timed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            say("DONE " + modeOf(db));
        } else if (c.startsWith("leave-at ")) {
            using Clock = std::chrono::steady_clock;
            const auto offset = std::chrono::milliseconds(c.mid(9).toInt());
            // The workstation leaves its mark and then waits kLeaveLogWait.
            QDeadlineTimer patience(30000);
            while (!hasSharedUseMark(file) && !patience.hasExpired()) std::this_thread::yield();
            const Clock::time_point leaveAt = Clock::now() + kLeaveLogWait + offset;
            // The moment this case is about, on the clock: not a wait for
            // anything the other view does.
            std::this_thread::sleep_until(leaveAt);
            // A workstation trying meanwhile holds the file for moments.
            QDeadlineTimer within(5000);
            while (!db.leaveLogIfMarkedShared() && !within.hasExpired()) std::this_thread::yield();
            say("LEFT " + modeOf(db));
        } else if (c == "ready") {
            say("READY");
        } else if (c == "close") {
            db.close();
            say("CLOSED");
        } else if (c == "quit") {
            return false;
        }
        return true;
    };
    // Steps are read as they come; in between the view waits in its event
    // loop, where the program leaves the log when a workstation comes.
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            loop.quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString command = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!step(command)) {
                input.setEnabled(false);
                loop.quit();
                return;
            }
        }
    });
    loop.exec();
    db.close();
    return true;
}

View::View(const QString& file, qint64 filesystem, int who, int dieAtWrite, int slowSyncMs) : who_(who) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFileEnv, file);
    env.insert(kFsEnv, QString::number(filesystem));
    env.insert(kWhoEnv, QString::number(who));
    if (dieAtWrite > 0) env.insert(kDieAtWriteEnv, QString::number(dieAtWrite));
    if (slowSyncMs > 0) env.insert(kSlowSyncEnv, QString::number(slowSyncMs));
    process_.setProcessEnvironment(env);
    // What a view says on its error channel shows with the test's output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SharedFolderView.Runs"});
    EXPECT_TRUE(process_.waitForStarted(30000));
    // Up and waiting for its first step, so that steps sent to two views
    // at once start at once.
    EXPECT_EQ(ask("ready"), "READY");
}

View::~View() {
    if (process_.state() != QProcess::NotRunning) {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) process_.kill();
    }
}

void View::send(const QString& command) {
    process_.write((command + "\n").toUtf8());
    process_.waitForBytesWritten(30000);
}

QString View::next() {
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

QString View::finish() {
    for (;;) {
        const QString line = next();
        if (line.isEmpty() || line.startsWith("OPENED") || line.startsWith("REFUSED") || line.startsWith("DONE") ||
            line.startsWith("CLOSED") || line.startsWith("BROKEN") || line.startsWith("READY") ||
            line.startsWith("LEFT"))
            return line;
    }
}

QString View::ask(const QString& command) {
    send(command);
    return finish();
}

void View::awaitSaves(int count) {
    const qsizetype until = saved_.size() + count;
    while (saved_.size() < until) {
        const QString line = next();
        ASSERT_FALSE(line.isEmpty() || line.startsWith("DONE")) << "the saves ended early";
    }
}

void View::kill() {
    process_.kill();
    process_.waitForFinished(30000);
    while (process_.canReadLine()) next();
}

bool View::ended() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(30000); }

void expectSoundSet(const QString& file, const std::vector<const View*>& views, const QSet<int>& killed) {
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

void saveTogether(const std::vector<View*>& views, int saves, const QString& mode) {
    for (View* v : views) v->send("save " + QString::number(saves));
    for (View* v : views) EXPECT_EQ(v->finish(), "DONE " + mode);
}

}  // namespace qvtest
