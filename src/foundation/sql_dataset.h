#pragma once

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

#include "foundation/database.h"
#include "foundation/dataset.h"

class QSqlRecord;

namespace qv {

class KeepPainting;
class StagedRead;
class SteppedRead;
class SortTurns;

// A read made in short steps by a job of its own (the sums of a ledger read
// along one of its indexes, say), for SqlDataSet::openStepwise(): the
// dataset stands open without rows while the job reads its steps, then takes
// the rows of the job's statement, which reads what the steps made.
class StepwiseSource {
public:
    virtual ~StepwiseSource() = default;
    // Reads the next step; returns whether steps are left. Throws DbError.
    virtual bool readStep() = 0;
    virtual bool isReading() const = 0;
    // The rows read by the steps so far.
    virtual qsizetype rowsRead() const = 0;
    // The statement giving the rows: runnable from the start (with no rows
    // before the last step), holding no lock on the shared file once the
    // last step is read. Long work it does first turns `painting` (when
    // given). Throws DbError.
    virtual QString statement(KeepPainting* painting) = 0;
    virtual Params params() const = 0;
    // Lets go of what the steps made, once the statement's rows are read.
    virtual void drop(KeepPainting* painting) = 0;
};

// A dataset loaded from a statement whose edits stay in memory.
//
// open() runs a SELECT with bound values and loads every row. append, edit,
// post and remove change only the rows held here; a log keeps which records
// were inserted, modified (with their values as loaded) and deleted. Nothing
// reaches the database until the owner calls applyUpdates():
//
//   SqlDataSet ds;
//   ds.open(db, "SELECT * FROM Storage WHERE Id LIKE :p ESCAPE '\\'", {{"p", likeBeginsWith(code)}});
//   ds.setUpdateTable("Storage", {"Id"});
//   ... edits ...
//   Transaction t(db);
//   ds.applyUpdates(db);     // throws DbError; the log stays intact then
//   t.commit();
//
// applyUpdates writes deletes, then updates, then inserts, each with bound
// values. An UPDATE sets only the columns that changed and finds its row by
// the key's loaded values and the changed columns' loaded values; a DELETE
// by the key's loaded values. When such a row is no longer there (another
// workstation changed or deleted it) the apply fails instead of silently
// writing nothing. Fields that are not columns of the update table (joined
// or calculated ones) are never written; autonumber fields are left to the
// database and read back after each insert.
//
// After a successful apply the log is cleared at once. When the caller's
// own transaction rolls back afterwards, the database no longer holds what
// the dataset shows: reload it (refresh()) in that case.
class SqlDataSet : public DataSet {
    Q_OBJECT
public:
    enum class UpdateStatus { Unmodified, Modified, Inserted };

    explicit SqlDataSet(QObject* parent = nullptr);
    ~SqlDataSet() override;

    // Fields whose definitions the statement cannot tell: their type (for
    // example QDate for a "yyyy-MM-dd" text column, Bool for a 0/1 column),
    // size, labels, formats and flags, and calculated fields. A result
    // column of the same name (without letter case) takes the declared
    // definition; other columns get one from the result. A declared data
    // field the statement does not return fails the open.
    void declareFields(const QList<FieldDef>& defs) { declared_ = defs; }
    const QList<FieldDef>& declaredFields() const { return declared_; }

    // Runs the statement and loads its rows, replacing what the dataset held
    // (pending changes included). A failing statement throws DbError and
    // leaves the dataset as it was. The cursor ends on the first row.
    void open(Database& db, const QString& sql, const Params& params = {});
    // Runs the last statement again on the same database; pending changes
    // are dropped. Sort and filter stay.
    void refresh();
    QString sql() const { return sql_; }

    // --- reading in steps --------------------------------------------------
    // Runs `select` (a SELECT without ORDER BY) in the order of `order`
    // (" ORDER BY ..."), reading its rows in steps: each step is a statement
    // of its own that reads some thousands of rows from where the last one
    // ended and is stepped to its end at once, so the file is held only
    // while a step reads, never between steps. This reads the first step;
    // readStep() reads the next, readAll() the rest (a window reads them
    // from its event loop through a StepScheduler).
    //
    // Steps begin and end where the order's first column changes, and that
    // column must be one a document has one value of (Dates, BillNo), so a
    // step never splits a document: each document is read whole by one
    // step, as it stood then. A document changed between steps so that it
    // moves to a later step counts only where it was read first (rows of a
    // bill number already read are passed over).
    //
    // `columns` (empty: all) are the only columns read, besides the key and
    // the bill number; names the statement has not are passed over.
    //
    // A statement of another shape (grouped, aggregate, compound, limited,
    // ordered by an expression or by another first column) is read whole at
    // once, as open() does.
    void openInSteps(Database& db, const QString& select, const QString& order, const Params& params,
                     const QStringList& columns = {});
    // The column holding the number of the document a row belongs to (by
    // default the statement's own number column, documentNumberColumn():
    // BillNo, else FundBillNo), by which a step passes over documents read
    // before. A view whose BillNo is another document's number (the bill a
    // receipt settles) names its own.
    void setStepDocumentField(const QString& field) { stepDocumentNamed_ = field; }
    // A statement in three parts: `select` up to its source, `where` (" WHERE
    // ..." or empty) and `tail` (GROUP BY, ORDER BY ...). One that gives a
    // row per row in the order of a document's date or number is read in
    // steps (openInSteps, `columns` as there); any other (grouped, DISTINCT,
    // compound, or in another order) over the document views is staged: its
    // source rows are copied in short steps into a temporary table
    // (StagedRead) while the dataset stands open without rows, and the
    // statement's rows come over those copies with the last step. What can
    // be neither is read whole at once, as open() does.
    void openStatement(Database& db, const QString& select, const QString& where, const QString& tail,
                       const Params& params, const QStringList& columns = {});
    // A statement over the document table `table` (named after FROM or JOIN,
    // as often as the statement likes) and small tables beside it, staged as
    // openStatement() stages a grouped one (StagedRead::prepareTable): the
    // rows of `table` that `where` selects are copied in short steps, the
    // dataset standing open without rows, and the statement's rows come over
    // the copies with the last step. Read whole at once, as open() does,
    // when `table` cannot be staged.
    void openStagedTable(Database& db, const QString& table, const QString& where, const QString& statement,
                         const Params& params);
    // A read made in steps by the job `make` makes (StepwiseSource), read
    // as a staged statement is: the dataset stands open without rows until
    // the last step, then holds the job's rows. refresh() reads it again
    // with a job `make` makes anew.
    void openStepwise(Database& db, std::function<std::unique_ptr<StepwiseSource>()> make);
    // Whether steps are left to read.
    bool isReading() const { return reading_; }
    // Reads the next step; returns whether steps are left. Throws DbError
    // (the rows read so far stay).
    bool readStep();
    void readAll();
    // The columns the statement read in steps has (all of them, also those
    // not read); empty for a statement read in one pass.
    const QStringList& statementColumns() const;
    // Rows read by the steps so far.
    qsizetype rowsRead() const { return rowsRead_; }
    // The rows of the first step and the time each step aims at (a staged
    // statement's first call stages until either is reached).
    void setStepSizes(qsizetype firstRows, int stepMs) {
        firstStepRows_ = std::max<qsizetype>(1, firstRows);
        stepMs_ = std::max(1, stepMs);
    }
    const Params& params() const { return params_; }
    Database* database() const { return db_; }

    // The table applyUpdates() writes and the fields that find a row in it.
    // The names must come from the program's own metadata; they are checked
    // against the schema when the updates are applied.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    QString updateTable() const { return updateTable_; }
    QStringList keyFields() const { return keyFields_; }

    bool hasPendingChanges() const { return inserted_ > 0 || !changes_.isEmpty() || !deleted_.isEmpty(); }
    UpdateStatus updateStatus(RecordId id) const;
    int deletedCount() const { return deleted_.size(); }

    // Writes the pending changes (a pending edit is posted first) inside a
    // transaction of its own, nested in the caller's when there is one, and
    // returns the number of rows written. Throws DbError for a failed
    // statement, bad update table or key names, or a row changed meanwhile;
    // then nothing of this apply stays written and the log is unchanged.
    int applyUpdates(Database& db);
    // Returns every record to its loaded values: inserted records go,
    // deleted ones come back (same bookmarks), modified ones get their
    // loaded values again. A pending edit is cancelled.
    void cancelUpdates();

signals:
    void stepRead();
    void readingFinished();

protected:
    // Ids count up and are never reused (the log relies on it).
    RecordId allocateRecordId() final;
    void recordPosted(const Record& rec, bool inserted, const QVariantList& oldValues) override;
    void recordDeleted(const Record& rec) override;
    void recordsCleared() override;
    // The order of DataSet::compareValues, each key read once from each
    // record before the rows are sorted (texts ranked once each), so a
    // sort of many rows costs about what sorting their keys costs.
    void orderRows(QList<RecordId>& ids) const override;

private:
    void showLoaded();
    // A sort by one key of numbers, texts or dates, in one pass over the
    // records; false (the rows as they were) for any other sort.
    bool orderByOneKey(QList<RecordId>& ids, SortTurns& turns) const;
    // Adds the first `count` rows read (each converted to its field's type,
    // unless `skip` passes it over) as records at the end of the natural
    // order; returns how many.
    qsizetype addReadRows(PackedRows read, qsizetype count, const QList<int>& source,
                          const std::function<bool(qsizetype row, const uchar* values)>& skip = {});
    // Makes each value read the kind of its field (`source`: the result
    // column of each field, -1 for one not read), as addReadRows needs.
    void giveFieldKinds(PackedRows& rows, const QList<int>& source) const;
    bool readStagedStep();
    void openStaged(Database& db, const QString& select, const QString& where, const QString& tail,
                    const Params& params);
    void startStaged(Database& db, std::unique_ptr<StepwiseSource> staged, const Params& params);
    // Reads a statement whole, as open() does, when its rows come within
    // the time of a step; false (the dataset as it was) when they do not.
    bool openWithinStep(Database& db, const QString& sql, const Params& params);

    // The stepped read under way (openInSteps), which reads each step's rows
    // for the dataset to add as records.
    std::unique_ptr<SteppedRead> stepped_;
    bool reading_ = false;     // steps are left to read (stepped or staged)
    qsizetype rowsRead_ = 0;   // rows read by the steps so far
    QString stepSelect_, stepOrder_;
    QStringList stepColumns_;
    QString stepDocumentNamed_;
    // A statement being staged, and its parts for refresh().
    std::unique_ptr<StepwiseSource> staged_;
    // What a staged read was opened with, for refresh(): a statement in its
    // three parts, or a statement over a staged table (then `select` is
    // the whole statement and `where` the table's rows).
    struct StagedSource {
        QString table, select, where, tail;
        std::function<std::unique_ptr<StepwiseSource>()> make;  // a read made by a job of its own
        bool isEmpty() const { return select.isEmpty() && !make; }
    };
    StagedSource stagedSource_;
    qsizetype firstStepRows_ = 1000;
    int stepMs_ = 100;

    QVariant toDb(int field, const QVariant& v) const;
    // Records made after the load (or the last apply) are the inserted
    // ones: ids count up, so they are those from insertedFrom_ on. The log
    // then needs no entry for each of them (a loader appends thousands).
    // Records made by hand while rows still came in steps are numbered
    // below the rows of the steps after them, which are loaded ones: their
    // ids are kept as ranges of their own (handMade_).
    bool isInserted(RecordId id) const;
    // The records held are the loaded ones: nothing pending, the order as
    // loaded the natural order.
    void takeAsLoaded();

    Database* db_ = nullptr;
    QString sql_;
    Params params_;
    QList<FieldDef> declared_;
    QString updateTable_;
    QStringList keyFields_;
    RecordId nextRecordId_ = 0;              // the id the next record gets
    RecordId insertedFrom_ = 0;
    QList<std::pair<RecordId, RecordId>> handMade_;  // [from, to) of ids made between steps
    qsizetype inserted_ = 0;           // inserted records still there
    QHash<RecordId, QVariantList> changes_;  // modified records: values as loaded
    QList<Record> deleted_;           // values as loaded
    QList<RecordId> loadedOrder_;     // natural order as loaded or last applied
};

}  // namespace qv
