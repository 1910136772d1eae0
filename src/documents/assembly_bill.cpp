/*
 * Checks, posts and takes back a bill that moves goods between two grids: the base's lines enter
 * stock and the rows in components leave it. The window fills header and components; the
 * overridden hooks then read them. Validation looks at stock without the bill's stored version,
 * posting writes stock and ledger rows and puts the resulting costs into the lines, and the undo
 * hooks reverse this from the stored lines. The undo has to come before PostExtraLines, which
 * replaces the stored parts that the undo reads. Service goods are skipped wherever stock moves.
 */
#include "documents/assembly_bill.h"

#include <QHash>

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "documents/cost_line.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

using namespace line_fields;

const QString kComponentTable = QStringLiteral("DetailComb1");
const QString kItemIndex = QStringLiteral("ItemIndex");

// Goods and warehouse as one key, matched as the database matches codes.
QString pairKey(const Row& line) {
    // The separator keeps the two codes apart: without it goods A1 in warehouse 2 and goods A in
    // warehouse 12 would share one key.
    return rowText(line, kGoodsId).toCaseFolded() + QChar(0x1f) + rowText(line, kStorageNo).toCaseFolded();
}

double sumOf(const QList<Row>& lines) {
    double total = 0;
    for (const Row& l : lines) total += rowNumber(l, kSums);
    return money(total);
}

}  // namespace

// The base is told of the master table, the lower grid's table and the key, not of DetailComb1;
// the upper grid's rows are therefore read, written and deleted by this class itself.
AssemblyBill::AssemblyBill(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsComb"), QStringLiteral("DetailComb2"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillComb")) {}

// --- line entry ----------------------------------------------------------
void AssemblyBill::FillPrice(Row& line, const QString& storageCode, const QString& storageName) {
    const QString goods = rowText(line, kGoodsId);
    // A stock row that exists gives the price even if its cost price is 0; the goods record is
    // asked when there is no row.
    const StockRow row = readStockRow(sql_, goods, storageCode);
    const double price =
        row.exists ? row.costPrice
                   : sql_.scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"), {goods}).toDouble();
    setRowValue(line, kPrice, pricePlaces(price));
    // PostExtraLines reads a CostPrice of 0 as no cost yet, so a part added to an edited bill
    // leaves at the warehouse's present cost.
    setRowValue(line, kCostPrice, 0.0);
    setRowValue(line, kStorageNo, storageCode);
    setRowValue(line, QStringLiteral("StorageName"), storageName);
}

bool AssemblyBill::QuantitySetText(Row& line, const QString& field, const QString& text) {
    if (rowText(line, kGoodsId).isEmpty()) {
        // Without goods the figure is only kept.
        const auto v = typedNumber(text);
        if (!v) return false;
        setRowValue(line, field, *v);
        return true;
    }
    return costLineSetText(line, field, text);
}

bool AssemblyBill::QtyUnitSetText(Row& line, const QString& text) { return costLineQtyUnitSetText(line, text, true); }

QList<Row> AssemblyBill::StoredComponents(const QString& billNo) {
    // The left joins keep lines whose goods or warehouse record is gone, which matters because
    // undo and delete give stock back from these rows. Id settles the order of lines with equal
    // ItemIndex.
    return database().rows(QStringLiteral("SELECT a.*, b.Name AS GoodsName, c.Name AS StorageName FROM DetailComb1 a "
                                          "LEFT JOIN Goods b ON a.GoodsId = b.Id "
                                          "LEFT JOIN Storage c ON a.StorageNo = c.Id "
                                          "WHERE a.BillNo = :b ORDER BY a.ItemIndex, a.Id"),
                           {{QStringLiteral("b"), billNo}});
}

// --- validation ----------------------------------------------------------
bool AssemblyBill::ValidateBill(BillContext& ctx) {
    // The checks stop at the first refusal and go from the header to the lines; the parts come
    // last, since they may ask the user for a cost price.
    if (!billDateAccepted(database(), header.date)) return false;
    if (header.outName.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入出货仓,否则不能保存!"));
        return false;
    }
    if (header.inName.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入入货仓,否则不能保存!"));
        return false;
    }
    if (ctx.lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("请输入业务明细数据,否则不能保存!"));
        return false;
    }
    const bool editing = ctx.state == BillState::Edit;
    if (!productsAccepted(ctx, editing ? StoredLines(ctx.billNo) : QList<Row>{})) return false;
    return componentsAccepted(ctx, editing ? StoredComponents(ctx.billNo) : QList<Row>{});
}

// The stock after the bill for the products (lower grid): each line adds its
// quantity to its warehouse, after the stored version's products came out
// again; lines of one goods and warehouse count together, so only a negative
// line can be refused.
bool AssemblyBill::productsAccepted(BillContext& ctx, const QList<Row>& stored) {
    const bool checkStock = !session().AllowNegativeStock;
    // The net change by goods and warehouse. With 5 stored and 3 now it goes from -5 to -2, so a
    // stock of 2 ends at 0 and passes, while a stock of 1 is refused.
    QHash<QString, double> moved;
    for (const Row& line : stored)
        if (!sql_.isService(ExportStock(), rowText(line, kGoodsId))) moved[pairKey(line)] -= rowNumber(line, kQuantity);
    for (const Row& line : ctx.lines) {
        const QString goods = rowText(line, kGoodsId);
        const double qty = rowNumber(line, kQuantity);
        // Tested before the skips below, so services and a setup that allows negative stock are
        // covered too. PostLine divides by the quantity and relies on this.
        if (isZeroQuantity(qty)) {
            messages().error(QStringLiteral("表格2中") + goods + QStringLiteral("数量为零,不能存盘!"));
            return false;
        }
        if (!checkStock || sql_.isService(ExportStock(), goods)) continue;
        if (!stockAfterAccepted(ctx, line, moved, qty)) return false;
    }
    return true;
}

// The parts (upper grid): a goods without a stock row in the line's
// warehouse asks its cost price first (the row it creates stays), a cost
// price not above 0 is refused, then the stock after the bill, the stored
// version's parts given back first and the lines of one goods and
// warehouse counted together.
bool AssemblyBill::componentsAccepted(BillContext& ctx, const QList<Row>& stored) {
    const bool checkStock = !session().AllowNegativeStock;
    // Signs are the reverse of productsAccepted: with 4 stored and 6 now the change goes from +4
    // to -2, so a stock of 2 is enough.
    QHash<QString, double> moved;
    for (const Row& line : stored)
        if (!sql_.isService(ExportStock(), rowText(line, kGoodsId))) moved[pairKey(line)] += rowNumber(line, kQuantity);
    for (const Row& line : components) {
        const QString goods = rowText(line, kGoodsId);
        const double qty = rowNumber(line, kQuantity);
        if (isZeroQuantity(qty)) {
            messages().error(QStringLiteral("表格1中") + goods + QStringLiteral("数量为零,不能存盘!"));
            return false;
        }
        if (sql_.isService(ExportStock(), goods)) continue;
        const StockRow before = readStockRow(sql_, goods, rowText(line, kStorageNo));
        if (!before.exists) {
            if (!costPriceAccepted(line)) return false;
        } else if (!session().NoCostPriceHint && before.costPrice <= 0) {
            ShowInfoMsg(goods + QStringLiteral("库存成本价(") + formatNumber(before.costPrice) +
                        QStringLiteral(")小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
            return false;
        }
        // Allowing negative stock lifts the quantity check alone; the cost price checks above have
        // already run.
        if (!checkStock) continue;
        if (!stockAfterAccepted(ctx, line, moved, -qty)) return false;
    }
    return true;
}

bool AssemblyBill::stockAfterAccepted(BillContext& ctx, const Row& line, QHash<QString, double>& moved, double step) {
    const QString goods = rowText(line, kGoodsId);
    const QString key = pairKey(line);
    // The step stays counted, so a later line of the same goods and warehouse is measured against
    // what this one leaves.
    moved[key] += step;
    const StockRow row = readStockRow(sql_, goods, rowText(line, kStorageNo));
    const double shortage = shortageAfter(row.quantity, moved.value(key));
    if (shortage == 0) return true;
    if (ctx.state == BillState::Add && !row.exists)
        messages().error(goods + QStringLiteral(" 没有库存数量!"));
    else
        messages().error(shortageText(goods, QStringLiteral(" 库存数量不足!"), row.quantity, shortage));
    return false;
}

// --- posting -------------------------------------------------------------
QString AssemblyBill::storageNameOf(const Row& line) {
    const QString name = rowText(line, QStringLiteral("StorageName"));
    if (!name.isEmpty()) return name;
    return sql_.scalar(QStringLiteral("SELECT Name FROM Storage WHERE Id = ?"), {rowText(line, kStorageNo)}).toString();
}

// Builds the ledger's text, for a product 组拆入仓【goods】 仓库:warehouse:clerk:remark. The caller's
// afterName has to bring the closing bracket.
QString AssemblyBill::brief(const QString& opType, const Row& line, const QString& afterName) {
    return opType + QStringLiteral("【") + lineGoodsName(line) + afterName + storageNameOf(line) + QLatin1Char(':') +
           header.clerkName + QLatin1Char(':') + header.remark;
}

// Puts one product line into stock at its own amount and writes its ledger row. The line is
// numbered before the service check, so a service gets its number as well; lineIndex starts at 0,
// the numbers at 1.
void AssemblyBill::PostLine(BillContext& ctx) {
    Row& line = ctx.line();
    const int item = ctx.lineIndex + 1;
    setRowValue(line, kItemIndex, item);
    const QString goods = rowText(line, kGoodsId);
    if (sql_.isService(ctx.stock, goods)) return;
    const QString storage = rowText(line, kStorageNo);
    const double qty = rowNumber(line, kQuantity);
    const double price = rowNumber(line, kPrice);
    const double sums = rowNumber(line, kSums);
    setRowValue(line, kCostPrice, price);
    setRowValue(line, kCostSum, sums);

    StockRow row = readStockRow(sql_, goods, storage);
    if (row.exists) {
        row.quantity = stockQty(row.quantity + qty);
        row.costSum = money(row.costSum + sums);
        // 10 pieces worth 50 plus 10 worth 70 give 20 worth 120, a cost price of 6. When the
        // incoming quantity just fills a negative stock to 0 there is nothing to divide by, and
        // the line's price stands in.
        row.costPrice = row.quantity == 0 ? price : pricePlaces(row.costSum / row.quantity);
    } else {
        row.quantity = qty;
        row.costPrice = pricePlaces(sums / qty);
        row.costSum = sums;
    }
    writeStockRow(sql_, row, goods, storage);
    ctx.stock.WriteStockLedger(TQVExportStock::In, header.date, ctx.billNo, kInOpType, goods, storage, qty,
                               pricePlaces(sums / qty), sums, brief(kInOpType, line, QStringLiteral("】 仓库:")), item,
                               sums, {}, {});
}

// Takes the parts out of stock, then rewrites their table. The loop works on components itself,
// because the numbers and costs it sets are what insertLineInto stores afterwards; services get a
// number and are stored but move nothing.
void AssemblyBill::PostExtraLines(BillContext& ctx) {
    const Session& s = session();
    for (int i = 0; i < components.size(); ++i) {
        Row& line = components[i];
        setRowValue(line, QStringLiteral("BillNo"), ctx.billNo);
        setRowValue(line, kItemIndex, i + 1);
        const QString goods = rowText(line, kGoodsId);
        if (sql_.isService(ctx.stock, goods)) continue;
        const QString storage = rowText(line, kStorageNo);
        const double qty = rowNumber(line, kQuantity);
        double costPrice = rowNumber(line, kCostPrice);
        double costSum = 0;
        // A new bill takes the present cost even if the line already carries a CostPrice. On an
        // edited bill 0 marks a part without a cost of its own yet.
        if (costPrice == 0 || ctx.state == BillState::Add) {
            costSum = ctx.stock.MoveStockAtCost(TQVExportStock::Out, goods, storage, qty, rowNumber(line, kSums));
            costPrice = ctx.stock.StockCostPrice(goods, storage);
        } else {
            // An edited bill takes its parts out again at the cost they
            // left with at the first save.
            costSum = RoundTo(s.AmountDecimals, costPrice * qty);
            // With a kept CostPrice of 2.5 and a quantity of 4, an amount of 10 leaves the stock,
            // whatever the warehouse's cost price has become since.
            ctx.stock.MoveStockWithCost(TQVExportStock::Out, goods, storage, qty, costSum);
        }
        setRowValue(line, kCostPrice, costPrice);
        setRowValue(line, kCostSum, costSum);
        ctx.stock.WriteStockLedger(TQVExportStock::Out, header.date, ctx.billNo, kOutOpType, goods, storage, qty,
                                   pricePlaces(costSum / qty), costSum,
                                   brief(kOutOpType, line, QStringLiteral("】仓库:")), i + 1,
                                   rowNumber(line, kSums), {}, {});
    }
    // Deleting every row of the bill first also drops parts that were removed from the grid.
    database().execute(QStringLiteral("DELETE FROM DetailComb1 WHERE BillNo = :b"), {{QStringLiteral("b"), ctx.billNo}});
    for (const Row& line : components) insertLineInto(kComponentTable, line);
}

void AssemblyBill::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    setRowValue(m, QStringLiteral("Dates"), dateText(header.date));
    setRowValue(m, QStringLiteral("Operator"), session().CurrentUserName);
    setRowValue(m, QStringLiteral("Remark"), header.remark);
    setRowValue(m, QStringLiteral("TotalInSum"), sumOf(ctx.lines));
    // The document's amount, as lists of documents read it: the products'.
    setRowValue(m, QStringLiteral("TotalSum"), sumOf(ctx.lines));
    // Adds the parts' Sums, that is the amounts entered, not the CostSum they left stock at.
    setRowValue(m, QStringLiteral("TotalOutSum"), sumOf(components));
    setRowValue(m, QStringLiteral("OriginalNo"), header.originalNo);
    setRowValue(m, QStringLiteral("Clerk"), header.clerkCode);
    setRowValue(m, QStringLiteral("Department"), header.department);
}

// --- undo ----------------------------------------------------------------
void AssemblyBill::returnComponent(const Row& line) {
    // Uses the stored CostSum rather than today's cost price, so that the stock's value gets back
    // the amount the part took out. UndoStoredBill and DeleteBillLinks share it; the row in
    // DetailComb1 is left to the caller.
    const QString goods = rowText(line, kGoodsId);
    if (sql_.isService(ExportStock(), goods)) return;
    const QString storage = rowText(line, kStorageNo);
    ExportStock().MoveStockWithCost(TQVExportStock::In, goods, storage, rowNumber(line, kQuantity),
                                    rowNumber(line, kCostSum));
    ExportStock().DeleteStockLedger(rowText(line, QStringLiteral("BillNo")), goods, storage,
                                    rowValue(line, kItemIndex).toInt());
}

void AssemblyBill::UndoStoredBill(BillContext& ctx) {
    // The bill is always posted: it takes back whatever the stored version
    // did, whatever its isRk says.
    if (ctx.state != BillState::Edit) return;
    for (const Row& line : ctx.storedLines) {
        const QString goods = rowText(line, kGoodsId);
        if (sql_.isService(ctx.stock, goods)) continue;
        const QString storage = rowText(line, kStorageNo);
        // The cost price stays when the quantity comes to nothing; a row gone
        // meanwhile comes back with the figures taken out.
        ctx.stock.MoveStockWithCost(TQVExportStock::Out, goods, storage, rowNumber(line, kQuantity),
                                    rowNumber(line, kCostSum));
        ctx.stock.DeleteStockLedger(ctx.billNo, goods, storage, rowValue(line, kItemIndex).toInt());
    }
    // Reads DetailComb1 as last saved, not the components in memory, which may already hold
    // changes.
    for (const Row& line : StoredComponents(ctx.billNo)) returnComponent(line);
}

bool AssemblyBill::CheckDelete(BillContext& ctx) {
    // A red reversal is refused first.
    if (!StockBillStore::CheckDelete(ctx)) return false;
    // The bill is posted whatever its isRk: its products come out again.
    Row posted = StoredMaster(ctx.billNo);
    // Set on the copy in memory; it makes billDeleteAccepted treat the bill as posted, and nothing
    // here writes it back.
    setRowValue(posted, QStringLiteral("isRk"), true);
    return billDeleteAccepted(sql_, ExportStock(), posted, StoredLines(ctx.billNo),
                              {{kStorageNo, TQVExportStock::In}});
}

void AssemblyBill::DeleteBillLinks(BillContext& ctx) {
    // The parts must go back before the delete, because StoredComponents reads the rows that the
    // next statement removes.
    for (const Row& line : StoredComponents(ctx.billNo)) returnComponent(line);
    database().execute(QStringLiteral("DELETE FROM DetailComb1 WHERE BillNo = :b"), {{QStringLiteral("b"), ctx.billNo}});
}

// The inverse of PostLine for one product line: quantity and Sums come off, the cost price is
// worked out anew and the ledger row goes. 20 worth 120 less 10 worth 70 leaves 10 worth 50, a
// cost price of 5.
void AssemblyBill::UndoLine(BillContext& ctx) {
    const Row& line = ctx.line();
    const QString goods = rowText(line, kGoodsId);
    if (sql_.isService(ctx.stock, goods)) return;
    const QString storage = rowText(line, kStorageNo);
    const double qty = rowNumber(line, kQuantity);
    const double price = rowNumber(line, kPrice);
    const double sums = rowNumber(line, kSums);
    StockRow row = readStockRow(sql_, goods, storage);
    const double q = stockQty(row.quantity - qty);
    row.costSum = money(row.costSum - sums);
    if (!row.exists) {
        // A row gone meanwhile comes back with the figures taken out.
        row.costPrice = pricePlaces(sums / qty);
        row.quantity = -qty;
    } else if (q == 0) {
        // The stock of the goods comes to nothing: the plain mean of the old
        // cost price and the line's price.
        row.costPrice = (row.costPrice + price) / 2.0;
        row.quantity = 0;
    } else {
        row.costPrice = pricePlaces(row.costSum / q);
        row.quantity = q;
    }
    writeStockRow(sql_, row, goods, storage);
    ctx.stock.DeleteStockLedger(rowText(line, QStringLiteral("BillNo")), goods, storage,
                                rowValue(line, kItemIndex).toInt());
}

// --- display -------------------------------------------------------------
AssemblyHeader AssemblyBill::headerOf(Database& db, const Row& master, const Row& firstComponent,
                                      const Row& firstProduct) {
    AssemblyHeader h;
    h.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    h.clerkCode = rowText(master, QStringLiteral("Clerk"));
    h.originalNo = rowText(master, QStringLiteral("OriginalNo"));
    h.department = rowText(master, QStringLiteral("Department"));
    h.remark = rowText(master, QStringLiteral("Remark"));
    h.outCode = rowText(firstComponent, kStorageNo);
    h.inCode = rowText(firstProduct, kStorageNo);
    // A table name cannot be a bound value, so it goes in by arg and must come from the code, as
    // the literals below do; the id is bound. An empty code gives an empty name without a query.
    const auto name = [&db](const QString& table, const QString& id) {
        if (id.isEmpty()) return QString();
        return db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(table), {{QStringLiteral("id"), id}})
            .toString();
    };
    h.outName = name(QStringLiteral("Storage"), h.outCode);
    h.inName = name(QStringLiteral("Storage"), h.inCode);
    h.clerkName = name(QStringLiteral("Operationer"), h.clerkCode);
    return h;
}

}  // namespace qv
