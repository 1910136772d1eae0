/*
 * Looks up the stock of a line's goods in GoodsStock and words the result as a notice or as
 * captions. The functions don't call each other; each takes the goods code from the line first and
 * gives nothing when it is empty, and a missing quantity is shown as 0. The notice also depends on
 * the session's negative-stock setting and, for a document being edited, on that document's own
 * stored lines.
 */
#include "documents/line_stock_checks.h"

#include <QRegularExpression>

#include "documents/bill_checks.h"
#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

namespace {

// Table and column names cannot be bound as parameters, so they are placed into the statement
// text; this limits them to ASCII letters, digits and underscores with no leading digit.
// "StorageNo1" passes, while "1Storage", a name with a space and an empty name do not.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

}  // namespace

std::optional<StockNotice> quantityLeftNotice(Database& db, const StoredLineStock& storedLines, BillState state,
                                              const QString& billNo, const Row& line, const QString& headerStorage) {
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    if (goods.isEmpty() || state == BillState::Browse) return std::nullopt;
    const double qty = rowValue(line, QStringLiteral("Quantity")).toDouble();
    // Should a goods and warehouse pair have several rows, the lowest rowid is taken.
    // billStockCaption picks its row the same way, so change both together or the notice and the
    // caption may disagree.
    const Row stock = db.row(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s "
                                            "ORDER BY rowid LIMIT 1"),
                             {{QStringLiteral("g"), goods}, {QStringLiteral("s"), headerStorage}});
    const Session& s = session();
    const auto shortage = [&](double onHand, double missing) {
        return goods + QStringLiteral(" 库存数量不足!") + QLatin1Char('\r') + QStringLiteral("库存为:") +
               quantityText(onHand) + QStringLiteral(",少了") + quantityText(missing);
    };
    StockNotice notice;
    // Set before the branches so that every notice returned below carries it.
    notice.asError = !s.AllowNegativeStock;
    // A new document has nothing stored to count back in, so the stock on hand is judged alone.
    // Without a stock row the notice comes whatever the quantity is, even 0.
    if (state == BillState::Add) {
        if (stock.isEmpty()) {
            notice.text = goods + (s.AllowNegativeStock ? QStringLiteral(" 库存数量为零!") : QStringLiteral(" 没有库存数量!"));
            return notice;
        }
        const double onHand = stock.value(QStringLiteral("Quantity")).toDouble();
        // Compared as stored: 0.3 on hand (5.2 less 4.9) covers a line of 0.3.
        if (!quantityShort(onHand, qty)) return std::nullopt;
        notice.text = shortage(onHand, quantityShortBy(onHand, qty));
        return notice;
    }
    // Outside Add a missing stock row has no text of its own: it reads as 0 and goes through the
    // same comparison.
    const double onHand = stock.value(QStringLiteral("Quantity")).toDouble();
    // What the document as stored now took of the goods out of the
    // warehouse comes back when it is saved again: by goods and warehouse,
    // not by the line's Id, which every save (here or on another
    // workstation) gives anew.
    double stored = 0;
    // A name that fails the test leaves `stored` at 0, and the line is then judged by the stock on
    // hand alone. SUM over no matching lines is NULL, which also reads as 0.
    if (plainName(storedLines.table) && plainName(storedLines.storageColumn))
        stored = db.scalar(QStringLiteral("SELECT SUM(Quantity) FROM %1 WHERE BillNo = :b AND GoodsId = :g "
                                          "AND %2 = :s")
                               .arg(storedLines.table, storedLines.storageColumn),
                           {{QStringLiteral("b"), billNo}, {QStringLiteral("g"), goods},
                            {QStringLiteral("s"), headerStorage}})
                     .toDouble();
    if (!quantityShort(onHand + stored, qty)) return std::nullopt;
    // The text names the bare stock, but the shortage is measured with the stored quantity added.
    // With 3 on hand, 5 stored and 10 typed, it shows 3 as the stock and measures 10 against 8.
    notice.text = shortage(onHand, quantityShortBy(onHand + stored, qty));
    return notice;
}

std::optional<QString> billStockCaption(Database& db, TQVExportStock& stock, const Row& line,
                                        const QString& headerStorageCode, const QString& headerStorageText) {
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    // The warehouse text only decides whether a caption is given; the query below goes by the
    // warehouse code.
    if (goods.isEmpty() || headerStorageText.isEmpty() || stock.IsService(goods)) return std::nullopt;
    const QVariant qty = db.scalar(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s "
                                                  "ORDER BY rowid LIMIT 1"),
                                   {{QStringLiteral("g"), goods}, {QStringLiteral("s"), headerStorageCode}});
    return QStringLiteral("库存数量:") + quantityText(qty.toDouble());
}

std::optional<OrderStockCaptions> orderStockCaptions(Database& db, const Row& line, bool sumOverWarehouses) {
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    if (goods.isEmpty()) return std::nullopt;
    const Params g{{QStringLiteral("g"), goods}};
    // Both statements return the same column names, so the captions below read either result. The
    // sums over no stock rows are NULL and the single-row query then finds nothing; both end as 0.
    const Row r = sumOverWarehouses
                      ? db.row(QStringLiteral("SELECT SUM(Quantity) AS Quantity, SUM(OrdInQty) AS OrdInQty, "
                                              "SUM(OrdOutQty) AS OrdOutQty FROM GoodsStock WHERE GoodsId = :g"),
                               g)
                      : db.row(QStringLiteral("SELECT Quantity, OrdInQty, OrdOutQty FROM GoodsStock WHERE GoodsId = :g "
                                              "ORDER BY StorageNo, rowid LIMIT 1"),
                               g);
    OrderStockCaptions c;
    c.stock = QStringLiteral("库存数量:") + quantityText(r.value(QStringLiteral("Quantity")).toDouble());
    c.orderedIn = QStringLiteral("进货订购数量:") + quantityText(r.value(QStringLiteral("OrdInQty")).toDouble());
    c.orderedOut = QStringLiteral("销售订出数量:") + quantityText(r.value(QStringLiteral("OrdOutQty")).toDouble());
    return c;
}

}  // namespace qv
