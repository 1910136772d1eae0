#pragma once

#include <QList>
#include <QString>

#include "shell/database.h"

namespace qv {

// What a list window reads of the window metadata: its caption (SystemModule),
// its layout (the first ModuleTable row), the layout's key column and its
// visible grid columns (TableStructure). Every name read here is data of the
// program itself; the list checks table and column names against the schema
// before they reach a statement.

struct LayoutColumn {
    QString field;      // ColumnsCode: the dataset field shown
    QString title;      // ColumnsName: the grid title
    QString printName;  // ColumnsNameb: the column's name in printed lists
    int width = 80;     // ColumnsLength, in pixels
    int order = 0;      // TableOrder
};

// ModuleName of the window; empty (and `found` false) when SystemModule has
// no row for it.
QString windowModuleName(Database& db, const QString& moduleCode, bool* found = nullptr);
// TableCode of the window's first ModuleTable row; empty when none.
QString windowTableCode(Database& db, const QString& moduleCode);
// ColumnsCode of the layout's first key column; empty when none.
QString layoutKeyColumn(Database& db, const QString& tableCode);
// The layout's visible columns in TableOrder order, each with the title,
// print name and width of its own row (a field whose name begins another
// field's name never borrows that one's title).
QList<LayoutColumn> visibleLayoutColumns(Database& db, const QString& tableCode);

// "表格保存": the grid's visible columns in their present order (field and
// width) become TableOrder 1..n with their present widths; rows of hidden
// columns keep theirs. Each column writes its own row only. Runs in one
// transaction.
void saveLayoutOrder(Database& db, const QString& tableCode, const QList<QPair<QString, int>>& fieldsAndWidths);

}  // namespace qv
