/*
 * Computes a document line's amounts, turns typed figures into consistent lines and finds the
 * default price for a goods and partner. Edits of quantity, price and unit quantity go onto a copy
 * of the line, pass through recomputeInto and replace the line only when the results fit; a
 * refused edit returns false and leaves the line as it was. The profile chosen for a document kind
 * decides which of these steps apply, and the session supplies decimals, tax mode and default
 * prices. FillLinePrice sets prices and rates but computes no amounts, so a recompute has to
 * follow before the amounts agree with them.
 */
#include "documents/line_pricing.h"

#include <cmath>

#include "documents/bill_store.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kQuantity = QStringLiteral("Quantity");
const QString kPrice = QStringLiteral("Price");
const QString kRebate = QStringLiteral("Rebate");
const QString kTaxRate = QStringLiteral("TaxRate");
const QString kFare = QStringLiteral("ysFare");
const QString kSums = QStringLiteral("Sums");
const QString kTaxSums = QStringLiteral("TaxSums");
const QString kQtyUnit = QStringLiteral("QtyUnit");
const QString kQtyRate = QStringLiteral("QtyRate");

bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

double num(const Row& line, const QString& field) { return rowValue(line, field).toDouble(); }

bool is(const QString& field, const QString& name) { return field.compare(name, Qt::CaseInsensitive) == 0; }

// Rebate 0 means no discount.
double rebateFactor(double rebate) { return rebate != 0 ? rebate : 1.0; }

// The names a side's default price reads.
struct SideNames {
    QString kindColumn, percentColumn, memoryTable, memoryPartner, lastKind, fallbackColumn;
};

// The column and table names returned here are spliced into SQL text, where parameters cannot
// stand, so they must remain fixed names and never come from input.
SideNames sideNames(PriceSide side) {
    if (side == PriceSide::Sales)
        return {QStringLiteral("SelPrice"),  QStringLiteral("OutPricexs"), QStringLiteral("ClientPrice"),
                QStringLiteral("Client"),    QStringLiteral("上次销售价"),  QStringLiteral("SinglePrice")};
    return {QStringLiteral("SelInPrice"), QStringLiteral("InPricexs"), QStringLiteral("SupplierPrice"),
            QStringLiteral("Supplier"),   QStringLiteral("上次进货价"),  QStringLiteral("InPrice")};
}

}  // namespace

// Rebate and tax rate are fractions, and freight is added after both, untaxed and undiscounted.
// Quantity 10, price 5, rebate 0.9, tax rate 0.1 and freight 2 give goods of 45. Tax-exclusive
// prices yield sums 45 * 1.1 + 2 = 51.5 and tax 4.5; tax-inclusive ones yield sums 47 and tax 45 *
// 0.1 / 1.1 = 4.09 at two decimals.
LineAmount lineAmount(double quantity, double price, double rebate, double taxRate, double fare, bool taxInclusive,
                      int amountDecimals) {
    const double goods = quantity * price * rebateFactor(rebate);
    LineAmount a;
    if (!taxInclusive) {
        if (taxRate != 0) {
            a.sums = RoundTo(amountDecimals, goods * (1 + taxRate) + fare);
            a.taxSums = RoundTo(amountDecimals, goods * taxRate);
        } else {
            a.sums = RoundTo(amountDecimals, goods + fare);
        }
    } else {
        a.sums = RoundTo(amountDecimals, goods + fare);
        if (taxRate != 0) a.taxSums = RoundTo(amountDecimals, goods * taxRate / (1 + taxRate));
    }
    return a;
}

std::optional<double> priceFromAmount(double sums, double quantity, double rebate, double taxRate, double fare,
                                      bool taxInclusive, int priceDecimals) {
    if (isZeroQuantity(quantity)) return std::nullopt;
    double divisor = quantity * rebateFactor(rebate);
    if (!taxInclusive) divisor *= 1 + taxRate;
    if (divisor == 0) return std::nullopt;
    return RoundTo(priceDecimals, (sums - fare) / divisor);
}

// Has three outcomes that callers must keep apart: no value for text that is not a number, an
// invalid QVariant for blank text, and otherwise the number.
std::optional<QVariant> typedNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return QVariant();
    const auto v = ParseFigure(text);
    if (!v) return std::nullopt;
    return QVariant(*v);
}

// --- profiles --------------------------------------------------------------

LinePricingProfile LinePricingProfile::purchaseReceipt() { return {}; }

LinePricingProfile LinePricingProfile::purchaseReturn() { return {}; }

// On orders a typed amount leaves the price alone, and a unit quantity is converted even on a line
// without goods.
LinePricingProfile LinePricingProfile::purchaseOrder() {
    LinePricingProfile p;
    p.amountWorksPriceBack = false;
    p.qtyUnitNeedsGoods = false;
    return p;
}

LinePricingProfile LinePricingProfile::salesIssue() {
    LinePricingProfile p;
    p.side = PriceSide::Sales;
    p.qtyUnitAfterEveryEdit = true;
    p.salesPriceWarnings = true;
    return p;
}

LinePricingProfile LinePricingProfile::salesReturn() {
    LinePricingProfile p;
    p.side = PriceSide::Sales;
    return p;
}

LinePricingProfile LinePricingProfile::salesOrder() {
    // Starts from the purchase order, so a flag changed there changes sales orders too.
    LinePricingProfile p = purchaseOrder();
    p.side = PriceSide::Sales;
    return p;
}

// --- the handlers ------------------------------------------------------------

bool LinePricing::recomputeInto(Row& line, const QString& field, bool qtyUnitStep) {
    const Session& s = session();
    // Everything is written to this copy, so a figure that does not fit leaves the caller's line
    // untouched, including the empty fields that would have become 0.
    Row out = line;
    // Empty figures count as 0 and are stored so; empty freight stays empty.
    for (const QString& f : {kQuantity, kPrice, kRebate, kTaxRate})
        if (isEmptyValue(rowValue(out, f))) setRowValue(out, f, 0.0);
    const double qty = num(out, kQuantity);
    const LineAmount a = lineAmount(qty, num(out, kPrice), num(out, kRebate), num(out, kTaxRate), num(out, kFare),
                                    s.TaxInclusivePrice, s.AmountDecimals);
    if (!FigureFits(a.sums) || !FigureFits(a.taxSums)) return false;
    setRowValue(out, kSums, a.sums);
    setRowValue(out, kTaxSums, a.taxSums);
    // The unit quantity follows the quantity: 24 at a rate of 12 gives 2. Without
    // qtyUnitAfterEveryEdit this happens only when the quantity itself was the edited field. A
    // rate of 0 leaves the stored unit quantity as it is, which also avoids dividing by zero.
    if (qtyUnitStep && (profile_.qtyUnitAfterEveryEdit || is(field, kQuantity))) {
        const double rate = num(out, kQtyRate);
        if (rate != 0) {
            const double unit = RoundTo(s.QuantityDecimals, qty / rate);
            if (!FigureFits(unit)) return false;
            setRowValue(out, kQtyUnit, unit);
        }
    }
    line = out;
    return true;
}

bool LinePricing::recompute(Row& line, const QString& field) { return recomputeInto(line, field, true); }

bool LinePricing::QuantitySetText(Row& line, const QString& field, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    // Blank text puts an empty value here, which recomputeInto then turns into 0.
    Row out = line;
    setRowValue(out, field, *v);
    if (!recomputeInto(out, field, true)) return false;
    line = out;
    return true;
}

bool LinePricing::PriceSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    Row out = line;
    setRowValue(out, kPrice, *v);
    // A new price does not change the quantity, so the unit step is switched off, even for
    // profiles that otherwise run it after every edit.
    if (!recomputeInto(out, kPrice, false)) return false;
    line = out;
    return true;
}

// Stores the amount exactly as typed and derives the price from it, without recomputing the
// amount. At two price decimals, 100 for a quantity of 3 gives 33.33, and a recompute would turn
// the typed 100 into 99.99.
bool LinePricing::SumsSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    // With nothing to derive a price from (blank amount or zero quantity), or on a profile that
    // does not work the price back, only the amount is stored.
    if (!profile_.amountWorksPriceBack || isEmptyValue(*v) || isZeroQuantity(num(line, kQuantity))) {
        setRowValue(line, kSums, *v);
        return true;
    }
    const Session& s = session();
    const auto price = priceFromAmount(v->toDouble(), num(line, kQuantity), num(line, kRebate), num(line, kTaxRate),
                                       num(line, kFare), s.TaxInclusivePrice, s.PriceDecimals);
    // No price gives this amount back (a tax rate of -100 %), or none that
    // can be held: refused like text that is no number.
    if (!price || !FigureFits(*price)) return false;
    setRowValue(line, kSums, *v);
    setRowValue(line, kPrice, *price);
    return true;
}

bool LinePricing::QtyUnitSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    // A line without goods just keeps the typed unit quantity; its quantity and amounts stay as
    // they are.
    if (profile_.qtyUnitNeedsGoods && isEmptyValue(rowValue(line, QStringLiteral("GoodsId")))) {
        setRowValue(line, kQtyUnit, *v);
        return true;
    }
    Row out = line;
    setRowValue(out, kQtyUnit, isEmptyValue(*v) ? QVariant(0.0) : *v);
    const double qty = RoundTo(session().QuantityDecimals, num(out, kQtyUnit) * num(out, kQtyRate));
    if (!FigureFits(qty)) return false;
    setRowValue(out, kQuantity, qty);
    // Passing the quantity field makes the unit quantity be derived again from the rounded
    // quantity. With two decimals and a rate of 3, a typed 0.333 gives a quantity of 1.00 and is
    // stored as 0.33.
    if (!recomputeInto(out, kQuantity, true)) return false;
    line = out;
    return true;
}

// Tests run in a fixed order and the first that applies is the one reported. With cost 8, last
// purchase price 9 and reference price 10, a price of 7.5 warns about cost, 8.5 about the last
// purchase, 9.5 about the reference, and 10 gives no warning, since equal prices pass.
std::optional<QString> LinePricing::priceWarning(const Row& line, const QString& headerStorage) {
    if (!profile_.salesPriceWarnings) return std::nullopt;
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    const double price = num(line, kPrice);
    const Row stock = db_.row(QStringLiteral("SELECT CostPrice FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s "
                                             "ORDER BY rowid LIMIT 1"),
                              {{QStringLiteral("g"), goods}, {QStringLiteral("s"), headerStorage}});
    // Without a stock row for the goods in the header's warehouse the later comparisons are
    // skipped as well.
    if (stock.isEmpty()) return std::nullopt;
    if (price < stock.value(QStringLiteral("CostPrice")).toDouble()) return QStringLiteral("注意:销售价低于成本价!");
    const Row g = db_.row(QStringLiteral("SELECT LastInPrice, InPrice FROM Goods WHERE Id = :g"),
                          {{QStringLiteral("g"), goods}});
    const double last = g.value(QStringLiteral("LastInPrice")).toDouble();
    // The reference price is compared only for goods that have a positive last purchase price.
    if (!(last > 0)) return std::nullopt;
    if (price < last) return QStringLiteral("注意:销售价低于上次进货价!");
    const double in = g.value(QStringLiteral("InPrice")).toDouble();
    if (in > 0 && price < in) return QStringLiteral("注意:销售价低于进货参考价!");
    return std::nullopt;
}

// Applies to the whole bill or not at all: if one line's figures do not fit, the caller's list
// stays unchanged. A percentage of 85 becomes rebate 0.85 on the lines. Zero or a negative
// percentage changes nothing and still counts as success.
bool LinePricing::ApplyWholeBillDiscount(QList<Row>& lines, double percent) {
    if (!(percent > 0)) return true;
    // The rebate column keeps 4 decimals.
    const double rebate = RoundTo(4, percent / 100);
    QList<Row> out = lines;
    for (Row& line : out) {
        setRowValue(line, kRebate, rebate);
        if (!recompute(line, kRebate)) return false;
    }
    lines = out;
    return true;
}

void LinePricing::FillLinePrice(Row& line, const QString& partnerCode, const QString& storageCode,
                                const QString& storageName, const QVariant& wholeBillPercent) {
    const Session& s = session();
    const SideNames names = sideNames(profile_.side);
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    // Customers and suppliers are both read from Client; the side only selects which columns hold
    // the price kind and percentage.
    const Row partner = db_.row(QStringLiteral("SELECT %1 AS Kind, %2 AS Percent FROM Client WHERE Id = :id")
                                    .arg(names.kindColumn, names.percentColumn),
                                {{QStringLiteral("id"), partnerCode}});
    // A missing partner row gives an empty kind and a percentage of 0.
    QString kind = partner.value(QStringLiteral("Kind")).toString();
    double percent = partner.value(QStringLiteral("Percent")).toDouble();
    // This kind means the partner has no price rule of its own, so both the kind and the
    // percentage are replaced by the session's defaults. They have to change together, because the
    // percentage scales whichever price the kind selects.
    if (kind == QStringLiteral("无")) {
        const bool sales = profile_.side == PriceSide::Sales;
        kind = sales ? s.SalesDefaultPrice : s.PurchaseDefaultPrice;
        percent = sales ? s.SalesPricePercent : s.PurchasePricePercent;
    }

    // Queried only when called, so a remembered price costs no read of Goods.
    auto goodsRow = [&] {
        return db_.row(QStringLiteral("SELECT InPrice, SinglePrice, BatchPrice, SalePrice1, SalePrice2 FROM Goods "
                                      "WHERE Id = :id"),
                       {{QStringLiteral("id"), goods}});
    };
    // The percentage is a whole number of hundredths: a reference price of 20 at 95 gives 19.
    auto priced = [&](double reference) { return RoundTo(s.PriceDecimals, reference * percent / 100); };

    // The remembered price is scaled by the percentage too, and its rebate is taken over. If this
    // partner has no remembered price for the goods, the side's fallback column supplies the
    // reference and the rebate becomes 0, meaning no discount.
    if (kind == names.lastKind) {
        const Row memory = db_.row(QStringLiteral("SELECT Price, Rebate FROM %1 WHERE GoodsId = :g AND %2 = :p")
                                       .arg(names.memoryTable, names.memoryPartner),
                                   {{QStringLiteral("g"), goods}, {QStringLiteral("p"), partnerCode}});
        if (!memory.isEmpty()) {
            setRowValue(line, kPrice, priced(memory.value(QStringLiteral("Price")).toDouble()));
            setRowValue(line, kRebate, memory.value(QStringLiteral("Rebate")).toDouble());
        } else {
            setRowValue(line, kPrice, priced(goodsRow().value(names.fallbackColumn).toDouble()));
            setRowValue(line, kRebate, 0.0);
        }
    } else {
        const Row g = goodsRow();
        setRowValue(line, kRebate, 0.0);
        static const QList<QPair<QString, QString>> kKinds{
            {QStringLiteral("零售参考价"), QStringLiteral("SinglePrice")},
            {QStringLiteral("批发参考价"), QStringLiteral("BatchPrice")},
            {QStringLiteral("销售参考价1"), QStringLiteral("SalePrice1")},
            {QStringLiteral("销售参考价2"), QStringLiteral("SalePrice2")},
            {QStringLiteral("进货参考价"), QStringLiteral("InPrice")}};
        // Any other kind leaves the price as the line has it.
        for (const auto& k : kKinds)
            if (kind == k.first) setRowValue(line, kPrice, priced(g.value(k.second).toDouble()));
    }

    setRowValue(line, kTaxRate, s.DefaultTaxRate);
    // Has to come after the branches above, which both write the rebate; a positive whole-bill
    // percentage thereby overrides a remembered rebate, while a blank or zero one leaves it.
    if (wholeBillPercent.isValid() && !wholeBillPercent.toString().isEmpty() && wholeBillPercent.toDouble() > 0)
        setRowValue(line, kRebate, RoundTo(4, wholeBillPercent.toDouble() / 100));
    setRowValue(line, QStringLiteral("CostPrice"), 0.0);
    setRowValue(line, QStringLiteral("StorageNo"), storageCode);
    setRowValue(line, QStringLiteral("StorageName"), storageName);
}

// Adds the tax already rounded on the lines, so the total matches what the lines show; the final
// rounding removes binary remainders of the addition.
double LinePricing::TaxTotal(const QList<Row>& lines) const {
    double total = 0;
    for (const Row& line : lines) total += num(line, kTaxSums);
    return RoundTo(session().AmountDecimals, total);
}

}  // namespace qv
