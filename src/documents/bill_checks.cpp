/*
 * Decides whether a stock document may be saved, deleted, audited or reversed, by working out what
 * each warehouse would hold afterwards and refusing, with a message, when that falls below 0.
 * Saving walks the new lines against the stock rows with the stored version taken back; deleting
 * walks the stored lines backwards. The later actions turn their lines or ledger rows into moves,
 * total them per goods and warehouse, and test the totals. In all of these, quantities carry a
 * sign: in is positive, out is negative. The checks only read stock; writeStockRow alone changes
 * it.
 */
#include "documents/bill_checks.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kStorageNo = QStringLiteral("StorageNo");
const QString kQuantity = QStringLiteral("Quantity");

// Stock pairs are matched as the database matches codes: without regard to
// letter case.
QString pairKey(const QString& goods, const QString& storage) {
    // The control character between the codes keeps pairs apart that would otherwise join to the
    // same text: goods A1 in warehouse 2 and goods A in warehouse 12 would both give "a12".
    return goods.toCaseFolded() + QChar(0x1f) + storage.toCaseFolded();
}

void lineError(const QString& text) { messages().error(text); }

}  // namespace

// RoundTo takes the number of places first and the value second. A session setting outside 0 to
// kQuantityDecimals is pulled to the nearer bound before it is used.
QString quantityText(double quantity) {
    // At most the rule's 6 decimals, every figure below 1e15 is written out
    // in full.
    return formatNumber(RoundTo(std::clamp(session().QuantityDecimals, 0, kQuantityDecimals), quantity));
}

// Stock ends below 0 exactly when it is less than -step, so the negated step is the quantity
// needed: stock 5 and step -8 compare 5 with 8 and give 3. An incoming step can fall short too:
// stock -6 and step 4 give 2. A caller that lets rises pass must test the sign itself.
double shortageAfter(double stock, double step) { return quantityShortBy(stock, -step); }

QString shortageText(const QString& goods, const QString& what, double stock, double shortage,
                     const QString& storage) {
    const QString where = storage.isEmpty() ? QString() : QStringLiteral("仓库:") + storage + QLatin1Char(',');
    return goods + what + QLatin1Char('\n') + where + QStringLiteral("库存为:") + quantityText(stock) +
           QStringLiteral(",少了") + quantityText(shortage);
}

// Going from 5 to -3 is refused as 3 short, while going from -5 to -3 passes because the stock
// rises. The message shows `before`, the stock the user can look up, beside the shortage that
// `after` would leave.
bool stockChangeAccepted(const QString& goods, const QString& storage, double before, double after,
                         const QString& what) {
    if (session().AllowNegativeStock) return true;
    // Compared as stored: a change that only moves the residue of binary
    // fractions neither lowers the stock nor leaves it below 0.
    const double shortage = quantityShortBy(after, 0);
    if (!quantityShort(after, before) || shortage == 0) return true;
    lineError(shortageText(goods, what, before, shortage, storage));
    return false;
}

QString rowText(const Row& row, const QString& field) { return rowValue(row, field).toString(); }

double rowNumber(const Row& row, const QString& field) { return rowValue(row, field).toDouble(); }

double pricePlaces(double v) { return RoundTo(session().PriceDecimals, v); }

// The outright refusals come first and the question last, so the user is not asked to confirm a
// date that would be refused anyway. Each refusal has already shown its message when false is
// returned.
bool billDateAccepted(Database& db, const QDate& date) {
    const Session& s = session();
    const QDate start = s.BooksStartDate.date();
    // An invalid date gets the same message as one that is too early. Without a valid books start
    // date there is no lower bound.
    if (!date.isValid() || (start.isValid() && date < start)) {
        ShowInfoMsg(QStringLiteral("录单日期小于建帐日期,请重新输入!"));
        return false;
    }
    if (!IsMonthOpen(db, date)) {
        ShowInfoMsg(kClosedMonthDateText);
        return false;
    }
    if (date > s.workDay()) {
        const QString text = QStringLiteral("录单日期:") + dateText(date) + QStringLiteral("大于业务日期:") +
                             dateText(s.workDay()) + QStringLiteral(",是否保存？");
        if (!messages().question(text, false)) return false;
    }
    return true;
}

// A missing row comes back with exists false and all figures 0, so callers can calculate with it
// as stock 0 and look at `exists` only where the message or the write differs.
StockRow readStockRow(ReceiptSql& sql, const QString& goods, const QString& storage) {
    const Row r = sql.row(QStringLiteral("SELECT Id, Quantity, CostPrice, CostSum FROM GoodsStock "
                                         "WHERE GoodsId = ? AND StorageNo = ?"),
                          {goods, storage});
    StockRow s;
    if (r.isEmpty()) return s;
    s.exists = true;
    s.id = r.value(QStringLiteral("Id")).toLongLong();
    s.quantity = r.value(QStringLiteral("Quantity")).toDouble();
    s.costPrice = r.value(QStringLiteral("CostPrice")).toDouble();
    s.costSum = r.value(QStringLiteral("CostSum")).toDouble();
    return s;
}

// `exists` chooses between insert and update. An update finds its row by `id` alone, so goods and
// storage matter only for an insert. The struct is not changed here: after an insert it still says
// exists false, and passing it in again would insert a second time, so read the row again first.
void writeStockRow(ReceiptSql& sql, const StockRow& row, const QString& goods, const QString& storage,
                   const QVariant& lastInPrice) {
    const double costSum = money(row.costSum);
    const double quantity = stockQty(row.quantity);
    if (!row.exists) {
        sql.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {goods, storage, quantity, row.costPrice, costSum});
    } else if (lastInPrice.isValid()) {
        sql.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostPrice = ?, CostSum = ?, LastInPrice = ? "
                                   "WHERE Id = ?"),
                    {quantity, row.costPrice, costSum, lastInPrice, row.id});
    } else {
        sql.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostPrice = ?, CostSum = ? WHERE Id = ?"),
                    {quantity, row.costPrice, costSum, row.id});
    }
}

namespace {

// Legs that are given replace `direction` entirely; it counts only when the list is empty.
QList<StockLeg> legsOf(const BillLineRules& rules) {
    if (!rules.legs.isEmpty()) return rules.legs;
    return {{kStorageNo, rules.direction}};
}

// Any direction other than Out counts as in.
double legSign(const StockLeg& leg) { return leg.direction == TQVExportStock::Out ? -1.0 : 1.0; }

}  // namespace

// Stops at the first refusal, and `total` is then left untouched. Quantity and warehouse are
// checked even when stock is not, since `checkStock` switches off only the stock reads and what
// leads up to them.
bool billLinesAccepted(ReceiptSql& sql, TQVExportStock& stock, const BillLineRules& rules, BillState state,
                       const Row& storedMaster, const QList<Row>& storedLines, const QList<Row>& lines,
                       double* total) {
    const Session& s = session();
    const QList<StockLeg> legs = legsOf(rules);
    const bool checkStock = !s.PostOnAudit && !s.AllowNegativeStock;

    // What the posted stored version moved in each warehouse: saving takes
    // it back before the new lines are posted.
    QHash<QString, double> storedMoved;
    // The keys are case-folded and joined, so the codes are kept here as the lines spell them,
    // once per pair and in line order, for the reads after the walk.
    QList<QPair<QString, QString>> storedPairs;
    if (checkStock && state == BillState::Edit && isTrue(rowValue(storedMaster, QStringLiteral("isRk")))) {
        for (const Row& line : storedLines) {
            const QString goods = rowValue(line, kGoodsId).toString();
            // Where services are checked like any goods, their stored
            // quantity counts back like any goods' too.
            if (rules.skipServices && sql.isService(stock, goods)) continue;
            for (const StockLeg& leg : legs) {
                const QString storage = rowValue(line, leg.storageField).toString();
                const QString key = pairKey(goods, storage);
                if (!storedMoved.contains(key)) storedPairs.append({goods, storage});
                storedMoved[key] += legSign(leg) * rowValue(line, kQuantity).toDouble();
            }
        }
    }

    double sum = 0;
    QHash<QString, double> moved;  // by the earlier lines (and legs) of this document
    for (const Row& line : lines) {
        // Added before the service lines are skipped, so their amounts are part of the total. The
        // zero quantity check below applies to them as well.
        sum += rowValue(line, QStringLiteral("Sums")).toDouble();
        const QString goods = rowValue(line, kGoodsId).toString();
        const double qty = rowValue(line, kQuantity).toDouble();
        if (isZeroQuantity(qty)) {
            lineError(goods + QStringLiteral("数量为零,不能存盘!"));
            return false;
        }
        if (rules.skipServices && sql.isService(stock, goods)) continue;
        // All legs are checked for a warehouse before the hook runs or stock is read, so a
        // transfer lacking its second warehouse is refused before its first leg is tested.
        for (const StockLeg& leg : legs) {
            if (!rowValue(line, leg.storageField).toString().isEmpty()) continue;
            lineError(goods + QStringLiteral("仓库编码为空,不能存盘!"));
            return false;
        }
        // This stands before the hook, so with posting at audit `beforeStock` does not run. When
        // negative stock is merely allowed, the hook still runs and only the stock test is left
        // out.
        if (s.PostOnAudit) continue;
        if (rules.beforeStock && !rules.beforeStock(line)) return false;
        if (!checkStock) continue;

        for (const StockLeg& leg : legs) {
            const QString storage = rowValue(line, leg.storageField).toString();
            const QString key = pairKey(goods, storage);
            const StockRow row = readStockRow(sql, goods, storage);
            // A new document takes nothing out of a warehouse that holds no
            // stock of the goods, whatever the line's sign.
            if (state == BillState::Add && !row.exists && leg.direction == TQVExportStock::Out) {
                lineError(goods + QStringLiteral(" 没有库存数量!"));
                return false;
            }
            // With 10 in the stock row, a stored version that took out 4 (storedMoved -4) and
            // earlier lines taking out 9 (moved -9), this line meets 10 + 4 - 9 = 5. If it takes
            // out 6, it is 1 short.
            const double before = row.quantity - storedMoved.value(key) + moved.value(key);
            // Added only after `before` is taken, or the line would count twice. The entry also
            // marks the pair as handled for the loop after the walk.
            moved[key] += legSign(leg) * qty;
            const double shortage = shortageAfter(before, legSign(leg) * qty);
            if (shortage == 0) continue;
            // A new document's Out leg without a stock row was refused above, so this case is an
            // In leg with a negative quantity.
            if (state == BillState::Add && !row.exists)
                lineError(goods + QStringLiteral(" 没有库存数量!"));
            else
                lineError(shortageText(goods, QStringLiteral(" 库存数量不足!"), row.quantity, shortage));
            return false;
        }
    }
    // A warehouse the stored version brought goods into and no line brings
    // them into any more loses them all.
    for (const auto& pair : storedPairs) {
        const QString key = pairKey(pair.first, pair.second);
        // Pairs in `moved` had the stored version taken back during the walk already. A stored
        // total of 0 or less took goods out, and undoing that cannot lower the stock. What remains
        // is, for example, 5 once brought in with only 3 left: 2 short.
        if (moved.contains(key) || storedMoved.value(key) <= 0) continue;
        const StockRow row = readStockRow(sql, pair.first, pair.second);
        const double shortage = shortageAfter(row.quantity, -storedMoved.value(key));
        if (shortage == 0) continue;
        lineError(shortageText(pair.first, QStringLiteral(" 库存数量不足!"), row.quantity, shortage));
        return false;
    }
    if (total) *total = money(sum);
    return true;
}

// An unposted document has moved nothing, so it can go at once. Services are skipped without any
// rule to ask.
bool billDeleteAccepted(ReceiptSql& sql, TQVExportStock& stock, const Row& storedMaster,
                        const QList<Row>& storedLines, const QList<StockLeg>& legs) {
    if (session().AllowNegativeStock || !isTrue(rowValue(storedMaster, QStringLiteral("isRk")))) return true;
    QHash<QString, double> change;  // what the delete moves, by goods and warehouse
    for (const Row& line : storedLines) {
        const QString goods = rowValue(line, kGoodsId).toString();
        if (sql.isService(stock, goods)) continue;
        const double qty = rowValue(line, kQuantity).toDouble();
        for (const StockLeg& leg : legs) {
            const QString storage = rowValue(line, leg.storageField).toString();
            const QString key = pairKey(goods, storage);
            // Deleting moves each leg the other way.
            const double step = -legSign(leg) * qty;
            // Counted before the step's sign is looked at, so goods an earlier line returns help a
            // later line that takes some out, but not the other way round. With stock 5 and two
            // receipt lines of 3, the first passes at -3 and the second is refused at -6, 1 short.
            change[key] += step;
            if (step >= 0) continue;
            const StockRow row = readStockRow(sql, goods, storage);
            const double shortage = shortageAfter(row.quantity, change.value(key));
            if (shortage == 0) continue;
            if (!row.exists)
                lineError(goods + QStringLiteral(" 没有库存数量,不能删除!!"));
            else
                lineError(shortageText(goods, QStringLiteral(" 库存数量不足,不能删除!"), row.quantity, shortage, storage));
            return false;
        }
    }
    return true;
}

bool receiptDeleteAccepted(ReceiptSql& sql, TQVExportStock& stock, const Row& storedMaster,
                           const QList<Row>& storedLines) {
    return billDeleteAccepted(sql, stock, storedMaster, storedLines, {{kStorageNo, TQVExportStock::In}});
}

// Totals first and tests afterwards, so line order does not affect the result: moves of -8 and +5
// are tested as -3, whichever comes first.
bool stockMovesAccepted(ReceiptSql& sql, const QList<StockMove>& moves, const QString& action) {
    if (session().AllowNegativeStock) return true;
    QHash<QString, double> change;  // by goods and warehouse
    QList<QPair<QString, QString>> pairs;
    for (const StockMove& m : moves) {
        const QString key = pairKey(m.goods, m.storage);
        // The hash has no fixed order; this list makes the first refusal follow the order of the
        // moves.
        if (!change.contains(key)) pairs.append({m.goods, m.storage});
        change[key] += m.quantity;
    }
    for (const auto& [goods, storage] : std::as_const(pairs)) {
        const double step = change.value(pairKey(goods, storage));
        // Rounded before the comparison, so a total that is only a binary residue below 0 counts
        // as no move and needs no stock read.
        if (stockQty(step) >= 0) continue;
        const StockRow row = readStockRow(sql, goods, storage);
        if (!stockChangeAccepted(goods, storage, row.quantity, row.quantity + step,
                                 QStringLiteral(" 库存数量不足,不能") + action + QLatin1Char('!')))
            return false;
    }
    return true;
}

bool ledgerTakeBackAccepted(ReceiptSql& sql, TQVExportStock& stock, const QList<Row>& ledgerRows,
                            const QString& action) {
    // stockMovesAccepted would give the same answer, but returning here spares the service
    // look-ups.
    if (session().AllowNegativeStock) return true;
    // An In row goes out again, an Out row comes back (a negative row the
    // other way round).
    QList<StockMove> moves;
    moves.reserve(ledgerRows.size());
    for (const Row& r : ledgerRows) {
        const QString goods = rowText(r, kGoodsId);
        if (sql.isService(stock, goods)) continue;
        // Out minus in is the reverse of what was recorded: a row with InQty 7 becomes a move of
        // -7.
        moves.append({goods, rowText(r, kStorageNo),
                      rowNumber(r, QStringLiteral("OutQty")) - rowNumber(r, QStringLiteral("InQty"))});
    }
    return stockMovesAccepted(sql, moves, action);
}

// Unlike the take-back, the signs are used as the legs give them, because the stock has yet to
// move. A transfer line yields two moves, one out and one in.
bool billPostingAccepted(ReceiptSql& sql, TQVExportStock& stock, const BillLineRules& rules,
                         const QList<Row>& lines, const QString& action) {
    if (session().AllowNegativeStock) return true;
    const QList<StockLeg> legs = legsOf(rules);
    QList<StockMove> moves;
    for (const Row& line : lines) {
        const QString goods = rowText(line, kGoodsId);
        if (rules.skipServices && sql.isService(stock, goods)) continue;
        const double qty = rowNumber(line, kQuantity);
        for (const StockLeg& leg : legs) moves.append({goods, rowText(line, leg.storageField), legSign(leg) * qty});
    }
    return stockMovesAccepted(sql, moves, action);
}

}  // namespace qv
