#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "foundation/database.h"

namespace qv {

class KeepPainting;

// A grouped, DISTINCT or compound statement over the large document views,
// run without holding the account set for more than a short step at a time.
//
// Its source rows are copied in steps into a TEMP table of this connection:
// each step is a short read of its own over a range of document dates (the
// file is let go between steps, so another workstation's save never waits
// for the rest of the read), and a range always holds whole documents, as
// they stood when the step read them. A document that moves to a later
// range between steps counts only where it was read first, known as
// DocumentIdentity tells (document_identity.h). Only the columns the
// statement uses are copied, with their types and collations, so grouping,
// ordering and comparing the copies gives what the source gives.
//
// When the last step is read, statement() is the same statement over the
// copies, which holds no lock on the shared file; run it with params().
// The temporary objects go with drop() or the object.
//
// A source is staged when it has the columns Dates and BillNo (a detail
// view, a compound of detail views, a document table), or when it is a view
// that selects from one such source (a view of month columns over the sales
// detail, say): then a temporary view of the same definition stands over the
// copies. Any other statement is left to be run as it is (prepare() says so).
class StagedRead {
public:
    explicit StagedRead(Database& db);
    ~StagedRead();
    StagedRead(const StagedRead&) = delete;
    StagedRead& operator=(const StagedRead&) = delete;

    // `select` is the statement up to its source ("SELECT ... FROM Source"),
    // `where` its " WHERE ..." clause (or empty), `tail` what follows
    // (GROUP BY, HAVING, ORDER BY). Returns false, having made nothing, when
    // the statement's source cannot be staged. Throws DbError.
    bool prepare(const QString& select, const QString& where, const QString& tail, const Params& params);
    // A statement over a document table `table` (one with Dates and BillNo)
    // that names it after FROM or JOIN, as often as it likes, and reads small
    // tables beside it (goods, warehouses, opening stock). The rows of
    // `table` that `where` selects (a condition over its columns, with or
    // without "WHERE"; empty: all) are copied in steps as prepare() copies a
    // source's, with the columns the statement and `where` use; every other
    // table the statement names is copied whole now, by one short read each.
    // When the last step is read, statement() is `statement` naming the
    // copies where it named the tables, which holds no lock on the shared
    // file. Returns false, having made nothing, when `table` is no document
    // table. Throws DbError.
    bool prepareTable(const QString& table, const QString& where, const QString& statement, const Params& params);

    // Whether steps are left to read.
    bool isReading() const { return reading_; }
    // Reads the next step; returns whether steps are left. Throws DbError
    // (the read is over then).
    bool readStep();
    void readAll();
    // The rows copied so far.
    qsizetype rowsRead() const { return rows_; }
    // The time each step aims at.
    void setStepMs(int ms) { stepMs_ = std::max(1, ms); }

    // The statement over the copies. Once the last step is read, the first
    // call gives the copies the indexes the statement read its tables by
    // (they then read in the same order, sums of fractions to the last bit),
    // on another thread of `painting`'s while the windows keep painting
    // when one is given. Throws DbError.
    QString statement(KeepPainting* painting = nullptr);
    const Params& params() const { return params_; }

    // Drops the temporary table and view (never throws); likewise on
    // another thread of `painting`'s when one is given.
    void drop(KeepPainting* painting = nullptr);

private:
    void stepRows(const QString& sql, const Params& extra);
    // The staged table of `source` (read under `alias`, when it has one)
    // with the `kept` columns, for the rows of `where`; false without a
    // connection.
    bool makeCopy(const QString& source, const QString& alias, const QStringList& kept, const QString& where);
    static QStringList usedColumns(const QStringList& columns, const QSet<QString>& words, bool all);
    // The columns of a temporary table as the table behind `ref`.column in
    // `from` declares them.
    QString declaredColumns(const QString& from, const QString& ref, const QStringList& columns);
    void planIndexes(const QString& statement, const Params& params, const QHash<QString, QString>& copies);
    static QString overCopies(const QString& statement, const QHash<QString, QString>& copies);
    void beginReading(const Params& params);
    QVariant nextDate(const QVariant& from, bool strictly);
    QVariant firstDateFrom(const QVariant& from, bool strictly);

    Database& db_;
    Params params_;
    QString final_;
    QString table_, view_;   // temporary objects made
    QStringList extraTables_;  // copies of the small tables a statement reads
    QStringList indexes_;      // the copies' indexes, made with the statement
    int stage_ = 0;
    QString from_;           // source with its alias, as the steps name it
    QString ref_;            // what qualifies the source's columns
    QString where_;          // the rows wanted, without "WHERE"
    QString list_;           // the copied columns, qualified
    QString key_;            // what a document is known by
    QString number_;         // the column holding a row's document number
    bool byMaster_ = false;  // key_ is the document's master row
    int width_ = 0;          // columns copied
    // The tables the source's dates come from, which their indexes find the
    // next date in at once (empty: the source itself is asked).
    QStringList dateTables_;
    qsizetype stepRows_ = 0;

    bool reading_ = false;
    bool nullsRead_ = false;
    QVariant next_;          // where the next step begins (invalid: at the first date)
    bool strictly_ = false;  // the next step begins after next_
    QVariant last_;          // the last date the condition wants (invalid: none)
    bool lastIncluded_ = false;
    double days_ = 1;
    double bestRate_ = 0;    // rows a millisecond
    int stepMs_ = 100;
    qsizetype rows_ = 0;
    // The documents read by earlier steps: the keys in a temporary table
    // beside the copies (see stepRows).
    QString documentsTable() const;
    void beginDocuments();
    void dropDocuments();
    qint64 step_ = 0;          // the copies made so far (see stepRows)
};

// The rows of a statement in the three parts StagedRead::prepare() takes:
// staged in short steps where its source allows, else run at once. For a
// total or a small result a core needs before it goes on. `betweenSteps`
// (when given) is called between two steps, when nothing holds the file: a
// window turns its event loop there.
QList<Row> stagedRows(Database& db, const QString& select, const QString& where, const QString& tail,
                      const Params& params, const std::function<void()>& betweenSteps = {});
// The rows of a statement over a document table and small tables beside it
// (StagedRead::prepareTable), staged in short steps; run at once when the
// table cannot be staged. `betweenSteps` as for stagedRows().
QList<Row> stagedTableRows(Database& db, const QString& table, const QString& where, const QString& statement,
                           const Params& params, const std::function<void()>& betweenSteps = {});

}  // namespace qv
