#include "support/shared_folder_views.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>
#include <QCryptographicHash>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "foundation/acct_file_copies.h"
#include "foundation/connection_settings.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"
#include "foundation/wal_write_gathering.h"
#include "support/file_layer.h"

#include <sqlite3.h>

using namespace qv;

namespace qvtest {

namespace {

const char* const kFileEnv = "QV_VIEW_FILE";
const char* const kFsEnv = "QV_VIEW_FS";
const char* const kWhoEnv = "QV_VIEW_WHO";
const char* const kDieAtWriteEnv = "QV_VIEW_DIE_AT_WRITE";
const char* const kGatedEnv = "QV_VIEW_GATED";
const char* const kSaysWaitingEnv = "QV_VIEW_SAYS_WAITING";
const char* const kHostEnv = "QV_VIEW_HOST";
const char* const kMachineIdEnv = "QV_VIEW_MACHINE_ID";
const char* const kBootIdEnv = "QV_VIEW_BOOT_ID";

constexpr int kGoods = 5;

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// What came on standard input and was not taken yet, read by the event loop
// and by steps that wait for a line outside it.
QByteArray g_input;

// Takes the next whole line, reading more while `wait` (else only what has
// come already). False at the end of the input, or when no line is there.
bool takeInputLine(QString* line, bool wait) {
    for (;;) {
        const qsizetype end = g_input.indexOf('\n');
        if (end >= 0) {
            *line = QString::fromUtf8(g_input.left(end)).trimmed();
            g_input.remove(0, end + 1);
            return true;
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, wait ? -1 : 0) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return false;
        g_input.append(buffer, n);
    }
}

// Waits for the line "go" (the end of the input will do as well).
void awaitGo() {
    QString line;
    while (takeInputLine(&line, true) && line != QLatin1String("go")) {
    }
}

}  // namespace

void viewSays(const QString& line) { say(line); }

void viewAwaitsGo() { awaitGo(); }

// --- a file layer over the program's own, for faults -------------------------

namespace faults {

std::atomic<bool> failLogReads{false};
std::atomic<bool> failDatabaseWrites{false};
std::atomic<int> dieAtWrite{0};
std::atomic<int> busyLocks{0};
// The sync of a database file that holds the file, counted from when it was
// armed (0: none), and whether the file is held as well where it goes from
// an exclusive lock back to a shared one; whether a wait for a lock is to be
// told, and after it a lock to hold the file alone that was refused.
std::atomic<int> holdAtSync{0};
std::atomic<bool> holdWhenShared{false};
std::atomic<bool> tellWaiting{false};
std::atomic<bool> tellRefusedAlone{false};

namespace {

std::atomic<int> writes{0};
std::atomic<int> databaseSyncs{0};

FileLayer g_layer;

struct File {
    LayerFile layer;
    bool isLog;
    bool isDatabase;
    int lock;  // the lock this file was last given
};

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
int xSync(sqlite3_file* f, int fl) {
    const int hold = holdAtSync.load();
    if (hold > 0 && reinterpret_cast<File*>(f)->isDatabase && ++databaseSyncs == hold) {
        // The file is held (locked as it is) until the test lets it go.
        holdAtSync = 0;
        say(QStringLiteral("HELD %1").arg(hold));
        awaitGo();
    }
    return below(f)->pMethods->xSync(below(f), fl);
}
int xLock(sqlite3_file* f, int l) {
    auto* file = reinterpret_cast<File*>(f);
    const int rc = below(f)->pMethods->xLock(below(f), l);
    if ((rc & 0xFF) == SQLITE_BUSY) {
        ++busyLocks;
        if (file->isDatabase && l == SQLITE_LOCK_EXCLUSIVE && tellRefusedAlone.exchange(false))
            say(QStringLiteral("BUSY"));
    }
    if (rc == SQLITE_OK) file->lock = l;
    return rc;
}
int xUnlock(sqlite3_file* f, int l) {
    auto* file = reinterpret_cast<File*>(f);
    const int rc = below(f)->pMethods->xUnlock(below(f), l);
    const bool toShared = rc == SQLITE_OK && file->lock == SQLITE_LOCK_EXCLUSIVE && l == SQLITE_LOCK_SHARED;
    if (rc == SQLITE_OK) file->lock = l;
    if (toShared && file->isDatabase && holdWhenShared.exchange(false)) {
        say(QStringLiteral("HELD SHARED"));
        awaitGo();
    }
    return rc;
}

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    file->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->lock = SQLITE_LOCK_NONE;
    return g_layer.openBelow(name, f, flags, outFlags);
}

// SQLite's busy handler sleeps between its tries for a lock.
int xSleep(sqlite3_vfs*, int microseconds) {
    if (tellWaiting.exchange(false)) {
        say(QStringLiteral("WAITING"));
        tellRefusedAlone = true;
    }
    return g_layer.below->xSleep(g_layer.below, microseconds);
}

bool g_ready = false;

}  // namespace

void install() {
    if (!g_ready) {
        g_ready = true;
        installWalWriteGathering();
        sqlite3_io_methods m = FileLayer::passingOn();
        m.xRead = xRead;
        m.xWrite = xWrite;
        m.xSync = xSync;
        m.xLock = xLock;
        m.xUnlock = xUnlock;
        g_layer.make("qv-test-faults", sizeof(File), m, xOpen);
        g_layer.vfs.xSleep = xSleep;
    }
    g_layer.registerAsDefault();
}

void uninstall() { g_layer.unregister(); }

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
    const DatabaseHeader head = readDatabaseHeader(file);
    return head.bytes.size() < 20 ? -1 : int(head.number(19, 1));
}

void busyWork(int pieces) {
    QByteArray piece(16 * 1024, 'x');
    for (int i = 0; i < pieces; ++i) piece = QCryptographicHash::hash(piece, QCryptographicHash::Sha256).repeated(512);
}

namespace {

struct LockRange {
    off_t start, length;
};

// The locks this process holds on the byte ranges of `file`, as a second
// process finds them in the way of a write lock: each its kind and byte
// range, one after another ("READ 1073741826+510"); empty when none.
std::string locksHeldIn(const QString& file, const std::vector<LockRange>& ranges) {
    const QByteArray name = QFile::encodeName(file);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    // A second process asks, for a write lock on each range, what stands in
    // its way: the locks of this process. It opens and closes a descriptor
    // of its own, which drops only its own locks (none). Only calls that
    // are safe between fork and exit.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const int fd = ::open(name.constData(), O_RDWR);
        for (const LockRange& r : ranges) {
            struct flock l {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            l.l_start = r.start;
            l.l_len = r.length;
            if (fd < 0 || ::fcntl(fd, F_GETLK, &l) != 0) l.l_type = -1;
            if (::write(pipeEnds[1], &l, sizeof l) != ssize_t(sizeof l)) break;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QStringList held;
    std::vector<struct flock> found(ranges.size());
    const qsizetype wanted = qsizetype(found.size() * sizeof(struct flock));
    qsizetype got = 0;
    for (ssize_t n; got < wanted &&
                    (n = ::read(pipeEnds[0], reinterpret_cast<char*>(found.data()) + got, size_t(wanted - got))) > 0;)
        got += n;
    ::close(pipeEnds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (child < 0 || got != wanted) return "not asked";
    for (const struct flock& l : found) {
        if (l.l_type == -1) return "cannot be asked";
        if ((l.l_type == F_RDLCK || l.l_type == F_WRLCK) && l.l_pid == ::getpid())
            held << QStringLiteral("%1 %2+%3")
                        .arg(l.l_type == F_RDLCK ? "READ" : "WRITE")
                        .arg(qint64(l.l_start))
                        .arg(qint64(l.l_len));
    }
    held.removeDuplicates();
    return held.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

std::string locksHeldOn(const QString& file) {
    // Where SQLite's file layer takes its locks: the pending byte, the
    // reserved byte and the range of shared locks.
    constexpr off_t kPendingByte = 0x40000000;
    return locksHeldIn(file, {{kPendingByte, 1}, {kPendingByte + 1, 1}, {kPendingByte + 2, 510}});
}

std::string indexLocksHeldOn(const QString& file) {
    // Where SQLite's file layer locks the log's index: eight bytes from 120
    // (the writer, the checkpointer, the recovery and the readers' marks),
    // then byte 128, held shared by every connection that uses the index.
    return locksHeldIn(file + QStringLiteral("-shm"), {{120, 8}, {128, 1}});
}

void leaveWorkstationMark(const QString& file) {
    QFile mark(sharedUseMarkOf(file));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
}

// --- one view of the folder ---------------------------------------------------

bool runSharedFolderView(const ViewSteps& more) {
    const QString file = qEnvironmentVariable(kFileEnv);
    if (file.isEmpty()) return false;
    FilesystemAs fs(qEnvironmentVariable(kFsEnv).toLongLong());
    const int who = qEnvironmentVariableIntValue(kWhoEnv);
    const bool gated = qEnvironmentVariableIsSet(kGatedEnv);
    const bool saysWaiting = qEnvironmentVariableIsSet(kSaysWaitingEnv);
    if (qEnvironmentVariableIsSet(kHostEnv))
        qv::setMachineIdentity({qEnvironmentVariable(kHostEnv), qgetenv(kMachineIdEnv), qgetenv(kBootIdEnv)});
    if (qEnvironmentVariableIsSet(kDieAtWriteEnv) || gated || saysWaiting) {
        faults::install();
        faults::dieAtWrite = qEnvironmentVariableIntValue(kDieAtWriteEnv);
    }
    auto modeOf = [](Database& db) {
        try {
            return journalMode(db);
        } catch (const DbError& e) {
            return e.driverText();
        }
    };
    auto openAs = [&](Database& db, const QString& name) {
        try {
            faults::tellWaiting = saysWaiting;
            db.open(name);
            faults::tellWaiting = false;
            faults::tellRefusedAlone = false;
            // A workstation's connection has no shared memory, as
            // machines share none.
            sqlite3_file* main = nullptr;
            sqlite3_file_control(sqliteConnectionOf(db), "main", SQLITE_FCNTL_FILE_POINTER, &main);
            const bool shm = main && main->pMethods->iVersion >= 2 && main->pMethods->xShmMap;
            if (shm && liesOnNetworkFilesystem(name))
                say("BROKEN a workstation's connection has shared memory");
            else
                say("OPENED " + journalMode(db));
        } catch (const DbError& e) {
            faults::tellWaiting = false;
            faults::tellRefusedAlone = false;
            say("REFUSED " + openingFailureText(e, "usual"));
        }
    };
    // The view in its event loop until `done` (a minute at most).
    auto serveUntil = [](const std::function<bool()>& done) {
        QDeadlineTimer patience(60000);
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (done() || patience.hasExpired()) loop.quit();
        });
        look.start(5);
        if (!done()) loop.exec();
    };
    Database db, also;
    // One step; false for the last one.
    auto step = [&](const QString& c) {
        const QStringList words = c.split(' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        if (verb == "open") {
            openAs(db, words.size() > 1 ? c.mid(5).trimmed() : file);
        } else if (verb == "also") {
            openAs(also, c.mid(5).trimmed());
        } else if (verb == "receipts") {
            try {
                createReceipts(db);
            } catch (const DbError& e) {
                say("FAILED " + e.message() + " " + e.driverText());
            }
            say("DONE " + modeOf(db));
        } else if (verb == "save" || verb == "save-until-stopped") {
            // So many saves one after the other, or saves until told to
            // stop with a moment's other work after each (a long job's),
            // all without a return to the event loop.
            const bool untilStopped = verb == "save-until-stopped";
            const int n = words.value(1).toInt();
            bool inLog[] = {db.checkpointer() != nullptr, also.isOpen() && also.checkpointer() != nullptr};
            QString line;
            for (int i = 0;; ++i) {
                if (!untilStopped) {
                    if (i >= n) break;
                } else if (takeInputLine(&line, false)) {
                    if (line == "stop") break;
                    // Between two saves, the file untouched: the job busy
                    // with something else for as long as the test wants.
                    if (line == "hold") {
                        say("HOLDING");
                        awaitGo();
                    }
                }
                try {
                    say(QStringLiteral("SAVED %1").arg(saveReceipt(db, who)));
                    // The other work, not a wait for anything.
                    if (untilStopped) db.scalar("SELECT SUM(Qty) FROM Lines");
                } catch (const DbError& e) {
                    say("FAILED " + e.message() + " " + e.driverText());
                }
                if (inLog[0] && !db.checkpointer()) say("LEFT open");
                if (inLog[1] && !also.checkpointer()) say("LEFT also");
                inLog[0] = db.checkpointer() != nullptr;
                inLog[1] = also.isOpen() && also.checkpointer() != nullptr;
            }
            say("DONE " + modeOf(db));
        } else if (verb == "await-leave") {
            Database& which = words.value(1) == "also" ? also : db;
            serveUntil([&] { return which.checkpointer() == nullptr; });
            say("LEFT " + modeOf(which));
        } else if (verb == "leave-gated") {
            // Out of the event loop from here on, where the program would
            // let go of the log on its own once the mark is there.
            say("AWAITING MARK");
            QDeadlineTimer patience(60000);
            while (!hasSharedUseMark(db.fileName()) && !patience.hasExpired()) std::this_thread::yield();
            faults::databaseSyncs = 0;
            faults::holdAtSync = gated ? words.value(1).toInt() : 0;
            faults::holdWhenShared = gated && words.value(2) == "shared";
            // A workstation trying meanwhile holds the file for moments.
            while (!db.leaveLogIfMarkedShared() && !patience.hasExpired()) std::this_thread::yield();
            faults::holdAtSync = 0;
            faults::holdWhenShared = false;
            say("LEFT " + modeOf(db));
        } else if (verb == "hold") {
            say("HOLDING");
            awaitGo();
            say("DONE " + modeOf(db));
        } else if (verb == "work") {
            busyWork(words.value(1).toInt());
            say("DONE");
        } else if (verb == "ready") {
            say("READY");
        } else if (verb == "close") {
            db.close();
            also.close();
            say("CLOSED");
        } else if (verb == "quit") {
            return false;
        } else if (more) {
            const QString answer = more(words, db);
            say(answer.isEmpty() ? "DONE unknown step " + c : answer);
        }
        return true;
    };
    // Steps are read as they come; in between the view waits in its event
    // loop, where the program leaves the log when a workstation comes.
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // A step may have taken what came already.
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) return;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            loop.quit();
            return;
        }
        g_input.append(buffer, n);
        QString command;
        while (takeInputLine(&command, false)) {
            if (!step(command)) {
                input.setEnabled(false);
                loop.quit();
                return;
            }
        }
    });
    loop.exec();
    db.close();
    also.close();
    return true;
}

View::View(const QString& file, qint64 filesystem, int who, const Faults& faults) : who_(who) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFileEnv, file);
    env.insert(kFsEnv, QString::number(filesystem));
    env.insert(kWhoEnv, QString::number(who));
    if (faults.dieAtWrite > 0) env.insert(kDieAtWriteEnv, QString::number(faults.dieAtWrite));
    if (faults.gated) env.insert(kGatedEnv, "1");
    if (faults.saysWaiting) env.insert(kSaysWaitingEnv, "1");
    if (!faults.host.isEmpty()) {
        env.insert(kHostEnv, faults.host);
        env.insert(kMachineIdEnv, QString::fromLatin1(faults.machineId));
        env.insert(kBootIdEnv, QString::fromLatin1(faults.bootId));
    }
    process_.setProcessEnvironment(env);
    if (const int uid = faults.userId; uid >= 0)
        process_.setChildProcessModifier([uid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0) ::_exit(127);
        });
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

namespace {
// The lines that end a step.
bool endsStep(const QString& line) {
    return line.isEmpty() || line.startsWith("OPENED") || line.startsWith("REFUSED") || line.startsWith("DONE") ||
           line.startsWith("CLOSED") || line.startsWith("BROKEN") || line.startsWith("READY") ||
           line.startsWith("LEFT") || line.startsWith("HOLDING");
}
}  // namespace

QString View::finish() {
    for (;;) {
        const QString line = next();
        if (endsStep(line)) return line;
    }
}

QString View::finishServing() {
    for (;;) {
        if (!process_.canReadLine() && process_.state() != QProcess::NotRunning) {
            QEventLoop loop;
            const QObject context;
            QObject::connect(&process_, &QProcess::readyReadStandardOutput, &context, [&] {
                if (process_.canReadLine()) loop.quit();
            });
            QObject::connect(&process_, &QProcess::finished, &context, [&] { loop.quit(); });
            QTimer::singleShot(60000, &context, [&] { loop.quit(); });
            loop.exec();
        }
        const QString line = next();
        if (endsStep(line)) return line;
    }
}

bool View::awaitLine(const QString& wanted) {
    // A bound for a test that fails, not a wait for anything.
    for (QDeadlineTimer patience(60000); !patience.hasExpired();) {
        const QString line = next();
        if (line == wanted) return true;
        if (line.isEmpty() || line.startsWith("DONE")) return false;
    }
    return false;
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
