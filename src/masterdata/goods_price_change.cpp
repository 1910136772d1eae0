/*
 * Builds and runs the SQL behind the price list and its two price dialogs. listCondition turns the
 * search fields into a Condition; listStatement lists goods by it and changeBatch updates goods by
 * it, so the same filter serves both. readNumber turns typed text into the numbers that
 * changeSingle and changeBatch write. A price's position, 0 to 4, ties together the name lists,
 * the price arrays and the batch rows.
 */
#include "masterdata/goods_price_change.h"

#include <cmath>

#include "foundation/record_code.h"
#include "foundation/common.h"

namespace qv {

// The order must stay in step with sourceItems and targetLabels: changeBatch puts these names into
// its SQL by row number and by source index.
const QStringList& GoodsPriceChange::priceColumns() {
    static const QStringList c{QStringLiteral("InPrice"), QStringLiteral("SinglePrice"), QStringLiteral("BatchPrice"),
                               QStringLiteral("SalePrice1"), QStringLiteral("SalePrice2")};
    return c;
}

const QStringList& GoodsPriceChange::sourceItems() {
    static const QStringList c{QStringLiteral("进货价"), QStringLiteral("零售价"), QStringLiteral("批发价"),
                               QStringLiteral("销售价1"), QStringLiteral("销售价2")};
    return c;
}

const QStringList& GoodsPriceChange::targetLabels() {
    static const QStringList c{QStringLiteral("进货价"), QStringLiteral("零售价"), QStringLiteral("批发价"),
                               QStringLiteral("销价1"), QStringLiteral("销价2")};
    return c;
}

Condition GoodsPriceChange::listCondition(const QString& code, const QString& name, const QString& categoryText,
                                          const QString& categoryKey) {
    Condition c;
    const QString esc = QStringLiteral(" ESCAPE '\\'");
    // The first filled field wins and the rest are ignored: code "A1" together with name "B"
    // filters by code alone. The Goods prefix on the columns fits both the joined SELECT and the
    // UPDATE that take this condition.
    if (!code.isEmpty())
        c.addClause(codeContains(c, QStringLiteral("Goods.Id"), code));
    else if (!name.isEmpty())
        c.addClause(QStringLiteral("Goods.Name LIKE %1").arg(c.bind(likeContains(name))) + esc);
    else if (!categoryText.isEmpty())
        c.addClause(QStringLiteral("Goods.SortCode LIKE %1").arg(c.bind(likeBeginsWith(categoryKey))) + esc);
    return c;
}

QString GoodsPriceChange::listStatement(const Condition& cond) {
    // The outer join keeps goods whose category has no GoodsSort row; their CategoryName is null.
    return QStringLiteral("SELECT Goods.*, GoodsSort.SortName AS CategoryName FROM Goods "
                          "LEFT OUTER JOIN GoodsSort ON Goods.SortCode = GoodsSort.sKey") +
           cond.whereClause() + QStringLiteral(" ORDER BY Goods.Id");
}

std::optional<double> GoodsPriceChange::readNumber(const QString& text, const QString& label, QString* refusal) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (refusal) *refusal = label + QStringLiteral("不能为空!");
        return std::nullopt;
    }
    const std::optional<double> v = ParseFigure(t);
    // The message is built from the text as typed, blanks included. A caller that needs no message
    // may pass a null refusal.
    if (!v && refusal) *refusal = NotANumberText(text);
    return v;
}

std::array<double, 5> GoodsPriceChange::prices(const QString& goodsCode) const {
    std::array<double, 5> out{};
    const Row r = db_.row(QStringLiteral("SELECT InPrice, SinglePrice, BatchPrice, SalePrice1, SalePrice2 FROM Goods "
                                         "WHERE Id = :id"),
                          {{QStringLiteral("id"), goodsCode}});
    for (int i = 0; i < 5; ++i) out[i] = r.value(priceColumns().at(i)).toDouble();
    return out;
}

void GoodsPriceChange::changeSingle(const QString& goodsCode, const std::array<double, 5>& prices) {
    // All five columns are written each time, so the caller must pass the full set in priceColumns
    // order. A code that no longer exists matches no row and changes nothing.
    db_.execute(QStringLiteral("UPDATE Goods SET InPrice = :p0, SinglePrice = :p1, BatchPrice = :p2, "
                               "SalePrice1 = :p3, SalePrice2 = :p4 WHERE Id = :id"),
                {{QStringLiteral("p0"), prices[0]},
                 {QStringLiteral("p1"), prices[1]},
                 {QStringLiteral("p2"), prices[2]},
                 {QStringLiteral("p3"), prices[3]},
                 {QStringLiteral("p4"), prices[4]},
                 {QStringLiteral("id"), goodsCode}});
}

bool GoodsPriceChange::changeBatch(const Condition& cond, const std::array<std::optional<BatchRow>, 5>& rows) {
    QStringList sets;
    // The WHERE clause has placeholders of its own, so the factors are added to a copy of the
    // condition's parameters.
    Params params = cond.params;
    for (int i = 0; i < 5; ++i) {
        const std::optional<BatchRow>& row = rows[i];
        if (!row || row->source < 0 || row->source >= 5) continue;
        // Row 1 with source 0 and factor 1.2 gives "SinglePrice = InPrice * :pcf1": goods with a
        // purchase price of 10 get a retail price of 12.
        const QString factor = QStringLiteral("pcf%1").arg(i);
        // Every assignment reads the row's prices as they were: a price may
        // take its own old value times the factor.
        sets << priceColumns().at(i) + QStringLiteral(" = ") + priceColumns().at(row->source) + QStringLiteral(" * :") +
                    factor;
        params.insert(factor, row->factor);
    }
    // Without an assignment the SET list would be empty and the SQL invalid, so no statement is
    // run.
    if (sets.isEmpty()) return false;
    db_.execute(QStringLiteral("UPDATE Goods SET ") + sets.join(QStringLiteral(", ")) + cond.whereClause(), params);
    return true;
}

}  // namespace qv
