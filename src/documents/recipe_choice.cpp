/*
 * Reads batching recipes from the database and turns one of them into document lines. A caller
 * lists recipes first, then passes a chosen row's BillNo and ProcQty back with a multiplier to get
 * scaled component lines. Nothing is kept between calls.
 */
#include "documents/recipe_choice.h"

#include <QStringList>

#include "foundation/common.h"

namespace qv {

QList<Row> RecipeChoice::recipes(const QString& goodsText, const QString& ownNumber) const {
    QStringList where;
    Params p;
    // The parentheses keep the OR together when the number condition is joined by AND. A recipe
    // whose goods row is absent has a null name, so only its code can match.
    if (!goodsText.isEmpty()) {
        where << QStringLiteral("(m.ProcGoodsId = :g OR g.Name LIKE :gl ESCAPE '\\')");
        p.insert(QStringLiteral("g"), goodsText);
        p.insert(QStringLiteral("gl"), likeContains(goodsText));
    }
    if (!ownNumber.isEmpty()) {
        where << QStringLiteral("m.OriginalNo = :n");
        p.insert(QStringLiteral("n"), ownNumber);
    }
    // EXISTS instead of a join gives a recipe with three components one row, not three.
    return db_.rows(QStringLiteral("SELECT m.BillNo, m.ProcGoodsId, m.ProcQty, m.ProcPrice, m.OriginalNo, g.Name AS GoodsName "
                                   "FROM GoodsMix m LEFT JOIN Goods g ON g.Id = m.ProcGoodsId "
                                   "WHERE EXISTS (SELECT 1 FROM DetailGsMix d WHERE d.BillNo = m.BillNo)%1 "
                                   "ORDER BY m.BillNo")
                        .arg(where.isEmpty() ? QString() : QStringLiteral(" AND ") + where.join(QStringLiteral(" AND "))),
                    p);
}

QList<Row> RecipeChoice::lines(const QString& billNo, double procQty, double times) const {
    QList<Row> out;
    if (billNo.isEmpty()) return out;
    const QList<Row> components = db_.rows(QStringLiteral("SELECT * FROM QueryMix WHERE BillNo = :b ORDER BY ItemIndex, Id"),
                                           {{QStringLiteral("b"), billNo}});
    // A component of 0.5 in a recipe for 10, taken 2 times, hands 0.5 x 10 x 2 = 10 to stockQty.
    for (const Row& c : components) {
        Row line;
        for (const char* f : {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Barcode", "Factory", "Brand"})
            line.insert(QString::fromLatin1(f), c.value(QString::fromLatin1(f)).toString());
        // Every digit the quantity rule keeps, not the quantity decimals.
        line.insert(QStringLiteral("Quantity"), stockQty(c.value(QStringLiteral("Quantity")).toDouble() * procQty * times));
        out.append(line);
    }
    return out;
}

}  // namespace qv
