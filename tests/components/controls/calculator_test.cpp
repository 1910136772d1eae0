#include <gtest/gtest.h>

#include "components/controls/ini_file.h"
#include "components/controls/num_pad_engine.h"

using namespace qv;

namespace {

// Feeds the keys; "=" and Enter as typed, "<" back-space.
QString run(TWZNumPadEngine& e, const QString& keys, bool* accepted = nullptr) {
    for (QChar c : keys) {
        const QChar key = c == QLatin1Char('<') ? QChar(8) : c == QLatin1Char('E') ? QChar(13) : c;
        const bool a = e.process(key);
        if (accepted && a) *accepted = true;
    }
    return e.text();
}

}  // namespace

TEST(CalculatorTest, KeysGiveTheDisplay) {
    struct Case {
        const char* keys;
        const char* display;
    };
    const Case cases[] = {
        {"007", "7"},
        {".", "0."},
        {"1.5.2", "1.52"},
        {"1/3=", "0.333333333333333"},
        {"2/3=", "0.666666666666667"},
        // Results rounded to 15 significant digits, not the sum's binary tail.
        {"1234.56+0.01=", "1234.57"},
        {"19.99*3=", "59.97"},
        {"1.1*1.1=", "1.21"},
        {"100-99.99=", "0.01"},
        {"0.1+0.2=", "0.3"},
        {"99999999.99+0.01=", "100000000"},
        {"123456789012345678+1=", "123456789012346000"},
        {"1/10000000000=", "0.0000000001"},
        {"1/3000000000000000000=", "3.33333333333333E-19"},
        // 15 significant digits; an exponent where fixed notation has no
        // room for them (below 1E-15, from 1E31 on).
        {"0.000000001*0.000000001=", "1E-18"},
        {"0.000000001_*0.000000001=", "-1E-18"},
        {"0.000000001*0.000000001=_", "-1E-18"},
        {"1/3/1000000=", "0.000000333333333333333"},
        {"1/700=", "0.00142857142857143"},
        {"1/1000000000000000=", "0.000000000000001"},
        {"1/7000000000000000=", "1.42857142857143E-16"},
        {"1000000000000000*1000000000000000=", "1000000000000000000000000000000"},
        {"1000000000000000*1000000000000000*10=", "1E31"},
        {"99999999999999999*99999999999999999=_", "-1E34"},
        {"0.000000001*0.000000001*0=", "0"},
        {"5_+5=", "0"},
        // The result goes on whole as the next operand, not as its text.
        {"1/3*3=", "1"},
        {"1/3=*3=", "1"},
        {"2/3*3=", "2"},
        {"1/3_*3=", "-1"},
        {"0.000000001*0.000000001*1000000000000000000=", "1"},
        // A number typed after a result is the typed number.
        {"1/3=0.333333333333333*3=", "0.999999999999999"},
        {"0.000000001*0.000000001=7", "7"},
        {"0.000000001*0.000000001=<", "0"},
        {"10/4=", "2.5"},
        {"5-5=", "0"},
        {"2+3*4=", "20"},
        {"200+10%", "220"},
        {"200-10%", "180"},
        {"200*10%", "20"},
        {"200/10%", "2000"},
        {"5/0=", "Error"},
        {"5/0=7+", "Error"},
        {"5/0=C", "0"},
        {"7_", "-7"},
        {"7_<", "0"},
        {"12<", "1"},
        {"12<<", "0"},
    };
    for (const Case& c : cases) {
        TWZNumPadEngine e;
        EXPECT_EQ(run(e, QString::fromLatin1(c.keys)), QString::fromLatin1(c.display)) << c.keys;
    }
}

TEST(CalculatorTest, AResultBeyondTheNumberRangeIsAnError) {
    TWZNumPadEngine e;
    QString keys = QStringLiteral("99999999999");
    for (int i = 0; i < 30; ++i) keys += QStringLiteral("*99999999999");
    EXPECT_EQ(run(e, keys + QLatin1Char('=')), QStringLiteral("Error"));
    EXPECT_EQ(run(e, QStringLiteral("C")), QStringLiteral("0"));
}

TEST(CalculatorTest, EnterAcceptsAfterACompletedCalculationOnly) {
    TWZNumPadEngine e;
    bool accepted = false;
    run(e, QStringLiteral("12+3E"), &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(e.text(), QStringLiteral("15"));

    TWZNumPadEngine f;
    accepted = false;
    run(f, QStringLiteral("5/0E"), &accepted);
    EXPECT_FALSE(accepted);
    run(f, QStringLiteral("E"), &accepted);
    EXPECT_FALSE(accepted);
}

TEST(CalculatorTest, ValueFormattingAndReading) {
    EXPECT_EQ(TWZNumPadEngine::formatValue(0.1L + 0.2L), QStringLiteral("0.3"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(-0.0L), QStringLiteral("0"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(1e20L), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(2.5L, QLatin1Char(',')), QStringLiteral("2,5"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(-1.25e40L, QLatin1Char(',')), QStringLiteral("-1,25E40"));
    // Rounding carries into the next power of ten, and the notation with it.
    EXPECT_EQ(TWZNumPadEngine::formatValue(9.9999999999999999e-16L), QStringLiteral("0.000000000000001"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(9.9999999999999999e30L), QStringLiteral("1E31"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(1.23456789012345e-15L), QStringLiteral("0.00000000000000123456789012345"));
    EXPECT_EQ(TWZNumPadEngine::formatValue(4.9e-324L), QStringLiteral("4.94065645841247E-324"));
    // A number and its negation show the same digits.
    for (long double v : {1e-18L, 1.0L / 3, 1e30L, 1e31L, 123456789012345678.0L, 0.01L, 2.5e-7L}) {
        EXPECT_EQ(TWZNumPadEngine::formatValue(-v), QLatin1Char('-') + TWZNumPadEngine::formatValue(v))
            << double(v);
    }
    TWZNumPadEngine e;
    e.setText(QStringLiteral(" 12.5 "));
    EXPECT_DOUBLE_EQ(e.GetValue(), 12.5);
    e.setText(QString());
    EXPECT_DOUBLE_EQ(e.GetValue(), 0);
    e.setText(QStringLiteral("abc"));
    EXPECT_THROW(e.GetValue(), EConvertError);
    // An exponent text reads back as the number it shows.
    e.setText(QStringLiteral("1E-18"));
    EXPECT_DOUBLE_EQ(e.GetValue(), 1e-18);
}

// A text handed to the pad (the edit's text when it opens) is its value,
// even where a result with more digits was on display before.
TEST(CalculatorTest, AGivenTextIsTheValueFromThenOn) {
    TWZNumPadEngine e;
    EXPECT_EQ(run(e, QStringLiteral("1/3=")), QStringLiteral("0.333333333333333"));
    EXPECT_DOUBLE_EQ(e.GetValue(), 1.0 / 3);
    e.setText(QStringLiteral("0.333333333333333"));
    EXPECT_DOUBLE_EQ(e.GetValue(), 0.333333333333333);
    e.startFresh();
    EXPECT_EQ(run(e, QStringLiteral("*3=")), QStringLiteral("0.999999999999999"));
}
