/*
 * Opens a kind query's master list, telling the data set its document column before the statement
 * is opened.
 */
#include "queries/kind_query.h"

#include "foundation/sql_dataset.h"

namespace qv {

void openKindMasters(SqlDataSet& masters, Database& db, const KindMasterStatement& statement, const Params& params) {
    masters.setStepDocumentField(statement.document);
    masters.openStatement(db, statement.select, statement.where, statement.tail, params);
}

}  // namespace qv
