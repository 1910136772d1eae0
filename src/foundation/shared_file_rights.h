#pragma once

#include <QString>

namespace qv {

// The rights of what the program puts into a folder that every user of a
// shop works in, each as a system user of his own in one group. A file made
// by one program follows that program's umask and group (SQLite makes its
// files -rw-r--r--); put in place of a set or the catalogue as it is, it
// would leave the others a file they can only read. So:
//
// - a file that takes the place of another keeps that file's mode and
//   group;
// - a new file takes its folder's group and the rights of its siblings (a
//   database file beside it, else the file of the same name in a
//   neighbouring folder: a new set's file those of the set beside it), else
//   the rights its folder gives each class of user;
// - a new folder takes its parent's group and rights (setgid included):
//   a set's folder those of "Data", as the shop gave them.
//
// A group this program's user does not belong to cannot be given; the
// folder's setgid bit gives it then, as it gives every file made there.

// Gives `file`, made by this program and not yet in its place, the mode and
// group it is to have as `placeOf` (see above). `placeOf` may be `file`
// itself (a new file already under its name).
void giveSharedRights(const QString& file, const QString& placeOf);

// Puts `newFile` in the place of `target` (same folder) in one rename,
// after giving it the rights above, and syncs the folder. False when the
// rename failed (`newFile` then stays).
bool putInPlace(const QString& newFile, const QString& target);

// Makes the folder `folder` (its parent must exist) with the rights above.
// False when it exists already or cannot be made.
bool makeSharedFolder(const QString& folder);

}  // namespace qv
