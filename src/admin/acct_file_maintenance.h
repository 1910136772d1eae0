#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/database.h"
#include "foundation/set_in_use.h"

namespace qv {

// Backup, restore and repair of an account set's database file, given the
// set's folder. The caller closes the program's own connection first and
// opens it again afterwards; nothing here shows a dialog.
//
// Replacing the file never leaves a half-written set: the new file is
// written beside it, flushed to disk and checked, and only then renamed over
// "ZevodAvuzod.mdb" in one step. Whatever fails before that step leaves the
// old file as it was and removes the copy. From its start to its end the job
// keeps its mark in the folder (SetInUseMark::Kind::Job): it begins only
// while no other program has the set open, and a program that opens the set
// meanwhile waits for it to end.
class AcctFileMaintenance {
public:
    explicit AcctFileMaintenance(QString acctDataPath);

    QString dataFile() const;     // "<folder>/ZevodAvuzod.mdb"
    QString compactFile() const;  // "<folder>/DBtmp.mdb"

    // A backup's file name: ".QVB" appended unless the name already ends in
    // it (letter case ignored).
    static QString withBackupExtension(const QString& name);

    // True while another connection, of this or another program or
    // workstation, holds the database file.
    static bool heldElsewhere(const QString& databaseFile);

    // What a job on the set in `folder` is refused with while another
    // program's mark stands there (the set open elsewhere), told before the
    // job closes anything of its own user's; empty when no mark refuses it.
    // The job looks again once its own mark is put.
    static QString refusalByMarks(const QString& folder);

    // Whether a file is a whole account set of this program: as long as its
    // header says, sound by SQLite's integrity check, of this program's
    // version, and holding every table (with at least its columns), view,
    // index and trigger of this version's schema, every view usable. `why`
    // says what is wrong when not.
    static bool isSoundAccountSet(const QString& file, QString* why = nullptr);

    enum class Result {
        Done,
        Busy,     // the set is held by another connection
        Damaged,  // the new file is not a sound account set
        Failed,   // writing or replacing failed
    };

    // Copies `backupFile` over the set. The backup is checked (sound, of
    // this version, every table there) while it is copied, so the restore
    // takes about what a plain copy of the file into the set's folder does;
    // the copy is then brought up to date as opening it would and put in
    // place. `progress` gets 0..100, by the bytes copied.
    Result restore(const QString& backupFile, const std::function<void(int)>& progress = {});
    // Compacts the set into "DBtmp.mdb" (a stale one is replaced) and puts
    // the compacted file in its place. `progress` gets 0..100, by the pages
    // written and then checked.
    Result compact(const std::function<void(int)>& progress = {});

    // What the last call failed on, for the error box.
    QString lastError() const { return error_; }

    // The moments of a restore or compaction at which a program can be cut
    // off with the most left behind: the job's mark put, and its copy of the
    // set written in the folder. Told to the hook as reached (a test ends
    // the program there).
    enum class Step { Begun, CopyWritten };
    static std::function<void(Step)>& stepHook();

private:
    // What a file must be: a whole account set; only a whole, sound
    // database file of this version (a compaction, which copies whatever
    // schema the set has); a backup to restore, read only: a sound file of
    // this version holding every table (an earlier release of this version
    // may have taken it, so views and the like come with the upgrade); the
    // copy of such a backup, a byte copy of a file checked so: as long as
    // its header says, and a whole account set once brought up to date as
    // opening it would.
    enum class Check { WholeSet, FileOnly, Backup, CopiedBackup };
    static bool checkFile(const QString& file, Check check, QString* why,
                          const std::function<void(int)>& progress = {});
    // Puts this job's mark into the folder; Busy (and the mark gone again)
    // when another program holds the set, Done when the job may go on.
    Result beginWork();
    Result replaceWith(const QString& newFile, Check check, const std::function<void(int)>& progress = {});
    static void reached(Step step);

    QString folder_;
    QString error_;
    SetInUseMark working_;
};

// Rebuilds the stock rows from the opening stock and the stock ledger, in
// one transaction on `db`:
// - every stored quantity (document lines, opening stock, ledger, stock
//   rows, month totals) that holds the residue of binary fractions is put
//   through the quantity rule (stockQty), as sets written before the rule
//   hold them;
// - duplicate rows of one goods and warehouse are deleted, the first by
//   GoodsId, StorageNo (then Id) kept;
// - each row's quantity (by the quantity rule) and cost sum (4 decimals)
//   become opening + ledger receipts - ledger issues, the cost price cost
//   sum / quantity at `priceDecimals` with halves to the even neighbour;
// - then a row of quantity 0 takes the goods' LastInPrice, and every cost
//   price is rounded with RoundTo at `priceDecimals`; but a row of quantity
//   0 whose goods and warehouse have no ledger row keeps its cost price as
//   it stands (given for a goods new to the warehouse, or left by documents
//   since deleted): nothing in the ledger tells another.
// No stock row is created; the other columns stay. Then the set is brought
// up to date as opening does, which makes the unique index of the stock rows
// that the duplicates kept out. Returns what is still left undone (see
// upgradeAccountSet), empty when nothing. `progress` gets 0..100.
// Throws DbError; nothing is changed then.
QStringList repairGoodsStock(Database& db, int priceDecimals, const std::function<void(int)>& progress = {});

}  // namespace qv
