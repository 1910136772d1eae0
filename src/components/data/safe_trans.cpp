#include "components/data/safe_trans.h"

#include "components/data/db_module.h"

namespace qv {

void SafeBeginTrans(TdmDatabase& Module) {
    Database& conn = Module.BusinessConnection();
    if (conn.transactionDepth() > 0) {
        // The pending level is kept (committed); when it cannot be, it is
        // given up instead of blocking the new one.
        try {
            conn.commit();
        } catch (const DbError&) {
            conn.rollback();
        }
    }
    conn.begin();
}

void SafeCommitTrans(TdmDatabase& Module) { Module.BusinessConnection().commit(); }

void SafeRollbackTrans(TdmDatabase& Module) {
    Database& conn = Module.BusinessConnection();
    if (conn.transactionDepth() > 0) conn.rollback();
}

}  // namespace qv
