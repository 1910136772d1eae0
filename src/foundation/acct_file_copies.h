#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The copies that a restore and a repair write into an account set's folder
// beside "ZevodAvuzod.mdb" while they work. Either is as large as the set; a
// run that is cut short (a killed program, a lost workstation) leaves it
// behind until the next run or the next opening of the set removes it.
QString restoreCopyFile(const QString& setFolder);  // "<folder>/.restore-ZevodAvuzod.mdb"
QString compactCopyFile(const QString& setFolder);  // "<folder>/DBtmp.mdb"

// The files kept beside a database file, as name suffixes: SQLite's, and
// the mark of a file used through a network folder (shared_journal.h).
const QStringList& databaseSidecarSuffixes();

// Removes a database file and what SQLite may have left beside it.
void removeDatabaseFile(const QString& file);

// Removes both copies from the folder, unless another program has the set
// open: its restore or repair may be writing one at this moment. False
// when they were left for that reason.
bool removeLeftoverCopies(const QString& setFolder);

}  // namespace qv
