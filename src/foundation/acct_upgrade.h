#pragma once

#include <QStringList>

namespace qv {

class Database;

// Brings an account set written by an earlier release of the program up to
// what a fresh template holds, on every open. Each step checks first and
// writes only what is still old, so a set already up to date is not written
// to at all; the steps that have work run in one transaction. Among them:
// supplier partners without their row in the supplier register get it
// (SupplierRegister::addMissingRows), so the data upgrade, a restore and
// "修复数据", which end here too, mend a set that lacks them; codes stored
// with full-width digits and letters are made the characters they stand
// for (HalfWidthCode on every code column), so lookups compare them plainly.
//
// The refresh never keeps a set from opening: a step that cannot be done on
// what the set holds (a unique index refused by repeated rows, an object
// that cannot be made) is taken back alone and the rest is done. Returns
// what was left undone, one readable line each, saying what is wrong and,
// where "修复数据" mends it, so; empty when the set is up to date. It never
// throws: a set that cannot be written at all is left as it is and said so.
QStringList upgradeAccountSet(Database& db);

// The file's own step count (SQLite's user version in the file header): a
// set at this level has had every one-time step that rewrites data. A new
// template carries it; a set below it has those steps run once on opening,
// which then raises it. Data copied in from another file (the data upgrade)
// is rewritten by `rewriteCopiedData` instead, whatever the level.
constexpr int kAcctUpgradeLevel = 1;
void setAcctUpgradeLevel(Database& db);
void rewriteCopiedData(Database& db);

// Whether an account-set file was written by a later release than this
// program: its version tag (AcctInfo.VerNo, "ck" and the year and month of
// its layout, kAcctVersion for this release's) names a later month, or its
// step count (`upgradeLevel`, the file's user version) is above
// kAcctUpgradeLevel. A tag in any other form, or none, is an earlier
// release's: every release that reads its own files wrote it so.
bool isLaterAcctFile(const QString& verNo, int upgradeLevel);

}  // namespace qv
