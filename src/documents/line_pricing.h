#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "foundation/database.h"

namespace qv {

// The arithmetic of a trading document's lines while they are entered: the
// default price of a new line, the amount and tax recomputed when a
// quantity, price, rebate, tax rate or freight is typed, the price worked
// back from a typed amount, the auxiliary-unit quantity, the whole-bill
// discount, the sales issue's price warnings and the footer's tax total.
// Nothing is written to the database.
//
// A line is the window's row (column name -> value). An empty field is an
// invalid QVariant. Rebate 0 (or empty) means no discount, exactly as 1.
// Freight (ysFare, purchase receipts only) is added to the amount untaxed.
//
// A typed figure, and every figure worked out from it, must fit (FigureFits,
// foundation/common.h); otherwise the text is refused as not a number and the
// line stays as it was (a tax rate of -100 % with tax-inclusive prices, or
// a product too large to hold, is such a case).

// Amount and tax of a line. Prices without tax: the tax is added on top of
// quantity x price x rebate; prices with tax: the tax is the part of it.
struct LineAmount {
    double sums = 0;
    double taxSums = 0;
};
LineAmount lineAmount(double quantity, double price, double rebate, double taxRate, double fare, bool taxInclusive,
                      int amountDecimals);

// The price that gives the amount `sums` back (freight taken off first);
// nothing when the quantity is 0 or the divisor is (a tax rate of -100 %).
std::optional<double> priceFromAmount(double sums, double quantity, double rebate, double taxRate, double fare,
                                      bool taxInclusive, int priceDecimals);

// A typed number: an empty text is an empty value; text that is not a
// number, or a number that does not fit (ParseFigure), gives nothing.
std::optional<QVariant> typedNumber(const QString& text);

// Which partner's price kind and memory a new line's default price follows.
enum class PriceSide {
    Purchase,  // the supplier's SelInPrice / InPricexs, SupplierPrice, "上次进货价"
    Sales,     // the client's SelPrice / OutPricexs, ClientPrice, "上次销售价"
};

// What differs between the windows that price their lines this way.
struct LinePricingProfile {
    PriceSide side = PriceSide::Purchase;
    // A typed amount works the price back; off, it is stored as typed and
    // nothing else changes (the orders).
    bool amountWorksPriceBack = true;
    // The auxiliary quantity follows the quantity after every recomputation
    // (the sales issue); off, only after the quantity itself was typed.
    bool qtyUnitAfterEveryEdit = false;
    // The auxiliary-unit cell does nothing on a line without goods (the
    // bills); the orders convert it anyway.
    bool qtyUnitNeedsGoods = true;
    // The price cell warns when the price is below the cost or the purchase
    // prices (the sales issue).
    bool salesPriceWarnings = false;

    static LinePricingProfile purchaseReceipt();
    static LinePricingProfile purchaseReturn();
    static LinePricingProfile purchaseOrder();
    static LinePricingProfile salesIssue();
    static LinePricingProfile salesReturn();
    static LinePricingProfile salesOrder();
};

class LinePricing {
public:
    // Decimals, tax-inclusive prices, the default tax rate and the default
    // price kind are the session's, read at each call.
    LinePricing(Database& db, const LinePricingProfile& profile) : db_(db), profile_(profile) {}

    const LinePricingProfile& profile() const { return profile_; }

    // A number typed into Quantity, Price, Rebate, TaxRate or ysFare: stores
    // it and recomputes Sums and TaxSums (and QtyUnit as the profile says).
    // False, with the line unchanged, when the text is refused.
    bool QuantitySetText(Row& line, const QString& field, const QString& text);
    // A price typed into the sales issue: the amounts as for a quantity, no
    // auxiliary quantity. The warning to show afterwards comes from
    // priceWarning().
    bool PriceSetText(Row& line, const QString& text);
    // An amount typed into Sums: stores it and, when the profile says so
    // and the line has a quantity, works the price back from it. The tax is
    // left as it was.
    bool SumsSetText(Row& line, const QString& text);
    // A quantity in the auxiliary unit: the main quantity follows from the
    // goods' QtyRate, then the amount as for a typed quantity.
    bool QtyUnitSetText(Row& line, const QString& text);

    // The sales issue's warning for the price the line holds, judged against
    // the header warehouse's stock row: below its cost price, below the
    // goods' last purchase price, below its reference purchase price; the
    // first that holds, none without a stock row.
    std::optional<QString> priceWarning(const Row& line, const QString& headerStorage);

    // The whole-bill discount in percent: when above 0, every line's rebate
    // becomes percent / 100 and its amount is recomputed. False (no line
    // changed) when a line's figures would be refused.
    bool ApplyWholeBillDiscount(QList<Row>& lines, double percent);

    // Default price, rebate, tax rate and warehouse of a line just given its
    // goods: the partner's price kind and percentage (the account set's when
    // the partner's kind is "无"), the account set's tax rate, the whole-bill
    // discount when above 0. The caller then recomputes the amount
    // (QuantitySetText with the quantity's own text).
    void FillLinePrice(Row& line, const QString& partnerCode, const QString& storageCode, const QString& storageName,
                       const QVariant& wholeBillPercent);

    // The footer's tax total.
    double TaxTotal(const QList<Row>& lines) const;

    // Recomputes Sums and TaxSums from the line's figures, as after typing
    // into `field`; false (line unchanged) when a figure is beyond what is
    // held.
    bool recompute(Row& line, const QString& field);

private:
    bool recomputeInto(Row& line, const QString& field, bool qtyUnitStep);

    Database& db_;
    LinePricingProfile profile_;
};

}  // namespace qv
