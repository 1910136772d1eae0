/*
 * Turns a flat list of category rows into tree nodes in a single pass, using a hash from
 * upper-cased key to node so that keys differing only in case find the same parent.
 */
#include "masterdata/category_tree_nodes_ui.h"

#include <QHash>
#include <QTreeWidget>

namespace qv {

QTreeWidgetItem* fillCategoryTree(QTreeWidget* tree, const QList<CategoryRow>& rows) {
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{kCategoryRootName});
    root->setData(0, kCategoryKeyRole, kCategoryRootKey);
    QHash<QString, QTreeWidgetItem*> byKey;
    byKey.insert(kCategoryRootKey.toUpper(), root);
    for (const CategoryRow& r : rows) {
        QTreeWidgetItem* parent = byKey.value(r.parentKey.toUpper());
        // Each step drops one level of two characters: for 00010203 without its parent the keys
        // 000102, 0001 and 00 are tried in turn, and 00 is the root.
        for (QString k = r.key.left(r.key.size() - 2); !parent && k.size() >= 2; k.chop(2))
            parent = byKey.value(k.toUpper());
        if (!parent) parent = root;
        auto* node = new QTreeWidgetItem(parent, QStringList{r.name});
        node->setData(0, kCategoryKeyRole, r.key);
        byKey.insert(r.key.toUpper(), node);
    }
    root->setExpanded(true);
    return root;
}

QTreeWidgetItem* findCategoryNode(QTreeWidgetItem* root, const QString& key) {
    if (!root) return nullptr;
    if (categoryKeyOf(root).compare(key, Qt::CaseInsensitive) == 0) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QTreeWidgetItem* hit = findCategoryNode(root->child(i), key)) return hit;
    return nullptr;
}

QString categoryKeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kCategoryKeyRole).toString() : QString();
}

}  // namespace qv
