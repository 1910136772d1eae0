#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "foundation/database.h"

namespace qv {

// The arithmetic of a purchase receipt's lines while they are entered: the
// default price of a new line, the amount and tax recomputed when a
// quantity, price, rebate, tax rate or freight is typed, the price worked
// back from a typed amount, the auxiliary-unit quantity, the whole-bill
// discount and the footer's tax total. Nothing is written to the database.
//
// A line is the window's row (column name -> value). An empty field is an
// invalid QVariant. Rebate 0 (or empty) means no discount, exactly as 1.
// Freight (ysFare) is added to the amount untaxed.

// Amount and tax of a line. Prices without tax: the tax is added on top of
// quantity x price x rebate; prices with tax: the tax is the part of it.
struct PurchaseAmount {
    double sums = 0;
    double taxSums = 0;
};
PurchaseAmount purchaseLineAmount(double quantity, double price, double rebate, double taxRate, double fare,
                                  bool taxInclusive, int amountDecimals);

// The price that gives the amount `sums` back (freight taken off first);
// nothing when the quantity is 0.
std::optional<double> purchasePriceFromAmount(double sums, double quantity, double rebate, double taxRate,
                                              double fare, bool taxInclusive, int priceDecimals);

// A typed number: an empty text is an empty value; text that is not a
// number, or a number that does not fit (ParseFigure), gives nothing.
std::optional<QVariant> typedNumber(const QString& text);

class PurchaseLinePricing {
public:
    // Decimals, tax-inclusive prices, the default tax rate and the default
    // price kind are the session's, read at each call.
    explicit PurchaseLinePricing(Database& db) : db_(db) {}

    // A number typed into Quantity, Price, Rebate, TaxRate or ysFare: stores
    // it and recomputes Sums and TaxSums (and QtyUnit when the quantity was
    // typed and the goods has an auxiliary unit). False, with the line
    // unchanged, when the text is not a number.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // An amount typed into Sums: stores it and works the price back from it
    // when the line has a quantity. The tax is left as it was.
    bool SumsSetText(Row& line, const QString& text);
    // A quantity in the auxiliary unit: the base quantity follows from the
    // goods' QtyRate, then the amount as for a typed quantity.
    bool QtyUnitSetText(Row& line, const QString& text);
    // A warehouse code typed into a line: true (code and name set) when it
    // names a warehouse; false leaves the typed code in StorageNo, and the
    // window offers the warehouse picker.


    // The whole-bill discount in percent: when above 0, every line's rebate
    // becomes percent / 100 and its amount is recomputed.
    void ApplyWholeBillDiscount(QList<Row>& lines, double percent);

    // Default price, rebate, tax rate and warehouse of a line just given its
    // goods: the supplier's price kind and percentage (the account set's
    // when the supplier's kind is "无"), the account set's tax rate, the
    // whole-bill discount when above 0. The caller then recomputes the
    // amount (QuantitySetText with the quantity's own text).
    void FillLinePrice(Row& line, const QString& supplierCode, const QString& storageCode,
                       const QString& storageName, const QVariant& wholeBillPercent);

    // The footer's tax total.
    double TaxTotal(const QList<Row>& lines) const;

    // Recomputes Sums and TaxSums from the line's figures, as after typing
    // into `field` (QtyUnit follows when `field` is Quantity).
    void recompute(Row& line, const QString& field);

private:
    Database& db_;
};

}  // namespace qv
