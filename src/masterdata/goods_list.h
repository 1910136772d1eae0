#pragma once

#include <QList>
#include <QString>

#include "masterdata/goods_picker_query.h"
#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

// The module id of the goods list: its rights govern the list, the goods
// pickers' add buttons and the goods import.
inline const QString kGoodsListModule = QStringLiteral("FrmGoodsData");

// The node of the list's category tree the user has selected.
struct GoodsTreeSelection {
    enum Kind { None, Root, Category };
    Kind kind = None;
    QString key;  // the category's key (Category only)

    static GoodsTreeSelection none() { return {}; }
    static GoodsTreeSelection root() { return {Root, QString()}; }
    static GoodsTreeSelection category(const QString& key) { return {Category, key}; }
};

// The rules of the goods list window, apart from its widgets.
class GoodsListRules {
public:
    explicit GoodsListRules(Database& db) : db_(db) {}

    // The list as the window opens: the first `limit` goods in code order
    // (every goods when `limit` is 0 or less).
    static GoodsQuery openingQuery(int limit);
    // The goods meeting a condition, without a row limit.
    static GoodsQuery conditionQuery(const Condition& condition);

    // The condition of a quick find for `text`: code, short code, name,
    // search letters, model and standard hold the text, or the barcode is
    // the text; narrowed to the selected category and its sub-categories.
    // A category with an empty text lists the whole category; the root with
    // an empty text every goods. With no node selected and an empty text
    // the previous condition stays.
    static Condition quickFind(const QString& text, const GoodsTreeSelection& selection, const Condition& previous);
    // The condition of a click on a tree node: the category and its
    // sub-categories, or every goods for the root.
    static Condition categoryFilter(const GoodsTreeSelection& selection);

    // The refusal to delete a goods while a stock row of it holds a
    // quantity; empty when it may go.
    QString deleteRefusal(const QString& goodsId) const;
    // The same test, showing the refusal; true when the goods may go.
    bool canDelete(const QString& goodsId) const;
    // Inside the delete transaction: the goods' stock rows of quantity 0 go
    // with it. Returns the rows deleted.
    int deleteEmptyStockRows(const QString& goodsId);

    // Puts the goods with these AutoIds into one category, in one
    // transaction. Needs the list's edit right (refusal shown); a failure
    // rolls back every row and shows "存盘失败！". True when written.
    bool assignCategory(const QList<qint64>& autoIds, const QString& key, const QString& name);

    // Importing goods adds them: the list's add right, refusal shown.
    static bool mayImport();

    // Keeps the list's "propose codes" box in the account set's parameters
    // and in the session.
    void storeAutoCode(bool on);

private:
    Database& db_;
};

}  // namespace qv
