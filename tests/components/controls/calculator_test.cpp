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
        {"1/3000000000000000000=", "0"},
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
    TWZNumPadEngine e;
    e.setText(QStringLiteral(" 12.5 "));
    EXPECT_DOUBLE_EQ(e.GetValue(), 12.5);
    e.setText(QString());
    EXPECT_DOUBLE_EQ(e.GetValue(), 0);
    e.setText(QStringLiteral("abc"));
    EXPECT_THROW(e.GetValue(), EConvertError);
}
