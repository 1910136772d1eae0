#pragma once

#include <QList>
#include <QString>

#include "masterdata/category_tree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// Each node of a category tree carries its category's key here and shows
// its name.
inline constexpr int kCategoryKeyRole = Qt::UserRole + 1;

// Clears `tree` and fills it with the root "全部" (key "00") and one node per
// row under the node of its parent. Rows come in key order, so a parent is
// placed before its children. A row whose parent is not among the rows
// (written by hand, or its parent removed elsewhere) goes under its nearest
// loaded ancestor by key, or the root, so it can still be seen and chosen.
// Returns the root node.
QTreeWidgetItem* fillCategoryTree(QTreeWidget* tree, const QList<CategoryRow>& rows);

// The node carrying `key` below `root` (the root itself for "00"); null when none.
QTreeWidgetItem* findCategoryNode(QTreeWidgetItem* root, const QString& key);

QString categoryKeyOf(const QTreeWidgetItem* node);

}  // namespace qv
