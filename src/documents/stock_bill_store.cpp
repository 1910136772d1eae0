#include "documents/stock_bill_store.h"

#include "documents/bill_checks.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

bool StockBillStore::SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
    const QString storageNo = QStringLiteral("StorageNo");
    for (Row& line : lines)
        if (rowValue(line, storageNo).toString().isEmpty()) setRowValue(line, storageNo, CurrentStorageNo);
    ReceiptSql::Batch batch(sql_);
    return Save(state, editNo, master, lines);
}

bool StockBillStore::DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines) {
    ReceiptSql::Batch batch(sql_);
    return Delete(editNo, loadedMaster, loadedLines);
}

bool StockBillStore::costPriceAccepted(const Row& line) {
    const QString goods = rowText(line, QStringLiteral("GoodsId"));
    const QString storage = rowText(line, QStringLiteral("StorageNo"));
    const StockRow row = readStockRow(sql_, goods, storage);
    if (!row.exists) {
        QString storageName = rowText(line, QStringLiteral("StorageName"));
        if (storageName.isEmpty())
            storageName = sql_.scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = ?"), {storage}).toString();
        const std::optional<double> price =
            AskCostPrice ? AskCostPrice(goods + QLatin1Char('/') + rowText(line, QStringLiteral("GoodsName")),
                                        storage + QLatin1Char('/') + storageName)
                         : std::nullopt;
        if (!price || !(*price > 0)) return false;
        sql_.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, CostPrice, Quantity, CostSum) "
                                    "VALUES (?, ?, ?, 0, 0)"),
                     {goods, storage, *price});
        return true;
    }
    return costPriceNotNegative(goods, row.costPrice);
}

bool StockBillStore::costPriceNotNegative(const QString& goods, double costPrice) {
    if (session().NoCostPriceHint || costPrice >= 0) return true;
    ShowInfoMsg(goods + QStringLiteral("库存成本价(") + formatNumber(costPrice) +
                QStringLiteral(")小于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
    return false;
}

void StockBillStore::placeLine(BillContext& ctx, const QString& headerStorage) {
    Row& line = ctx.line();
    if (rowText(line, QStringLiteral("StorageNo")).isEmpty()) setRowValue(line, QStringLiteral("StorageNo"), headerStorage);
    setRowValue(line, QStringLiteral("ItemIndex"), ctx.lineIndex + 1);
}

StockLinePosting StockBillStore::linePosting(BillContext& ctx, const QDate& date, const QString& opType,
                                             const QString& brief, const QString& partnerCode,
                                             const QString& partnerName) {
    const Row& line = ctx.line();
    StockLinePosting p;
    p.date = date;
    p.billNo = ctx.billNo;
    p.opType = opType;
    p.goodsId = rowText(line, QStringLiteral("GoodsId"));
    p.storageNo = rowText(line, QStringLiteral("StorageNo"));
    p.itemIndex = ctx.lineIndex + 1;
    p.quantity = rowNumber(line, QStringLiteral("Quantity"));
    p.amount = rowNumber(line, QStringLiteral("Sums"));
    p.brief = brief;
    p.partnerCode = partnerCode;
    p.partnerName = partnerName;
    return p;
}

QString StockBillStore::lineGoodsName(const Row& line) {
    const QString name = rowText(line, QStringLiteral("GoodsName"));
    if (!name.isEmpty()) return name;
    return sql_.scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = ?"), {rowText(line, QStringLiteral("GoodsId"))})
        .toString();
}

}  // namespace qv
