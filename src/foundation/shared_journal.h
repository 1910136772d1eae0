#pragma once

#include <QString>
#include <chrono>

#include "foundation/connection_settings.h"

struct sqlite3;

namespace qv {

// Which journal a database file runs with when several machines may use it.
//
// The write-ahead log keeps its index in memory that only the processes of
// one machine share. SQLite keeps the journal mode in the file's header, and
// a connection that finds the header switched follows it at its next
// transaction. So a file that a workstation uses through a network folder
// must never be switched to the log, not even by the program on the file
// server's own disk, which sees a local filesystem: each side would write
// and fold back the log with an index of its own, and commits would be lost.
// Three things keep it so:
//
// - The program's file layer (wal_write_gathering.h) offers a database file
//   on a network filesystem no shared memory. SQLite cannot run the log on
//   it, and a connection that finds the header switched fails its statement
//   cleanly instead of following. Only with the file locked exclusively does
//   SQLite open a log there (its index then in the connection's own memory):
//   that is how a file left in the log is taken out of it.
// - A file once opened through a network folder is marked as shared, in the
//   file itself (the header's application id, which travels with copies and
//   compactions) and by a file beside it ("<file>-shared"), which a
//   workstation leaves even when it could not open the file. Every opener,
//   local or not, keeps a marked file in the rollback journal.
// - The program on a local disk switches an unmarked file to the log only
//   while it holds the file alone, after looking for both marks under that
//   lock. A workstation marks the file before its opening is done, so no
//   workstation can have the file open when it is switched. One that comes
//   later finds the header switched, and the program on the server lets go
//   of the log as soon as it sees the mark beside the file: right after
//   switching, and while it keeps the file open (Database watches for the
//   mark), which the workstation waits for.
// - A file made for an account set in a folder whose catalogue a
//   workstation has used carries both marks before anyone opens it, so the
//   program on the server keeps even a set it has just made out of the log.

// The application id of a file opened through a network folder ("QVSF").
constexpr int kSharedUseApplicationId = 0x51565346;

// How long a workstation that finds the file in the log waits for the
// program holding it there to let go before it is refused: others taking
// the file out of the log hold it for moments, and the program on the
// server lets go within its next look for the mark (Database).
constexpr std::chrono::milliseconds kLeaveLogWait(1000);

// The file beside `databaseFile` that a workstation leaves when it opens
// the file through a network folder.
QString sharedUseMarkOf(const QString& databaseFile);
bool hasSharedUseMark(const QString& databaseFile);

// Whether the header of the connection's database file on disk names the
// write-ahead log (bytes 18 and 19 are 2). Read without SQLite's locks: a
// hint for messages and for what to try first.
bool headerNamesWriteAheadLog(sqlite3* connection);

// For a connection opened through a network folder (a database file that
// the file layer offers no shared memory): marks the file as shared and
// brings it into the rollback journal, taking it out of the log when it was
// left there. Throws DbError: with heldInWriteAheadLogText() while another
// connection still holds the file in the log, else with
// journalFailureText() and SQLite's own text.
void takeForSharedUse(sqlite3* connection, const QString& fileName);

// For a local connection that keeps a file in the log when a workstation's
// mark has appeared beside it: leaves the log and marks the file, when this
// connection is the file's only one (SQLite refuses while another one, of
// this or another program, has it open) and stands outside any transaction
// and statement. False when it is still in the log, for one of those
// reasons, to be tried again later. Throws DbError with journalFailureText()
// when leaving failed otherwise (nothing is lost then: the file stays in the
// log with all it holds).
bool leaveLogForSharedUse(sqlite3* connection);

// A database file just made for an account set (a copy of the template, a
// restored backup), before anyone opens it: when a workstation has used the
// catalogue beside the sets ("<root>/AcctSet.mdb" for
// "<root>/Data/<code>/ZevodAvuzod.mdb", marked as above), the file carries
// both marks from now on, so that no opener switches it to the log.
// `usedAs` is the name the file will be opened under, when it is put there
// later (empty: `newFile` itself). A workstation that has the new file open
// meanwhile is waited for as any opening waits for another's lock. False
// when the file should be marked but could not be.
bool markNewSetFileForSharedUse(const QString& newFile, const QString& usedAs = QString());

// For a connection on a local disk: the rollback journal for a file marked
// as shared (taken out of the log when it is in it, unless another program
// of this machine still holds it there: the connection then joins the log,
// which is safe while the file is in it, as no workstation can open it), the
// write-ahead log otherwise. Throws DbError with journalFailureText() when
// the file cannot be read or switched.
JournalKind chooseLocalJournal(sqlite3* connection, const QString& fileName);

// The refusal while a program on the computer that keeps the folder (the
// only one that can run the log) still holds a shared file in it.
const QString& heldInWriteAheadLogText();
// Any other failure to bring a file into the journal it needs, with SQLite's
// own text (and its result code) after it.
QString journalFailureText(const QString& sqliteText);
// Whether a DbError's message is one of the two above.
bool isJournalRefusal(const QString& message);

}  // namespace qv
