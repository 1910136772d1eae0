#pragma once

// Views of one shared folder: the file server's own program opening a set by
// its local path, and workstations opening it through a network folder. Each
// view is a process of its own (the test program run again, as test
// SharedFolderView.Runs, which calls runSharedFolderView()): the server's
// program sees a local filesystem, a workstation a network one, and the
// file layer gives each workstation's connection no shared memory, as
// memory is not shared between machines. The sets hold small receipts: a
// master with its bill number, three lines, and the stock they move.
#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/database.h"
#include "support/filesystem_as.h"

namespace qvtest {

// --- a file layer over the program's own, for faults -------------------------

// Lays itself over the program's file layer (which keeps deciding which
// files get shared memory: this one offers exactly what that one offers),
// and fails reads of write-ahead logs or writes of database files, or ends
// the process at a given write. It also marks moments a test waits for:
// each lock a connection was refused for the moment (busyLocks), a
// connection's wait for another's lock (WAITING on standard output, once
// armed), and one sync of a database file, during which the process holds
// the file until a line comes on its standard input (HELD).
namespace faults {

extern std::atomic<bool> failLogReads;
extern std::atomic<bool> failDatabaseWrites;
extern std::atomic<int> dieAtWrite;
// Locks refused for the moment, so far.
extern std::atomic<int> busyLocks;

// Makes this layer SQLite's default, over the program's own.
void install();
// The program's file layer is the default again (connections opened
// meanwhile keep this one).
void uninstall();

// Reads of write-ahead logs, or writes of database files, fail while it
// lives.
struct IoFails {
    std::atomic<bool>& fault;
    explicit IoFails(std::atomic<bool>& f);
    ~IoFails();
};

}  // namespace faults

// --- the receipts -------------------------------------------------------------

// The receipts' tables, unless the set has them already.
void createReceipts(qv::Database& db);
// One receipt in one transaction, numbered as a bill is: the largest stored
// number plus one, read under the write lock.
qint64 saveReceipt(qv::Database& db, int who);
QString journalMode(qv::Database& db);
// Bytes 18 and 19 of the file: 1 for the rollback journal, 2 for the log
// (read as the program reads a file it may have open).
int headerJournal(const QString& file);
// Leaves a workstation's mark beside `file`, as its opening does first.
void leaveWorkstationMark(const QString& file);
// Work that touches no file, in pieces of some tens of microseconds: how
// a test starts two views' steps at small offsets without a clock.
void busyWork(int pieces);
// The file locks this process holds on `file` where SQLite takes them, as
// a second process finds them in the way of a write lock: each its kind and
// byte range, one after another ("READ 1073741826+510"); empty when none.
std::string locksHeldOn(const QString& file);
// The same for the index SQLite keeps beside a file in the log
// ("<file>-shm").
std::string indexLocksHeldOn(const QString& file);

// --- the views ----------------------------------------------------------------

// Steps a test program adds to its views: given a step's words and the
// view's connection, the answer line (beginning with "DONE "), or an empty
// string when the step is none of them.
using ViewSteps = std::function<QString(const QStringList& words, qv::Database& db)>;

// The body of test SharedFolderView.Runs: the view named by the environment,
// driven line by line from standard input, one answer line per step on
// standard output. Between steps it waits in its event loop, as the program
// does. The steps:
// - "ready": READY;
// - "open [<file>]": the view's file (or <file>) opened; OPENED <journal
//   mode>, or REFUSED <what the user is told>. A view made with
//   `saysWaiting` says WAITING first when the opening waits for another
//   connection's lock, and then BUSY when a lock to hold the file alone is
//   refused;
// - "also <file>": a second connection, on another file, idle; the same
//   answers;
// - "receipts": the receipts' tables made when missing; DONE <mode>;
// - "save <n>": SAVED <bill number> or FAILED <why> for each, then DONE <mode>;
// - "save-until-stopped": the same until a line "stop" comes, with a
//   moment's other work after each save (a long job, not back in the event
//   loop); LEFT <which> ("open" or "also") as soon as that connection is out
//   of the log; a line "hold" stops it between two saves, touching no file
//   (HOLDING), until a line "go" comes;
// - "await-leave [also]": back in the event loop until the connection has
//   left the log (as it does once a workstation's mark is beside its file);
//   LEFT <mode>;
// - "leave-gated <k> [shared]": says AWAITING MARK once it is out of the
//   event loop, waits for a workstation's mark beside the file, then lets go
//   of the log; a view made with `gated` says HELD <k> at the k-th sync of
//   the database file (counted from the mark) and holds the file there until
//   a line "go" comes, and with "shared" also says HELD SHARED where SQLite
//   first goes back from holding the file alone to sharing it, and holds it
//   there until the next "go"; LEFT <mode>;
// - "hold": HOLDING, then keeps away from its event loop until a line "go"
//   comes; DONE <mode>;
// - "work <n>": n pieces of work that touch no file (a program busy for a
//   moment); DONE;
// - "close": CLOSED; "quit" ends it;
// - whatever `more` takes.
// Returns at once when the environment names no view.
bool runSharedFolderView(const ViewSteps& more = {});

// For a test's own steps, in a view: an answer line, and a wait for the
// line "go" (the end of the input will do as well) in the middle of a step.
void viewSays(const QString& line);
void viewAwaitsGo();

// What a view's process is made to do besides its steps.
struct ViewFaults {
    int dieAtWrite = 0;        // the process ends at that write of a file
    bool gated = false;        // "leave-gated" holds the file at a sync
    bool saysWaiting = false;  // an opening says when it waits for a lock
    // The computer the view's program runs on, as its marks tell others:
    // this one unless a host name is given.
    QString host;
    QByteArray machineId;
    QByteArray bootId;
    // The system user the view's program runs as (a user id; negative: the
    // test's own).
    int userId = -1;
};

// A view of the folder in a process of its own, and what it said.
class View {
public:
    using Faults = ViewFaults;
    View(const QString& file, qint64 filesystem, int who, const Faults& faults = {});
    ~View();

    // Handed to the process at once (QProcess would write it only while
    // waiting on this process).
    void send(const QString& command);
    // The next answer line (empty once the process has ended). Every SAVED
    // line is kept.
    QString next();
    // Answer lines up to the one that ends the step; that one is returned.
    QString finish();
    QString ask(const QString& command);
    // Reads saves until `count` more of them were reported.
    void awaitSaves(int count);
    // Reads answer lines until `line`; false when the step ended first, or
    // after a minute.
    bool awaitLine(const QString& line);
    // finish() while this process goes on in its event loop, as the program
    // does between steps (and lets go of the log there).
    QString finishServing();
    void kill();
    bool ended();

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
void expectSoundSet(const QString& file, const std::vector<const View*>& views, const QSet<int>& killed = {});

// Every view saves `saves` receipts at once, and each ends them in `mode`.
void saveTogether(const std::vector<View*>& views, int saves, const QString& mode = QStringLiteral("delete"));

}  // namespace qvtest
