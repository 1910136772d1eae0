// The purchase condition and the price analysis' condition: clauses, bound
// values and captions, held to the rows they select on the fixture.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "foundation/common.h"
#include "purchase_fixture.h"
#include "queries/conditions/condition_clauses.h"
#include "queries/conditions/purchase_condition.h"
#include "queries/conditions/stock_condition.h"
#include "queries/conditions/stock_doc_condition.h"

using namespace qv;

namespace {

// Builds conditions from filled inputs and runs them against the fixture's views, so clauses are
// judged mainly by the rows they select. An input becomes a Condition with a where text, bound
// params and a caption; the lines() and prices() helpers append the first to a select, pass the
// second along and reduce the rows to short labels. The tests at the end look at the clause text
// and bound values directly, for codes typed in full width or with blanks.
class PurchaseConditionTest : public qvtest::PurchaseFixture {
protected:
    // The base input: the range alone is set, so a case that fills one field shows the effect of
    // that field.
    static PurchaseConditionInput march() {
        PurchaseConditionInput in;
        in.from = QDate(2024, 3, 1);
        in.to = QDate(2024, 3, 15);
        return in;
    }
    // "bill/line" (the bill's last five digits of the date and counter) of
    // the receipt lines the condition selects.
    QStringList lines(const Condition& c) {
        QStringList out;
        // whereClause() is put straight after the view's name, so it has to bring its own WHERE.
        // The params must go along, since the text holds placeholders.
        for (const Row& r : db().rows(QStringLiteral("SELECT BillNo, ItemIndex FROM QueryInDlt") + c.whereClause() +
                                          QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"),
                                      c.params))
            out << r.value("BillNo").toString().mid(6, 2) + QLatin1Char('/') + r.value("ItemIndex").toString();
        return out;
    }
};

// Checks the seeded data itself, so that a broken fixture shows up here and not just as odd rows
// in the tests below.
TEST_F(PurchaseConditionTest, FixtureStockAgreesWithTheLedger) { EXPECT_TRUE(stockHolds()); }

// The end date is compared as the bare day. A row stored as 2024-03-15 17:30 is later than
// 2024-03-15 and falls out, while one stored on the end day without a time stays in.
TEST_F(PurchaseConditionTest, TheRangeComparesTheStoredDates) {
    const Condition all = purchaseCondition(march());
    // The date range adds nothing to the caption.
    EXPECT_TRUE(all.caption.isEmpty());
    // 08:15 on the first day is in, 17:30 on the last day is out.
    EXPECT_EQ(lines(all), (QStringList{"01/1", "02/1", "04/1", "09/1", "09/2"}));
    PurchaseConditionInput last = march();
    // From and to are now both the 15th: the 17:30 row passes the lower bound and fails the upper
    // one, so nothing is left.
    last.from = QDate(2024, 3, 15);
    EXPECT_TRUE(lines(purchaseCondition(last)).isEmpty());
    PurchaseConditionInput first = march();
    first.to = QDate(2024, 3, 2);
    EXPECT_EQ(lines(purchaseCondition(first)), (QStringList{"01/1", "02/1"}));
    first.to = QDate(2024, 3, 1);  // 08:15 is later than the end day itself
    EXPECT_TRUE(lines(purchaseCondition(first)).isEmpty());
}

// Each case fills fields of a fresh March input and lists the lines that must remain, which makes
// the table a record of how typed and picked values are matched.
TEST_F(PurchaseConditionTest, FieldsSelectTheirRows) {
    using G = PurchaseConditionInput::GoodsBy;
    struct Case {
        const char* name;
        std::function<void(PurchaseConditionInput&)> fill;
        QStringList lines;
    };
    // A pair is the shown text and the held code; an empty code means the text was typed. Typed
    // text may match a code or a name without regard to case, as "s02" finds S02, but a part of a
    // supplier's name finds nothing. A bill number or goods code may be given in part. "%" selects
    // nothing, so it is matched as a character and not as a wildcard.
    const QList<Case> cases{
        {"bill number", [](auto& in) { in.billNo = "0309"; }, {"09/1", "09/2"}},
        {"original number", [](auto& in) { in.billNo = "fp-0088"; }, {"04/1"}},
        {"percent in a bill text matches itself", [](auto& in) { in.billNo = "%"; }, {}},
        {"supplier typed by name", [](auto& in) { in.supplier = {"深圳电子厂", ""}; }, {"01/1", "04/1"}},
        {"supplier typed by code", [](auto& in) { in.supplier = {"s02", ""}; }, {"02/1", "09/1", "09/2"}},
        {"supplier picked", [](auto& in) { in.supplier = {"广州食品厂", "S02"}; }, {"02/1", "09/1", "09/2"}},
        {"picked supplier, name edited", [](auto& in) { in.supplier = {"广州", ""}; }, {}},
        {"clerk by name", [](auto& in) { in.operationer = {"李四", ""}; }, {"04/1", "09/1", "09/2"}},
        {"clerk picked", [](auto& in) { in.operationer = {"张三", "E01"}; }, {"01/1", "02/1"}},
        {"warehouse by name", [](auto& in) { in.storage = {"二号仓", ""}; }, {"02/1", "09/2"}},
        {"warehouse by code", [](auto& in) { in.storage = {"W01", ""}; }, {"01/1", "04/1", "09/1"}},
        {"goods code picked", [](auto& in) { in.goods = {"G001", "G001"}; }, {"04/1"}},
        {"goods code typed in part", [](auto& in) { in.goods = {"00", ""}; },
         {"01/1", "02/1", "04/1", "09/1", "09/2"}},
        {"goods bar code typed", [](auto& in) { in.goods = {"6901002", ""}; }, {"09/1"}},
        {"goods by name ignores the held code",
         [](auto& in) {
             // The held G001 would select 04/1; getting 09/1 shows that the text decides here.
             in.goods = {"平板", "G001"};
             in.goodsBy = G::Name;
         },
         {"09/1"}},
        {"goods category picked",
         [](auto& in) {
             // Category 01 takes in what stands below it: 04/1 is G001, which the price test finds
             // under 0101.
             in.goods = {"电子产品", "01"};
             in.goodsBy = G::Category;
         },
         {"04/1", "09/1"}},
        {"category typed: every row with a category",
         [](auto& in) {
             // With no held code the typed text does not narrow the result. 01/1 still drops out,
             // as its goods has no category.
             in.goods = {"食品", ""};
             in.goodsBy = G::Category;
         },
         {"02/1", "04/1", "09/1", "09/2"}},
        {"a goods code read as a category", 
         [](auto& in) {
             // G001 is a goods code and matches no category key, so no line is left, though the
             // same pair read as a code selects 04/1.
             in.goods = {"G001", "G001"};
             in.goodsBy = G::Category;
         },
         {}},
        {"model", [](auto& in) { in.model = "t-2"; }, {"09/1"}},
        {"standard", [](auto& in) { in.standard = "350"; }, {"09/2"}},
        {"brand", [](auto& in) { in.brand = "星"; }, {"04/1", "09/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no field carries over from the one before.
        PurchaseConditionInput in = march();
        c.fill(in);
        EXPECT_EQ(lines(purchaseCondition(in)), c.lines);
    }
}

// The fields are filled in another order than the caption shows them, so the order must come from
// purchaseCondition. Model and standard are filled too but do not appear in it.
TEST_F(PurchaseConditionTest, CaptionHasItsOwnOrderAndJoinsWarehouseAndBrand) {
    PurchaseConditionInput in = march();
    in.brand = "ABC";
    in.storage = {"总仓", ""};
    in.operationer = {"李四", "E02"};
    in.goods = {"G00", ""};
    in.supplier = {"深圳电子厂", "S01"};
    in.billNo = "03";
    in.model = "M";
    in.standard = "G";
    const Condition c = purchaseCondition(in);
    // A picked supplier or clerk is shown by its text, not its code. Two blanks part the entries,
    // except that the brand joins the warehouse directly.
    EXPECT_EQ(c.caption, QStringLiteral("单号/票号:03  供应商:深圳电子厂  商品:G00  业务员:李四  仓库:总仓品牌:ABC"));
    // No typed text reaches the statement.
    for (const char* typed : {"总仓", "ABC", "深圳电子厂", "G00"})
        EXPECT_FALSE(c.whereText.contains(QString::fromUtf8(typed))) << typed;

    // With just these two filled, the caption has no blanks left from the fields that are empty.
    PurchaseConditionInput two = march();
    two.storage = {"总仓", ""};
    two.brand = "ABC";
    EXPECT_EQ(purchaseCondition(two).caption, QStringLiteral("仓库:总仓品牌:ABC"));
}

// Tests priceCondition against a small price memory in SupplierPrice, read through the
// QuerySupPrice view. The order of the labels is fixed by the query, so it does not depend on how
// the prices were inserted.
class PriceConditionTest : public qvtest::PurchaseFixture {
protected:
    // "goods/supplier" of the remembered prices the condition selects.
    QStringList prices(const Condition& c) {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT GoodsId, Supplier FROM QuerySupPrice") + c.whereClause() +
                                          QStringLiteral(" ORDER BY GoodsId, Supplier"),
                                      c.params))
            out << r.value("GoodsId").toString() + QLatin1Char('/') + r.value("Supplier").toString();
        return out;
    }
    // The base fixture comes first, as the prices name its suppliers and goods. A row remembers
    // two prices with their dates; 0 and NULL fill the second place where there is none. S01's
    // price for G003 is dated 17:30 on the 15th, so an end date of the 15th leaves it out.
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The price memory as purchases leave it: the newest price first.
        db().execute(QStringLiteral(
            "INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate, Price2, InDate2) VALUES "
            "('S01', 'G001', 1050, '2024-03-04', 1100, '2024-02-05'), ('S01', 'G004', 2, '2024-03-01 08:15:00', 0, NULL), "
            "('S02', 'G002', 1800, '2024-03-09', 0, NULL), ('S02', 'G005', 7, '2024-03-09', 0, NULL), "
            "('S01', 'G003', 5, '2024-03-15 17:30:00', 0, NULL), ('S02', 'G003', 5, '2024-03-02', 0, NULL)"));
    }
};

// The end date decides which remembered price counts. With the 3rd of March, G001 stays through
// its price of 5 February, while G002 and G005, first priced on the 9th, fall out. With 1 February
// nothing is left, as that is before the earliest price.
TEST_F(PriceConditionTest, FieldsSelectTheirPricesUpToTheEndDate) {
    struct Case {
        const char* name;
        std::function<void(PriceConditionInput&)> fill;
        QStringList prices;
    };
    // Typed goods must match in full here: "G00" finds nothing, whereas the purchase condition
    // accepts a part of a code.
    const QList<Case> cases{
        {"all empty", [](auto&) {}, {"G001/S01", "G002/S02", "G003/S02", "G004/S01", "G005/S02"}},
        {"earlier end date", [](auto& in) { in.to = QDate(2024, 3, 4); }, {"G001/S01", "G003/S02", "G004/S01"}},
        // G001's price of the 4th is later: the one of February stands, once.
        {"before a newest price", [](auto& in) { in.to = QDate(2024, 3, 3); }, {"G001/S01", "G003/S02", "G004/S01"}},
        {"before every price", [](auto& in) { in.to = QDate(2024, 2, 1); }, {}},
        {"supplier by name", [](auto& in) { in.supplier = {"深圳电子厂", ""}; }, {"G001/S01", "G004/S01"}},
        {"goods code typed exactly", [](auto& in) { in.goods = {"g002", ""}; }, {"G002/S02"}},
        {"goods code in part matches nothing", [](auto& in) { in.goods = {"G00", ""}; }, {}},
        {"goods name typed", [](auto& in) { in.goods = {"饼干", ""}; }, {"G003/S02"}},
        {"goods bar code typed", [](auto& in) { in.goods = {"6901005", ""}; }, {"G005/S02"}},
        {"goods picked, name shown", [](auto& in) { in.goods = {"手机A", "G001"}; }, {"G001/S01"}},
        {"goods category",
         [](auto& in) {
             // The category is chosen by a flag in this input, not by the GoodsBy value of the
             // purchase input.
             in.goods = {"手机", "0101"};
             in.goodsByCategory = true;
         },
         {"G001/S01"}},
        {"model and standard", [](auto& in) {
             // Both fields have to hold for the same goods, which leaves a single price.
             in.model = "T";
             in.standard = "寸";
         },
         {"G002/S02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceConditionInput in;
        // Set before fill, so a case can put its own end date in place of this one.
        in.to = QDate(2024, 3, 15);
        c.fill(in);
        EXPECT_EQ(prices(priceCondition(in)), c.prices);
    }
}

// A receipt dated back, saved after a later one, stands first in the
// memory: the price shown is still the one of the latest date, and a date
// between the two shows the older one.
TEST_F(PriceConditionTest, ThePriceOfTheLatestDateStandsWhateverOrderItWasRemembered) {
    // Here the later date sits in the second place: 900 of 1 February comes first and 950 of 1
    // March after it.
    db().execute("INSERT INTO SupplierPrice (Supplier, GoodsId, Price, InDate, Price2, InDate2) VALUES "
                 "('S02', 'G001', 900, '2024-02-01', 950, '2024-03-01')");
    struct Case {
        QDate end;
        const char* price;
    };
    // By 15 March both prices are known and 950 is the later. By 15 February just the 900 has been
    // reached, and by 31 January neither, so the result is empty.
    for (const Case& c : {Case{{2024, 3, 15}, "950"}, Case{{2024, 2, 15}, "900"}, Case{{2024, 1, 31}, ""}}) {
        PriceConditionInput in;
        in.to = c.end;
        // Supplier and goods together narrow the view to one pair, so that what is left depends on
        // the date.
        in.supplier = {"广州食品厂", "S02"};
        in.goods = {"手机A", "G001"};
        const Condition cond = priceCondition(in);
        QStringList prices;
        for (const Row& r : db().rows(QStringLiteral("SELECT Price FROM QuerySupPrice") + cond.whereClause(), cond.params))
            prices << r.value("Price").toString();
        // Joining the rows also checks their number: if both prices came back the text would hold
        // a "|" and not match.
        EXPECT_EQ(prices.join('|'), QString::fromLatin1(c.price)) << c.end.toString(Qt::ISODate).toStdString();
    }
}

// The end date is not part of the caption. Standard is filled before model yet shown after it, and
// supplier and goods go in front once they are filled, so the order is priceCondition's own.
TEST_F(PriceConditionTest, CaptionFollowsTheClauses) {
    PriceConditionInput in;
    in.to = QDate(2024, 3, 15);
    EXPECT_TRUE(priceCondition(in).caption.isEmpty());
    in.standard = "y";
    in.model = "x";
    // Model and standard are spaced unlike the other entries: two blanks after the label and one
    // after the value, which leaves a blank at the end.
    EXPECT_EQ(priceCondition(in).caption, QStringLiteral("型号  x 规格  y "));
    in.goods = {"手机A", "G001"};
    in.supplier = {"深圳电子厂", "S01"};
    EXPECT_EQ(priceCondition(in).caption, QStringLiteral("供应商:深圳电子厂  商品:手机A  型号  x 规格  y "));
}

}  // namespace

// A barcode typed in full-width digits is looked for as the digits the
// goods keep, by every condition that takes a goods by code or barcode.
TEST(BarcodeConditionTest, AFullWidthBarcodeIsLookedForInItsDigits) {
    // The code is left empty, so the digits count as typed text and not as a picked goods.
    const CodeText goods{QStringLiteral("６９０００１"), QString()};
    PurchaseConditionInput purchase;
    purchase.goods = goods;
    StockConditionInput stock;
    stock.goods = goods;
    StockDocInput stockDoc;
    // The stock document input is given a range, both ends on one day; the test looks at the
    // clause alone and runs no query.
    stockDoc.from = stockDoc.to = QDate(2026, 12, 1);
    stockDoc.goods = goods;
    Condition clauses;
    // Called directly as the fourth case, on a condition that holds nothing else.
    addGoodsByCode(clauses, goods);
    const struct {
        const char* name;
        Condition condition;
    } cases[] = {{"purchase", purchaseCondition(purchase)},
                 {"stock", stockCondition(stock)},
                 {"stock documents", stockDocCondition(stockDoc)},
                 {"goods by code", clauses}};
    // Captures the parameter's name, as its number may differ from one condition to another; the
    // bound value is then looked up by that name.
    static const QRegularExpression barcode(QStringLiteral("Barcode = :(\\w+)"));
    for (const auto& c : cases) {
        const QRegularExpressionMatch m = barcode.match(c.condition.whereText);
        // Without a match there is no parameter name to look up, so the test stops and prints the
        // clause it got.
        ASSERT_TRUE(m.hasMatch()) << c.name << ": " << c.condition.whereText.toStdString();
        EXPECT_EQ(c.condition.params.value(m.captured(1)).toString(), "690001") << c.name;
    }
}

// A code typed by hand into a condition compares as the code it folds to and
// as typed (a code an earlier release kept with blanks or in full width).
TEST(CodeClauses, ATypedCodeComparesFoldedAndAsTyped) {
    struct Case {
        CodeText value;
        const char* where;
        QStringList bound;
    };
    // A value that folds to itself gives one comparison. "Ｗ０３ " gives two, the folded W03 first
    // and the text as typed second. A picked pair compares its code and then its text, and when
    // both are W01 the second comparison is left out.
    const Case cases[] = {
        {{"W03", ""}, "(StorageNo = :qc1)", {"W03"}},
        {{"Ｗ０３ ", ""}, "(StorageNo = :qc1 OR StorageNo = :qc2)", {"W03", "Ｗ０３ "}},
        {{"一号仓", "W01"}, "(StorageNo = :qc1 OR StorageNo = :qc2)", {"W01", "一号仓"}},
        {{"W01", "W01"}, "(StorageNo = :qc1)", {"W01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.text.toStdString());
        Condition cond;
        addCodeOrText(cond, QStringLiteral("StorageNo"), c.value);
        EXPECT_EQ(cond.whereText, QString::fromUtf8(c.where));
        QStringList bound;
        // Parameters are numbered from qc1 in the order they are bound, so reading them by number
        // checks that order as well.
        for (int i = 1; i <= c.bound.size(); ++i) bound << cond.params.value(QStringLiteral("qc%1").arg(i)).toString();
        EXPECT_EQ(bound, c.bound);
    }
    Condition named;
    // The text as typed is bound once as qc1 and used for both code and name. The folded form is
    // qc2 and is compared with the code alone, standing first in the clause despite its number.
    addCodeTextOrName(named, QStringLiteral("StorageNo"), QStringLiteral("StorageName"), {QStringLiteral(" ｗ１"), {}});
    EXPECT_EQ(named.whereText, QStringLiteral("(StorageNo = :qc2 OR StorageNo = :qc1 OR StorageName = :qc1)"));
    // Folding drops the blank and the full width but keeps the small letter: " ｗ１" becomes "w1".
    EXPECT_EQ(named.params.value(QStringLiteral("qc2")).toString(), QStringLiteral("w1"));
}
