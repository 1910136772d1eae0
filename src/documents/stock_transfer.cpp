#include "documents/stock_transfer.h"

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "documents/cost_line.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

using namespace line_fields;

const QString kOut = QStringLiteral("StorageNo1");
const QString kIn = QStringLiteral("StorageNo2");

}  // namespace

StockTransfer::StockTransfer(Database& db)
    : StockBillStore(db, {QStringLiteral("GoodsMove"), QStringLiteral("DetailGsM"), QStringLiteral("BillNo")},
                     QStringLiteral("FrmBillMove")) {}

// --- line entry ----------------------------------------------------------
void StockTransfer::FillLinePrice(Row& line) {
    fillCostPrice(line, header.outCode);
}

bool StockTransfer::QuantitySetText(Row& line, const QString& field, const QString& text) {
    return costLineSetText(line, field, text);
}

bool StockTransfer::QtyUnitSetText(Row& line, const QString& text) { return costLineQtyUnitSetText(line, text, true); }

// --- validation ----------------------------------------------------------
bool StockTransfer::SaveBill(BillState state, const QString& editNo, Row& master, QList<Row>& lines) {
    // A line keeps no warehouse of its own: both are the header's.
    for (Row& line : lines) {
        setRowValue(line, kOut, header.outCode);
        setRowValue(line, kIn, header.inCode);
    }
    return StockBillStore::SaveBill(state, editNo, master, lines);
}

bool StockTransfer::outCostAccepted(const Row& line) {
    const QString goods = rowText(line, kGoodsId);
    const StockRow row = readStockRow(sql_, goods, rowText(line, kOut));
    if (!row.exists)
        return messages().question(
            goods + QStringLiteral("没有库存成本价,是否将\"进货参考价\"做成本价(否则先商品入库)?"), true);
    return costPriceNotNegative(goods, row.costPrice);
}

bool StockTransfer::ValidateBill(BillContext& ctx) {
    if (!headerAccepted(ctx, header.date, !header.outName.isEmpty() && !header.inName.isEmpty(),
                        QStringLiteral("请输入调出仓和调入仓,否则不能保存!")))
        return false;
    BillLineRules rules;
    // Services are checked like any goods, though they move nothing.
    rules.skipServices = false;
    rules.legs = deleteLegs();
    rules.beforeStock = [this](const Row& line) { return outCostAccepted(line); };
    return linesAccepted(ctx, rules);
}

QList<StockLeg> StockTransfer::deleteLegs() const { return {{kOut, TQVExportStock::Out}, {kIn, TQVExportStock::In}}; }

// --- posting -------------------------------------------------------------
void StockTransfer::PostLine(BillContext& ctx) {
    const Session& s = session();
    Row& line = ctx.line();
    setRowValue(line, kOut, header.outCode);
    setRowValue(line, kIn, header.inCode);
    const int item = ctx.lineIndex + 1;
    setRowValue(line, QStringLiteral("ItemIndex"), item);
    const QString goods = rowText(line, kGoodsId);
    if (s.PostOnAudit || sql_.isService(ctx.stock, goods)) return;

    const double qty = rowNumber(line, kQuantity);
    const double price = rowNumber(line, kPrice);
    const double sums = rowNumber(line, kSums);

    // Out leg: at the out-warehouse's cost price, which stays as it was.
    StockRow out = readStockRow(sql_, goods, header.outCode);
    double cost = price;
    double costSum = sums;
    if (out.exists) {
        cost = out.costPrice;
        costSum = RoundTo(s.AmountDecimals, cost * qty);
        out.quantity -= qty;
        out.costSum = money(out.costSum - costSum);
    } else {
        out.quantity = -qty;
        out.costPrice = price;
        out.costSum = -costSum;
    }
    setRowValue(line, kCostPrice, cost);
    setRowValue(line, kCostSum, costSum);
    writeStockRow(sql_, out, goods, header.outCode);
    const QString goodsName = lineGoodsName(line);
    ctx.stock.WriteStockLedger(TQVExportStock::Out, header.date, ctx.billNo, kOutOpType, goods, header.outCode, qty,
                               cost, costSum,
                               QStringLiteral("出库【") + goodsName + QStringLiteral("】 仓库:") + header.outName +
                                   QLatin1Char(':') + header.clerkName,
                               item, sums, {}, {});

    // In leg: received at the line's own price and amount; when the
    // in-warehouse's quantity comes to nothing its cost price becomes the
    // half-sum of its old price and the line's.
    StockLinePosting in = linePosting(ctx, header.date, kInOpType,
                                      QStringLiteral("入库【") + goodsName + QStringLiteral("】 仓库:") +
                                          header.inName + QLatin1Char(':') + header.clerkName);
    in.storageNo = header.inCode;
    ctx.stock.ReceiveLine(in, sums, price, QVariant(), price);
}

void StockTransfer::WriteMaster(BillContext& ctx) {
    writeHeaderColumns(ctx.master, header, QStringLiteral("Clerk"));
    setRowValue(ctx.master, QStringLiteral("TotalSum"), linesTotal(ctx.lines));
}

// --- undo ----------------------------------------------------------------
void StockTransfer::undoStoredLine(BillContext& ctx, const Row& line) {
    // A stored transfer that was never posted (saved while stock moved at
    // audit) has nothing to take back, whatever the posting moment is now.
    // A warehouse left with nothing takes the half-sum of its cost price and
    // the line's: the out-warehouse with the line's price, the
    // in-warehouse with the cost price the line went out at.
    TQVExportStock::EmptiedRowPrice atZero;
    atZero.out = rowNumber(line, kPrice);
    atZero.in = rowNumber(line, kCostPrice);
    undoPostedLine(ctx, line, atZero, {kOut, kIn});
}

// --- display -------------------------------------------------------------
StockTransferHeader StockTransfer::headerOf(Database& db, const Row& master, const Row& line) {
    StockTransferHeader h;
    readHeaderColumns(db, master, QStringLiteral("Clerk"), h);
    h.outCode = rowText(line, kOut);
    h.inCode = rowText(line, kIn);
    h.outName = nameOf(db, QStringLiteral("Storage"), h.outCode);
    h.inName = nameOf(db, QStringLiteral("Storage"), h.inCode);
    return h;
}

}  // namespace qv
