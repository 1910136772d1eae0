/*
 * Backs the three stock alert lists, with AlertKind as the key that ties a caption, a table code,
 * a select and its condition together. The select from alertStatement and the clauses from
 * alertCondition both read QueryStock, so the column names in the two must stay in step. The cost
 * deviation list takes its own warehouse fields and ignores the goods ones. Its rows then feed
 * costAdjustmentLines, which looks the columns up by the aliases the select gives them.
 */
#include "queries/alert/stock_alert.h"

#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

QString alertCaption(AlertKind kind) {
    switch (kind) {
    case AlertKind::Shortage: return QStringLiteral("库存缺货报警");
    case AlertKind::Overstock: return QStringLiteral("库存超储报警");
    case AlertKind::CostDeviation: return QStringLiteral("库存成本偏差报警");
    }
    // Reached for a value outside the enumerators; the caller gets an empty caption.
    return {};
}

QString alertTableCode(AlertKind kind) {
    switch (kind) {
    case AlertKind::Shortage: return QStringLiteral("QryStkAlert2");
    case AlertKind::Overstock: return QStringLiteral("QryStkAlert1");
    case AlertKind::CostDeviation: return QStringLiteral("QryStkCost");
    }
    return {};
}

namespace {
// The relative deviation of the cost price from the last purchase price, 0
// without a last purchase price.
const char* const kDecRate =
    "round(CASE WHEN LastInprice <> 0 THEN (CostPrice - LastInprice) / LastInprice ELSE 0 END, 4)";
}  // namespace

// OverQty is the distance past the limit in both quantity lists: a minimum of 10 with 7 in stock
// gives 3, and so does a maximum of 10 with 13 in stock.
QueryStatement alertStatement(AlertKind kind) {
    const QString head = QStringLiteral("SELECT GoodsId, GoodsName, Unit, Model, Standard, StorageName, Quantity AS StockQty, ");
    switch (kind) {
    case AlertKind::Shortage:
        return {head + QStringLiteral("MinQuantity, MinQuantity - Quantity AS OverQty FROM QueryStock"), QString()};
    case AlertKind::Overstock:
        return {head + QStringLiteral("MaxQuantity, Quantity - MaxQuantity AS OverQty FROM QueryStock"), QString()};
    case AlertKind::CostDeviation:
        return {head + QStringLiteral("CostPrice, CostSum, LastInprice, CostPrice - LastInprice AS DecPrice, %1 AS "
                                      "DecRate, CostSum - LastInprice * Quantity AS DecSum, Factory FROM QueryStock")
                           .arg(QLatin1String(kDecRate)),
                QString()};
    }
    return {};
}

namespace {
// The bound text serves both the number and the name comparison. A code adds a third alternative,
// and an empty text adds no clause even if a code is held.
void addStorage(Condition& w, const QString& text, const QString& code) {
    if (text.isEmpty()) return;
    const QString t = w.bind(text);
    if (code.isEmpty())
        w.addClause(QStringLiteral("StorageNo = %1 OR StorageName = %1").arg(t));
    else
        w.addClause(QStringLiteral("StorageNo = %1 OR StorageNo = %2 OR StorageName = %2").arg(w.bind(code), t));
}
}  // namespace

Condition alertCondition(AlertKind kind, const AlertConditions& c) {
    Condition w;
    if (kind == AlertKind::CostDeviation) {
        addStorage(w, c.costStorageText, c.costStorageCode);
        // The filter repeats the expression shown as DecRate, so both use the value rounded to
        // four places. A cost of 15 against a last purchase price of 10 gives 0.5, which 50
        // percent (0.5) does not list; 15.01 gives 0.501 and is listed.
        w.addClause(QStringLiteral("%1 > %2").arg(QLatin1String(kDecRate), w.bind(c.percent / 100.0)));
        return w;
    }
    if (!c.goodsText.isEmpty()) {
        if (c.goodsByCategory) {
            // A category matches by the start of its key, which takes in the keys below it.
            w.addClause(QStringLiteral("Sortcode LIKE %1 ESCAPE '\\'").arg(w.bind(likeBeginsWith(c.goodsCode))));
        } else {
            w.addClause(QStringLiteral("GoodsId = %1 OR GoodsId = %2 OR GoodsName LIKE %3 ESCAPE '\\'")
                            .arg(w.bind(c.goodsText), w.bind(c.goodsCode), w.bind(likeContains(c.goodsText))));
        }
    }
    addStorage(w, c.storageText, c.storageCode);
    // With item 0 the limit is the row's own column, otherwise the entered quantity. Both
    // comparisons are strict, so stock exactly at the limit is not listed.
    if (kind == AlertKind::Shortage) {
        if (c.shortageItem == 0)
            w.addClause(QStringLiteral("MinQuantity - Quantity > 0"));
        else
            w.addClause(QStringLiteral("Quantity < %1").arg(w.bind(c.shortageQty)));
    } else {
        if (c.overItem == 0)
            w.addClause(QStringLiteral("MaxQuantity - Quantity < 0"));
        else
            w.addClause(QStringLiteral("Quantity > %1").arg(w.bind(c.overQty)));
    }
    return w;
}

QList<Row> costAdjustmentLines(const DataSet& rows, int fromRow, const QString& storageNo) {
    const Session& s = session();
    QList<Row> out;
    if (!rows.isActive()) return out;
    // A negative start counts as the first row, and a start past the end yields an empty list.
    for (int r = qMax(0, fromRow); r < rows.recordCount(); ++r) {
        const double qty = rows.valueAt(r, QStringLiteral("StockQty")).toDouble();
        // Rounded before it is multiplied, so Sums agrees with the price on the line: at two
        // decimals, 1.236 becomes 1.24 and ten pieces make 12.40, not 12.36.
        const double price = RoundTo(s.PriceDecimals, rows.valueAt(r, QStringLiteral("LastInprice")).toDouble());
        Row l;
        // A column the data set lacks is left out of the line instead of being inserted as an
        // empty value.
        for (const char* f : {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Factory"})
            if (rows.fieldIndex(QLatin1String(f)) >= 0) l.insert(QLatin1String(f), rows.valueAt(r, QLatin1String(f)));
        l.insert(QStringLiteral("StorageNo"), storageNo);
        l.insert(QStringLiteral("Quantity"), qty);
        l.insert(QStringLiteral("Price1"),
                 RoundTo(s.PriceDecimals, rows.valueAt(r, QStringLiteral("CostPrice")).toDouble()));
        l.insert(QStringLiteral("Price"), price);
        l.insert(QStringLiteral("Sums"), RoundTo(s.AmountDecimals, qty * price));
        out << l;
    }
    return out;
}

}  // namespace qv
