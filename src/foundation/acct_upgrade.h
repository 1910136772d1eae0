#pragma once

namespace qv {

class Database;

// Brings an account set written by an earlier release of the program up to
// what a fresh template holds, on every open. Each step checks first and
// writes only what is still old, so a set already up to date is not written
// to at all; the steps that have work run in one transaction. Throws
// DbError when a step fails (nothing is changed then).
void upgradeAccountSet(Database& db);

// The file's own step count (SQLite's user version in the file header): a
// set at this level has had every one-time step that rewrites data. A new
// template carries it; a set below it has those steps run once on opening,
// which then raises it. Data copied in from another file (the data upgrade)
// is rewritten by `rewriteCopiedData` instead, whatever the level.
constexpr int kAcctUpgradeLevel = 1;
void setAcctUpgradeLevel(Database& db);
void rewriteCopiedData(Database& db);

}  // namespace qv
