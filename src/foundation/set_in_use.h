#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "foundation/connection_settings.h"

namespace qv {

// What another program's mark tells of it.
struct MarkHolder {
    QString host;     // the computer's name
    QString user;     // empty while nobody has logged in there (or unknown)
    QDateTime since;  // when the mark was put; invalid when unknown
    bool job = false;
    // "电脑 <host>,用户 <user>,<since>起".
    QString text() const;
};

// While a program has an account set open it keeps a mark in the set's
// folder: a file of its own ("<host>-<process>.inuse"), so that other
// programs sharing the folder can tell the set is in use before they
// delete, restore or clear it.
//
// A job that replaces or deletes the set's file (a restore, the compaction
// of a repair, a deletion) keeps a mark of its own kind while it runs
// ("<host>-<process>.job.inuse"). The two exclude each other for the whole
// of both: each puts its mark first and only then looks for the other's.
// Whichever looks second finds the first: a job that finds a set in use is
// refused, and an opening that finds a job waits for it to end before it
// touches the file. A mark written first also brings this machine's view of
// the folder up to date on a network filesystem, so the look after it sees
// every mark written before.
//
// A mark stands for a program that is alive, on whatever computer: the
// program holds a byte-range lock on its mark for as long as the mark
// stands (the kind of lock SQLite takes on the set's file, which a file
// server forwards and lets go once the computer holding it is gone), taken
// before the mark appears under its name. A mark whose lock any program can
// take belongs to a program that has ended, however it ended, and is
// removed by whoever finds it. Nothing renews a mark: a long job keeps its
// mark as long as it runs.
class SetInUseMark {
public:
    enum class Kind {
        InUse,  // the set is open (or being made)
        Job,    // the set's file is being replaced or deleted
    };

    SetInUseMark();
    ~SetInUseMark();
    SetInUseMark(const SetInUseMark&) = delete;
    SetInUseMark& operator=(const SetInUseMark&) = delete;

    // Puts this program's mark into `folder` (the previous one goes).
    // False when it could not be written.
    bool acquire(const QString& folder, Kind kind = Kind::InUse);
    // Before an opening of the set in `folder`: the in-use mark, then, while
    // another program's job on the set's file is under way, a wait for its
    // end, at most `wait`. False, with no mark left, when a job is still
    // under way then (`jobs`, when given, then tells whose). A mark that
    // cannot be written (a folder only readable) does not stop the opening:
    // no job can run in such a folder either.
    bool acquireForOpening(const QString& folder, std::chrono::milliseconds wait = kBusyWait,
                           QList<MarkHolder>* jobs = nullptr);
    void release();
    bool isHeld() const;
    // The mark's file while it is held.
    QString path() const;

    // The file name of this program's mark of that kind. Another program of
    // the same name (a computer of the same name, the same process number)
    // whose mark stands already makes the mark take a number of its own.
    static QString ownFileName(Kind kind = Kind::InUse);
    // Whether a file name in a set's folder is a mark of either kind, or a
    // mark still being put.
    static bool isMarkFileName(const QString& name);

    // A mark this program holds: its file, open and locked.
    struct Held;

private:
    std::shared_ptr<Held> held_;
};

// Who this program is, as its marks tell others: the computer's name, its
// machine id and the id of its present boot.
struct MachineIdentity {
    QString hostName;
    QByteArray machineId;
    QByteArray bootId;
};
// This computer's, unless a test made this program another computer.
MachineIdentity machineIdentity();
// Makes this program another computer (a test's second program); an empty
// host name puts this computer's own identity back.
void setMachineIdentity(const MachineIdentity& identity);

// The user whose name this program's marks carry, once logged in; the
// marks it holds are rewritten at once.
void setMarkUser(const QString& userName);

// The live marks of other programs in `folder`, of jobs only or of both
// kinds. Marks of programs that have ended (and marks they left half put)
// are removed on the way.
QList<MarkHolder> otherProgramsMarks(const QString& folder, bool jobsOnly = false);

// True when a program other than this one holds a mark of either kind in
// `folder`. Marks of programs that have ended are removed on the way.
bool setInUseElsewhere(const QString& folder);

// What an opening is told while another program's restore, repair or
// deletion of the set is still under way; with the jobs' computers when
// known.
QString setJobUnderWayText(const QList<MarkHolder>& jobs = {});
// Whether a text is one setJobUnderWayText() gives.
bool isSetJobUnderWayText(const QString& text);

// What a restore, repair, clearing or deletion is told when another program
// has the set open; with the computers of the marks met, when known.
QString setInUseElsewhereText(const QList<MarkHolder>& holders = {});
// The same, naming whoever holds a mark in `folder` now.
QString setInUseElsewhereText(const QString& folder);

}  // namespace qv
