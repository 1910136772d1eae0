#pragma once

#include <QStringList>
#include <memory>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The library's data module: two connections and a work query on each,
// shared by the dictionary, value and server-table routines and by the
// record-structure engine. Both connections are the account set's unless a
// caller (a test, a tool) points them elsewhere.
class TdmDatabase {
public:
    TdmDatabase() = default;
    TdmDatabase(const TdmDatabase&) = delete;
    TdmDatabase& operator=(const TdmDatabase&) = delete;

    // The first and the second connection; nullptr sets the account set.
    void setConnections(Database* first, Database* second);
    Database& SysDBConnection();
    Database& BusinessConnection();

    // Work queries: the first runs on the first connection, the second on
    // the second.
    SqlDataSet& QryBusinessTemp() { return first_; }
    SqlDataSet& QrySystemTemp() { return second_; }

    // Right keys whose fields the record-structure grids leave out.
    QStringList HiddenRightKeys;
    // The item picker filters by model as well when on.
    bool ModelFilter = false;
    // The module's yes/no box ("提示！"); true for Yes.
    bool YesNoBox(const QString& text);

private:
    Database* firstDb_ = nullptr;
    Database* secondDb_ = nullptr;
    SqlDataSet first_;
    SqlDataSet second_;
};

TdmDatabase& dmDatabase();

}  // namespace qv
