#pragma once

#include <QString>

#include "foundation/db_error.h"

namespace qv {

// What a user is told when an action that fails with `firstLine` (such as
// "存盘失败！") failed because of `e`: for a file another program held for
// the whole busy wait, or one that cannot be reached, the line and why
// (DbError::reason: the advice in Chinese first, then SQLite's words), as
// every job that fails on the set tells it; for a set that could not be
// opened again (a job at another computer under way, a mark that cannot be
// put, the set deleted) the line and why; for any other failure the line
// alone.
QString failureText(const QString& firstLine, const DbError& e);
// The same for the exception being handled (called inside a catch block):
// a DbError as above, anything else the line alone.
QString currentFailureText(const QString& firstLine);

}  // namespace qv
