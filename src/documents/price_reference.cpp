/*
 * Collects the prices that can be offered for one goods item: four reference prices from Goods,
 * then the latest purchase, the latest sale and, for a sales document, the lowest and highest
 * sale. The rows come out in that fixed order, which the popup shows unchanged. Past prices are
 * single-row queries that pastPrice turns into list entries.
 */
#include "documents/price_reference.h"

#include "foundation/common.h"
#include "foundation/data_modules.h"

namespace qv {

namespace {

// With no past document the entry keeps its title, price 0, an empty number and a null date, so
// the list still shows that kind of price.
PriceReferenceRow pastPrice(const QString& title, const Row& r) {
    PriceReferenceRow out;
    out.title = title;
    if (r.isEmpty()) return out;
    out.price = r.value(QStringLiteral("Price")).toDouble();
    out.billNo = r.value(QStringLiteral("BillNo")).toString();
    const QDate d = parseDate(r.value(QStringLiteral("Dates")));
    if (d.isValid()) out.dates = QDateTime(d, QTime(0, 0));
    return out;
}

}  // namespace

QList<PriceReferenceRow> PriceReference::rows(const QString& goodsCode, const QString& partnerCode, int priceMode) {
    QList<PriceReferenceRow> out;
    const Params goods{{QStringLiteral("g"), goodsCode}};
    const Row g = db_.row(QStringLiteral("SELECT SinglePrice, SalePrice1, SalePrice2, BatchPrice FROM Goods "
                                         "WHERE Id = :g"),
                          goods);
    out.append({QStringLiteral("零售参考价"), g.value(QStringLiteral("SinglePrice")).toDouble(), {}, {}});
    out.append({QStringLiteral("销售参考价1"), g.value(QStringLiteral("SalePrice1")).toDouble(), {}, {}});
    out.append({QStringLiteral("销售参考价2"), g.value(QStringLiteral("SalePrice2")).toDouble(), {}, {}});
    out.append({QStringLiteral("批发参考价"), g.value(QStringLiteral("BatchPrice")).toDouble(), {}, {}});

    // Most recent first by document date, then number and line.
    const QString latest = QStringLiteral(" ORDER BY Dates DESC, BillNo DESC, ItemIndex DESC LIMIT 1");

    // Without the cost right the purchase entry is left out, not blanked, so the length varies: 8
    // or 7 rows for sales, 6 or 5 for purchases. Don't find a row by a fixed index.
    if (CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false)) {
        Params p = goods;
        QString where = QStringLiteral(" WHERE GoodsId = :g");
        // The partner is a supplier only on the purchase side; a sales document passes a client
        // here, so the latest purchase is then taken from any supplier.
        if (!partnerCode.isEmpty() && priceMode == PurchaseSide) {
            where += QStringLiteral(" AND Supplier = :p");
            p.insert(QStringLiteral("p"), partnerCode);
        }
        out.append(pastPrice(QStringLiteral("最近一次进货价格"),
                             db_.row(QStringLiteral("SELECT Price, BillNo, Dates FROM QueryInDlt") + where + latest, p)));
    }

    {
        Params p = goods;
        QString where = QStringLiteral(" WHERE GoodsId = :g");
        if (!partnerCode.isEmpty() && priceMode == SalesSide) {
            where += QStringLiteral(" AND Client = :p");
            p.insert(QStringLiteral("p"), partnerCode);
        }
        out.append(pastPrice(QStringLiteral("最近一次销售价格"),
                             db_.row(QStringLiteral("SELECT Price, BillNo, Dates FROM QueryOutDlt") + where + latest, p)));
    }

    if (priceMode == SalesSide) {
        // The extremes cover sales to all clients, whatever partnerCode says.
        const QString sql = QStringLiteral("SELECT Price, BillNo, Dates FROM QueryOutDlt WHERE GoodsId = :g ORDER BY Price");
        out.append(pastPrice(QStringLiteral("历史最低售价"), db_.row(sql + QStringLiteral(" ASC LIMIT 1"), goods)));
        out.append(pastPrice(QStringLiteral("历史最高售价"), db_.row(sql + QStringLiteral(" DESC LIMIT 1"), goods)));
    }
    return out;
}

}  // namespace qv
