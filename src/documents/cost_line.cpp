/*
 * Works out quantity, auxiliary quantity and amount when one figure of a line is typed. Both
 * setters change a copy of the row and assign it back only once each result fits, so a refusal
 * leaves the line whole. They share one step for the amount, which also keeps QtyUnit in line with
 * Quantity.
 */
#include "documents/cost_line.h"

#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "foundation/common.h"
#include "foundation/session.h"

namespace qv {

namespace {

const QString kQuantity = QStringLiteral("Quantity");
const QString kPrice = QStringLiteral("Price");
const QString kSums = QStringLiteral("Sums");
const QString kQtyUnit = QStringLiteral("QtyUnit");
const QString kQtyRate = QStringLiteral("QtyRate");

// A zero is not empty: only a missing, null or blank value is.
bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

double num(const Row& line, const QString& field) { return rowValue(line, field).toDouble(); }

// Sums (and QtyUnit after a typed quantity) from the line's figures; false
// when a result is beyond what is held.
bool recompute(Row& line, bool quantityTyped) {
    const Session& s = session();
    // The zeros are written into the row, not merely used in the product, so the line shows them.
    for (const QString& f : {kQuantity, kPrice})
        if (isEmptyValue(rowValue(line, f))) setRowValue(line, f, 0.0);
    const double qty = num(line, kQuantity);
    const double sums = RoundTo(s.AmountDecimals, num(line, kPrice) * qty);
    if (!FigureFits(sums)) return false;
    setRowValue(line, kSums, sums);
    if (quantityTyped) {
        // With a rate of 12 a quantity of 30 gives 2.5. A missing rate reads as 0, and QtyUnit is
        // then left as it was, which avoids dividing by zero.
        const double rate = num(line, kQtyRate);
        if (rate != 0) setRowValue(line, kQtyUnit, RoundTo(s.QuantityDecimals, qty / rate));
    }
    return true;
}

}  // namespace

bool costLineSetText(Row& line, const QString& field, const QString& text) {
    const auto v = typedNumber(text);
    if (!v) return false;
    Row out = line;
    setRowValue(out, field, *v);
    // A typed price leaves QtyUnit alone, since the quantity has not changed.
    if (!recompute(out, field.compare(kQuantity, Qt::CaseInsensitive) == 0)) return false;
    line = out;
    return true;
}

QString costPriceRefusal(const QString& text, const QString& caption) {
    const auto v = typedNumber(text);
    // Blank text is held as an invalid value and passes, like text that is no number.
    if (!v || !v->isValid() || v->toDouble() >= 0) return {};
    return caption + QStringLiteral("不能小于零!");
}

bool costLineQtyUnitSetText(Row& line, const QString& text, bool needsGoods) {
    const auto v = typedNumber(text);
    if (!v) return false;
    Row out = line;
    setRowValue(out, kQtyUnit, *v);
    // Quantity and Sums stay untouched here, and a blank entry is kept blank.
    if (needsGoods && rowValue(out, QStringLiteral("GoodsId")).toString().isEmpty()) {
        line = out;
        return true;
    }
    if (isEmptyValue(*v)) setRowValue(out, kQtyUnit, 0.0);
    const double qty = RoundTo(session().QuantityDecimals, num(out, kQtyUnit) * num(out, kQtyRate));
    if (!FigureFits(qty)) return false;
    setRowValue(out, kQuantity, qty);
    // QtyUnit is worked out again from the rounded quantity and may differ from what was typed:
    // with one quantity decimal and a rate of 3, 1.24 gives 3.7 and then 1.2.
    if (!recompute(out, true)) return false;
    line = out;
    return true;
}

}  // namespace qv
