#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv {

// The pages each commit wrote into a database file, told to a backup that
// copies the file a few pages at a time while others keep saving.
//
// A file several computers share runs with the rollback journal, where a
// reader holds the whole file against every writer for as long as it
// reads: so a backup of a large set copies its pages in short steps and
// lets the file go between them. What others commit meanwhile changes
// pages it copied already. Rather than start again at each change (which
// never ends while a counter keeps saving), it copies again only the pages
// that changed: while it runs, the log "<file>-pages" stands beside the
// file, and every commit of this program into the file (whatever computer
// it runs on) appends a record to it before the commit is done: the file's
// change counter after the commit (SQLite raises it by one at each
// commit) and the pages written. A backup that finds the counter moved on
// reads the records of every count between and copies those pages again; a
// count without a record (a program of an earlier version saved, or its
// record was lost) makes it start again. Once every page is copied within
// one short step, the copy is the file as that step found it.
//
// The log is the backup's: it makes the log, holds a lock on it while it
// runs, and removes it when no other backup holds it. One left behind by a
// backup that was cut short is removed by the next backup or opening of the
// set. Writing a record never fails a commit: a record that cannot be
// written is simply missing.

// "<file>-pages".
QString pageChangeLogOf(const QString& databaseFile);

// The program's file layer, at a commit into `databaseFile` (SQLite's name
// of it): the file's change counter after the commit and the byte ranges
// written. Appended only while a backup's log stands beside the file.
void recordCommittedPages(const std::string& databaseFile, quint32 counter,
                          const std::vector<std::pair<qint64, int>>& writes);

// A backup's view of the log of one file, held from open() to the end of
// the object.
class PageChangeLog {
public:
    PageChangeLog() = default;
    ~PageChangeLog();
    PageChangeLog(const PageChangeLog&) = delete;
    PageChangeLog& operator=(const PageChangeLog&) = delete;

    // Makes (or joins) the log of `databaseFile` and holds it; again when
    // it no longer stands (see stillStands). False when it cannot be made
    // (the folder cannot be written).
    bool open(const QString& databaseFile);
    // From now on records count: what stands in the log now is passed over.
    // Called while the file is held against writers (a read of it under
    // way), so that no commit after the counter last seen comes before.
    void startHere();
    // The byte ranges written by the commits that raised the counter from
    // `from` to `to` (both as the file's header tells them), read from the
    // records appended since the last call. False when a count between has
    // no record: which pages changed cannot be told.
    bool changesBetween(quint32 from, quint32 to, std::set<qint64>* offsets, int pageSize);
    // Whether the log is still the one this object made (a backup that
    // ended meanwhile may have removed it, and the records then go to a
    // new one or nowhere).
    bool stillStands() const;

private:
    int fd_ = -1;
    QString path_;
    qint64 readTo_ = 0;
    // The pages of each count read so far and not yet asked for.
    std::map<quint32, std::set<qint64>> byCount_;
    void readNew(int pageSize);
};

// Removes the log of `databaseFile` when no backup holds it.
void removeStalePageChangeLog(const QString& databaseFile);

}  // namespace qv
