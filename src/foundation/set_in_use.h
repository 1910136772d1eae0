#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "foundation/connection_settings.h"

namespace qv {

// What another program's mark tells of it.
struct MarkHolder {
    QString host;     // the computer's name
    QString user;     // empty while nobody has logged in there (or unknown)
    QDateTime since;  // when the mark was put; invalid when unknown
    bool job = false;
    // A mark this program could not open, so cannot tell whether its
    // program lives: its file name and the system's reason; empty for a
    // mark that was tested.
    QString file;
    QString unreadable;
    // The long job its program runs now that holds the set while it writes
    // ("月结"); empty when none.
    QString doing;
    // "电脑 <host>,用户 <user>,<since>起"; for a mark that could not be
    // opened, "<file>: <reason>".
    QString text() const;
    // "电脑 <host>(用户 <user>)正在<doing>".
    QString doingText() const;
};

// While a program has an account set open it keeps a mark in the set's
// folder: a file of its own ("<host>-<process>-<random>.inuse"), so that
// other programs sharing the folder can tell the set is in use before they
// delete, restore or clear it.
//
// A job that replaces or deletes the set's file (a restore, the compaction
// of a repair, a deletion) keeps a mark of its own kind while it runs
// ("<host>-<process>-<random>.job.inuse"). The two exclude each other for the whole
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
//
// No name is ever used for a second mark (each carries a random part), so
// a program that judged a mark ended and removes it by its name can only
// remove the mark it judged, never one put later. Marks are readable by
// every user whatever the umask: the test of a mark needs only to read it.
// Every wait of a mark is bounded: none waits for a lock without an end.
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
    // False when it could not be put (failure() says why): the folder
    // cannot be written, or another program held each name tried, for the
    // whole of `wait` in all (a look of a computer that stopped while it
    // tested the mark being put).
    bool acquire(const QString& folder, Kind kind = Kind::InUse, std::chrono::milliseconds wait = kBusyWait);
    // Before an opening of the set in `folder`: the in-use mark, then, while
    // another program's job on the set's file is under way, a wait for its
    // end, at most `wait`. False, with no mark left, when a job is still
    // under way then (`jobs`, when given, then tells whose). A mark that
    // cannot be written (a folder only readable) does not stop the opening:
    // no job can run in such a folder either.
    // A mark whose lock stayed held elsewhere for the whole wait refuses the
    // opening as well (failure() says why, `jobs` then empty).
    bool acquireForOpening(const QString& folder, std::chrono::milliseconds wait = kBusyWait,
                           QList<MarkHolder>* jobs = nullptr);
    // Why the last acquire() or acquireForOpening() failed, for the user;
    // empty when it did not.
    QString failure() const { return failure_; }
    void release();
    bool isHeld() const;
    // The mark's file while it is held.
    QString path() const;

    // Whether a file name in a set's folder is a mark of either kind, or a
    // mark still being put.
    static bool isMarkFileName(const QString& name);

    // A mark this program holds: its file, open and locked.
    struct Held;

    // Moments of putting and testing marks at which a test stops one
    // program to drive a race with another: a mark being put, made under
    // its putting name but not locked yet; a look that holds another
    // program's mark locked while it tests it; a look that judged a mark
    // ended, just before it removes it by its name; a mark being let go,
    // its lock let go, just before its name goes. Told with the mark's
    // path.
    enum class Moment { PuttingMade, LookLocked, LookJudgedEnded, Releasing };
    static std::function<void(Moment, const QString&)>& momentHook();

private:
    std::shared_ptr<Held> held_;
    QString failure_;
    bool lockedElsewhere_ = false;  // each name tried stayed locked elsewhere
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

// Where a set's folder is mounted from, as the system tells it
// (/proc/self/mountinfo), unless a test gave this program other mounts;
// null puts the system's back. A mount that keeps its locks on this computer
// (NFS with nolock or local_lock, CIFS with nobrl) cannot show another
// computer's marks live: such marks are told as marks that cannot be
// tested, with that reason, and never removed.
void setMountInfoProbe(std::function<QByteArray()> probe);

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

// The holders of marks as a refusal names them after its own words:
// "(电脑 …; 电脑 …)", empty when none.
QString markHoldersText(const QList<MarkHolder>& holders);

// What an opening is told while another program's restore, repair or
// deletion of the set is still under way; with the jobs' computers when
// known.
QString setJobUnderWayText(const QList<MarkHolder>& jobs = {});
// Whether a text is one setJobUnderWayText() gives.
bool isSetJobUnderWayText(const QString& text);
// Whether a text is one an opening is refused with because of the marks
// (a job under way, a mark that could not be tested or put).
bool isSetMarkRefusalText(const QString& text);

// What a restore, repair, clearing or deletion is told when another program
// has the set open; with the computers of the marks met, when known. Marks
// that could not be opened are named with their reason when no live mark
// was met besides.
QString setInUseElsewhereText(const QList<MarkHolder>& holders = {});
// The same, naming whoever holds a mark in `folder` now.
QString setInUseElsewhereText(const QString& folder);

// A long job of this program that holds the set in `folder` while it
// writes (a month close): told by this program's marks in that folder for
// as long as it runs (an empty `activity` ends it), so that a save at
// another computer that waits for the set knows what it waits for and
// waits for it to end rather than failing at the busy wait.
void setMarkActivity(const QString& folder, const QString& activity);

// The live marks in `folder` (this program's own too) that tell of such a
// job.
QList<MarkHolder> marksTellingActivity(const QString& folder);

// While it lives, this program's marks in `folder` tell `activity`.
class MarkActivity {
public:
    MarkActivity(QString folder, const QString& activity) : folder_(std::move(folder)) {
        setMarkActivity(folder_, activity);
    }
    ~MarkActivity() { setMarkActivity(folder_, QString()); }
    MarkActivity(const MarkActivity&) = delete;
    MarkActivity& operator=(const MarkActivity&) = delete;

private:
    QString folder_;
};

}  // namespace qv
