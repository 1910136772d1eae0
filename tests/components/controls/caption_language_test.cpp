#include <gtest/gtest.h>

#include <QDir>

#include "components/controls/caption_language.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// The program's table as the build generated it beside the program.
const TWZGB2BIG& builtTable() {
    static TWZGB2BIG table = [] {
        TWZGB2BIG t;
        t.loadFromFile(QDir(qvtest::programDir()).filePath(QStringLiteral("GB2BIG.tbl")));
        return t;
    }();
    return table;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

class CaptionLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(builtTable().table().size(), TWZGB2BIG::kEntries * 2);
        gb2Big().setTable(builtTable().table());
    }
    void TearDown() override { CaptionLanguage = 0; }
};

}  // namespace

TEST_F(CaptionLanguageTest, GBToBig5ConvertsByTheTable) {
    struct Case {
        const char* what;
        QByteArray gb;
        QByteArray big5;
    };
    const Case cases[] = {
        {"ASCII passes", QByteArray("Abc 123\t~"), QByteArray("Abc 123\t~")},
        {"啊", bytes({0xB0, 0xA1}), bytes({0xB0, 0xDA})},
        {"ideographic space", bytes({0xA1, 0xA1}), bytes({0xA1, 0x40})},
        {"国 becomes 國", bytes({0xB9, 0xFA}), bytes({0xB0, 0xEA})},
        {"mixed", QByteArray("A") + bytes({0xB0, 0xA1}) + QByteArray("1"), QByteArray("A") + bytes({0xB0, 0xDA}) + QByteArray("1")},
        {"0xA0 passes", bytes({0xA0, 0x41}), bytes({0xA0, 0x41})},
        // A code below 0xA1A1 wraps past the table and adds nothing.
        {"lead 0xA1 with a low trail", bytes({0xA1, 0x41, 0x42}), QByteArray("B")},
    };
    for (const Case& c : cases) EXPECT_EQ(builtTable().GBToBig5(c.gb).toHex(), c.big5.toHex()) << c.what;
}

TEST_F(CaptionLanguageTest, ATrailingLeadBytePairsWithZero) {
    // 0xB0 0x00 lies in the table at a code no character has: two blanks.
    const QByteArray out = builtTable().GBToBig5(QByteArray("x") + bytes({0xB0}));
    EXPECT_EQ(out, QByteArray("x  "));
    // A hand-made table shows the entry is read for code lead * 256 + 0 and
    // stops at a zero byte.
    TWZGB2BIG t;
    QByteArray table(TWZGB2BIG::kEntries * 2, ' ');
    const int index = 0xB000 - TWZGB2BIG::kFirstCode;
    table[2 * index] = 'Q';
    table[2 * index + 1] = 0;
    t.setTable(table);
    EXPECT_EQ(t.GBToBig5(bytes({0xB0})), QByteArray("Q"));
}

TEST_F(CaptionLanguageTest, TranslateTextConvertsOnlyAtLanguageThree) {
    const QString text = QStringLiteral("中国 ABC 发票");
    for (int language : {0, 1, 2}) {
        CaptionLanguage = language;
        EXPECT_EQ(TranslateText(text), text) << language;
    }
    CaptionLanguage = 3;
    EXPECT_EQ(TranslateText(text), QStringLiteral("中國 ABC 發票"));
    // A character GB2312 lacks is kept, not turned into "?".
    EXPECT_EQ(TranslateText(QStringLiteral("国€")), QStringLiteral("國€"));
}
