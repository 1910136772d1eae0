/*
 * Holds the rules of the six stock documents that move goods in or out of one warehouse. A table
 * of kinds is built once, and a SingleStockBill copies one entry and reads its flags wherever the
 * kinds differ. While lines are typed, the header warehouse gives the default price and recompute
 * keeps quantity, amount and second unit in step. Validation checks the header and then the lines;
 * posting moves each line at cost and writes one ledger row. The public header field is shared
 * state: it must be filled before lines are priced, validated or posted.
 */
#include "documents/single_stock_bill.h"

#include "documents/bill_checks.h"
#include "documents/line_fields.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

namespace {

using namespace line_fields;

// A typed 0 is not empty. recompute depends on this: a price of 0 gives an amount of 0, while an
// empty price leaves the amount alone.
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

// What the six kinds share; each kind then states its own values.
SingleStockKind member(const char* window, const char* caption, const char* master, const char* detail,
                       const char* prefix, int direction, const char* opType) {
    SingleStockKind k;
    k.windowClass = QString::fromLatin1(window);
    // Drops the leading T, so "TFrmBillMatIn" gives "FrmBillMatIn". singleStockKindOfWindow
    // accepts either form.
    k.moduleCode = k.windowClass.mid(1);
    k.caption = QString::fromUtf8(caption);
    k.masterTable = QString::fromLatin1(master);
    k.detailTable = QString::fromLatin1(detail);
    k.prefix = QString::fromLatin1(prefix);
    k.direction = direction;
    k.opType = QString::fromUtf8(opType);
    k.departmentLabel = QStringLiteral("部  门:");
    k.reportFile = k.masterTable + QStringLiteral(".rmf");
    k.reportClass = k.masterTable;
    k.helpFile = QStringLiteral("qtccd.htm");
    // Cuts off the five letters of "Goods": "GoodsMatIn" gives "QueryMatIn". A master table with
    // another prefix would get a wrong view name here.
    k.printView = QStringLiteral("Query") + k.masterTable.mid(5);
    if (direction == TQVExportStock::In) {
        k.briefStart = QStringLiteral("入库【");
        k.briefSeparator = QStringLiteral("】 仓库:");
    } else {
        k.briefStart = QStringLiteral("出货【");
        k.briefSeparator = QStringLiteral("】仓库:");
        k.warnOnQuantityExit = true;
    }
    return k;
}

// Call this after member(), since the column and its caption follow the direction already set. The
// select list ends in a comma on purpose, so the caller has to append at least one more column.
void typed(SingleStockKind& k, const QString& label, const QStringList& types) {
    k.typeLabel = label;
    k.typeColumn = k.isReceipt() ? QStringLiteral("TypeIn") : QStringLiteral("TypeOut");
    k.types = types;
    const QString caption = k.isReceipt() ? QStringLiteral("入仓类型") : QStringLiteral("出仓类型");
    k.printSelect = QStringLiteral("a.BillNo as 单号,a.Dates as 录单日期,a.%1 as %2,a.OriginalNo as 票号,"
                                   "Sum(b.Quantity) as 总数量, Sum(b.Sums) as 总金额,a.Operator as 操作员,")
                        .arg(k.typeColumn, caption);
}

SingleStockKind otherIn() {
    SingleStockKind k = member("TFrmBillOtherIn", "其他入仓单", "GoodsOtherIn", "DetailOtherIn", "QJ", 1, "其他入仓");
    typed(k, QStringLiteral("入仓类型:"),
          {QStringLiteral("报溢"), QStringLiteral("借入"), QStringLiteral("借出还入"), QStringLiteral("受赠"),
           QStringLiteral("委销入仓"), QStringLiteral("其他入仓")});
    k.helpFile = QStringLiteral("qtrcd.htm");
    k.printSelect += QStringLiteral("a.Remark as 备注,a.Department as 部门,c.Name as 经办人");
    // Repeats each column of the select list that is not summed, including the type column. Change
    // the two lists together.
    k.printGroup = QStringLiteral("a.BillNo,a.Dates,a.TypeIn,a.OriginalNo,a.Operator,a.Remark,a.Department,c.Name");
    return k;
}

SingleStockKind otherOut() {
    SingleStockKind k = member("TFrmBillOtherOut", "其他出仓单", "GoodsOtherOut", "DetailOtherOut", "QC", 2, "其他出仓");
    typed(k, QStringLiteral("出仓类型:"),
          {QStringLiteral("报损"), QStringLiteral("借出"), QStringLiteral("借入还出"), QStringLiteral("赠送"),
           QStringLiteral("委外销售"), QStringLiteral("其他出仓")});
    k.printSelect += QStringLiteral("a.Remark as 备注,a.Department as 部门,c.Name as 经办人");
    k.printGroup = QStringLiteral("a.BillNo,a.Dates,a.TypeOut,a.OriginalNo,a.Operator,a.Remark,a.Department,c.Name");
    return k;
}

// Leaves typeColumn empty, which is what removes the type box from the window and the type from
// the stored master. The brief start set by member() is replaced by the operation type, as in
// "领料出仓【".
void material(SingleStockKind& k) {
    k.briefStart = k.opType + QStringLiteral("【");
    k.printSelect = QStringLiteral("a.BillNo as 单号,a.Dates as 录单日期,a.OriginalNo as 票号,Sum(b.Quantity) as 总数量, "
                                   "Sum(b.Sums) as 总金额,a.Operator as 操作员,a.Department as 部门,a.Remark as 备注,"
                                   "c.Name as 经办人");
    k.printGroup = QStringLiteral("a.BillNo,a.Dates,a.OriginalNo,a.Operator,a.Department,a.Remark,c.Name");
}

SingleStockKind matOut() {
    SingleStockKind k = member("TFrmBillMatOut", "领料出仓单", "GoodsMatOut", "DetailMatOut", "LC", 2, "领料出仓");
    material(k);
    k.warnWithoutStorage = true;
    // A material the warehouse does not hold gets no fallback price, so its line can stay without
    // one.
    k.inPriceWithoutStock = false;
    k.recipePull = true;
    return k;
}

SingleStockKind matIn() {
    SingleStockKind k = member("TFrmBillMatIn", "退料入仓单", "GoodsMatIn", "DetailMatIn", "LR", 1, "退料入仓");
    material(k);
    // Stock still moves in by the direction; this flag changes only how PostLine writes the ledger
    // row.
    k.returnLedger = true;
    k.lineStorageStockPopup = true;
    // The edit's own guards refuse a red reversal, after the edit right.
    k.ownRedEditRefusal = false;
    return k;
}

// typed() has to run first: the select list is extended from its result, and the group list takes
// its type column. The department column holds the other party here, so it is printed under that
// caption, and no clerk name is printed.
void borrowing(SingleStockKind& k, const QString& label, const QStringList& types) {
    typed(k, label, types);
    k.typeMaxLength = 10;
    k.emptyTypeWhileBrowsing = true;
    k.departmentLabel = QStringLiteral("对方单位:");
    k.originalMaxLength = 15;
    k.redGrid = false;
    k.clerkFillsDepartment = false;
    k.qtyUnitOnEmptyLine = true;
    k.ledgerPriceIsCostPrice = true;
    k.printSelect += QStringLiteral("a.Department as 对方单位,a.Remark as 备注");
    k.printGroup = QStringLiteral("a.BillNo,a.Dates,a.%1,a.OriginalNo,a.Operator,a.Department,a.Remark").arg(k.typeColumn);
}

SingleStockKind borrIn() {
    SingleStockKind k = member("TFrmBillBorrIn", "借货入仓单", "GoodsBorrIn", "DetailBorrIn", "JR", 1, "借货入仓");
    borrowing(k, QStringLiteral("入库类型:"), {QStringLiteral("借入"), QStringLiteral("借出还入")});
    return k;
}

SingleStockKind borrOut() {
    SingleStockKind k = member("TFrmBillBorrOut", "借货出仓单", "GoodsBorrOut", "DetailBorrOut", "JC", 2, "借货出仓");
    borrowing(k, QStringLiteral("出库类型:"), {QStringLiteral("借出"), QStringLiteral("借入还出")});
    return k;
}

}  // namespace

// The list is built on first use and then stays unchanged for the life of the program, so pointers
// and references to its entries remain valid.
const QList<SingleStockKind>& singleStockKinds() {
    static const QList<SingleStockKind> kinds{otherIn(), otherOut(), matOut(), matIn(), borrIn(), borrOut()};
    return kinds;
}

const SingleStockKind* singleStockKindOfWindow(const QString& windowClass) {
    for (const SingleStockKind& k : singleStockKinds())
        if (k.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0 ||
            k.moduleCode.compare(windowClass, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// The base is built from the kind parameter, not from kind_, because members are initialised only
// after the base class.
SingleStockBill::SingleStockBill(Database& db, const SingleStockKind& kind)
    : StockBillStore(db, {kind.masterTable, kind.detailTable, QStringLiteral("BillNo")}, kind.moduleCode),
      kind_(kind) {}

// --- line entry ----------------------------------------------------------
void SingleStockBill::FillLinePrice(Row& line) {
    // Uses the warehouse code in header, so the window must have collected its header before a
    // line is priced. The line then takes the same warehouse, which is also where headerOf finds
    // it again when the document is loaded.
    fillCostPrice(line, header.storageCode, kind_.inPriceWithoutStock);
    setRowValue(line, kStorageNo, header.storageCode);
    setRowValue(line, QStringLiteral("StorageName"), header.storageName);
}

// With quantity 24, price 1.5 and a rate of 12, the amount becomes 36 and QtyUnit 2. An empty
// quantity is first turned into 0, so the amount of a priced line is 0 as well.
void SingleStockBill::recompute(Row& line, const QString& field) {
    const Session& s = session();
    if (isEmptyValue(rowValue(line, kQuantity))) setRowValue(line, kQuantity, 0.0);
    const double qty = rowNumber(line, kQuantity);
    // Without a price the amount stays as it is (a pulled line whose goods
    // the warehouse does not hold).
    if (!isEmptyValue(rowValue(line, kPrice)))
        setRowValue(line, kSums, RoundTo(s.AmountDecimals, qty * rowNumber(line, kPrice)));
    // A changed price does not touch the second unit. A rate of 0 leaves QtyUnit as it was, which
    // also avoids dividing by zero.
    if (field.compare(kQuantity, Qt::CaseInsensitive) == 0) {
        const double rate = rowNumber(line, kQtyRate);
        if (rate != 0) setRowValue(line, kQtyUnit, RoundTo(s.QuantityDecimals, qty / rate));
    }
}

bool SingleStockBill::QuantitySetText(Row& line, const QString& field, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    // The value goes into the row before recompute, which reads its figures from there. Text that
    // is no number has already returned with the line unchanged.
    setRowValue(line, field, *v);
    recompute(line, field);
    return true;
}

bool SingleStockBill::QtyUnitSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    // Without goods only the typed figure is kept, and Quantity and the amount are not derived.
    // Borrowing kinds skip this branch and calculate even on such a line.
    if (rowText(line, kGoodsId).isEmpty() && !kind_.qtyUnitOnEmptyLine) {
        setRowValue(line, kQtyUnit, *v);
        return true;
    }
    // An emptied second unit counts as 0, so Quantity becomes 0 too.
    setRowValue(line, kQtyUnit, isEmptyValue(*v) ? QVariant(0.0) : *v);
    setRowValue(line, kQuantity,
                RoundTo(session().QuantityDecimals, rowNumber(line, kQtyUnit) * rowNumber(line, kQtyRate)));
    // This also recalculates QtyUnit from the rounded quantity, so the typed figure can change.
    // With a rate of 3 and two quantity decimals, 0.333 gives 0.999, rounded to 1.00, and QtyUnit
    // comes back as 0.33.
    recompute(line, kQuantity);
    return true;
}

// --- validation ----------------------------------------------------------
bool SingleStockBill::ValidateBill(BillContext& ctx) {
    // The lines are looked at only once the header has been accepted.
    if (!headerAccepted(ctx, header.date)) return false;
    BillLineRules rules;
    rules.direction = kind_.direction;
    // Services are checked like any goods.
    rules.skipServices = false;
    rules.beforeStock = [this](const Row& line) { return costPriceAccepted(line); };
    return linesAccepted(ctx, rules);
}

QList<StockLeg> SingleStockBill::deleteLegs() const {
    // Deleting a receipt takes its goods out again: not below nothing.
    if (kind_.isReceipt()) return {{kStorageNo, TQVExportStock::In}};
    // Deleting an issue puts goods back, which cannot push the stock below nothing, so there is no
    // leg to check.
    return {};
}

// --- posting -------------------------------------------------------------
void SingleStockBill::PostLine(BillContext& ctx) {
    const Session& s = session();
    Row& line = ctx.line();
    // Comes before the early return, so service lines and documents whose stock moves at audit are
    // still placed. Such lines get no stock movement, no cost and no ledger row from this method.
    const int item = placeLine(ctx, header.storageCode);
    const QString goods = rowText(line, kGoodsId);
    if (sql_.isService(ctx.stock, goods) || s.PostOnAudit) return;

    const QString storage = rowText(line, kStorageNo);
    const double qty = rowNumber(line, kQuantity);
    const QString brief = kind_.briefStart + lineGoodsName(line) + kind_.briefSeparator + header.storageName +
                          QLatin1Char(':') + header.clerkName;
    // A new line moves at the warehouse's moving-average cost as it stands
    // now, a line of an edited document again at the cost it was posted with.
    const PostedCost posted =
        ctx.stock.MoveLineAtCost(kind_.direction, linePosting(ctx, header.date, kind_.opType, brief),
                                 ctx.state == BillState::Add ? 0 : rowNumber(line, kCostPrice));
    const double cost = posted.sum;
    const double costPrice = posted.price;
    // Kept on the line because a later edit posts it again at this CostPrice instead of at the
    // average of that day.
    setRowValue(line, kCostSum, cost);
    setRowValue(line, kCostPrice, costPrice);

    // For a cost of 100 and a quantity of 3, with two price decimals, the ledger price is 33.33.
    // Borrowing kinds write the cost price as the stock move returned it. The division relies on a
    // quantity other than 0.
    const double price = kind_.ledgerPriceIsCostPrice ? costPrice : RoundTo(s.PriceDecimals, cost / qty);
    // A return is written as a negative issue: the Out columns, figures negated.
    const int side = kind_.returnLedger ? TQVExportStock::Out : kind_.direction;
    const double sign = kind_.returnLedger ? -1.0 : 1.0;
    // Returning 5 pieces with a cost of 50 and an amount of 60 writes -5, -50 and -60 in the Out
    // columns, while the price stays positive at 10. The returned goods thus reduce what was
    // issued.
    ctx.stock.WriteStockLedger(side, header.date, ctx.billNo, kind_.opType, goods, storage, sign * qty, price,
                               sign * cost, brief, item, sign * rowNumber(line, kSums), {}, {});
}

void SingleStockBill::WriteMaster(BillContext& ctx) {
    Row& m = ctx.master;
    if (!kind_.typeColumn.isEmpty()) setRowValue(m, kind_.typeColumn, header.type);
    // The column name "Clerk" must match the one headerOf reads back.
    writeHeaderColumns(m, header, QStringLiteral("Clerk"));
    // The footer's amount total, stored even where it is hidden.
    setRowValue(m, QStringLiteral("TotalSum"), linesTotal(ctx.lines));
}

// --- undo ----------------------------------------------------------------
// Both follow the stored document's isRk, not the posting moment now: a
// document posted before stock moved at audit is still taken back.
void SingleStockBill::undoStoredLine(BillContext& ctx, const Row& line) {
    undoPostedLine(ctx, line);
}

// --- display and printing ------------------------------------------------
SingleStockHeader SingleStockBill::headerOf(const Row& master, const QList<Row>& lines) {
    SingleStockHeader h;
    // value(0) yields an empty row when the document has no lines, where indexing would fail.
    const Row first = lines.value(0);
    readHeaderColumns(database(), master, QStringLiteral("Clerk"), h, &first);
    if (!kind_.typeColumn.isEmpty()) h.type = rowText(master, kind_.typeColumn);
    return h;
}

QString SingleStockBill::stockCaption(const Row& line, const QString& storage) {
    const QString goods = rowText(line, kGoodsId);
    // The empty result tells the window to leave its menu text alone.
    if (goods.isEmpty() || storage.isEmpty()) return {};
    const StockRow row = readStockRow(sql_, goods, storage);
    return QStringLiteral("库存数量:") + quantityText(row.quantity);
}

PrintStatement SingleStockBill::printMaster(const QString& billNo) const {
    // The four texts are filled in by one arg() call, so a percent sign inside one of them is not
    // taken for a placeholder. The document number is bound as a parameter. A document without
    // lines gives no row because of the inner join.
    return {QStringLiteral("select %1 from (%2 a inner join %3 b on a.BillNo=b.BillNo) left join Operationer c "
                           "on a.Clerk=c.Id where a.BillNo=:no group by %4")
                .arg(kind_.printSelect, kind_.masterTable, kind_.detailTable, kind_.printGroup),
            {{QStringLiteral("no"), billNo}}};
}

// --- recipe pull -----------------------------------------------------------
QList<Row> SingleStockBill::recipeLines(const QString& mixBillNo, double procQty, double productQty) {
    // The header must be collected before this is called, since each line is priced from its
    // warehouse. A recipe quantity of 0.5 with procQty 2 and productQty 10 gives 10. The lines are
    // only returned; adding them to the document is up to the caller.
    QList<Row> out;
    if (mixBillNo.isEmpty()) return out;
    const QList<Row> recipe = database().rows(
        QStringLiteral("SELECT GoodsId, GoodsName, Unit, Standard, Model, Barcode, Factory, Brand, Quantity "
                       "FROM QueryMix WHERE BillNo = :b ORDER BY ItemIndex, Id"),
        {{QStringLiteral("b"), mixBillNo}});
    for (const Row& r : recipe) {
        Row line;
        for (const char* f : {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Barcode"})
            setRowValue(line, QString::fromLatin1(f), rowValue(r, QString::fromLatin1(f)));
        // Not rounded to the quantity decimals: a recipe quantity keeps
        // every digit the quantity rule keeps.
        setRowValue(line, kQuantity, stockQty(rowNumber(r, kQuantity) * procQty * productQty));
        FillLinePrice(line);
        setRowValue(line, QStringLiteral("Factory"), rowValue(r, QStringLiteral("Factory")));
        setRowValue(line, QStringLiteral("Brand"), rowValue(r, QStringLiteral("Brand")));
        // Has to follow FillLinePrice, because the amount needs the price. If no price was found,
        // the line keeps its quantity without a calculated amount.
        recompute(line, kQuantity);
        out.append(line);
    }
    return out;
}

}  // namespace qv
