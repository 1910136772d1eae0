#pragma once

#include <QtGlobal>

namespace qv {

// The program's SQLite file layer: the system's own, except for how a
// write-ahead log is written.
//
// SQLite hands each page it appends to the log to the system in two writes
// (the frame's 24-byte header, then the page). A commit that changes pages
// all over a file of years (the cost repair of one goods rewrites about a
// thousand) then makes two thousand small writes, and on this kind of disk
// their sync takes several times as long as one of the same bytes written in
// large pieces. Here the frames a transaction appends one after the other
// are gathered in memory and handed to the system in large writes when the
// transaction's commit frame is written, before any sync of the log, before
// the connection reads the log where they lie, and before it changes a lock
// of the shared log index. What reaches the disk, and when it must have
// reached it, is what SQLite asks for: a commit returns only once its frames
// are with the system (and synced, with synchronous FULL), and no other
// connection is told of frames that are not. A write that fails fails the
// statement that caused it, as it would have.
//
// Everything else (the database file, rollback journals, temporary files,
// locks, the shared index) goes to the system's layer unchanged, so files on
// a file server, which use the rollback journal, are written as before. A
// database file on a network filesystem (liesOnNetworkFilesystem) is offered
// no shared memory at all: the index of a write-ahead log lives there, and
// memory is not shared between machines (see shared_journal.h).

// Makes this layer SQLite's default for the connections opened after it
// (Qt's SQLite driver opens with the default). Safe to call more than once
// and from any thread.
void installWalWriteGathering();

// Writes of log frames handed to the system so far, in this process: for
// tests, which check that a commit's frames go in large pieces.
qint64 walWritesHandedOn();

}  // namespace qv
