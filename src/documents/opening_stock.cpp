#include "documents/opening_stock.h"

#include <QSet>

#include "documents/bill_checks.h"
#include "documents/bill_store.h"
#include "documents/cost_line.h"
#include "documents/stock_posting.h"
#include "foundation/common.h"
#include "foundation/db_error.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");

QString pairKey(const QString& goods, const QString& storage) {
    return goods.toCaseFolded() + QChar(0x1f) + storage.toCaseFolded();
}

}  // namespace

bool OpeningStockEntry::QuantitySetText(Row& line, const QString& field, const QString& text) {
    return costLineSetText(line, field, text);
}

bool OpeningStockEntry::Check(QList<Row>& lines) {
    if (lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    for (int i = lines.size() - 1; i >= 0; --i)
        if (rowText(lines[i], kGoodsId).isEmpty()) lines.removeAt(i);
    for (const Row& line : lines)
        if (rowText(line, QStringLiteral("StorageNo")).isEmpty()) {
            messages().error(rowText(line, kGoodsId) + QStringLiteral("仓库编码为空,不能存盘!"));
            return false;
        }
    if (lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    if (session().HasClosedMonths)
        OverwriteExisting = false;
    else
        OverwriteExisting = messages().question(QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？"), true);
    return true;
}

bool OpeningStockEntry::Write(const QList<Row>& lines) {
    const Session& s = session();
    try {
        Transaction t(db_);
        ReceiptSql sql(db_);
        ReceiptSql::Batch batch(sql);
        TQVExportStock stock(db_);
        const QString w = storageCode;
        // The goods lines (services are kept nowhere) and their figures.
        struct Opening {
            QString goods;
            double q, p, amount;
        };
        QList<Opening> openings;
        for (const Row& line : lines) {
            const QString goods = rowText(line, kGoodsId);
            if (sql.isService(stock, goods)) continue;
            openings.append({goods, rowNumber(line, QStringLiteral("Quantity")), rowNumber(line, QStringLiteral("Price")),
                             rowNumber(line, QStringLiteral("Sums"))});
        }
        QSet<QString> touched;
        // The stock rows first, while the opening rows still stand as before.
        for (const auto& [goods, q, p, amount] : openings) {
            const Row row = sql.row(QStringLiteral("SELECT Id, Quantity, CostSum, FirstQty, FirstSum FROM GoodsStock "
                                                   "WHERE GoodsId = ? AND StorageNo = ?"),
                                    {goods, w});
            const QString key = pairKey(goods, w);
            const bool firstTime = !touched.contains(key);
            touched.insert(key);
            if (row.isEmpty()) {
                sql.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, "
                                           "FirstQty, FirstPrice, FirstSum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {goods, w, q, p, amount, q, p, amount});
                continue;
            }
            // Stock moved by documents before any opening row: the opening
            // goes in on top of it, whatever the answer.
            const bool noOpening =
                firstTime && !sql.row(QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ? AND StorageNo = ?"),
                                      {goods, w})
                                   .value(QStringLiteral("Id"))
                                   .isValid();
            if (!OverwriteExisting && !noOpening) continue;
            const double oldQty = noOpening ? 0 : row.value(QStringLiteral("FirstQty")).toDouble();
            const double oldSum = noOpening ? 0 : row.value(QStringLiteral("FirstSum")).toDouble();
            double qty = row.value(QStringLiteral("Quantity")).toDouble() + (q - oldQty);
            const double costSum = money(row.value(QStringLiteral("CostSum")).toDouble() + (amount - oldSum));
            double price = p;
            if (isZeroQuantity(qty))
                qty = 0;
            else
                price = RoundTo(s.PriceDecimals, costSum / qty);
            sql.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostSum = ?, CostPrice = ?, FirstQty = ?, "
                                       "FirstPrice = ?, FirstSum = ? WHERE Id = ?"),
                        {qty, costSum, price, q, p, amount, row.value(QStringLiteral("Id"))});
        }
        // Then the opening rows.
        for (const auto& [goods, q, p, amount] : openings) {
            const QVariant id = sql.row(QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ? AND StorageNo = ?"),
                                        {goods, w})
                                    .value(QStringLiteral("Id"));
            if (!id.isValid())
                sql.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums, Remark) "
                                           "VALUES (?, ?, ?, ?, ?, ?)"),
                            {goods, w, q, p, amount, remark});
            else if (OverwriteExisting)
                sql.execute(QStringLiteral("UPDATE FirstStock SET Quantity = ?, Price = ?, Sums = ?, Remark = ? "
                                           "WHERE Id = ?"),
                            {q, p, amount, remark, id});
        }
        t.commit();
        return true;
    } catch (const DbError&) {
    } catch (const std::exception&) {
    }
    ShowInfoMsg(QStringLiteral("存盘失败！"));
    return false;
}

}  // namespace qv
