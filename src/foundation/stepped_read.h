#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "foundation/database.h"
#include "foundation/document_identity.h"
#include "foundation/result_layout.h"

namespace qv {

// A statement that gives one row per source row, read in the order of a
// column every document has one value of (Dates or BillNo first in its
// ORDER BY), in steps: each step is a statement of its own that reads some
// thousands of rows from where the last one ended and is stepped to its end
// at once, so the file is held only while a step reads, never between steps.
//
// A step ends only where the order's first column changes: the rows of the
// last key read go to the next step, which begins at that key, so a step
// never splits a document and each document is read whole by one step, as
// it stood then. A document changed between steps so that it moves to a
// later step counts only where it was read first: each row's document is
// read beside it, known as DocumentIdentity tells (document_identity.h), and
// the rows of a document an earlier step read are passed over. A row that
// stands alone (no document number, or one no document holds) is never
// passed over.
//
// The reader only reads: the rows of each step go to whoever holds them (a
// SqlDataSet adds them as its records).
class SteppedRead {
public:
    explicit SteppedRead(Database& db);
    SteppedRead(const SteppedRead&) = delete;
    SteppedRead& operator=(const SteppedRead&) = delete;

    // Whether a statement of this shape can be read in steps: `select` (a
    // SELECT without ORDER BY) gives one row per source row (no grouping,
    // aggregate, DISTINCT, compound or LIMIT of its own) and `order`
    // (" ORDER BY ...") is of result columns, the first of them Dates or
    // BillNo.
    static bool takes(const QString& select, const QString& order);

    // Fields the statement cannot tell (SqlDataSet::declareFields), for the
    // layout of the rows.
    void declareFields(const QList<FieldDef>& defs) { declared_ = defs; }
    // The column holding a row's document number, when not the statement's
    // own number column (documentNumberColumn()).
    void setDocumentField(const QString& field) { documentNamed_ = field; }
    // The rows of the first step and the time each step aims at.
    void setStepSizes(qsizetype firstRows, int stepMs) {
        firstRows_ = std::max<qsizetype>(1, firstRows);
        stepMs_ = std::max(1, stepMs);
    }

    // Makes the steps' statements of `select` in the order of `order`.
    // `columns` (empty: all) are the only columns read, besides the key and
    // the document number; names the statement has not are passed over.
    // Returns false, having made nothing, when the statement cannot be read
    // in steps (see takes(), or an order column the result has not). Throws
    // DbError.
    bool prepare(const QString& select, const QString& order, const Params& params, const QStringList& columns = {});
    // The statement's result columns (all of them, also those not read).
    const QStringList& statementColumns() const { return statementColumns_; }
    // Whether steps are left to read.
    bool isReading() const { return reading_; }

    struct Step {
        // The fields of the rows: each row holds a value for each field, in
        // the order of layout.defs (-1 in layout.source: a calculated field,
        // left empty). The first step decides the fields' kinds; later steps
        // read into them as they are then.
        ResultLayout layout;
        PackedRows rows;
        qsizetype kept = 0;          // the first rows that are the step's: those after go to the next step
        QList<qsizetype> passOver;   // rows (ascending, below `kept`) of documents earlier steps read
        bool first = false;
        bool last = false;           // no steps are left
    };
    // Reads the next step. Throws DbError; the steps left are unchanged then.
    Step readStep();
    // How long the step just read took to be read and taken in (ms): the
    // next step reads about as many rows as the time each step aims at
    // allows.
    void stepTook(qint64 ms);

private:
    Database& db_;
    QList<FieldDef> declared_;
    QString documentNamed_;
    qsizetype firstRows_ = 1000;
    int stepMs_ = 100;
    Params params_;
    QStringList statementColumns_;
    QString keyName_;           // the order's first column

    static constexpr qsizetype kLargestStep = 200000;
    bool reading_ = false;
    bool first_ = true;
    QString firstSql_, nextSql_;  // without LIMIT
    QVariant from_;               // the key the next step begins at
    qsizetype rows_ = 0;          // rows the next step asks for
    ResultLayout layout_;
    int key_ = -1;                // field of the key
    int docKey_ = -1;             // result column of the document's key, -1 without
    QList<int> readColumns_;      // result columns read into the rows: the fields'
    bool limited_ = true;         // the steps' statements say their rows in a LIMIT
    DocumentKeys bills_;          // keys of the documents read by earlier steps
    QString docLookup_;           // the key of a document by its number (docKey_ then reads the number)
    // The document key of each row of the step being read; its room is kept
    // from step to step.
    QVariantList documents_;
};

}  // namespace qv
