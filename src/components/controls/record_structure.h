#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "components/data/rct_str.h"
#include "foundation/condition.h"
#include "foundation/dataset.h"

namespace qv {

class Database;

// The condition text of the filled rows (an empty value adds nothing), each
// compared by its operator with its value bound by type: numbers must read
// as numbers ("'…'不是有效的数值" otherwise), "Boolean" binds 1 for "是" and
// 0 for anything else, dates and texts bind as text; the three LIKE
// operators match the value literally (its % and _ escaped). Table and
// column names must be plain names and, with a database, exist in it;
// otherwise DataSetError.
Condition BuildFindCondition(const TFindsections& rows, Database* db = nullptr);

// The row limit of a search in the structure, 0 for none: structures listed
// among the limited ones take the library's row limit, raised to 100 when
// it is below 30.
int SearchRowLimit(const QString& structureCode);

}  // namespace qv
