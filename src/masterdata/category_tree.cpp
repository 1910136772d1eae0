/*
 * Keeps a category tree in one table, where a key contains the keys of all its ancestors as
 * prefixes. New keys are computed by nextCategoryKey from the greatest child that add() reads, and
 * remove() relies on the prefixes to take a whole branch with one statement. Changes run inside a
 * Transaction, and the name copies held by records are updated together with the category's own
 * row.
 */
#include "masterdata/category_tree.h"

#include "foundation/messages.h"

namespace qv {

// With parent "0003" and greatest child "000309", the last two digits give 9 and the new key is
// "000310". Without children it is "000301".
CategoryKey nextCategoryKey(const QString& parentKey, const QString& greatestChildKey) {
    CategoryKey out;
    if (greatestChildKey.isEmpty()) {
        out.key = parentKey + QStringLiteral("01");
    } else {
        bool digits = false;
        const int n = greatestChildKey.right(2).toInt(&digits);
        // The length is tested as well because right(2) of a one-character key returns that
        // character, which could pass as a number.
        if (!digits || greatestChildKey.size() < 2) {
            // A key written by hand that does not end in two digits: no
            // number follows it.
            out.refusal = kCategorySaveFailedText;
            return out;
        }
        if (n >= 99) {
            out.refusal = kCategoryFullText;
            return out;
        }
        // Padding to two digits turns 5 into "05"; without it keys would lose their fixed step and
        // no longer sort in number order.
        out.key = parentKey + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    }
    // Keys grown from the root "00" have even lengths, so 14 characters pass and 16 are refused.
    // The key is cleared so that a refused result carries none.
    if (out.key.size() > kCategoryKeyMaxLength) {
        out.refusal = kCategoryTooDeepText;
        out.key.clear();
    }
    return out;
}

CategoryTree::CategoryTree(Database& db, CategoryKind kind) : db_(db), kind_(kind), table_(tableName(kind)) {}

// The result is inserted into SQL text, since a table name cannot be a bound parameter, so it must
// come from this fixed list.
QString CategoryTree::tableName(CategoryKind kind) {
    switch (kind) {
    case CategoryKind::Goods: return QStringLiteral("GoodsSort");
    case CategoryKind::Client: return QStringLiteral("ClientSort");
    case CategoryKind::Supplier: return QStringLiteral("SupplierSort");
    }
    return {};
}

QString CategoryTree::moduleCode(CategoryKind kind) {
    switch (kind) {
    case CategoryKind::Goods: return QStringLiteral("FrmGoodsSort");
    case CategoryKind::Client: return QStringLiteral("FrmClientSort");
    case CategoryKind::Supplier: return QStringLiteral("FrmSupplierSort");
    }
    return {};
}

QString CategoryTree::caption(CategoryKind kind) {
    switch (kind) {
    case CategoryKind::Goods: return QStringLiteral("商品分类");
    case CategoryKind::Client: return QStringLiteral("单位分类");
    case CategoryKind::Supplier: return QStringLiteral("供应商分类");
    }
    return {};
}

QString CategoryTree::rightsModule(CategoryKind kind) {
    switch (kind) {
    case CategoryKind::Goods: return QStringLiteral("FrmGoodsData");
    case CategoryKind::Client: return QStringLiteral("FrmClientData");
    case CategoryKind::Supplier: return QStringLiteral("FrmSupplierData");
    }
    return {};
}

// Shared by rows() and children(), so both queries must select these three columns.
static QList<CategoryRow> toCategoryRows(const QList<Row>& rows) {
    QList<CategoryRow> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.append({r.value(QStringLiteral("sKey")).toString(), r.value(QStringLiteral("SortName")).toString(),
                    r.value(QStringLiteral("ParentKey")).toString()});
    return out;
}

QList<CategoryRow> CategoryTree::rows() const {
    return toCategoryRows(
        db_.rows(QStringLiteral("SELECT sKey, SortName, ParentKey FROM %1 ORDER BY sKey").arg(table_)));
}

QList<CategoryRow> CategoryTree::children(const QString& parentKey) const {
    return toCategoryRows(
        db_.rows(QStringLiteral("SELECT sKey, SortName, ParentKey FROM %1 WHERE ParentKey = :p ORDER BY sKey").arg(table_),
                 {{QStringLiteral("p"), parentKey}}));
}

QString CategoryTree::nameOf(const QString& key) const {
    return db_.scalar(QStringLiteral("SELECT SortName FROM %1 WHERE sKey = :k").arg(table_), {{QStringLiteral("k"), key}})
        .toString();
}

// MAX compares text, which agrees with number order as long as sibling keys are equally long and
// padded. Without children it gives NULL, which becomes the empty string nextCategoryKey expects.
QString CategoryTree::greatestChildKey(const QString& parentKey) const {
    return db_.scalar(QStringLiteral("SELECT MAX(sKey) FROM %1 WHERE ParentKey = :p").arg(table_),
                      {{QStringLiteral("p"), parentKey}})
        .toString();
}

// The greatest key is read and the new row inserted in one transaction, so the number is based on
// the same state it is stored in. A refusal rolls back first, so no transaction stays open while
// the message is shown.
QString CategoryTree::add(const QString& parentKey, const QString& name) {
    try {
        Transaction t(db_);
        const CategoryKey next = nextCategoryKey(parentKey, greatestChildKey(parentKey));
        if (!next.ok()) {
            t.rollback();
            ShowInfoMsg(next.refusal);
            return {};
        }
        db_.execute(QStringLiteral("INSERT INTO %1 (sKey, SortName, ParentKey) VALUES (:k, :n, :p)").arg(table_),
                    {{QStringLiteral("k"), next.key}, {QStringLiteral("n"), name}, {QStringLiteral("p"), parentKey}});
        t.commit();
        return next.key;
    } catch (const DbError&) {
        ShowInfoMsg(kCategorySaveFailedText);
        return {};
    }
}

// The key stays the same, so child categories need no change. The row and the name copies are
// committed together, which keeps them from disagreeing after a failure.
bool CategoryTree::rename(const QString& key, const QString& name) {
    try {
        Transaction t(db_);
        db_.execute(QStringLiteral("UPDATE %1 SET SortName = :n WHERE sKey = :k").arg(table_),
                    {{QStringLiteral("n"), name}, {QStringLiteral("k"), key}});
        renameCategory(db_, kind_, key, name);
        t.commit();
        return true;
    } catch (const DbError&) {
        ShowInfoMsg(kCategorySaveFailedText);
        return false;
    }
}

QString CategoryTree::deleteRefusal(const QString& key) const { return categoryDeleteRefusal(db_, kind_, key); }

bool CategoryTree::remove(const QString& key) {
    const QString refusal = deleteRefusal(key);
    if (!refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        return false;
    }
    // Each key grown from the root begins with "00", and an empty prefix matches every row, so
    // either would empty the table in the delete below.
    if (key.isEmpty() || key == kCategoryRootKey) return false;
    // The question comes before the transaction starts, so nothing is held open while the user
    // decides; Cancel is the default.
    const auto answer = messages().show(kCategoryDeleteQuestion, QStringLiteral("提示！"), Messages::Icon::Question,
                                        {Messages::Button::Ok, Messages::Button::Cancel}, Messages::Button::Cancel);
    if (answer != Messages::Button::Ok) return false;
    Transaction t(db_);
    // The prefix match takes the category and its whole branch: "0003" removes "0003", "000301"
    // and "00030102", but not "0004".
    db_.execute(QStringLiteral("DELETE FROM %1 WHERE sKey LIKE :k ESCAPE '\\'").arg(table_),
                {{QStringLiteral("k"), likeBeginsWith(key)}});
    t.commit();
    return true;
}

}  // namespace qv
