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
#include <vector>

#include "foundation/database.h"
#include "support/filesystem_as.h"

namespace qvtest {

// --- a file layer over the program's own, for faults -------------------------

// Lays itself over the program's file layer (which keeps deciding which
// files get shared memory: this one offers exactly what that one offers),
// and fails reads of write-ahead logs or writes of database files, ends the
// process at a given write, or makes every sync of a database file slow.
namespace faults {

extern std::atomic<bool> failLogReads;
extern std::atomic<bool> failDatabaseWrites;
extern std::atomic<int> dieAtWrite;
extern std::atomic<int> slowDatabaseSyncMs;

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
// Bytes 18 and 19 of the file: 1 for the rollback journal, 2 for the log.
int headerJournal(const QString& file);

// --- the views ----------------------------------------------------------------

// The body of test SharedFolderView.Runs: the view named by the environment,
// driven line by line from standard input, one answer line per step on
// standard output. Between steps it waits in its event loop, as the program
// does. The steps:
// - "ready": READY;
// - "open": OPENED <journal mode>, or REFUSED <what the user is told>;
// - "receipts": the receipts' tables made when missing; DONE <mode>;
// - "save <n>": SAVED <bill number> or FAILED <why> for each, then DONE <mode>;
// - "save-for <ms>": the same, saving for so long, with a moment's other
//   work after each save (a long job);
// - "leave-at <ms>": waits (not in its event loop) for a workstation's mark
//   beside the file, until the workstation's wait for the file ends plus
//   <ms>, and then lets go of the log; LEFT <mode>;
// - "close": CLOSED; "quit" ends it.
// Returns at once when the environment names no view.
bool runSharedFolderView();

// A view of the folder in a process of its own, and what it said.
class View {
public:
    // `dieAtWrite`: the process ends at that write of a file; `slowSyncMs`:
    // every sync of a database file takes that long.
    View(const QString& file, qint64 filesystem, int who, int dieAtWrite = 0, int slowSyncMs = 0);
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
