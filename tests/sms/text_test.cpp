// Counting message characters and splitting the mobile list.
#include <gtest/gtest.h>

#include "foundation/code_page.h"
#include "sms/sms_text.h"

using namespace qv;

// Blanks and line breaks count nothing, while a Chinese character and an ASCII one count 1 each:
// "Hello, 世界!" is 6 + 2 + 1 = 9.
TEST(SmsCount, CountsAsTheGatewayLimitDoes) {
    const QString han = QStringLiteral("汉");
    const struct {
        QString text;
        int count;
    } cases[] = {
        {han.repeated(70), 70},
        {han.repeated(71), 71},
        {han.repeated(35) + QStringLiteral("0123456789"), 45},
        {QStringLiteral("  \r\n \t"), 0},
        {QStringLiteral("a b"), 2},
        {QStringLiteral("Hello, 世界!"), 9},
        {QString(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(smsCharCount(c.text), c.count) << c.text.toStdString();
}

TEST(SmsCount, StrayHighBytesCountHalfRoundedDown) {
    // Text holding high bytes that are no Chinese character: read back from
    // the code page, one and three lone bytes.
    EXPECT_EQ(smsCharCount(fromCodePage(QByteArray("\x80"))), 0);
    // One whole character and half a one make 1.5, rounded down to 1.
    EXPECT_EQ(smsCharCount(fromCodePage(QByteArray("a\x80"))), 1);
    // The two bytes of 汉 and the lone one are three high bytes, and 3 / 2 gives 1.
    EXPECT_EQ(smsCharCount(QStringLiteral("汉") + fromCodePage(QByteArray("\x80"))), 1);
}

// The emoji takes two QChars in a QString, so counting those would give 2; the code page turns the
// pair into a single "?".
TEST(SmsCount, ACharacterOutsideTheCodePageCountsAsAQuestionMark) {
    EXPECT_EQ(toCodePage(QStringLiteral("😀")), "?");
    EXPECT_EQ(smsCharCount(QStringLiteral("😀")), 1);
    EXPECT_EQ(toCodePage(QStringLiteral("汉a")).size(), 3);
}

// Separators in a row leave no empty entries. Within quotes a blank belongs to the entry, and a
// doubled quote stands for one.
TEST(SmsMobiles, SplitAtCommasAndBlanksWithQuotedEntries) {
    const struct {
        QString joined;
        QStringList entries;
    } cases[] = {
        {"13800000001,13900000002", {"13800000001", "13900000002"}},
        {"138 0000 0001", {"138", "0000", "0001"}},
        {"138\t139\r\n140", {"138", "139", "140"}},
        {"  138 ,  139 ", {"138", "139"}},
        {"\"138 000\",139", {"138 000", "139"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {",,138,,", {"138"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitMobiles(c.joined), c.entries) << c.joined.toStdString();
}

// An entry is itself split at blanks: of the four given, two vanish and "139 1" becomes two.
TEST(SmsMobiles, EmptyNumbersLeaveNoLeadingEntry) {
    EXPECT_EQ(mobileEntries({"", "13800000001", "", "139 1"}), (QStringList{"13800000001", "139", "1"}));
    EXPECT_TRUE(mobileEntries({"", ""}).isEmpty());
}
