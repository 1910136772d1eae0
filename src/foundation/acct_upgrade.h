#pragma once

namespace qv {

class Database;

// Brings an account set written by an earlier release of the program up to
// what a fresh template holds, on every open. Each step checks first and
// writes only what is still old, so a set already up to date is not written
// to at all; the steps that have work run in one transaction. Throws
// DbError when a step fails (nothing is changed then).
void upgradeAccountSet(Database& db);

}  // namespace qv
