/*
 * Carries the checks, cost lookups and line postings that kinds of stock document have in common.
 * A save enters at SaveBill and a delete at DeleteBill; each opens a statement batch and a posting
 * scope around the base's Save or Delete. The other methods are steps for that run, passing the
 * document along in a BillContext: headerAccepted and linesAccepted check it, placeLine and
 * linePosting prepare one line for posting, and the undo methods hand stored lines to
 * undoStoredLine. Stock reads and order updates go through the one sql_ member.
 */
#include "documents/stock_bill_store.h"

#include "documents/bill_checks.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

bool StockBillStore::SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
    const QString storageNo = QStringLiteral("StorageNo");
    // The fill is made in the caller's own rows before Save starts, so Save already sees the
    // warehouse on them. Nothing here takes it back when Save returns false.
    for (Row& line : lines)
        if (rowValue(line, storageNo).toString().isEmpty()) setRowValue(line, storageNo, CurrentStorageNo);
    // Both objects must be named locals: they live until Save has returned and are then destroyed
    // in reverse order, posting before batch. As unnamed temporaries they would end before Save
    // began.
    ReceiptSql::Batch batch(sql_);
    TQVExportStock::ThroughStatements posting(ExportStock(), sql_);
    return Save(state, editNo, master, lines);
}

// Opens the same two scopes as SaveBill but fills in no warehouse, since the loaded lines are
// handed on unchanged.
bool StockBillStore::DeleteBill(const QString& editNo, const Row& loadedMaster, const QList<Row>& loadedLines) {
    ReceiptSql::Batch batch(sql_);
    TQVExportStock::ThroughStatements posting(ExportStock(), sql_);
    return Delete(editNo, loadedMaster, loadedLines);
}

bool StockBillStore::headerAccepted(BillContext& ctx, const QDate& date, bool headerComplete,
                                    const QString& missingText) {
    // The checks stop at the first refusal, in the order date, header, lines, so a user corrects
    // one thing at a time.
    if (!billDateAccepted(database(), date)) return false;
    if (!headerComplete) {
        ShowInfoMsg(missingText);
        return false;
    }
    // This holds for an edited document too: taking out its last line is refused, not saved as an
    // empty document.
    if (ctx.lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    return true;
}

bool StockBillStore::linesAccepted(BillContext& ctx, const BillLineRules& rules, bool keepTotal) {
    Row storedMaster;
    QList<Row> storedLines;
    // In the other states both stored values stay empty, so the line walk has no earlier version
    // to reckon with.
    if (ctx.state == BillState::Edit) {
        storedMaster = StoredMaster(ctx.billNo);
        storedLines = StoredLines(ctx.billNo);
    }
    // Without keepTotal a null pointer is passed and totalSum_ keeps its former value.
    return billLinesAccepted(sql_, ExportStock(), rules, ctx.state, storedMaster, storedLines, ctx.lines,
                             keepTotal ? &totalSum_ : nullptr);
}

// Works on ctx.storedLines, not on the edited lines. If a stored quantity of 5 is changed to 8,
// the 5 has to be taken back before the 8 is posted; undoing the edited line would take back 8.
void StockBillStore::UndoStoredBill(BillContext& ctx) {
    if (ctx.state != BillState::Edit) return;
    for (const Row& line : ctx.storedLines) undoStoredLine(ctx, line);
}

void StockBillStore::UndoLine(BillContext& ctx) { undoStoredLine(ctx, ctx.line()); }

void StockBillStore::undoStoredLine(BillContext&, const Row&) {}

bool StockBillStore::CheckDelete(BillContext& ctx) {
    if (isTrue(rowValue(ctx.master, QStringLiteral("isRed")))) {
        showPlainMessage(QStringLiteral("此单是红冲单,不能删除!"));
        return false;
    }
    // Without legs the stored document is not even fetched, and the delete passes.
    const QList<StockLeg> legs = deleteLegs();
    if (legs.isEmpty()) return true;
    return billDeleteAccepted(sql_, ExportStock(), StoredMaster(ctx.billNo), StoredLines(ctx.billNo), legs);
}

// `columns` is a sum of MasterColumn bits: 4 writes isRk alone, while the default 7 (1 + 2 + 4)
// writes all three optional columns. A column left out keeps whatever the row already holds; it is
// not cleared.
void StockBillStore::writeHeaderColumns(Row& master, const StockBillHeader& header, const QString& clerkField,
                                        int columns) {
    setRowValue(master, QStringLiteral("Dates"), dateText(header.date));
    setRowValue(master, QStringLiteral("Operator"), session().CurrentUserName);
    setRowValue(master, clerkField, header.clerkCode);
    setRowValue(master, QStringLiteral("Remark"), header.remark);
    if (columns & OriginalNoColumn) setRowValue(master, QStringLiteral("OriginalNo"), header.originalNo);
    if (columns & DepartmentColumn) setRowValue(master, QStringLiteral("Department"), header.department);
    // isRk is the opposite of PostOnAudit, the flag under which StockCount::PostLine returns
    // without posting.
    if (columns & PostedColumn) setRowValue(master, QStringLiteral("isRk"), !session().PostOnAudit);
}

// Adds the amounts unrounded and rounds once at the end, which also removes binary residue: 0.1 +
// 0.2 gives 0.30000000000000004 before rounding. No lines give 0.
double StockBillStore::linesTotal(const QList<Row>& lines) {
    double total = 0;
    for (const Row& line : lines) total += rowNumber(line, QStringLiteral("Sums"));
    return RoundTo(session().AmountDecimals, total);
}

void StockBillStore::readHeaderColumns(Database& db, const Row& master, const QString& clerkField,
                                       StockBillHeader& header, const Row* storageLine) {
    header.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    header.clerkCode = rowText(master, clerkField);
    header.originalNo = rowText(master, QStringLiteral("OriginalNo"));
    header.department = rowText(master, QStringLiteral("Department"));
    header.remark = rowText(master, QStringLiteral("Remark"));
    // The name is looked up from the code at each load, so a renamed clerk appears under the
    // present name.
    header.clerkName = nameOf(db, QStringLiteral("Operationer"), header.clerkCode);
    // Without a line the header's warehouse code and name are left as they were.
    if (!storageLine) return;
    header.storageCode = rowText(*storageLine, QStringLiteral("StorageNo"));
    header.storageName = nameOf(db, QStringLiteral("Storage"), header.storageCode);
}

QVariant StockBillStore::discountOf(const Row& master) {
    const QVariant zhe = rowValue(master, QStringLiteral("AZhe"));
    // A stored discount of 0 is not null, so it comes back as 0 and stays distinct from no
    // discount.
    return !zhe.isNull() && zhe.isValid() ? zhe : QVariant();
}

// A bound parameter can stand for a value but not for a table name, so the table is placed in the
// text and only the id is bound. Never pass typed text as `table`.
QString StockBillStore::nameOf(Database& db, const QString& table, const QString& id) {
    // Table names are the program's own.
    return db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(table), {{QStringLiteral("id"), id}})
        .toString();
}

void StockBillStore::fillCostPrice(Row& line, const QString& storage, bool inPriceWithoutStock) {
    const QString goods = rowText(line, QStringLiteral("GoodsId"));
    // The choice goes by whether the row exists, not by its price: an existing row with cost price
    // 0 sets Price to 0 and InPrice is not consulted.
    const StockRow row = readStockRow(sql_, goods, storage);
    if (row.exists)
        setRowValue(line, QStringLiteral("Price"), pricePlaces(row.costPrice));
    else if (inPriceWithoutStock)
        setRowValue(line, QStringLiteral("Price"),
                    pricePlaces(sql_.scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"), {goods}).toDouble()));
    setRowValue(line, QStringLiteral("CostPrice"), 0.0);
}

// Posting and undoing must pass opposite signs: for a line of 5, sign 1 takes BeQuantity from 10
// to 15 and sign -1 brings it back to 10.
void StockBillStore::addToOrderLine(const QString& orderLines, const Row& line, double sign) {
    const QString order = rowText(line, QStringLiteral("OrderNo"));
    if (order.isEmpty()) return;
    // One Id is picked first because an update by BillNo and GoodsId would count the quantity on
    // each order line that repeats the goods.
    const QVariant id = sql_.scalar(QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ? AND GoodsId = ? "
                                                   "ORDER BY ItemIndex, Id LIMIT 1")
                                        .arg(orderLines),
                                    {order, rowText(line, QStringLiteral("GoodsId"))});
    if (!id.isValid()) return;
    // In SQL, NULL plus a number is NULL, so an empty BeQuantity has to count as 0.
    sql_.execute(QStringLiteral("UPDATE %1 SET BeQuantity = stockQty(IFNULL(BeQuantity, 0) + ?) WHERE Id = ?").arg(orderLines),
                 {sign * rowNumber(line, QStringLiteral("Quantity")), id});
}

// With Sums 113, TaxSums 13 and Quantity 10, a VAT invoice gives a cost of 100 and a price of 10;
// another invoice type gives 113 and 11.3. The quantity must not be 0, as it is the divisor.
PostedCost StockBillStore::purchasedLineCost(Row& line, const QString& invoiceType) {
    const double sums = rowNumber(line, QStringLiteral("Sums"));
    const bool vat = invoiceType == QStringLiteral("增值税发票");
    PostedCost cost;
    cost.sum = money(vat ? sums - rowNumber(line, QStringLiteral("TaxSums")) : sums);
    cost.price = pricePlaces(cost.sum / rowNumber(line, QStringLiteral("Quantity")));
    setRowValue(line, QStringLiteral("CostSum"), cost.sum);
    setRowValue(line, QStringLiteral("CostPrice"), cost.price);
    return cost;
}

bool StockBillStore::costPriceAccepted(const Row& line) {
    const QString goods = rowText(line, QStringLiteral("GoodsId"));
    const QString storage = rowText(line, QStringLiteral("StorageNo"));
    const StockRow row = readStockRow(sql_, goods, storage);
    if (!row.exists) {
        QString storageName = rowText(line, QStringLiteral("StorageName"));
        if (storageName.isEmpty())
            storageName = sql_.scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = ?"), {storage}).toString();
        // Calling an empty std::function throws, so a missing prompt is turned into the same empty
        // answer as a declined one.
        const std::optional<double> price =
            AskCostPrice ? AskCostPrice(goods + QLatin1Char('/') + rowText(line, QStringLiteral("GoodsName")),
                                        storage + QLatin1Char('/') + storageName)
                         : std::nullopt;
        // Written as a negated comparison so that NaN is refused as well; `*price <= 0` would let
        // it through.
        if (!price || !(*price > 0)) return false;
        // Once this row exists, a later line with the same goods and warehouse finds it, and the
        // user is not asked again.
        sql_.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, CostPrice, Quantity, CostSum) "
                                    "VALUES (?, ?, ?, 0, 0)"),
                     {goods, storage, *price});
        return true;
    }
    return costPriceNotNegative(goods, row.costPrice);
}

bool StockBillStore::costPriceNotNegative(const QString& goods, double costPrice) {
    // A cost price of exactly 0 passes.
    if (session().NoCostPriceHint || costPrice >= 0) return true;
    ShowInfoMsg(goods + QStringLiteral("库存成本价(") + formatNumber(costPrice) +
                QStringLiteral(")小于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
    return false;
}

// Call this before linePosting, which reads the warehouse from the line and does not fill it in.
// lineIndex counts from 0, so the first line gets number 1.
int StockBillStore::placeLine(BillContext& ctx, const QString& headerStorage, bool everyLine) {
    Row& line = ctx.line();
    if (everyLine || rowText(line, QStringLiteral("StorageNo")).isEmpty())
        setRowValue(line, QStringLiteral("StorageNo"), headerStorage);
    const int item = ctx.lineIndex + 1;
    setRowValue(line, QStringLiteral("ItemIndex"), item);
    return item;
}

// Copies the line's values as they stand now; later changes to the line do not reach the returned
// posting.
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

// Queries the goods table only when the line has no name. The result can still be empty, so
// callers need a fallback, as StockCount::ValidateBill has.
QString StockBillStore::lineGoodsName(const Row& line) {
    const QString name = rowText(line, QStringLiteral("GoodsName"));
    if (!name.isEmpty()) return name;
    return sql_.scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = ?"), {rowText(line, QStringLiteral("GoodsId"))})
        .toString();
}

}  // namespace qv
