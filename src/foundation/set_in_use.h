#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "foundation/connection_settings.h"

class QLockFile;

namespace qv {

// While a program has an account set open it keeps a mark in the set's
// folder: a lock file of its own ("<host>-<process>.inuse"), so that other
// programs sharing the folder can tell the set is in use before they
// delete, restore or clear it. A mark left behind by a program that ended
// on this machine counts for nothing and is cleared by the next look.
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
    // under way then. A mark that cannot be written (a folder only readable)
    // does not stop the opening: no job can run in such a folder either.
    bool acquireForOpening(const QString& folder, std::chrono::milliseconds wait = kBusyWait);
    void release();
    bool isHeld() const;

    // The file name of this program's mark of that kind.
    static QString ownFileName(Kind kind = Kind::InUse);
    // Whether a file name in a set's folder is a mark of either kind.
    static bool isMarkFileName(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
};

// True when a program other than this one holds a mark of either kind in
// `folder`. Marks of programs that have ended are removed on the way.
bool setInUseElsewhere(const QString& folder);

// What an opening is told while another program's restore, repair or
// deletion of the set is still under way.
const QString& setJobUnderWayText();

// What a restore, repair, clearing or deletion is told when another program
// has the set open.
const QString& setInUseElsewhereText();

}  // namespace qv
