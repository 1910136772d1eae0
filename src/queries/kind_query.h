#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

class SqlDataSet;

// The master list of a kind query in three parts, so that a list of
// thousands of documents is never read in one statement that holds the
// account set while it runs.
struct KindMasterStatement {
    QString select;  // up to and with its sources and joins
    QString where;   // the condition's " WHERE ..." (or empty)
    QString tail;    // what follows: GROUP BY, ORDER BY
    // The column holding the number of the document a row is, by which a
    // document read by one step is known again in a later one.
    QString document = QStringLiteral("BillNo");
    QString text() const { return select + where + tail; }
};

// Opens the masters. A list of one row a document in the order of its date
// or number (its ORDER BY naming result columns) is read in short steps, the
// first here and the rest by masters.readStep() (a window reads them from its
// event loop); any other statement as the data layer can (see
// SqlDataSet::openStatement). Throws DbError.
void openKindMasters(SqlDataSet& masters, Database& db, const KindMasterStatement& statement, const Params& params);

}  // namespace qv
