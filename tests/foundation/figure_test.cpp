#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <cstdlib>
#include <string>

#include "foundation/common.h"
#include "foundation/database.h"
#include "support/fixture.h"

using namespace qv;

namespace {

TEST(RoundTo, ValuesBeyondWhatDecimalsCanCarryComeBackUnchanged) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int decimals;
        double value;
        double expected;
    } cases[] = {
        // 2^63 / 100 and beyond: the product no longer fits a 64-bit integer.
        {2, 9.3e16, 9.3e16},
        {2, -9.3e16, -9.3e16},
        {4, 1e15, 1e15},
        {2, 1e308, 1e308},
        {2, -1e308, -1e308},
        // Just past 2^52 an odd whole number must not be carried to the next.
        {0, 4503599627370497.0, 4503599627370497.0},
        {0, -4503599627370497.0, -4503599627370497.0},
        // The largest amounts a figure may hold still round exactly.
        {2, 99999999999.99, 99999999999.99},
        {2, -99999999999.99, -99999999999.99},
        {2, 9999999999999.994, 9999999999999.99},
        {2, inf, inf},
        {2, -inf, -inf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTo(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
    EXPECT_TRUE(std::isnan(RoundTo(2, std::nan(""))));
    EXPECT_FALSE(std::signbit(RoundTo(2, -0.004))) << "what rounds to nothing is 0, not -0";
}

// Each number of decimals rounds at its own place: two thirds at d
// decimals is 0.66…67 with d digits, as the decimal text reads.
TEST(RoundTo, EveryNumberOfDecimalsRoundsAtItsOwnPlace) {
    EXPECT_EQ(RoundTo(0, 2.0 / 3), 1.0);
    for (int d = 1; d <= 15; ++d) {
        const std::string text = "0." + std::string(size_t(d - 1), '6') + "7";
        EXPECT_EQ(RoundTo(d, 2.0 / 3), std::strtod(text.c_str(), nullptr)) << d;
        EXPECT_EQ(RoundTo(d, -2.0 / 3), -std::strtod(text.c_str(), nullptr)) << d;
    }
    // Places beyond those a figure is kept at.
    EXPECT_EQ(RoundTo(20, 1.5e-20), 2e-20);
    EXPECT_EQ(RoundTo(-2, 1250.0), 1300.0);
}

TEST(Figures, TypedNumbersAreTakenWholeOrNotAtAll) {
    struct Case {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"1e5", true, 100000},
        {"99999999999.99", true, 99999999999.99},
        {"-99999999999.99", true, -99999999999.99},
        {" 12.5 ", true, 12.5},
        {"+3", true, 3},
        {"12.", true, 12},
        {".5", true, 0.5},
        {"-0", true, 0},
        {"9999999999999.99", true, 9999999999999.99},
        {"1e308", false, 0},
        {"-1e308", false, 0},
        {"1e13", false, 0},
        {"-1e13", false, 0},
        {"10000000000000", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"Infinity", false, 0},
        {"nan", false, 0},
        {"1,5", false, 0},
        {"1e", false, 0},
        {"1308e", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"1 000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {".", false, 0},
        // Full width, as a Chinese input method types: the same figures.
        {"１２", true, 12},
        {"－１２．５", true, -12.5},
        {"＋３", true, 3},
        {"１２。５", true, 12.5},
        {"\u3000１２\u3000", true, 12},
        {"１２ａ", false, 0},
        {"１，５", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = ParseFigure(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.accepted) << c.text;
        if (v && c.accepted) EXPECT_EQ(*v, c.value) << c.text;
    }
    EXPECT_EQ(NotANumberText("1e308"), QStringLiteral("'1e308'不是有效的数值"));
}

// Codes (phone numbers, barcodes, postcodes, bank accounts, ID-card numbers
// and the like) as a Chinese input method types them are the digits,
// letters and signs they stand for; whatever else the user wrote stays.
TEST(Figures, CodesTypedFullWidthAreTheirCharacters) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"１３９１２３４５６７８", "13912345678"},
        {"＋８６－１３９（０５７１）＃８", "+86-139(0571)#8"},
        {"１３９\u3000１２３", "139 123"},
        {"139１２3", "139123"},
        {"分机１２", "分机12"},
        {"ｆａｘ：１２", "fax:12"},
        {"13800000001", "13800000001"},
        {"６９０１２３４５６７８９", "690123456789"},
        {"３３０１０６１９９００１０１００１Ｘ", "33010619900101001X"},
        {"６２２２　０２００", "6222 0200"},
        {"ａｂｃ＠ｑｑ．ｃｏｍ", "abc@qq.com"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HalfWidthCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    for (const char* column : {"Tel", "HTel", "Htel", "HandTel", "Fax", "Barcode", "PostCode", "postcode", "TaxNo",
                               "BankNo", "QQ", "CardId", "Yearmonth", "Email", "ItlAdd"})
        EXPECT_TRUE(isCodeColumn(column)) << column;
    for (const char* column : {"Id", "Name", "Addr", "Bank", "Remarks", "Positions"})
        EXPECT_FALSE(isCodeColumn(column)) << column;
    QVariantMap row{{"HTel", QStringLiteral("１３９")}, {"Name", QStringLiteral("１号店")}, {"Fax", QVariant()},
                    {"PostCode", QStringLiteral("２０００３０")}};
    HalfWidthCodes(row);
    EXPECT_EQ(row.value("HTel").toString(), "139");
    EXPECT_EQ(row.value("PostCode").toString(), "200030");
    EXPECT_EQ(row.value("Name").toString(), QStringLiteral("１号店"));
    EXPECT_TRUE(row.value("Fax").isNull());
}

TEST(Figures, OnlyFiniteFiguresBelowTheLimitFit) {
    EXPECT_TRUE(FigureFits(9999999999999.99));
    EXPECT_FALSE(FigureFits(1e13));
    EXPECT_FALSE(FigureFits(-1e13));
    EXPECT_FALSE(FigureFits(std::nan("")));
    EXPECT_FALSE(FigureFits(QVariant(1e300)));
    // Text and whole numbers are no figures: codes, counts and ids pass.
    EXPECT_TRUE(FigureFits(QVariant(QStringLiteral("1e300"))));
    EXPECT_TRUE(FigureFits(QVariant(qint64(1) << 60)));
    EXPECT_TRUE(FiguresFit({{"a", 1.5}, {"b", "x"}}));
    EXPECT_FALSE(FiguresFit({{"a", 1.5}, {"b", std::numeric_limits<double>::infinity()}}));
}

class FigureStoreTest : public qvtest::AcctSetFixture {};

TEST_F(FigureStoreTest, NoStatementWritesAFigureThatDoesNotFit) {
    const QString insert = "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                           "VALUES ('G1', 'CK1', :q, 1, :s)";
    for (double bad : {1e308, -1e13, std::numeric_limits<double>::infinity(), std::nan("")}) {
        try {
            db().execute(insert, {{"q", 1.0}, {"s", bad}});
            ADD_FAILURE() << "written: " << bad;
        } catch (const FigureRefused& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("'不是有效的数值"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 0);
    // The largest figure that fits is written exactly.
    db().execute(insert, {{"q", 1.0}, {"s", 99999999999.99}});
    EXPECT_EQ(db().scalar("SELECT CostSum FROM GoodsStock").toDouble(), 99999999999.99);
    // A refused value inside a transaction leaves nothing of it behind.
    try {
        Transaction t(db());
        db().execute("UPDATE GoodsStock SET Quantity = 5");
        db().execute("UPDATE GoodsStock SET CostSum = :s", {{"s", 2e13}});
        t.commit();
        ADD_FAILURE();
    } catch (const FigureRefused&) {
    }
    EXPECT_EQ(db().scalar("SELECT Quantity FROM GoodsStock").toDouble(), 1.0);
}

// A figure changed in place by a statement ("Balance = money(Balance + :a)")
// is kept by the program's own rule, not by SQLite's ROUND, which takes a
// value a few units of the last place below a half upwards.
TEST_F(FigureStoreTest, MoneyInSqlIsTheProgramsMoney) {
    const double belowHalf = std::nextafter(std::nextafter(93.13845, 0.0), 0.0);
    struct Case {
        const char* what;
        double value;
        double expected;
    } cases[] = {
        {"0.1 + 0.2", 0.1 + 0.2, 0.3},
        {"0.3 - 0.1 - 0.2", 0.3 - 0.1 - 0.2, 0},
        {"a half away from zero", 2.00005, 2.0001},
        {"a negative half away from zero", -2.00005, -2.0001},
        {"just below a half", belowHalf, 93.1384},
        {"a large balance", 99999999999.99 + 0.01, 100000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double sql = db().scalar("SELECT money(:v)", {{"v", c.value}}).toDouble();
        EXPECT_EQ(sql, money(c.value));
        EXPECT_EQ(sql, c.expected) << QString::number(sql, 'g', 17).toStdString();
        if (c.expected == 0) EXPECT_FALSE(std::signbit(sql)) << "nothing is 0, not -0";
    }
    EXPECT_EQ(db().scalar("SELECT ROUND(:v, 4)", {{"v", belowHalf}}).toDouble(), 93.1385) << "SQLite's own rounding";
    EXPECT_TRUE(db().scalar("SELECT money(NULL)").isNull());
    // In place, as a balance is moved.
    db().execute("INSERT INTO AccountSet (Id, BalanceSum) VALUES ('A', 0.1)");
    db().execute("UPDATE AccountSet SET BalanceSum = money(BalanceSum + :a) WHERE Id = 'A'", {{"a", 0.2}});
    EXPECT_EQ(db().scalar("SELECT BalanceSum FROM AccountSet").toDouble(), 0.3);
}

// A quantity is kept with 6 decimals in C++ and in SQL alike, and stock is
// compared by the same rule: 0.3 on hand after 5.2 - 4.9 covers a need of 0.3.
TEST_F(FigureStoreTest, QuantitiesKeepSixDecimalsAndCompareByThatRule) {
    struct Case {
        const char* what;
        double value;
        double expected;
    } cases[] = {
        {"5.2 - 4.9", 5.2 - 4.9, 0.3},
        {"400 - 399.7", 400 - 399.7, 0.3},
        {"38.48 - 1.1 - 2.2 - 0.001", 38.48 - 1.1 - 2.2 - 0.001, 35.179},
        {"six decimals kept", 0.123456, 0.123456},
        {"a half away from zero", -0.0000005, -0.000001},
        {"residue of nothing", 0.1 + 0.2 - 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double sql = db().scalar("SELECT stockQty(:v)", {{"v", c.value}}).toDouble();
        EXPECT_EQ(sql, stockQty(c.value));
        EXPECT_EQ(sql, c.expected) << QString::number(sql, 'g', 17).toStdString();
        if (c.expected == 0) EXPECT_FALSE(std::signbit(sql));
    }
    EXPECT_TRUE(db().scalar("SELECT stockQty(NULL)").isNull());
    EXPECT_FALSE(quantityShort(5.2 - 4.9, 0.3));
    EXPECT_FALSE(quantityShort(400 - 399.7, 0.3));
    EXPECT_TRUE(quantityShort(0.3, 0.300001));
    EXPECT_EQ(quantityShortBy(0.3, 0.300001), 0.000001);
    EXPECT_EQ(quantityShortBy(30, 100), 70);
    EXPECT_EQ(quantityShortBy(5.2 - 4.9, 0.3), 0);
}

}  // namespace
