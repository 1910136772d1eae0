#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The partner list's filters (table Client), as conditions with bound
// values.

// The partner-type filter "全部", "客户", "供应商", "两者", "两者都不".
enum class PartnerType { All, Clients, Suppliers, Both, Neither };
const QStringList& partnerTypeTexts();

// The category tree's root key "00" (every partner).
inline const char* const kRootCategoryKey = "00";

// A click in the category tree: the partners of the category and its
// sub-categories; the root or no node: every partner. The find text and the
// type filter play no part.
Condition clientTreeCondition(const QString& nodeKey);

// The quick find. `nodeSelected`: a node of the tree is selected (`nodeKey`
// its key, "00" for the root). The text part (code, name, pinyin or wubi
// letters containing `text`) is used when a node is selected, even for an
// empty text, and otherwise only for a non-empty text; a selected category
// other than the root narrows it to that category's subtree. Then the type.
Condition clientFindCondition(const QString& text, bool nodeSelected, const QString& nodeKey, PartnerType type);

// After the partner import: every partner's first date becomes the books
// start date.
void setClientFirstDates(Database& db);

// Keeps a list's "新增时编码自动增加" in the parameters row (column isdwadd,
// isckadd or isygadd) and in the session.
enum class AutoCodeSwitch { Client, Storage, Employee };
void saveAutoCodeSwitch(Database& db, AutoCodeSwitch which, bool on);

// Gives the rows of `rows` (bookmarks of `data`, in the order chosen) the
// category key and name, writing each row on its own. A failing row stops
// the assignment there (rows written before keep their category) and the
// error is raised. Returns the rows written.
int assignCategory(SqlDataSet& data, Database& db, const QList<RecordId>& rows, const QString& key,
                   const QString& name);

}  // namespace qv
