/*
 * Checks reading and writing of ini values, where the type of the default decides how the stored
 * text is converted, and the switch through the input kinds. The file tests work on a path in a
 * temporary folder, filled either with raw bytes or through WriteIniString. The input kind lives
 * in the global library context, so its test sets a known start value and leaves a known one
 * behind.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include "components/controls/ini_file.h"
#include "components/controls/library_context.h"
#include "components/controls/wz_button_widget.h"

using namespace qv;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Only the path is made here; the file comes into being with the first write of a test.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("ConnectSQL.ini"));
    }
    // Goes round WriteIniString, so a test can have remarks, odd spacing and both kinds of line
    // end in the file.
    void writeRaw(const QByteArray& text) {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir_;
    QString file_;
};

}  // namespace

TEST_F(IniFileTest, ReadIniValueConvertsToTheDefaultsType) {
    writeRaw("[Opts]\r\n"
             "Top=300 # from the last run\r\n"
             "Left= 12*old\r\n"
             "On=1\r\nOff=0\r\nTwo=2\r\n"
             "Rate=0.17\r\n"
             "Day=2024-02-29\r\n"
             "Name=仓库 # note\r\n"
             "Empty=\r\n");
    struct Case {
        const char* key;
        QVariant def;
        QVariant expected;
    };
    // Text from "#" or "*" on is cut off before converting, so "12*old" reads as 12. An empty
    // value counts as missing and gives the default. For a boolean 1 is true, but 2 is false and
    // does not fall back to the default true.
    const Case cases[] = {
        {"Top", 0, 300},
        {"Left", 0, 12},
        {"Missing", 77, 77},
        {"Empty", 5, 5},
        {"On", false, true},
        {"Off", true, false},
        {"Two", true, false},
        {"Rate", 0.0, 0.17},
        {"Day", QDate(2000, 1, 1), QDate(2024, 2, 29)},
        {"Name", QString(), QStringLiteral("仓库")},
        {"Missing", QStringLiteral("默认"), QStringLiteral("默认")},
    };
    for (const Case& c : cases) {
        const QVariant v = ReadIniValue(file_, QStringLiteral("Opts"), QString::fromLatin1(c.key), c.def);
        EXPECT_EQ(v, c.expected) << c.key;
        // QVariant compares numbers across types, so a 300 held as a double would pass the line
        // above. The type has to be checked on its own.
        EXPECT_EQ(v.typeId(), c.def.typeId()) << c.key;
    }
}

TEST_F(IniFileTest, AValueThatDoesNotConvertRaises) {
    writeRaw("[Opts]\nTop=abc\nDay=someday\n");
    EXPECT_THROW(ReadIniValue(file_, QStringLiteral("Opts"), QStringLiteral("Top"), 0), EConvertError);
    // A null date is still a date by type, so it asks for the conversion and "someday" must raise.
    EXPECT_THROW(ReadIniValue(file_, QStringLiteral("Opts"), QStringLiteral("Day"), QDate()), EConvertError);
    try {
        ReadIniValue(file_, QStringLiteral("Opts"), QStringLiteral("Top"), 0);
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("'abc'"))) << e.text().toStdString();
    }
    // As text it reads as it stands.
    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("Opts"), QStringLiteral("Top"), QString()), QStringLiteral("abc"));
}

TEST_F(IniFileTest, KeysAndSectionsIgnoreLetterCaseAndChineseSectionsRoundTrip) {
    ASSERT_TRUE(WriteIniString(file_, QStringLiteral("导入参数"), QStringLiteral("第一表"), QStringLiteral("商品")));
    ASSERT_TRUE(WriteIniString(file_, QStringLiteral("选择窗口GOODS"), QStringLiteral("Top"), QStringLiteral("120")));
    // The section differs from the one before only in letter case, so both keys must land in the
    // same section.
    ASSERT_TRUE(WriteIniString(file_, QStringLiteral("选择窗口goods"), QStringLiteral("LEFT"), QStringLiteral("40")));
    // Rewriting a key in other letters replaces it rather than adding a twin.
    ASSERT_TRUE(WriteIniString(file_, QStringLiteral("选择窗口Goods"), QStringLiteral("top"), QStringLiteral("130")));

    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("导入参数"), QStringLiteral("第一表"), QString()), QStringLiteral("商品"));
    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("选择窗口goods"), QStringLiteral("TOP"), 0), 130);
    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("选择窗口GOODS"), QStringLiteral("left"), 0), 40);

    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // "op=" matches Top and top alike. A single hit proves that the second write replaced the
    // line.
    EXPECT_EQ(text.count(QStringLiteral("op="), Qt::CaseInsensitive), 1) << text.toStdString();
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddKeys) {
    // Written as it stands, this value would open a section T holding B=1. Each line break becomes
    // a space instead, so the value stays on one line and T does not exist.
    ASSERT_TRUE(WriteIniString(file_, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("x\n[T]\nB=1")));
    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("T"), QStringLiteral("B"), 0), 0);
    EXPECT_EQ(ReadIniValue(file_, QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("x [T] B=1"));
}

TEST(ImeModeTest, ToggleStepsThroughTheKindsAndShowsThemOnBtnIme) {
    QMainWindow main;
    auto* button = new TWzButton(&main);
    button->setObjectName(QStringLiteral("BtnIme"));
    main.show();

    // The kind is shared state that outlives a test, so the cycle starts from a fixed point.
    libraryContext().SysControl.ImeType = imeStandard;
    ToggleImeMode();
    EXPECT_EQ(libraryContext().SysControl.ImeType, imePinyin);
    EXPECT_EQ(button->Caption(), QStringLiteral("拼音"));
    const QStringList captions = {QStringLiteral("五笔"), QStringLiteral("五笔划"), QStringLiteral("标准")};
    // Together with the step above this goes once round the four kinds and ends on the one it
    // began with.
    for (const QString& caption : captions) {
        ToggleImeMode();
        EXPECT_EQ(button->Caption(), caption);
    }
    EXPECT_EQ(libraryContext().SysControl.ImeType, imeStandard);

    // Without such a button only the kind changes.
    button->setObjectName(QStringLiteral("Other"));
    ToggleImeMode();
    EXPECT_EQ(libraryContext().SysControl.ImeType, imePinyin);
    // The caption is left from the last round, though the kind has moved on to pinyin: the button
    // is found by its object name alone.
    EXPECT_EQ(button->Caption(), QStringLiteral("标准"));
    libraryContext().SysControl.ImeType = imePinyin;
}
