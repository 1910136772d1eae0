#pragma once

#include <QString>

class QWidget;

namespace qv {

// Limits typing into an edit to the width of the column it stands for
// (columnMeta, foundation/column_metadata.h), so nothing typed is cut or
// refused when it is stored. Line edits, editable combo boxes and memos
// (QPlainTextEdit, which takes no more once full) are limited; a stricter
// limit an edit already has stays. A column without a width changes nothing.
void limitToColumn(QWidget* edit, const QString& table, const QString& column);

// The same with a width already known (0: no limit).
void limitToWidth(QWidget* edit, int width);

}  // namespace qv
