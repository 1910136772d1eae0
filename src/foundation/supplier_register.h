#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// The two supplier registers kept in step. Purchases choose their
// suppliers from the partners of Client marked IsSupplier, while payments,
// order advances, opening debts and the payable queries read and write the
// Supplier row of the same code. So a supplier partner always has its
// Supplier row: saving it creates or updates that row, renaming or deleting
// it renames or deletes the row too. Rows that exist only in Supplier are
// left alone.
namespace SupplierRegister {

// The columns both registers share, copied from the partner.
const QStringList& sharedColumns();

// Creates the Supplier row of a supplier partner, or updates its shared
// columns. `partner` holds the partner's values (Id and the shared
// columns; FirstDate is used for a new row only). The balance and the
// opening debt of an existing row stay. Runs inside the caller's
// transaction.
void savePartner(Database& db, const Row& partner);

// Gives the Supplier row of `oldCode` the code `newCode` (nothing when
// there is none). Inside the caller's transaction.
void renamePartner(Database& db, const QString& oldCode, const QString& newCode);

// Deletes the Supplier row of a partner. Inside the caller's transaction.
void deletePartner(Database& db, const QString& code);

// True when renaming a partner from `oldCode` to `newCode` would meet a
// Supplier row of another supplier under the new code.
bool renameCollides(Database& db, const QString& oldCode, const QString& newCode);

// Adds the missing Supplier rows of every supplier partner, all in one
// transaction. Returns the rows added.
int addMissingRows(Database& db);

}  // namespace SupplierRegister
}  // namespace qv
