#include "documents/line_pricing.h"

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

// Rebate 0 means no discount.
double rebateFactor(double rebate) { return rebate != 0 ? rebate : 1.0; }

}  // namespace

PurchaseAmount purchaseLineAmount(double quantity, double price, double rebate, double taxRate, double fare,
                                  bool taxInclusive, int amountDecimals) {
    const double goods = quantity * price * rebateFactor(rebate);
    PurchaseAmount a;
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

std::optional<double> purchasePriceFromAmount(double sums, double quantity, double rebate, double taxRate,
                                              double fare, bool taxInclusive, int priceDecimals) {
    if (isZeroQuantity(quantity)) return std::nullopt;
    double divisor = quantity * rebateFactor(rebate);
    if (!taxInclusive) divisor *= 1 + taxRate;
    if (divisor == 0) return std::nullopt;  // a tax rate of -100 %
    return RoundTo(priceDecimals, (sums - fare) / divisor);
}

std::optional<QVariant> typedNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return QVariant();
    const auto v = ParseFigure(text);
    if (!v) return std::nullopt;
    return QVariant(*v);
}

void PurchaseLinePricing::recompute(Row& line, const QString& field) {
    const Session& s = session();
    // Empty figures count as 0 and are stored so; empty freight stays empty.
    for (const QString& f : {kQuantity, kPrice, kRebate, kTaxRate})
        if (isEmptyValue(rowValue(line, f))) setRowValue(line, f, 0.0);
    const double qty = num(line, kQuantity);
    const PurchaseAmount a = purchaseLineAmount(qty, num(line, kPrice), num(line, kRebate), num(line, kTaxRate),
                                                num(line, kFare), s.TaxInclusivePrice, s.AmountDecimals);
    setRowValue(line, kSums, a.sums);
    setRowValue(line, kTaxSums, a.taxSums);
    if (field.compare(kQuantity, Qt::CaseInsensitive) == 0) {
        const double rate = num(line, kQtyRate);
        if (rate != 0) setRowValue(line, kQtyUnit, RoundTo(s.QuantityDecimals, qty / rate));
    }
}

bool PurchaseLinePricing::QuantitySetText(Row& line, const QString& field, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    setRowValue(line, field, *v);
    recompute(line, field);
    return true;
}

bool PurchaseLinePricing::SumsSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    setRowValue(line, kSums, *v);
    if (isEmptyValue(*v)) return true;
    const Session& s = session();
    const auto price = purchasePriceFromAmount(v->toDouble(), num(line, kQuantity), num(line, kRebate),
                                               num(line, kTaxRate), num(line, kFare), s.TaxInclusivePrice,
                                               s.PriceDecimals);
    if (price) setRowValue(line, kPrice, *price);
    return true;
}

bool PurchaseLinePricing::QtyUnitSetText(Row& line, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    setRowValue(line, kQtyUnit, *v);
    if (isEmptyValue(rowValue(line, QStringLiteral("GoodsId")))) return true;
    if (isEmptyValue(*v)) setRowValue(line, kQtyUnit, 0.0);
    setRowValue(line, kQuantity, RoundTo(session().QuantityDecimals, num(line, kQtyUnit) * num(line, kQtyRate)));
    recompute(line, kQuantity);
    return true;
}

void PurchaseLinePricing::ApplyWholeBillDiscount(QList<Row>& lines, double percent) {
    if (!(percent > 0)) return;
    // The rebate column keeps 4 decimals.
    const double rebate = RoundTo(4, percent / 100);
    for (Row& line : lines) {
        setRowValue(line, kRebate, rebate);
        recompute(line, kRebate);
    }
}

void PurchaseLinePricing::FillLinePrice(Row& line, const QString& supplierCode, const QString& storageCode,
                                        const QString& storageName, const QVariant& wholeBillPercent) {
    const Session& s = session();
    const QString goods = rowValue(line, QStringLiteral("GoodsId")).toString();
    const Row supplier = db_.row(QStringLiteral("SELECT SelInPrice, InPricexs FROM Client WHERE Id = :id"),
                                 {{QStringLiteral("id"), supplierCode}});
    // A missing supplier row gives an empty kind and a percentage of 0.
    QString kind = supplier.value(QStringLiteral("SelInPrice")).toString();
    double percent = supplier.value(QStringLiteral("InPricexs")).toDouble();
    if (kind == QStringLiteral("无")) {
        kind = s.PurchaseDefaultPrice;
        percent = s.PurchasePricePercent;
    }

    auto goodsRow = [&] {
        return db_.row(QStringLiteral("SELECT InPrice, SinglePrice, BatchPrice, SalePrice1, SalePrice2 FROM Goods "
                                      "WHERE Id = :id"),
                       {{QStringLiteral("id"), goods}});
    };
    auto priced = [&](double reference) { return RoundTo(s.PriceDecimals, reference * percent / 100); };

    if (kind == QStringLiteral("上次进货价")) {
        const Row memory = db_.row(QStringLiteral("SELECT Price, Rebate FROM SupplierPrice WHERE GoodsId = :g "
                                                  "AND Supplier = :s"),
                                   {{QStringLiteral("g"), goods}, {QStringLiteral("s"), supplierCode}});
        if (!memory.isEmpty()) {
            setRowValue(line, kPrice, priced(memory.value(QStringLiteral("Price")).toDouble()));
            setRowValue(line, kRebate, memory.value(QStringLiteral("Rebate")).toDouble());
        } else {
            setRowValue(line, kPrice, priced(goodsRow().value(QStringLiteral("InPrice")).toDouble()));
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
    if (wholeBillPercent.isValid() && !wholeBillPercent.toString().isEmpty() && wholeBillPercent.toDouble() > 0)
        setRowValue(line, kRebate, RoundTo(4, wholeBillPercent.toDouble() / 100));
    setRowValue(line, QStringLiteral("CostPrice"), 0.0);
    setRowValue(line, QStringLiteral("StorageNo"), storageCode);
    setRowValue(line, QStringLiteral("StorageName"), storageName);
}

double PurchaseLinePricing::TaxTotal(const QList<Row>& lines) const {
    double total = 0;
    for (const Row& line : lines) total += num(line, kTaxSums);
    return RoundTo(session().AmountDecimals, total);
}

}  // namespace qv
