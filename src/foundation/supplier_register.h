#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// The two supplier registers kept in step. Purchases choose their
// suppliers from the partners of Client marked IsSupplier, while payments,
// order advances, opening debts and the payable queries read and write the
// Supplier row of the same code. So a supplier partner always has its
// Supplier row: whatever writes one (the partner dialog, the import, the
// supplier card, the mending of a set at opening) fills its row through
// savePartner; renaming or deleting it renames or deletes the row too.
// Rows that exist only in Supplier are left alone.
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

// Fills the Supplier row of partner `code` from its Client row as stored,
// through savePartner, when that partner is a supplier; nothing otherwise.
// Inside the caller's transaction.
void takePartner(Database& db, const QString& code);

// True when a supplier partner has no Supplier row.
bool hasMissingRows(Database& db);

// Adds the missing Supplier rows of every supplier partner (takePartner),
// all in one transaction. Returns the rows added.
int addMissingRows(Database& db);

}  // namespace SupplierRegister
}  // namespace qv
