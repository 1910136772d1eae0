/*
 * Turns what the user does in the goods list into SQL over Goods: opening and search queries, the
 * delete check with its stock clean-up, and category changes for several goods. The query builders
 * are static and touch no database; they return text with bound parameters, and the window decides
 * when to run it. The delete and category methods work on the database given to the constructor.
 */
#include "masterdata/goods_list.h"

#include <exception>

#include "foundation/failure_text.h"
#include "foundation/code_cascade.h"
#include "foundation/common.h"
#include "foundation/record_code.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

// The values typed are bound, and only column names from the literals below enter the SQL text.
// One pattern parameter serves all plain text columns, while code and barcode each need their own,
// because the text is folded or narrowed differently for them.
Condition textCondition(const QString& text) {
    Condition c;
    const QString p = c.bind(likeContains(text));
    // Barcodes are stored in ASCII; full-width digits typed find them.
    const QString whole = c.bind(HalfWidthCode(text));
    // A code is found by its folded form, also one stored with blanks or in
    // full width by an earlier release (FoldCode).
    const QString code = c.bind(likeContains(FoldCode(text)));
    QStringList parts{QStringLiteral("(Id LIKE %1 ESCAPE '\\' OR foldCode(Id) LIKE %1 ESCAPE '\\')").arg(code)};
    for (const char* column : {"Id1", "Name", "WB", "PY"})
        parts << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(QLatin1String(column), p);
    parts << QStringLiteral("Barcode = %1").arg(whole);
    for (const char* column : {"Model", "Standard"})
        parts << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(QLatin1String(column), p);
    c.addClause(parts.join(QStringLiteral(" OR ")));
    return c;
}

Condition inCategory(const QString& key) {
    Condition c;
    c.addClause(QStringLiteral("SortCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeBeginsWith(key))));
    return c;
}

}  // namespace

// With a limit of 200 the text ends in "LIMIT :limit" and the parameter is 200; with 0 both are
// absent, so text and parameters always match.
GoodsQuery GoodsListRules::openingQuery(int limit) {
    GoodsQuery q{QStringLiteral("SELECT * FROM Goods ORDER BY Id"), {}};
    if (limit > 0) {
        q.sql += QStringLiteral(" LIMIT :limit");
        q.params.insert(QStringLiteral("limit"), limit);
    }
    return q;
}

GoodsQuery GoodsListRules::conditionQuery(const Condition& condition) {
    return {QStringLiteral("SELECT * FROM Goods") + condition.whereClause(), condition.params};
}

Condition GoodsListRules::quickFind(const QString& text, const GoodsTreeSelection& selection,
                                    const Condition& previous) {
    switch (selection.kind) {
    case GoodsTreeSelection::Category: {
        if (text.isEmpty()) return inCategory(selection.key);
        Condition c = textCondition(text);
        // Appending brings the category's clause and its bound value along, so the text search is
        // narrowed to the category instead of replacing it.
        c.append(inCategory(selection.key));
        return c;
    }
    case GoodsTreeSelection::Root:
        // An empty text matches every goods.
        return text.isEmpty() ? Condition() : textCondition(text);
    case GoodsTreeSelection::None:
        return text.isEmpty() ? previous : textCondition(text);
    }
    return previous;
}

Condition GoodsListRules::categoryFilter(const GoodsTreeSelection& selection) {
    if (selection.kind == GoodsTreeSelection::Category) return inCategory(selection.key);
    return {};
}

QString GoodsListRules::deleteRefusal(const QString& goodsId) const {
    return qv::deleteRefusal(db_, CodeKind::Goods, goodsId);
}

bool GoodsListRules::canDelete(const QString& goodsId) const { return CanDeleteCode(db_, CodeKind::Goods, goodsId); }

// A NULL quantity counts as 0, so such a row is tested like an empty one.
int GoodsListRules::deleteEmptyStockRows(const QString& goodsId) {
    // Empty by the same rule as the delete check (deleteRefusal) tests it.
    return db_.execute(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsId = :goods AND stockQty(IFNULL(Quantity, 0)) = 0"),
                       {{QStringLiteral("goods"), goodsId}});
}

bool GoodsListRules::assignCategory(const QList<qint64>& autoIds, const QString& key, const QString& name) {
    if (!CheckRight(kGoodsListModule, QStringLiteral("Redit"), true)) return false;
    try {
        // The transaction lives inside the try block: when an update throws, it is destroyed
        // uncommitted before the handler runs, so the message is shown with no transaction left
        // open.
        Transaction tx(db_);
        for (qint64 id : autoIds)
            db_.execute(QStringLiteral("UPDATE Goods SET SortCode = :key, SortName = :name WHERE AutoId = :id"),
                        {{QStringLiteral("key"), key}, {QStringLiteral("name"), name}, {QStringLiteral("id"), id}});
        tx.commit();
        return true;
    } catch (const std::exception&) {
        ShowInfoMsg(currentFailureText(QStringLiteral("存盘失败！")));
        return false;
    }
}

bool GoodsListRules::mayImport() { return CheckRight(kGoodsListModule, QStringLiteral("Radd"), true); }

void GoodsListRules::storeAutoCode(bool on) {
    // The database is written first; if that throws, the session keeps its old value.
    db_.execute(QStringLiteral("UPDATE AcctInfo SET isspadd = :on"), {{QStringLiteral("on"), on ? 1 : 0}});
    session().AutoCodeGoods = on;
}

}  // namespace qv
