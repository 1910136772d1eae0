#pragma once

#include <QList>
#include <QString>

#include "foundation/code_cascade.h"
#include "foundation/database.h"

namespace qv {

// Categories of goods, partners and suppliers, each tree in a table of its
// own (GoodsSort, ClientSort, SupplierSort). A category's key is its
// parent's key and two digits; the root "全部" has the key "00" and no row.
// Records keep the key in SortCode and a copy of the name in SortName, so the
// records of a category and of all categories below it are those whose
// SortCode begins with its key.

inline const QString kCategoryRootKey = QStringLiteral("00");
inline const QString kCategoryRootName = QStringLiteral("全部");
// A new key longer than this is refused: six levels below the root.
inline constexpr int kCategoryKeyMaxLength = 15;

inline const QString kCategoryFullText = QStringLiteral("该分类已用完,请重建分类!");
inline const QString kCategoryTooDeepText = QStringLiteral("分类不支持8层以上,请重新建类!");
inline const QString kCategorySaveFailedText = QStringLiteral("保存失败！");
inline const QString kCategoryNoParentText = QStringLiteral("请选择左边父类别名称!");
inline const QString kCategoryDeleteQuestion =
    QStringLiteral("请不要随意删除,否则会影响正常运行,是否确定删除此类及其所有子类？");

// The key a new child of `parentKey` takes, given the greatest key among its
// present children (empty when it has none): the parent's key and "01", or
// one more than the last two digits of the greatest child. Once that child
// ends in 99 no further child fits (even when lower numbers are free); a key
// longer than kCategoryKeyMaxLength is refused. `refusal` is empty when the
// key may be used.
struct CategoryKey {
    QString key;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
CategoryKey nextCategoryKey(const QString& parentKey, const QString& greatestChildKey);

struct CategoryRow {
    QString key;
    QString name;
    QString parentKey;
};

// One category tree and the editing of it. Refusals and failures are shown
// through the message service in the program's words; the methods return
// whether the change was made.
class CategoryTree {
public:
    CategoryTree(Database& db, CategoryKind kind);

    CategoryKind kind() const { return kind_; }
    // GoodsSort, ClientSort or SupplierSort.
    static QString tableName(CategoryKind kind);
    // The module id of the tree window: FrmGoodsSort, FrmClientSort, FrmSupplierSort.
    static QString moduleCode(CategoryKind kind);
    // Window caption: 商品分类, 单位分类, 供应商分类.
    static QString caption(CategoryKind kind);
    // Editing a tree is governed by the rights of the list its menu entry
    // sits beside: FrmGoodsData, FrmClientData, FrmSupplierData.
    static QString rightsModule(CategoryKind kind);

    // Every category in key order (so each parent comes before its children).
    QList<CategoryRow> rows() const;
    // The direct children of a category ("00": the top level).
    QList<CategoryRow> children(const QString& parentKey) const;
    // The stored name of a category; empty when there is no such row.
    QString nameOf(const QString& key) const;
    // The greatest key among the children of `parentKey`; empty when none.
    QString greatestChildKey(const QString& parentKey) const;

    // Adds a child named `name` below `parentKey` in one transaction and
    // returns its key; empty when refused (full, too deep) or failed.
    QString add(const QString& parentKey, const QString& name);
    // Renames a category and the name copies in the records of exactly that
    // category, in one transaction. False when it failed ("保存失败！").
    bool rename(const QString& key, const QString& name);
    // The in-use refusal of deleting a category, empty when it may go.
    QString deleteRefusal(const QString& key) const;
    // Deletes a category with every category below it after the in-use test
    // and the question; nothing for the root. True when deleted.
    bool remove(const QString& key);

private:
    Database& db_;
    CategoryKind kind_;
    QString table_;
};

}  // namespace qv
