#include "queries/stock/stock_distribution.h"

#include <QHash>
#include <QSqlQuery>

namespace qv {

QStringList StockDistribution::columnsOf(Database& db) {
    QStringList names;
    for (const Row& r : db.rows(QStringLiteral("SELECT Name FROM Storage ORDER BY Id"))) {
        const QString name = r.value("Name").toString();
        // Two warehouses of one name share their columns.
        if (!names.contains(name)) names << name;
    }
    return names;
}

StockDistribution StockDistribution::build(Database& db, const QStringList& columns, const Condition& cond) {
    StockDistribution d;
    d.columns = columns;
    QHash<QString, int> columnOf;
    for (int i = 0; i < columns.size(); ++i) columnOf.insert(columns[i], i);
    const QString sql = QStringLiteral(
                            "SELECT GoodsId, GoodsName, Unit, Model, Standard, StorageName, Quantity, CostSum "
                            "FROM QueryStock") +
                        cond.whereClause() + QStringLiteral(" ORDER BY GoodsId");
    // Sums in extended precision, as they run over many rows.
    long double qty = 0;
    long double sum = 0;
    Line* line = nullptr;
    const auto close = [&] {
        if (!line) return;
        line->totalQty = static_cast<double>(qty);
        line->totalSum = static_cast<double>(sum);
    };
    QSqlQuery q = db.exec(sql, cond.params);
    while (q.next()) {
        const QString id = q.value(0).toString();
        if (!line || line->goodsId.compare(id, Qt::CaseInsensitive) != 0) {
            close();
            d.lines.append(Line{id, q.value(1).toString(), q.value(3).toString(), q.value(4).toString(),
                                q.value(2).toString(), QList<double>(columns.size(), 0.0),
                                QList<double>(columns.size(), 0.0), 0, 0});
            line = &d.lines.last();
            qty = 0;
            sum = 0;
        }
        const double quantity = q.value(6).toDouble();
        const double cost = q.value(7).toDouble();
        qty += quantity;
        sum += cost;
        const auto it = columnOf.constFind(q.value(5).toString());
        if (it != columnOf.constEnd()) {
            line->qty[*it] += quantity;
            line->sum[*it] += cost;
        }
    }
    close();
    return d;
}

Condition stockDistributionCondition(const CodeText& goods, bool byCategory) {
    Condition c;
    if (goods.isEmpty()) return c;
    if (byCategory) {
        addCategory(c, QStringLiteral("Sortcode"), goods.code);
        return c;
    }
    const QString text = c.bind(goods.text);
    QStringList parts;
    if (!goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(goods.code));
    parts << QStringLiteral("GoodsId = %1").arg(text);
    parts << QStringLiteral("GoodsName LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(goods.text)));
    c.addClause(parts.join(QStringLiteral(" OR ")));
    return c;
}

}  // namespace qv
