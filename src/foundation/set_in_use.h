#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace qv {

// While a program has an account set open it keeps a mark in the set's
// folder: a lock file of its own ("<host>-<process>.inuse"), so that other
// programs sharing the folder can tell the set is in use before they
// delete, restore or clear it. A mark left behind by a program that ended
// on this machine counts for nothing and is cleared by the next look.
class SetInUseMark {
public:
    SetInUseMark();
    ~SetInUseMark();
    SetInUseMark(const SetInUseMark&) = delete;
    SetInUseMark& operator=(const SetInUseMark&) = delete;

    // Puts this program's mark into `folder` (the previous one goes).
    // False when it could not be written; the set is usable all the same.
    bool acquire(const QString& folder);
    void release();
    bool isHeld() const;

    // The file name of this program's mark.
    static QString ownFileName();

private:
    std::unique_ptr<QLockFile> lock_;
};

// True when a program other than this one holds a mark in `folder`. Marks
// of programs that have ended are removed on the way.
bool setInUseElsewhere(const QString& folder);

}  // namespace qv
