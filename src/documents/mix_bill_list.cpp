/*
 * Builds one parameterised query over GoodsMix and its DetailGsMix lines, adding a LIKE condition
 * only for a search text that is not blank once trimmed.
 */
#include "documents/mix_bill_list.h"

namespace qv {

QList<Row> mixBillList(Database& db, const QString& goods, const QString& originalNo) {
    QString where;
    Params params;
    if (!goods.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (a.ProcGoodsId LIKE :g ESCAPE '\\' OR b.Name LIKE :g ESCAPE '\\')");
        params.insert(QStringLiteral("g"), likeContains(goods.trimmed()));
    }
    if (!originalNo.trimmed().isEmpty()) {
        where += QStringLiteral(" AND a.OriginalNo LIKE :o ESCAPE '\\'");
        params.insert(QStringLiteral("o"), likeContains(originalNo.trimmed()));
    }
    // The inner join drops bills without lines; the left join keeps a bill whose product is absent
    // from Goods, with a null GoodsName. WHERE 1 = 1 lets each optional filter begin with AND.
    return db.rows(QStringLiteral("SELECT a.BillNo, a.ProcGoodsId, a.ProcQty, a.ProcPrice, b.Name AS GoodsName, a.Dates, "
                                  "a.OriginalNo, SUM(c.Sums) AS Sums "
                                  "FROM (GoodsMix a INNER JOIN DetailGsMix c ON a.BillNo = c.BillNo) "
                                  "LEFT JOIN Goods b ON a.ProcGoodsId = b.Id WHERE 1 = 1") +
                       where +
                       QStringLiteral(" GROUP BY a.BillNo, a.ProcGoodsId, a.ProcPrice, a.ProcQty, b.Name, a.Dates, "
                                      "a.OriginalNo ORDER BY a.BillNo"),
                   params);
}

}  // namespace qv
