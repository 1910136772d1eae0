/*
 * Checks how a purchase line gets its price, amount and tax. The first two tests call lineAmount
 * and priceFromAmount as pure functions, one working out the amount from the price and the other
 * the price from the amount. The fixture tests then drive LinePricing, which applies such figures
 * to a Row when a quantity, price, amount or auxiliary quantity is typed, when a discount covers
 * the whole bill, or when a new line takes its default price. Decimals, tax mode and default price
 * kind come from the shared session, so they are set before the figures are compared.
 */
#include <cmath>

#include "doc_fixture.h"
#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "foundation/session.h"

using qv::Row;
using qv::rowValue;

namespace {

// An invalid value also reads as 0 here, so tests that tell an empty field from a stored 0 check
// isValid() on rowValue instead.
double num(const Row& r, const char* field) { return rowValue(r, field).toDouble(); }

// --- amount and price, as pure figures ---------------------------------------

struct AmountCase {
    // The rebate is a factor, not a percentage, and 0 means no discount. sums is the line amount
    // including tax and freight, and taxSums is the tax contained in it.
    const char* what;
    double qty, price, rebate, tax, fare;
    bool inclusive;
    double sums, taxSums;
};

TEST(PurchaseLineAmount, Table) {
    // The first row goes 10 x 5 x 0.9 = 45, tax 45 x 0.17 = 7.65, and 45 + 7.65 + 2 freight =
    // 54.65. With prices that include tax, the amount is 45 + 2 = 47 and the tax is taken out of
    // the 45: 45 x 0.17 / 1.17 = 6.54. The price 0.125 is exact in binary, so those rows test a
    // true half and not a value slightly beside it.
    const AmountCase cases[] = {
        {"worked figures, prices without tax", 10, 5, 0.9, 0.17, 2, false, 54.65, 7.65},
        {"worked figures, prices with tax", 10, 5, 0.9, 0.17, 2, true, 47.00, 6.54},
        {"rebate 0 is no discount", 10, 5, 0, 0, 0, false, 50, 0},
        {"rebate 1 is the same", 10, 5, 1, 0, 0, false, 50, 0},
        {"rebate 0.95", 10, 5, 0.95, 0, 0, false, 47.5, 0},
        {"no tax, prices without tax", 10, 5, 0, 0, 0, false, 50, 0},
        {"no tax, prices with tax", 10, 5, 0, 0, 0, true, 50, 0},
        {"freight is never taxed", 10, 5, 0, 0.17, 3, false, 61.5, 8.5},
        {"freight with tax-inclusive prices", 10, 5, 0, 0.17, 3, true, 53, 7.26},
        {"halves away from zero", 1, 0.125, 0, 0, 0, false, 0.13, 0},
        {"negative halves away from zero", -1, 0.125, 0, 0, 0, false, -0.13, 0},
        {"goods sent back", -2, 5, 0, 0.17, 0, false, -11.7, -1.7},
    };
    for (const auto& c : cases) {
        const auto a = qv::lineAmount(c.qty, c.price, c.rebate, c.tax, c.fare, c.inclusive, 2);
        EXPECT_DOUBLE_EQ(a.sums, c.sums) << c.what;
        EXPECT_DOUBLE_EQ(a.taxSums, c.taxSums) << c.what;
    }
}

// The reverse calculation takes off the freight, then divides by quantity, rebate factor and, for
// prices without tax, the tax factor: (54.65 - 2) / (10 x 0.9 x 1.17) = 5. With prices that
// include tax, the tax factor drops out: (47 - 2) / (10 x 0.9) = 5.
TEST(PurchaseLineAmount, PriceWorkedBackFromTheAmount) {
    struct Case {
        const char* what;
        double sums, qty, rebate, tax, fare;
        bool inclusive;
        double price;
    } cases[] = {
        {"prices without tax", 54.65, 10, 0.9, 0.17, 2, false, 5},
        {"prices with tax", 47, 10, 0.9, 0.17, 2, true, 5},
        {"no tax rate: factor 1", 50, 10, 0, 0, 0, false, 5},
        {"freight taken off first", 52, 10, 0, 0, 2, false, 5},
        {"rounded to the price decimals", 10, 3, 0, 0, 0, false, 3.3333},
    };
    for (const auto& c : cases) {
        const auto p = qv::priceFromAmount(c.sums, c.qty, c.rebate, c.tax, c.fare, c.inclusive, 4);
        ASSERT_TRUE(p.has_value()) << c.what;
        EXPECT_DOUBLE_EQ(*p, c.price) << c.what;
    }
    // With quantity 0 there is nothing to divide by, so the result is empty rather than 0, and a
    // caller has to check it before use.
    EXPECT_FALSE(qv::priceFromAmount(50, 0, 0, 0.17, 0, false, 4).has_value());
}

// --- the line handlers ---------------------------------------------------------

class PurchasePricingTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        auto& s = qv::session();
        // The expected figures are rounded to these decimals. The default tax rate of 0.13 differs
        // from the 0.17 typed on lines, so the two cannot be mistaken for each other.
        s.AmountDecimals = 2;
        s.PriceDecimals = 4;
        s.QuantityDecimals = 2;
        s.DefaultTaxRate = 0.13;
        // Each price kind has its own value, so a default price shows which column it was read
        // from. G2 is stored without QtyRate and serves as the goods with no auxiliary unit rate.
        db().execute("INSERT INTO Goods (Id, Name, InPrice, SinglePrice, BatchPrice, SalePrice1, SalePrice2, QtyRate) "
                     "VALUES ('G1', '螺丝', 8, 12, 10, 11, 10.5, 12)");
        db().execute("INSERT INTO Goods (Id, Name, InPrice, SinglePrice) VALUES ('G2', '螺母', 4, 6)");
    }

    void addSupplier(const QString& id, const QString& kind, int percent) {
        db().execute("INSERT INTO Client (Id, Name, IsSupplier, SelInPrice, InPricexs) VALUES (:i, :i, 1, :k, :p)",
                     {{"i", id}, {"k", kind}, {"p", percent}});
    }

    // Without a fare argument ysFare holds an invalid value, which stands for empty freight and
    // not for a typed 0.
    Row line(double qty, double price, double rebate, double tax, const QVariant& fare = {}) {
        return {{"GoodsId", "G1"}, {"QtyRate", 12.0},  {"Quantity", qty}, {"Price", price},
                {"Rebate", rebate}, {"TaxRate", tax}, {"ysFare", fare}};
    }
};

TEST_F(PurchasePricingTest, TypedFiguresRecomputeAmountTaxAndAuxiliaryQuantity) {
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    Row l = line(10, 5, 0.9, 0.17, 2.0);
    ASSERT_TRUE(pricing.QuantitySetText(l, "Price", "5"));
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 54.65);
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 7.65);
    EXPECT_FALSE(rowValue(l, "QtyUnit").isValid()) << "only a typed quantity sets the auxiliary quantity";

    // The lower-case field name has to be recognised as Quantity, otherwise QtyUnit would stay
    // empty.
    ASSERT_TRUE(pricing.QuantitySetText(l, "quantity", "25"));
    EXPECT_DOUBLE_EQ(num(l, "QtyUnit"), 2.08);  // 25 / 12 at 2 decimals

    // The tax mode is changed after pricing was constructed and still takes effect, so it has to
    // be read at calculation time and not kept from construction.
    qv::session().TaxInclusivePrice = true;
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", "10"));
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 47.0);
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 6.54);
}

TEST_F(PurchasePricingTest, EmptyFiguresCountAsZeroAndBadTextChangesNothing) {
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    Row l{{"GoodsId", "G1"}, {"Price", 5.0}};
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", ""));
    EXPECT_EQ(rowValue(l, "Quantity").toDouble(), 0.0);
    EXPECT_TRUE(rowValue(l, "Quantity").isValid()) << "an empty quantity is stored as 0";
    EXPECT_TRUE(rowValue(l, "Rebate").isValid());
    EXPECT_FALSE(rowValue(l, "ysFare").isValid()) << "empty freight stays empty";
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 0.0);

    // The whole row is compared, so a refused text may not leave even a helper field changed. "5元"
    // is refused as a whole and not read as 5.
    const Row before = l;
    EXPECT_FALSE(pricing.QuantitySetText(l, "Price", "5元"));
    EXPECT_FALSE(pricing.SumsSetText(l, "abc"));
    EXPECT_FALSE(pricing.QtyUnitSetText(l, "x"));
    EXPECT_EQ(l, before);
}

TEST_F(PurchasePricingTest, TypedAmountGivesThePriceBackAndLeavesTheTax) {
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    Row l = line(10, 5, 0.9, 0.17, 2.0);
    // Fills TaxSums with 7.65 first, so the checks below can show that typing an amount leaves
    // that tax alone.
    pricing.recompute(l, "Price");
    ASSERT_TRUE(pricing.SumsSetText(l, "54.65"));
    EXPECT_DOUBLE_EQ(num(l, "Price"), 5.0);
    ASSERT_TRUE(pricing.SumsSetText(l, "66.35"));  // (66.35 - 2) / (10 x 0.9 x 1.17) = 6.1111
    EXPECT_DOUBLE_EQ(num(l, "Price"), 6.1111);
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 7.65) << "the tax follows only a typed quantity, price, rebate, rate or freight";
    EXPECT_DOUBLE_EQ(pricing.TaxTotal({l, l}), 15.3);

    // The typed amount is kept although no price can be worked out from it.
    Row zero = line(0, 5, 0, 0.17);
    ASSERT_TRUE(pricing.SumsSetText(zero, "100"));
    EXPECT_DOUBLE_EQ(num(zero, "Sums"), 100.0);
    EXPECT_DOUBLE_EQ(num(zero, "Price"), 5.0) << "no quantity: nothing else changes";
}

TEST_F(PurchasePricingTest, AuxiliaryQuantity) {
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    Row l = line(0, 5, 0, 0);
    // The typed auxiliary quantity drives the main one: 2.5 x 12 = 30, and the amount follows as
    // 30 x 5 = 150.
    ASSERT_TRUE(pricing.QtyUnitSetText(l, "2.5"));
    EXPECT_DOUBLE_EQ(num(l, "Quantity"), 30.0);
    EXPECT_DOUBLE_EQ(num(l, "QtyUnit"), 2.5);
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 150.0);

    Row noRate{{"GoodsId", "G2"}, {"Price", 4.0}};
    ASSERT_TRUE(pricing.QtyUnitSetText(noRate, "3"));
    EXPECT_DOUBLE_EQ(num(noRate, "Quantity"), 0.0);
    EXPECT_DOUBLE_EQ(num(noRate, "QtyUnit"), 3.0) << "a goods without a rate keeps the typed auxiliary quantity";

    Row noGoods{{"QtyRate", 12.0}};
    ASSERT_TRUE(pricing.QtyUnitSetText(noGoods, "2"));
    EXPECT_FALSE(rowValue(noGoods, "Quantity").isValid()) << "without goods only the text is stored";
}

TEST_F(PurchasePricingTest, WholeBillDiscountOverridesEveryRebate) {
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    // The lines start with different rebates, 0.9 and none, so the test covers both replacing a
    // rebate and setting a first one. The discount is given as a percentage and stored as a
    // factor: 95 becomes 0.95.
    QList<Row> lines{line(10, 5, 0.9, 0), line(2, 3, 0, 0.17)};
    pricing.ApplyWholeBillDiscount(lines, 0);
    EXPECT_DOUBLE_EQ(num(lines[0], "Rebate"), 0.9) << "an empty or zero discount changes no line";
    pricing.ApplyWholeBillDiscount(lines, 95);
    EXPECT_DOUBLE_EQ(num(lines[0], "Rebate"), 0.95);
    EXPECT_DOUBLE_EQ(num(lines[0], "Sums"), 47.5);
    EXPECT_DOUBLE_EQ(num(lines[1], "Sums"), 6.67);  // 2 x 3 x 0.95 x 1.17 = 6.669
    EXPECT_DOUBLE_EQ(num(lines[1], "TaxSums"), 0.97);
}

TEST_F(PurchasePricingTest, DefaultPriceOfANewLine) {
    auto& s = qv::session();
    // These two settings stand in for a supplier whose kind is "无". Its own percentage is then
    // ignored too: NONE has 30, yet the result is 10 x 50 % = 5 and not 3.
    s.PurchaseDefaultPrice = QStringLiteral("批发参考价");
    s.PurchasePricePercent = 50;
    addSupplier("LAST", "上次进货价", 90);
    addSupplier("NONE", "无", 30);
    addSupplier("RETAIL", "零售参考价", 100);
    addSupplier("WHOLE", "批发参考价", 100);
    addSupplier("IN", "进货参考价", 100);
    addSupplier("S1", "销售参考价1", 100);
    addSupplier("S2", "销售参考价2", 80);
    // A percentage of 0 gives a real price of 0, unlike EMPTY and ODD, whose kinds name no price
    // and leave the field empty.
    addSupplier("ZERO", "零售参考价", 0);
    addSupplier("EMPTY", "", 100);
    addSupplier("ODD", "随便", 100);
    // Only this pair has a remembered price, so LAST with G2 has to fall back to InPrice and gets
    // no rebate.
    db().execute("INSERT INTO SupplierPrice (Supplier, GoodsId, Price, Rebate) VALUES ('LAST', 'G1', 7, 0.9)");

    struct Case {
        const char* supplier;
        const char* goods;
        QVariant price;  // invalid: left as the line had it (empty)
        double rebate;
    } cases[] = {
        {"LAST", "G1", 6.3, 0.9},  // last price 7 x 90 %, last rebate
        {"LAST", "G2", 3.6, 0},    // never delivered: InPrice 4 x 90 %
        {"NONE", "G1", 5.0, 0},    // the account set's kind and percentage: BatchPrice 10 x 50 %
        {"RETAIL", "G1", 12.0, 0},
        {"WHOLE", "G1", 10.0, 0},
        {"IN", "G1", 8.0, 0},
        {"S1", "G1", 11.0, 0},
        {"S2", "G1", 8.4, 0},
        {"ZERO", "G1", 0.0, 0},
        {"EMPTY", "G1", {}, 0},
        {"ODD", "G1", {}, 0},
        {"", "G1", {}, 0},  // no supplier chosen yet
    };
    qv::LinePricing pricing(db(), qv::LinePricingProfile::purchaseReceipt());
    for (const auto& c : cases) {
        Row l{{"GoodsId", c.goods}};
        // The invalid last argument means no whole-bill discount, so a remembered rebate can come
        // through.
        pricing.FillLinePrice(l, c.supplier, "CK1", "一号库", QVariant());
        EXPECT_EQ(rowValue(l, "Price").isValid(), c.price.isValid()) << c.supplier << c.goods;
        // Validity is checked separately above because num() would turn an empty price into 0 and
        // hide the difference from ZERO.
        if (c.price.isValid()) EXPECT_DOUBLE_EQ(num(l, "Price"), c.price.toDouble()) << c.supplier << c.goods;
        EXPECT_DOUBLE_EQ(num(l, "Rebate"), c.rebate) << c.supplier << c.goods;
        EXPECT_DOUBLE_EQ(num(l, "TaxRate"), 0.13) << "always the account set's tax rate";
        EXPECT_EQ(rowValue(l, "StorageNo").toString(), "CK1");
        EXPECT_EQ(rowValue(l, "StorageName").toString(), "一号库");
        EXPECT_EQ(num(l, "CostPrice"), 0.0);
        // The amount that follows turns an empty price into 0.
        pricing.QuantitySetText(l, "Quantity", "");
        EXPECT_TRUE(rowValue(l, "Price").isValid());
    }

    Row l{{"GoodsId", "G1"}};
    pricing.FillLinePrice(l, "LAST", "CK1", "一号库", 95.0);
    EXPECT_DOUBLE_EQ(num(l, "Rebate"), 0.95) << "the whole-bill discount overrides the remembered rebate";
}

}  // namespace
