/*
 * Works sales lines through LinePricing as if a user typed into the cells, and compares the
 * resulting amounts, tax, prices and auxiliary quantities with figures worked by hand. The setters
 * take the typed text, change the row in place and answer false when they refuse it. The lines
 * live in memory; the database matters for the price warnings and default prices, which look at
 * goods, stock, client and remembered prices. Rounding, tax mode and default price come from the
 * shared session, which LinePricing consults at the time of the call, so a setting changed between
 * two calls changes the next result. The profile given at construction selects the rules of one
 * window.
 */
#include "doc_fixture.h"
#include "documents/bill_store.h"
#include "documents/line_pricing.h"
#include "foundation/session.h"

using qv::LinePricing;
using qv::LinePricingProfile;
using qv::Row;
using qv::rowValue;

namespace {

// Absent and empty fields come out as 0, so the tests add an `isValid()` check where an empty cell
// and a zero mean different things.
double num(const Row& r, const char* field) { return rowValue(r, field).toDouble(); }

// The line arithmetic of the sales and return windows and the orders, with
// the decimals the figures below were worked at.
class SalesPricingTest : public qvtest::DocFixture {
protected:
    // The base setup comes first, then the settings the expected figures depend on. Tests that
    // need another tax mode or number of decimals change the session themselves before the call.
    void SetUp() override {
        DocFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        s.QuantityDecimals = 2;
        s.TaxInclusivePrice = false;
        s.DefaultTaxRate = 0.17;
    }

    // The amount fields are left out, so they hold a value only after a setter has worked them
    // out. QtyRate 12 means 12 pieces to one auxiliary unit: a quantity of 18 gives a QtyUnit of
    // 1.5.
    static Row line(double qty, double price, double rebate, double tax) {
        return {{"GoodsId", "G1"}, {"QtyRate", 12.0}, {"Quantity", qty},
                {"Price", price},  {"Rebate", rebate}, {"TaxRate", tax}};
    }
};

TEST_F(SalesPricingTest, AmountAndTaxOfALine) {
    struct Case {
        const char* what;
        double qty, price, rebate, tax;
        bool inclusive;
        int amountDecimals;
        // `sums` is the amount including tax. Without tax in the price, 3 x 10 x 0.9 = 27 becomes
        // 31.59, of which 4.59 is tax. With tax in the price the amount stays 27 and the tax is
        // taken out of it: 27 x 0.17 / 1.17 = 3.92.
        double sums, taxSums;
    } cases[] = {
        {"prices without tax", 3, 10, 0.9, 0.17, false, 2, 31.59, 4.59},
        {"prices with tax", 3, 10, 0.9, 0.17, true, 2, 27, 3.92},
        {"rebate 0 is no discount", 3, 10, 0, 0.17, false, 2, 35.1, 5.1},
        {"rebate 1 is the same", 3, 10, 1, 0.17, false, 2, 35.1, 5.1},
        {"each figure rounded on its own", 3, 33.33, 0, 0.17, false, 2, 116.99, 17},
        {"half away from zero, negative", -1, 2.5, 0, 0, false, 0, -3, 0},
        {"half away from zero, positive", 1, 2.5, 0, 0, false, 0, 3, 0},
    };
    for (const auto& c : cases) {
        auto& s = qv::session();
        // Both settings are written for each case, so none inherits the tax mode or decimals of
        // the one before.
        s.TaxInclusivePrice = c.inclusive;
        s.AmountDecimals = c.amountDecimals;
        LinePricing pricing(db(), LinePricingProfile::salesIssue());
        Row l = line(c.qty, c.price, c.rebate, c.tax);
        // Typing the quantity the line already has is enough to start the calculation.
        ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", QString::number(c.qty))) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "Sums"), c.sums) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "TaxSums"), c.taxSums) << c.what;
    }
}

TEST_F(SalesPricingTest, ClearedQuantityZeroesTheLineAndItsEmptyFigures) {
    LinePricing pricing(db(), LinePricingProfile::salesIssue());
    // Rebate and TaxRate are missing from this row on purpose: clearing the quantity must fill
    // them with 0 as well, and bring the old 30 and 5.1 down to 0.
    Row l{{"GoodsId", "G1"}, {"Quantity", 3.0}, {"Price", 10.0}, {"Sums", 30.0}, {"TaxSums", 5.1}};
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", ""));
    for (const char* f : {"Quantity", "Rebate", "TaxRate", "Sums", "TaxSums"}) {
        EXPECT_TRUE(rowValue(l, f).isValid()) << f;
        EXPECT_EQ(num(l, f), 0.0) << f;
    }
}

TEST_F(SalesPricingTest, TypedAmountWorksThePriceBackAndKeepsTheTax) {
    LinePricing pricing(db(), LinePricingProfile::salesIssue());
    // The price is the amount divided by quantity, rebate and 1 + tax rate: 46.8 / 4 / 1.17 = 10,
    // and 21.06 / 2 / 0.9 / 1.17 = 10. A rebate of 0 means no discount and must be left out of the
    // division.
    Row four = line(4, 0, 0, 0.17);
    ASSERT_TRUE(pricing.SumsSetText(four, "46.8"));
    EXPECT_DOUBLE_EQ(num(four, "Price"), 10.0);
    Row two = line(2, 0, 0.9, 0.17);
    ASSERT_TRUE(pricing.SumsSetText(two, "21.06"));
    EXPECT_DOUBLE_EQ(num(two, "Price"), 10.0);

    Row l = line(4, 10, 0, 0.17);
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", "4"));
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 46.8);
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 6.8);
    // 58.5 / 4 / 1.17 = 12.5 becomes the price, while TaxSums keeps the 6.8 that belonged to the
    // old amount. Typing the quantity again works the tax out from the new price: 4 x 12.5 x 0.17
    // = 8.5.
    ASSERT_TRUE(pricing.SumsSetText(l, "58.5"));
    EXPECT_DOUBLE_EQ(num(l, "Price"), 12.5);
    EXPECT_DOUBLE_EQ(num(l, "Sums"), 58.5);
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 6.8) << "the tax waits for the next quantity, price, rebate or rate";
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", "4"));
    EXPECT_DOUBLE_EQ(num(l, "TaxSums"), 8.5);

    // With quantity 0 there is nothing to divide by, so the typed amount is taken and the price
    // stays. An emptied amount becomes an empty cell, unlike an emptied quantity, which becomes 0.
    Row none = line(0, 5, 0, 0.17);
    ASSERT_TRUE(pricing.SumsSetText(none, "100"));
    EXPECT_DOUBLE_EQ(num(none, "Sums"), 100.0);
    EXPECT_DOUBLE_EQ(num(none, "Price"), 5.0) << "no quantity: only the amount changes";
    ASSERT_TRUE(pricing.SumsSetText(none, ""));
    EXPECT_FALSE(rowValue(none, "Sums").isValid()) << "a cleared amount stays empty";
    EXPECT_DOUBLE_EQ(num(none, "Price"), 5.0);

    LinePricing order(db(), LinePricingProfile::salesOrder());
    Row o = line(4, 10, 0, 0.17);
    ASSERT_TRUE(order.SumsSetText(o, "58.5"));
    EXPECT_DOUBLE_EQ(num(o, "Sums"), 58.5);
    EXPECT_DOUBLE_EQ(num(o, "Price"), 10.0) << "an order's amount changes only itself";
}

TEST_F(SalesPricingTest, AuxiliaryQuantityPerWindow) {
    struct Case {
        const char* what;
        LinePricingProfile profile;
        bool afterRebate;  // a typed rebate recomputes QtyUnit
        bool withoutGoods; // the unit cell converts on a line without goods
    } cases[] = {
        {"sales issue", LinePricingProfile::salesIssue(), true, false},
        {"sales return", LinePricingProfile::salesReturn(), false, false},
        {"purchase return", LinePricingProfile::purchaseReturn(), false, false},
        {"sales order", LinePricingProfile::salesOrder(), false, true},
        {"purchase order", LinePricingProfile::purchaseOrder(), false, true},
    };
    for (const auto& c : cases) {
        LinePricing pricing(db(), c.profile);
        Row l = line(0, 10, 0, 0);
        ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", "18")) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "QtyUnit"), 1.5) << c.what;

        // Written past the setters, so QtyUnit still shows 1.5 for the old 18 pieces. The rebate
        // typed next tells the windows apart: one that recomputes arrives at 24 / 12 = 2, the
        // others keep 1.5.
        qv::setRowValue(l, "Quantity", 24.0);  // as a stored line may hold it
        ASSERT_TRUE(pricing.QuantitySetText(l, "Rebate", "0.9")) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "QtyUnit"), c.afterRebate ? 2.0 : 1.5) << c.what;
        ASSERT_TRUE(pricing.QuantitySetText(l, "Price", "10")) << c.what;

        // The conversion runs backwards here: 1.5 x 12 = 18 pieces replace the 24, and the amount
        // follows with the rebate typed above, 18 x 10 x 0.9 = 162.
        ASSERT_TRUE(pricing.QtyUnitSetText(l, "1.5")) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "Quantity"), 18.0) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "QtyUnit"), 1.5) << c.what;
        EXPECT_DOUBLE_EQ(num(l, "Sums"), 162.0) << c.what;
        ASSERT_TRUE(pricing.QtyUnitSetText(l, "")) << c.what;
        EXPECT_EQ(num(l, "QtyUnit"), 0.0) << c.what;
        EXPECT_EQ(num(l, "Quantity"), 0.0) << c.what;

        // Without a QtyRate the two directions differ. A typed quantity leaves the unit quantity
        // of 7 alone, but a typed unit quantity still sets the quantity, and with no rate that
        // gives 0 in place of the 6.
        Row noRate{{"GoodsId", "G2"}, {"Quantity", 5.0}, {"QtyUnit", 7.0}, {"Price", 4.0}};
        ASSERT_TRUE(pricing.QuantitySetText(noRate, "Quantity", "6")) << c.what;
        EXPECT_DOUBLE_EQ(num(noRate, "QtyUnit"), 7.0) << c.what << ": no rate keeps the unit quantity";
        ASSERT_TRUE(pricing.QtyUnitSetText(noRate, "3")) << c.what;
        EXPECT_EQ(num(noRate, "Quantity"), 0.0) << c.what;
        EXPECT_DOUBLE_EQ(num(noRate, "QtyUnit"), 3.0) << c.what;

        // A rate but no goods: the order windows convert to 2 x 12 = 24, while the issue and
        // return windows leave the quantity empty.
        Row noGoods{{"QtyRate", 12.0}};
        ASSERT_TRUE(pricing.QtyUnitSetText(noGoods, "2")) << c.what;
        EXPECT_EQ(rowValue(noGoods, "Quantity").isValid(), c.withoutGoods) << c.what;
        if (c.withoutGoods) EXPECT_DOUBLE_EQ(num(noGoods, "Quantity"), 24.0) << c.what;
    }
}

TEST_F(SalesPricingTest, FiguresBeyondWhatIsHeldAreRefusedAndTheLineStays) {
    LinePricing pricing(db(), LinePricingProfile::salesIssue());
    // With tax included in the price, the tax is found by dividing by 1 + rate, so a rate of -1
    // would divide by zero.
    qv::session().TaxInclusivePrice = true;
    Row l = line(2, 10, 0, 0.17);
    ASSERT_TRUE(pricing.QuantitySetText(l, "Quantity", "2"));
    // The whole row is compared after the refusals, so a setter must not leave the rejected text,
    // or a partly recalculated figure, in the line.
    const Row before = l;
    EXPECT_FALSE(pricing.QuantitySetText(l, "TaxRate", "-1")) << "1 + rate is a divisor";
    EXPECT_FALSE(pricing.QuantitySetText(l, "Quantity", "9999999999999"));
    EXPECT_FALSE(pricing.QuantitySetText(l, "Price", "1e300"));
    EXPECT_FALSE(pricing.QuantitySetText(l, "Price", "inf"));
    EXPECT_FALSE(pricing.QuantitySetText(l, "Quantity", "abc"));
    EXPECT_FALSE(pricing.PriceSetText(l, "9e12"));  // 2 x 9e12 is too large
    EXPECT_EQ(l, before);

    // Without tax in the price, a rate of -1 makes the amount 0 whatever the price, so a typed 30
    // cannot be worked back.
    qv::session().TaxInclusivePrice = false;
    Row minus = line(2, 10, 0, -1);
    const Row minusBefore = minus;
    EXPECT_FALSE(pricing.SumsSetText(minus, "30")) << "no price gives the amount back";
    EXPECT_EQ(minus, minusBefore);

    // The discount is a percentage, so 1e4 multiplies by 100. The second line could take that, but
    // the first would reach 1e14; one refusal must leave both lines as they were.
    QList<Row> lines{line(1, 1e12, 0, 0), line(1, 5, 0, 0)};
    const QList<Row> linesBefore = lines;
    EXPECT_FALSE(pricing.ApplyWholeBillDiscount(lines, 1e4));
    EXPECT_EQ(lines, linesBefore) << "no line takes a discount that one of them cannot";
}

TEST_F(SalesPricingTest, PriceWarningsAgainstTheHeaderWarehouse) {
    struct Case {
        // The comparisons run in order: cost price, last purchase price, reference purchase price,
        // and the first one the price falls below supplies the text. Equal is not below, as 7.5 at
        // a cost of 7.5 shows. Without a stock row none of them is made, even at 0.5 against a
        // last purchase price of 9.
        const char* what;
        QVariant cost;  // invalid: no stock row in the header warehouse
        double lastIn, inPrice, price;
        const char* warning;  // empty: none
    } cases[] = {
        {"no stock row, any price", {}, 9, 8, 0.5, ""},
        {"below the cost", 8.0, 9, 8, 7.5, "注意:销售价低于成本价!"},
        {"at the cost", 7.5, 0, 0, 7.5, ""},
        {"below the last purchase price", 5.0, 9, 0, 7.5, "注意:销售价低于上次进货价!"},
        {"below the reference purchase price", 5.0, 6, 8, 7.5, "注意:销售价低于进货参考价!"},
        {"no last purchase price: the reference is not looked at", 5.0, 0, 8, 7.5, ""},
        {"above all", 5.0, 6, 7, 7.5, ""},
    };
    LinePricing pricing(db(), LinePricingProfile::salesIssue());
    for (const auto& c : cases) {
        // Goods and stock are emptied for each case; a stock row left from the case before would
        // give "no stock row" a cost to compare with.
        db().execute("DELETE FROM Goods");
        db().execute("DELETE FROM GoodsStock");
        addGoods("G1", c.lastIn, c.inPrice);
        if (c.cost.isValid()) setStock("G1", "CK1", 3, c.cost.toDouble(), 3 * c.cost.toDouble());
        // The line's own warehouse does not matter: the header's is read.
        Row l{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Price", c.price}};
        const auto w = pricing.priceWarning(l, "CK1");
        // No warning and an empty text compare as equal here, which lets the table write "none" as
        // "".
        EXPECT_EQ(w.value_or(QString()), QString::fromUtf8(c.warning)) << c.what;
    }
    // The goods and stock of the last case are still there, and 0.5 lies below its cost of 5. With
    // CK1 and the sales issue profile this line would warn, so the silence comes from the empty
    // warehouse in the first check and from the order profile in the second.
    Row l{{"GoodsId", "G1"}, {"Price", 0.5}};
    EXPECT_FALSE(pricing.priceWarning(l, "").has_value()) << "no header warehouse: no stock row, no warning";
    EXPECT_FALSE(LinePricing(db(), LinePricingProfile::salesOrder()).priceWarning(l, "CK1").has_value());
}

TEST_F(SalesPricingTest, DefaultPriceFollowsTheClientsKind) {
    auto& s = qv::session();
    s.SalesDefaultPrice = QStringLiteral("批发参考价");
    // This kind and percentage serve clients whose own kind is "无": the batch price 10 x 50 % = 5.
    // The 30 % stored for such a client is not used, as that would give 3.
    s.SalesPricePercent = 50;
    db().execute("INSERT INTO Goods (Id, Name, InPrice, SinglePrice, BatchPrice, SalePrice1, SalePrice2) "
                 "VALUES ('G1', '螺丝', 8, 12, 10, 11, 10.5)");
    db().execute("INSERT INTO Goods (Id, Name, SinglePrice) VALUES ('G2', '螺母', 6)");
    const auto client = [&](const char* id, const char* kind, int percent) {
        db().execute("INSERT INTO Client (Id, Name, IsClient, SelPrice, OutPricexs) VALUES (:i, :i, 1, :k, :p)",
                     {{"i", id}, {"k", QString::fromUtf8(kind)}, {"p", percent}});
    };
    client("LAST", "上次销售价", 90);
    client("NONE", "无", 30);
    client("RETAIL", "零售参考价", 100);
    client("WHOLE", "批发参考价", 100);
    client("IN", "进货参考价", 100);
    client("S1", "销售参考价1", 100);
    client("S2", "销售参考价2", 80);
    client("EMPTY", "", 100);
    // Here 7 x the client's 90 % gives the price of 6.3. The remembered rebate of 0.9 goes into
    // its own field and is not multiplied into the price as well.
    db().execute("INSERT INTO ClientPrice (Client, GoodsId, Price, Rebate) VALUES ('LAST', 'G1', 7, 0.9)");

    struct Case {
        const char* client;
        const char* goods;
        QVariant price;  // invalid: the price stays as the line had it
        double rebate;
    } cases[] = {
        {"LAST", "G1", 6.3, 0.9},  // the remembered price x 90 %, the remembered rebate
        {"LAST", "G2", 5.4, 0},    // never sold to this client: retail 6 x 90 %
        {"NONE", "G1", 5.0, 0},    // the account set's kind and percentage
        {"RETAIL", "G1", 12.0, 0},
        {"WHOLE", "G1", 10.0, 0},
        {"IN", "G1", 8.0, 0},
        {"S1", "G1", 11.0, 0},
        {"S2", "G1", 8.4, 0},
        {"EMPTY", "G1", {}, 0},
        {"", "G1", {}, 0},  // no client chosen
    };
    LinePricing pricing(db(), LinePricingProfile::salesIssue());
    for (const auto& c : cases) {
        // The row starts with nothing but the goods, so a valid Price afterwards can only have
        // come from the call, and an invalid one shows that no price was found.
        Row l{{"GoodsId", c.goods}};
        pricing.FillLinePrice(l, c.client, "CK1", "一号库", QVariant());
        EXPECT_EQ(rowValue(l, "Price").isValid(), c.price.isValid()) << c.client << c.goods;
        if (c.price.isValid()) EXPECT_DOUBLE_EQ(num(l, "Price"), c.price.toDouble()) << c.client << c.goods;
        EXPECT_DOUBLE_EQ(num(l, "Rebate"), c.rebate) << c.client << c.goods;
        EXPECT_DOUBLE_EQ(num(l, "TaxRate"), 0.17);
        EXPECT_EQ(num(l, "CostPrice"), 0.0);
        EXPECT_EQ(rowValue(l, "StorageName").toString(), QStringLiteral("一号库"));
    }

    s.SalesDefaultPrice = QStringLiteral("无");
    // The 4 is there to be kept: if the call wrote an empty or zero price, it would be lost.
    Row none{{"GoodsId", "G1"}, {"Price", 4.0}};
    pricing.FillLinePrice(none, "NONE", "CK1", "一号库", QVariant());
    EXPECT_DOUBLE_EQ(num(none, "Price"), 4.0) << "\"无\" as the account set's kind names no price";

    Row discounted{{"GoodsId", "G1"}};
    // The whole-bill discount arrives as a percentage and is stored as a factor, 95 as 0.95. It
    // replaces the remembered 0.9 and is not combined with it, which would give 0.855; the
    // remembered price of 6.3 is used all the same.
    pricing.FillLinePrice(discounted, "LAST", "CK1", "一号库", 95.0);
    EXPECT_DOUBLE_EQ(num(discounted, "Rebate"), 0.95) << "the whole-bill discount wins over the remembered one";
    ASSERT_TRUE(pricing.QuantitySetText(discounted, "Quantity", "2"));
    EXPECT_DOUBLE_EQ(num(discounted, "Sums"), 14.0);  // 2 x 6.3 x 0.95 x 1.17 = 14.0049
}

}  // namespace
