#pragma once

#include <QString>

namespace qv {

// Every occurrence of `oldText` (letter case ignored) replaced by `newText`;
// the search goes on after each inserted text, so a replacement that holds
// the searched text ends. The rest keeps its case.
QString ReplaceTextAll(const QString& text, const QString& oldText, const QString& newText);

// A database or dataset error in the user's words: the first matching rule
// ("must have a value" -> "值不能为空", "duplicate key" -> "主键字段不得重复!"
// for the whole text, "not a valid float", "Key violation", "is not a valid
// date and time", "Dataset not in edit or insert mode", then SQLite's own
// unique and not-null refusals), then every "Field" becomes "字段".
QString TranslateDbError(const QString& message);

}  // namespace qv
