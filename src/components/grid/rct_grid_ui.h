#pragma once

#include <QString>

namespace qv {

class TWZCustomDBGrid;
class TWZRctStr;

// The grid's columns from a record structure (the sections of `other` when
// given): one column per visible section whose field the grid's dataset
// has, captioned and sized by the section, left out when its right key is
// among the data module's hidden keys; a section whose field is missing is
// reported ("…不存在!!") and skipped. Required sections get navy titles
// and required fields, lookups and date or memo fields an ellipsis button,
// and "ItemIndex" a centred, bold, read-only column.
void SetupGrid(const TWZRctStr& structure, TWZCustomDBGrid& grid, const TWZRctStr* other = nullptr);

// The grid's column order and widths written back into the structure's
// sections and stored under `code`; with `ask`, a hidden column's section
// is hidden once the user confirms "是否真的要屏蔽字段!".
void GridColumnsToRctStr(TWZCustomDBGrid& grid, TWZRctStr& structure, const QString& code, bool ask);

}  // namespace qv
