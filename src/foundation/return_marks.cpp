#include "foundation/return_marks.h"

#include "foundation/common.h"
#include "foundation/database.h"

namespace qv {

namespace {

// Marks equal within this are the same: sums of stored figures may differ
// in their last bits from one addition order to another. The returned
// quantity is kept by the quantity rule, so it is compared as stored.
const char* const kDiffers = "IFNULL(o.BackQty, 0) <> t.q OR ABS(IFNULL(o.BackSum, 0) - t.s) > 1e-9 OR "
                             "ABS(IFNULL(o.BCostSum, 0) - t.c) > 1e-9";

const ReturnMarkSide kSides[] = {{"DetailGsO", "DetailGsOutT", "CostSum", "GoodsOut", "GoodsOutT"},
                                 {"DetailGsIn", "DetailGsInT", "Sums", "GoodsIn", "GoodsInT"}};

// The return left out, bound as text: no return is left out by an empty
// number, while a null one would fail every comparison.
QString noReturn(const QString& except) { return except.isNull() ? QStringLiteral("") : except; }

// The lines whose marks differ from the stored returns' totals, with the
// marks they should hold (Id, q, s, c): the first line of each goods the
// returns name, and any other line that holds marks. With `oneBill` only
// that bill's lines, and the return `except` left out. Table names are the
// program's own; values are bound.
QList<Row> staleLines(Database& db, const ReturnMarkSide& side, bool oneBill, const QString& billNo,
                      const QString& except) {
    const QString sql =
        QStringLiteral(
            "WITH r AS (SELECT OldBillNo AS BillNo, GoodsId, IFNULL(stockQty(SUM(Quantity)), 0) AS q, IFNULL(SUM(Sums), 0) AS s, "
            "IFNULL(SUM(%3), 0) AS c FROM %2 WHERE IFNULL(OldBillNo, '') <> '' %4 GROUP BY OldBillNo, GoodsId), "
            "t AS (SELECT (SELECT f.Id FROM %1 f WHERE f.BillNo = r.BillNo AND f.GoodsId = r.GoodsId "
            "ORDER BY f.ItemIndex, f.Id LIMIT 1) AS Id, q, s, c FROM r) "
            "SELECT o.Id AS Id, t.q AS q, t.s AS s, t.c AS c FROM t JOIN %1 o ON o.Id = t.Id WHERE %6 "
            "UNION ALL "
            "SELECT o.Id, 0, 0, 0 FROM %1 o WHERE %5 (IFNULL(o.BackQty, 0) <> 0 OR IFNULL(o.BackSum, 0) <> 0 OR "
            "IFNULL(o.BCostSum, 0) <> 0) AND o.Id NOT IN (SELECT Id FROM t WHERE Id IS NOT NULL)")
            .arg(QLatin1String(side.sourceLines), QLatin1String(side.returnLines), QLatin1String(side.costColumn),
                 oneBill ? QStringLiteral("AND OldBillNo = :b AND BillNo <> :x") : QString(),
                 oneBill ? QStringLiteral("o.BillNo = :b AND") : QString(), QLatin1String(kDiffers));
    if (!oneBill) return db.rows(sql);
    return db.rows(sql, {{QStringLiteral("b"), billNo}, {QStringLiteral("x"), noReturn(except)}});
}

int rewrite(Database& db, const ReturnMarkSide& side, const QList<Row>& stale) {
    const QString sql = QStringLiteral("UPDATE %1 SET BackQty = :q, BackSum = :s, BCostSum = :c WHERE Id = :i")
                            .arg(QLatin1String(side.sourceLines));
    for (const Row& r : stale)
        db.execute(sql, {{QStringLiteral("q"), r.value(QStringLiteral("q"))},
                         {QStringLiteral("s"), r.value(QStringLiteral("s"))},
                         {QStringLiteral("c"), r.value(QStringLiteral("c"))},
                         {QStringLiteral("i"), r.value(QStringLiteral("Id"))}});
    return int(stale.size());
}

}  // namespace

const ReturnMarkSide& salesReturnMarks() { return kSides[0]; }
const ReturnMarkSide& purchaseReturnMarks() { return kSides[1]; }

QHash<QString, ReturnedFigures> returnedByGoods(Database& db, const ReturnMarkSide& side, const QString& billNo,
                                                const QString& exceptReturnNo) {
    QHash<QString, ReturnedFigures> out;
    if (billNo.isEmpty()) return out;
    const QList<Row> rows = db.rows(
        QStringLiteral("SELECT GoodsId, stockQty(SUM(Quantity)) AS q, SUM(Sums) AS s, SUM(%2) AS c FROM %1 "
                       "WHERE OldBillNo = :b AND BillNo <> :x GROUP BY GoodsId")
            .arg(QLatin1String(side.returnLines), QLatin1String(side.costColumn)),
        {{QStringLiteral("b"), billNo}, {QStringLiteral("x"), noReturn(exceptReturnNo)}});
    for (const Row& r : rows) {
        ReturnedFigures f;
        f.goodsId = r.value(QStringLiteral("GoodsId")).toString();
        f.quantity = r.value(QStringLiteral("q")).toDouble();
        f.sum = r.value(QStringLiteral("s")).toDouble();
        f.cost = r.value(QStringLiteral("c")).toDouble();
        out.insert(f.goodsId.toUpper(), f);
    }
    return out;
}

QHash<QString, double> billQuantities(Database& db, const ReturnMarkSide& side, const QString& billNo) {
    QHash<QString, double> out;
    if (billNo.isEmpty()) return out;
    // A reversal and the bill it reverses name each other in ChongNo: either
    // number brings in the lines of both, which net to nothing.
    const QList<Row> rows = db.rows(
        QStringLiteral("SELECT GoodsId, Quantity FROM %1 WHERE BillNo = :b OR BillNo IN "
                       "(SELECT BillNo FROM %2 WHERE ChongNo = :b AND BillNo <> :b)")
            .arg(QLatin1String(side.sourceLines), QLatin1String(side.sourceMaster)),
        {{QStringLiteral("b"), billNo}});
    for (const Row& r : rows)
        out[r.value(QStringLiteral("GoodsId")).toString().toUpper()] += r.value(QStringLiteral("Quantity")).toDouble();
    return out;
}

QString firstReturnNaming(Database& db, const ReturnMarkSide& side, const QString& billNo) {
    if (billNo.isEmpty()) return {};
    return db.scalar(QStringLiteral("SELECT MIN(BillNo) FROM %1 WHERE OldBillNo = :b")
                         .arg(QLatin1String(side.returnLines)),
                     {{QStringLiteral("b"), billNo}})
        .toString();
}

QString firstReturnStanding(Database& db, const ReturnMarkSide& side, const QString& billNo) {
    if (billNo.isEmpty()) return {};
    bool standing = false;
    for (const ReturnedFigures& f : returnedByGoods(db, side, billNo)) standing = standing || stockQty(f.quantity) != 0;
    if (!standing) return {};
    const QString unreversed =
        db.scalar(QStringLiteral("SELECT MIN(d.BillNo) FROM %1 d JOIN %2 m ON m.BillNo = d.BillNo "
                                 "WHERE d.OldBillNo = :b AND IFNULL(m.ChongNo, '') = '' AND IFNULL(m.isRed, 0) = 0")
                      .arg(QLatin1String(side.returnLines), QLatin1String(side.returnMaster)),
                  {{QStringLiteral("b"), billNo}})
            .toString();
    return unreversed.isEmpty() ? firstReturnNaming(db, side, billNo) : unreversed;
}

void recomputeReturnMarks(Database& db, const ReturnMarkSide& side, const QString& billNo,
                          const QString& exceptReturnNo) {
    if (billNo.isEmpty()) return;
    rewrite(db, side, staleLines(db, side, true, billNo, exceptReturnNo));
}

void recomputeBillsNamedBy(Database& db, const ReturnMarkSide& side, const QString& returnNo,
                           const QString& alsoBill) {
    QStringList bills{alsoBill};
    for (const Row& r : db.rows(QStringLiteral("SELECT DISTINCT OldBillNo FROM %1 WHERE BillNo = :r")
                                    .arg(QLatin1String(side.returnLines)),
                                {{QStringLiteral("r"), returnNo}}))
        bills << r.value(QStringLiteral("OldBillNo")).toString();
    bills.removeAll(QString());
    bills.removeDuplicates();
    for (const QString& bill : bills) recomputeReturnMarks(db, side, bill);
}

int recomputeAllReturnMarks(Database& db) {
    int n = 0;
    for (const ReturnMarkSide& side : kSides) n += rewrite(db, side, staleLines(db, side, false, {}, {}));
    return n;
}

}  // namespace qv
