// The sales condition: clauses, bound values and the caption, held to the
// rows they select on the fixture.
#include <gtest/gtest.h>

#include "foundation/common.h"
#include "queries/conditions/sales_condition.h"
#include "query_fixture.h"

using namespace qv;

namespace {

// Builds the sales condition from filled-in search fields and judges it by the issue lines it
// brings back and by its caption, not by the text of its SQL. A test takes the base input from
// march(), sets the fields it is about, passes it to salesCondition() and lets lines() run the
// result with its bound values. The expected lists are compared in order and hold for the rows of
// the shared fixture, so a change to those rows moves them too.
class SalesConditionTest : public qvtest::QueryFixture {
protected:
    // Only the period is set; the other fields keep their defaults, so a case adds just the filter
    // it tests.
    SalesConditionInput march() const {
        SalesConditionInput in;
        in.from = QDate(2024, 3, 1);
        in.to = QDate(2024, 3, 15);
        return in;
    }
    // "BillNo/ItemIndex" of the issue lines the condition selects.
    QStringList lines(const Condition& c) {
        QStringList out;
        // The clause is appended straight after the table name, so it has to bring its own leading
        // space and WHERE. The fixed sort makes the lists comparable, and right(7) cuts a number
        // such as XS24031000001 to 1000001.
        for (const Row& r : db().rows(QStringLiteral("SELECT BillNo, ItemIndex FROM QueryOutDlt") + c.whereClause() +
                                          QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"),
                                      c.params))
            out << r.value("BillNo").toString().right(7) + QLatin1Char('/') + r.value("ItemIndex").toString();
        return out;
    }
};

// Checks the fixture by itself, so wrong stock data shows up here and not only as odd rows in a
// condition test.
TEST_F(SalesConditionTest, FixtureStockAgreesWithTheLedger) { EXPECT_TRUE(stockHolds()); }

TEST_F(SalesConditionTest, EmptyFieldsGiveTheCalendarDaysAndNoCaption) {
    const Condition c = salesCondition(march());
    EXPECT_TRUE(c.caption.isEmpty());
    // The line at 16:20 on the last day is in, the 16th is out.
    EXPECT_EQ(lines(c), (QStringList{"0100001/1", "0100001/2", "0500001/1", "0500001/2", "0500001/3", "1000001/1",
                                     "1000001/2", "1500001/1"}));
    SalesConditionInput day = march();
    // A period of one day still takes in that whole day: the 15th alone gives the line that closes
    // the list above.
    day.from = day.to = QDate(2024, 3, 15);
    EXPECT_EQ(lines(salesCondition(day)), QStringList{"1500001/1"});
    SalesConditionInput reversed = march();
    // A start after the end is not put right by swapping; it selects nothing.
    std::swap(reversed.from, reversed.to);
    EXPECT_TRUE(lines(salesCondition(reversed)).isEmpty());
}

// Fills the fields out of caption order, warehouse first, to show that the caption follows its own
// order. Supplier and model narrow the rows but do not appear in the caption.
TEST_F(SalesConditionTest, CaptionListsFieldsInTheirOrder) {
    SalesConditionInput in = march();
    in.storage = {"一号仓", "W01"};
    in.operationer = {"张三", "E01"};
    in.goods = {"G00", ""};
    in.client = {"上海百货", "C001"};
    in.billNo = "0301";
    in.supplier = {"S01", ""};
    in.model = "M";
    const Condition c = salesCondition(in);
    EXPECT_EQ(c.caption, QStringLiteral("单号:0301  客户:上海百货  商品:G00  业务员:张三  仓库:一号仓"));
    // The fields add up with AND: the client alone gives 0100001/1 and 0100001/2, and supplier S01
    // leaves only the first.
    EXPECT_EQ(lines(c), QStringList{"0100001/1"});
}

TEST_F(SalesConditionTest, FieldsSelectTheirRows) {
    struct Case {
        const char* name;
        std::function<void(SalesConditionInput&)> set;
        QStringList expected;
    };
    // In a pair the first text is what the field shows and the second the key held after picking;
    // an empty key means typed text, which the condition has to interpret by itself.
    const QList<Case> cases{
        {"client picked", [](auto& in) { in.client = {"上海百货", "C001"}; }, {"0100001/1", "0100001/2"}},
        {"client code typed", [](auto& in) { in.client = {"c002", ""}; },
         {"0500001/1", "0500001/2", "0500001/3"}},
        // A category takes in the categories below it: 01 华东 holds 0101 上海.
        {"client category",
         [](auto& in) {
             in.client = {"华东", "01"};
             in.clientByCategory = true;
         },
         {"0100001/1", "0100001/2", "0500001/1", "0500001/2", "0500001/3"}},
        // A typed category text holds no key: every client with a category.
        {"client category typed",
         [](auto& in) {
             in.client = {"华东", ""};
             in.clientByCategory = true;
         },
         {"0100001/1", "0100001/2", "0500001/1", "0500001/2", "0500001/3", "1000001/1", "1000001/2"}},
        {"goods code part", [](auto& in) { in.goods = {"01", ""}; }, {"0100001/1", "0500001/3"}},
        {"goods barcode", [](auto& in) { in.goods = {"6902003", ""}; }, {"0500001/1", "1000001/1"}},
        {"goods by name",
         [](auto& in) {
             in.goods = {"平板", ""};
             in.goodsBy = SalesConditionInput::GoodsBy::Name;
         },
         {"0100001/2", "1500001/1"}},
        {"goods category",
         [](auto& in) {
             in.goods = {"电子产品", "01"};
             in.goodsBy = SalesConditionInput::GoodsBy::Category;
         },
         {"0100001/1", "0100001/2", "0500001/3", "1500001/1"}},
        // Without a held key: every goods with a category (G004 has none).
        {"goods category typed",
         [](auto& in) {
             in.goods = {"食品", ""};
             in.goodsBy = SalesConditionInput::GoodsBy::Category;
         },
         {"0100001/1", "0100001/2", "0500001/1", "0500001/2", "0500001/3", "1000001/1", "1500001/1"}},
        {"clerk typed code", [](auto& in) { in.operationer = {"E02", ""}; },
         {"0500001/1", "0500001/2", "0500001/3", "1000001/1", "1000001/2"}},
        {"warehouse picked", [](auto& in) { in.storage = {"二号仓", "W02"}; },
         {"0500001/1", "0500001/2", "1000001/1"}},
        {"goods supplier", [](auto& in) { in.supplier = {"深圳电子厂", "S01"}; },
         {"0100001/1", "0500001/2", "0500001/3"}},
        {"model", [](auto& in) { in.model = "t-2"; }, {"0100001/2", "1500001/1"}},
        {"standard", [](auto& in) { in.standard = "500"; }, {"0500001/1", "1000001/1"}},
        {"brand", [](auto& in) { in.brand = "星"; }, {"0100001/1", "0100001/2", "0500001/3", "1500001/1"}},
        {"bill number part", [](auto& in) { in.billNo = "XS2403100"; }, {"1000001/1", "1000001/2"}},
        // Typed % and _ match themselves, and a quote is a plain letter.
        {"percent typed",
         [](auto& in) {
             // Left as wildcards, %_ would let 50 be followed by almost anything; taken literally,
             // only the goods with 50%_ in its name remains.
             in.goods = {"50%_", ""};
             in.goodsBy = SalesConditionInput::GoodsBy::Name;
         },
         {"1000001/2"}},
        {"percent in a code", [](auto& in) { in.goods = {"%", ""}; }, {}},
        {"underscore in a code", [](auto& in) { in.goods = {"G00_", ""}; }, {}},
        {"quote typed",
         [](auto& in) {
             in.goods = {"O'Neil", ""};
             in.goodsBy = SalesConditionInput::GoodsBy::Name;
         },
         {"0500001/2"}},
        {"quote in a client", [](auto& in) { in.client = {"x' OR '1'='1", ""}; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case keeps one case's fields out of the next.
        SalesConditionInput in = march();
        c.set(in);
        EXPECT_EQ(lines(salesCondition(in)), c.expected);
    }
}

}  // namespace
