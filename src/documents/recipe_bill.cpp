/*
 * Holds the rules of a recipe bill: pricing its lines as they are typed, checking it before a
 * save, filling its master row, and reading it back for display and print. The window fills the
 * header first, because line pricing, ValidateBill and WriteMaster all read from it. Typed figures
 * are worked out on a copy of the line and handed back only when every one of them fits.
 * ValidateBill refuses by returning false with a message, while WriteMaster runs inside the save
 * and refuses by throwing.
 */
#include "documents/recipe_bill.h"

#include "documents/bill_checks.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kGoodsId = QStringLiteral("GoodsId");
const QString kQuantity = QStringLiteral("Quantity");
const QString kPrice = QStringLiteral("Price");
const QString kSums = QStringLiteral("Sums");
const QString kQtyUnit = QStringLiteral("QtyUnit");
const QString kQtyRate = QStringLiteral("QtyRate");

// A stored 0 is not empty; only an invalid, null or blank value is.
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }
double number(const Row& line, const QString& field) { return rowValue(line, field).toDouble(); }

// The figures worked out must fit what the decimals hold.
bool fits(const Row& line) {
    for (const QString& f : {kQuantity, kPrice, kSums, kQtyUnit})
        if (!FigureFits(number(line, f))) return false;
    return true;
}

}  // namespace

RecipeBill::RecipeBill(Database& db)
    : BillStore(db, {QStringLiteral("GoodsMix"), QStringLiteral("DetailGsMix"), QStringLiteral("BillNo")}, kModule) {}

bool RecipeBill::hasRecipe(const QString& procGoodsId) {
    return database().exists(QStringLiteral("SELECT 1 FROM GoodsMix WHERE ProcGoodsId = :g"),
                             {{QStringLiteral("g"), procGoodsId}});
}

// --- line entry ----------------------------------------------------------
void RecipeBill::FillLinePrice(Row& line) {
    Database& db = database();
    const Params p{{QStringLiteral("g"), rowValue(line, kGoodsId).toString()},
                   {QStringLiteral("s"), header.storageCode}};
    const QVariant cost =
        db.scalar(QStringLiteral("SELECT CostPrice FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s"), p);
    const QVariant price =
        cost.isValid() ? cost : db.scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = :g"), p);
    setRowValue(line, kPrice, RoundTo(session().PriceDecimals, price.toDouble()));
    setRowValue(line, QStringLiteral("StorageNo"), header.storageCode);
    setRowValue(line, QStringLiteral("StorageName"), header.storageName);
}

bool RecipeBill::QuantitySetText(Row& line, const QString& field, const QString& text) {
    const std::optional<QVariant> v = typedNumber(text);
    if (!v) return false;
    // Work goes on in a copy, so a refusal further down leaves the caller's line as it was.
    Row r = line;
    setRowValue(r, field, *v);
    for (const QString& f : {kQuantity, kPrice})
        if (isEmptyValue(rowValue(r, f))) setRowValue(r, f, 0.0);
    const Session& s = session();
    const double qty = number(r, kQuantity);
    // Example: a Quantity of 24 at a Price of 2.5 gives Sums 60, and with a QtyRate of 12 the next
    // step sets QtyUnit to 2.
    setRowValue(r, kSums, RoundTo(s.AmountDecimals, qty * number(r, kPrice)));
    // A typed Price leaves QtyUnit alone, and a rate of 0 is skipped because it would be the
    // divisor.
    if (field.compare(kQuantity, Qt::CaseInsensitive) == 0 && number(r, kQtyRate) != 0)
        setRowValue(r, kQtyUnit, RoundTo(s.QuantityDecimals, qty / number(r, kQtyRate)));
    if (!fits(r)) return false;
    line = r;
    return true;
}

bool RecipeBill::QtyUnitSetText(Row& line, const QString& text) {
    const std::optional<QVariant> v = typedNumber(text);
    if (!v) return false;
    Row r = line;
    setRowValue(r, kQtyUnit, *v);
    // Without goods on the line only QtyUnit is stored; Quantity and Sums stay as they are.
    if (!rowValue(r, kGoodsId).toString().isEmpty()) {
        if (isEmptyValue(*v)) setRowValue(r, kQtyUnit, 0.0);
        const double qty = RoundTo(session().QuantityDecimals, number(r, kQtyUnit) * number(r, kQtyRate));
        // Going through QuantitySetText refreshes Sums and works QtyUnit out again from the
        // rounded Quantity, so the typed figure can shift. At two quantity decimals, 0.333 typed
        // with a rate of 3 becomes Quantity 1 (from 0.999), and QtyUnit comes back as 0.33. With a
        // rate of 0 Quantity becomes 0 and QtyUnit keeps what was typed.
        if (!QuantitySetText(r, kQuantity, formatNumber(qty))) return false;
    }
    if (!fits(r)) return false;
    line = r;
    return true;
}

// --- save ----------------------------------------------------------------
bool RecipeBill::ValidateBill(BillContext& ctx) {
    const QDate start = session().BooksStartDate.date();
    // When the session has no valid start date, only the validity of the bill's own date is
    // tested.
    if (!header.date.isValid() || (start.isValid() && header.date < start)) {
        ShowInfoMsg(QStringLiteral("录单日期小于建帐日期,请重新输入!"));
        return false;
    }
    if (header.procGoodsId.isEmpty()) {
        ShowInfoMsg(QStringLiteral("输入成品编码,否则不能保存!"));
        return false;
    }
    if (ctx.lines.isEmpty()) {
        ShowInfoMsg(QStringLiteral("输入表格明细数据,否则不能保存!"));
        return false;
    }
    // Limited to new bills because hasRecipe does not leave out the bill being saved: a stored
    // recipe would find itself and could never be saved again.
    if (ctx.state == BillState::Add && hasRecipe(header.procGoodsId)) {
        ShowInfoMsg(kTaken);
        return false;
    }
    // Readers multiply every component by the quantity the recipe makes:
    // none or less would issue nothing or take components back into stock.
    const QString qtyText = header.procQtyText.trimmed();
    // A blank quantity passes here because WriteMaster stores it as 1.
    if (!qtyText.isEmpty()) {
        const std::optional<QVariant> qty = typedNumber(qtyText);
        if (!qty) {
            ShowInfoMsg(NotANumberText(qtyText));
            return false;
        }
        // Tested after stockQty, which WriteMaster applies too, so the check sees the value that
        // will be stored.
        if (stockQty(qty->toDouble()) <= 0) {
            messages().error(QStringLiteral("成品数量必须大于零,不能存盘!"));
            return false;
        }
    }
    for (int i = 0; i < ctx.lines.size(); ++i) {
        const Row& line = ctx.lines[i];
        const QString goods = rowValue(line, kGoodsId).toString();
        // Compared as stored. Readers multiply a line's quantity into the
        // issues and assemblies they fill: a negative one would take a
        // component back into stock and its amount off the recipe's total.
        const double qty = stockQty(number(line, kQuantity));
        if (qty == 0) {
            messages().error(goods + QStringLiteral("数量为零,不能存盘!"));
            return false;
        }
        if (qty < 0) {
            messages().error(goods + QStringLiteral("数量小于零,不能存盘!"));
            return false;
        }
        // A product among its own components would have every issue and
        // assembly that takes this recipe use up the very goods it makes.
        if (goods.compare(header.procGoodsId, Qt::CaseInsensitive) == 0) {
            // The name is looked up only to make the message readable; if none is found the code
            // stands alone. The row number is i + 1 because the list counts from 0.
            const QString name = database()
                                     .scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = :g"),
                                             {{QStringLiteral("g"), goods}})
                                     .toString();
            messages().error(QStringLiteral("第%1行配料【%2】就是成品本身,不能存盘!")
                                 .arg(i + 1)
                                 .arg(name.isEmpty() ? goods : goods + QLatin1Char(' ') + name));
            return false;
        }
    }
    return true;
}

// Lines are numbered from 1 in their list order, and printDetail sorts by this number.
void RecipeBill::PostLine(BillContext& ctx) { setRowValue(ctx.line(), QStringLiteral("ItemIndex"), ctx.lineIndex + 1); }

void RecipeBill::WriteMaster(BillContext& ctx) {
    // Asked again under the save's write lock: another workstation may have
    // stored a recipe for the same goods since the check before the save.
    if (ctx.state == BillState::Add && hasRecipe(header.procGoodsId)) {
        ShowInfoMsg(kTaken);
        // This method returns nothing, so throwing is how it stops the save.
        throw BillRefused(kTaken);
    }
    // An empty quantity is a recipe for one; one that is no number fails
    // the save (the check before it refuses such a quantity already).
    const QString qtyText = header.procQtyText.trimmed().isEmpty() ? QStringLiteral("1") : header.procQtyText;
    const std::optional<QVariant> qty = typedNumber(qtyText);
    if (!qty) throw BillRefused(QStringLiteral("数量无效"));
    Row& m = ctx.master;
    setRowValue(m, QStringLiteral("ProcGoodsId"), header.procGoodsId);
    setRowValue(m, QStringLiteral("Operationer"), header.clerkCode);
    setRowValue(m, QStringLiteral("Dates"), dateText(header.date));
    setRowValue(m, QStringLiteral("OriginalNo"), header.originalNo);
    setRowValue(m, QStringLiteral("Operator"), session().CurrentUserName);
    setRowValue(m, QStringLiteral("Remark"), header.remark);
    setRowValue(m, QStringLiteral("ProcQty"), stockQty(qty->toDouble()));
    // The total is taken from the header and not added up here, so the caller must bring
    // header.totalSum up to date before saving.
    setRowValue(m, QStringLiteral("TotalSum"), header.totalSum);
}

// --- display -------------------------------------------------------------
RecipeHeader RecipeBill::headerOf(Database& db, const Row& master, const QList<Row>& lines) {
    RecipeHeader h;
    h.date = parseDate(rowValue(master, QStringLiteral("Dates")));
    h.procGoodsId = rowValue(master, QStringLiteral("ProcGoodsId")).toString();
    const QVariant qty = rowValue(master, QStringLiteral("ProcQty"));
    h.procQtyText = isEmptyValue(qty) ? QString() : formatNumber(qty.toDouble());
    h.clerkCode = rowValue(master, QStringLiteral("Operationer")).toString();
    h.originalNo = rowValue(master, QStringLiteral("OriginalNo")).toString();
    h.remark = rowValue(master, QStringLiteral("Remark")).toString();
    h.totalSum = rowValue(master, QStringLiteral("TotalSum")).toDouble();
    // WriteMaster puts no warehouse into the master row, so it is read from the first line. A bill
    // without lines leaves it empty.
    if (!lines.isEmpty()) h.storageCode = rowValue(lines.first(), QStringLiteral("StorageNo")).toString();
    // A table name cannot be a bound parameter, so it is put into the SQL text. Pass only fixed
    // names, as the three calls below do; the code itself is bound.
    const auto name = [&](const char* table, const QString& code) {
        return db.scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = :id").arg(QLatin1String(table)),
                         {{QStringLiteral("id"), code}})
            .toString();
    };
    h.clerkName = name("Operationer", h.clerkCode);
    h.procGoodsName = name("Goods", h.procGoodsId);
    h.storageName = name("Storage", h.storageCode);
    return h;
}

PrintStatement RecipeBill::printMaster(const QString& billNo) {
    // The joins are inner ones, so a row comes back only when the bill has lines and its finished
    // goods exists in Goods. Grouping by the header columns folds the lines into one row with
    // their totals.
    return {QStringLiteral(
                "select a.BillNo as 单号,a.ProcGoodsId as 成品编码,a.Dates as 日期,a.Operationer as 业务员,"
                "a.OriginalNo as 自编号,Sum(b.Quantity) as 总数量,Sum(b.Sums) as 总金额,a.Operator as 操作员,"
                "a.Remark as 备注,c.Name as 成品名称,a.ProcQty as 成品数量 "
                "from GoodsMix a,DetailGsMix b,Goods c where a.BillNo=b.BillNo and a.ProcGoodsId=c.Id and a.BillNo=:no "
                "group by a.BillNo,a.ProcGoodsId,a.Dates,a.Operationer,a.OriginalNo,a.Operator,a.Remark,c.Name,a.ProcQty"),
            {{QStringLiteral("no"), billNo}}};
}

PrintStatement RecipeBill::printDetail(const QString& billNo) {
    return {QStringLiteral("select a.GoodsId as 商品编码,b.Name as 商品名称,b.Unit as 单位,b.Model as 型号,"
                           "b.Standard as 规格,a.Quantity as 数量,a.Price as 单价,a.Sums as 金额,a.Remarks as 备注 "
                           "from DetailGsMix a,Goods b where a.GoodsId=b.Id and a.BillNo=:no order by a.ItemIndex"),
            {{QStringLiteral("no"), billNo}}};
}

}  // namespace qv
