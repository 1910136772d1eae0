#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/database.h"

namespace qv {

// A grouped, DISTINCT or compound statement over the large document views,
// run without holding the account set for more than a short step at a time.
//
// Its source rows are copied in steps into a TEMP table of this connection:
// each step is a short read of its own over a range of document dates (the
// file is let go between steps, so another workstation's save never waits
// for the rest of the read), and a range always holds whole documents, as
// they stood when the step read them. A document that moves to a later
// range between steps counts only where it was read first: it is known by
// its master row, which a new number does not change, where the source's
// master can be found, else by its bill number. Only the columns the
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
// The table whose row stands for a document of the rows of `select`'s one
// source (a view or table with Dates and BillNo): the one those rows take
// their date from, through views of views. Empty when it cannot be told
// (several sources, a compound of several documents' rows).
QString documentMasterOf(Database& db, const QString& select);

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

    QString statement() const { return final_; }
    const Params& params() const { return params_; }

    // Drops the temporary table and view (never throws).
    void drop();

private:
    void stepRows(const QString& sql, const Params& extra);
    QVariant nextDate(const QVariant& from, bool strictly);

    Database& db_;
    Params params_;
    QString final_;
    QString table_, view_;   // temporary objects made
    QString from_;           // source with its alias, as the steps name it
    QString ref_;            // what qualifies the source's columns
    QString where_;          // the rows wanted, without "WHERE"
    QString columns_;        // the copied columns, qualified, and the document key
    int width_ = 0;          // columns copied
    QString insert_;
    // The tables the source's dates come from, which their indexes find the
    // next date in at once (empty: the source itself is asked).
    QStringList dateTables_;
    qsizetype stepRows_ = 0;

    bool reading_ = false;
    bool nullsRead_ = false;
    QVariant next_;          // where the next step begins (invalid: at the first date)
    bool strictly_ = false;  // the next step begins after next_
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
// total or a small result a core needs before it goes on.
QList<Row> stagedRows(Database& db, const QString& select, const QString& where, const QString& tail,
                      const Params& params);

}  // namespace qv
