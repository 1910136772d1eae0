/*
 * Gives shared access to two connections and their work queries through one instance, built on the
 * first dmDatabase() call; db() serves for a connection left null.
 */
#include "components/data/db_module.h"

#include "foundation/data_modules.h"
#include "foundation/messages.h"

namespace qv {

void TdmDatabase::setConnections(Database* first, Database* second) {
    firstDb_ = first;
    secondDb_ = second;
    // Closed so that neither query keeps a result from the previous connection.
    first_.close();
    second_.close();
}

Database& TdmDatabase::SysDBConnection() { return firstDb_ ? *firstDb_ : db(); }

Database& TdmDatabase::BusinessConnection() { return secondDb_ ? *secondDb_ : db(); }

bool TdmDatabase::YesNoBox(const QString& text) { return messages().question(text); }

TdmDatabase& dmDatabase() {
    static TdmDatabase module;
    return module;
}

}  // namespace qv
