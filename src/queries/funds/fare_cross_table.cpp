#include "queries/funds/fare_cross_table.h"

#include <QHash>

#include "foundation/staged_read.h"

namespace qv {

QStringList FareCrossTable::columnsOf(Database& db, By by) {
    QStringList out;
    const QString sql = by == By::Department ? QStringLiteral("SELECT Id AS K FROM Department ORDER BY Id")
                                             : QStringLiteral("SELECT Name AS K FROM Operationer ORDER BY Id");
    for (const Row& r : db.rows(sql)) {
        const QString k = r.value(QStringLiteral("K")).toString();
        if (!k.isEmpty() && !out.contains(k)) out << k;
    }
    return out;
}

FareCrossTable FareCrossTable::build(Database& db, By by, const QStringList& columns, const Condition& cond) {
    FareCrossTable t;
    t.columns = columns;
    QHash<QString, int> columnOf;
    for (int i = 0; i < columns.size(); ++i) columnOf.insert(columns[i], i);
    QHash<QString, int> lineOf;
    for (const Row& r : db.rows(QStringLiteral("SELECT Id FROM Fare ORDER BY Id"))) {
        Line l;
        l.item = r.value(QStringLiteral("Id")).toString();
        l.cells = QList<double>(columns.size(), 0.0);
        lineOf.insert(l.item.toLower(), t.lines.size());
        t.lines << l;
    }
    const QString key = by == By::Department ? QStringLiteral("Department") : QStringLiteral("ClerkName");
    // The voucher lines are read in short steps (whole vouchers each), so a
    // long history never holds the account set against a save.
    const QList<Row> sums = stagedRows(db, QStringLiteral("SELECT FareId, %1 AS K, SUM(ItemSum) AS S FROM QueryFare").arg(key),
                                       cond.whereClause(), QStringLiteral(" GROUP BY FareId, %1 COLLATE BINARY").arg(key),
                                       cond.params);
    for (const Row& r : sums) {
        const auto line = lineOf.constFind(r.value(QStringLiteral("FareId")).toString().toLower());
        if (line == lineOf.constEnd()) continue;  // an item no longer in Fare has no row
        Line& l = t.lines[*line];
        const double s = r.value(QStringLiteral("S")).toDouble();
        // Keys compare as exact text: "Sales" and "sales" are two names.
        const auto column = columnOf.constFind(r.value(QStringLiteral("K")).toString());
        if (column != columnOf.constEnd())
            l.cells[*column] += s;
        else
            l.other += s;
        l.total += s;
    }
    return t;
}

}  // namespace qv
