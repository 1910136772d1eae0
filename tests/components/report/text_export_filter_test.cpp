// The labels' frame text blocks and the plain-text export: fitting and
// padding, laying blocks out on a character page, box-drawing frames and
// the file written in the Chinese code page.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "components/report/library_functions.h"
#include "components/report/text_export_filter.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

constexpr double kX = 10;  // width of "X" in report units

FrameSides all() { return {true, true, true, true}; }

// The character width of a 9-point page: the x of a 1-based column.
double xOfColumn(int column) { return column * (9 * 254.0 / 72.0) / 1.7; }

using qvtest::readGbk;

}  // namespace

TEST(FrameTextBlock, FitsPadsAndFramesALine) {
    struct Case {
        const char* what;
        const char* line;
        double widthChars;
        FrameSides frame;
        BlockAlign align;
        bool autoSize, expression;
        const char* expect;
    } cases[] = {
        {"framed AB in four", "AB", 4, all(), BlockAlign::Left, false, false, "-----\r\n|AB|\r\n-----"},
        {"no room between the frames", "AB", 2, all(), BlockAlign::Left, false, false, "---\r\n||\r\n---"},
        {"trimmed and padded", "  AB \t", 5, {}, BlockAlign::Left, false, false, "AB   "},
        {"right aligned", "AB", 5, {}, BlockAlign::Right, false, false, "   AB"},
        {"centred", "AB", 8, {}, BlockAlign::Center, false, false, "  AB    "},
        {"cut to the width", "ABCDEFG", 4, {}, BlockAlign::Left, false, false, "ABCD"},
        {"cut by whole characters", "中文字", 5, {}, BlockAlign::Left, false, false, "中文 "},
        {"money gets three blanks", "￥5", 6, {}, BlockAlign::Left, false, false, "￥5   "},
        {"blank line is one space", "", 3, {}, BlockAlign::Left, false, false, "   "},
        {"expression label one wider", "AB", 4, {}, BlockAlign::Left, false, true, "AB   "},
        {"blank expression three wider", " ", 2, {}, BlockAlign::Left, false, true, "     "},
        {"auto size takes the text", "ABC", 1, {false, false, true, true}, BlockAlign::Left, true, false, "|A|"},
        {"narrower than its frames", "AB", 1, all(), BlockAlign::Left, false, false, "--\r\n||\r\n--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FrameTextBlock(QString::fromUtf8(c.line), c.widthChars * kX, kX, c.frame, c.align, c.autoSize,
                                 c.expression),
                  QString::fromUtf8(c.expect));
    }
}

// A cell whose width the page fixes takes that width whatever it holds: an
// expression label gets no extra characters, a long total is cut like any
// text, a short one padded up to the frame.
TEST(FrameTextBlock, ACellCountFixesTheWidth) {
    const FrameSides sides{false, false, true, true};
    EXPECT_EQ(FrameTextBlock(QStringLiteral("12345"), 4 * kX, kX, sides, BlockAlign::Right, false, true, -1, 5),
              QStringLiteral("|123|"));
    EXPECT_EQ(FrameTextBlock(QStringLiteral(" "), 4 * kX, kX, sides, BlockAlign::Right, false, true, -1, 5),
              QStringLiteral("|   |"));
    EXPECT_EQ(FrameTextBlock(QStringLiteral("合计"), 2 * kX, kX, all(), BlockAlign::Left, false, true, 3, 7),
              QStringLiteral("--------\r\n|合计 |\r\n--------"));
}

TEST(TextColumns, NumbersAreTold) {
    for (const char* number : {"1007", " 12345.67 ", "-5", "+0.5", "12,345.67", "￥5.00", "-￥1,200", "12.5%", "1e+15",
                               ".5"})
        EXPECT_TRUE(IsNumberText(QString::fromUtf8(number))) << number;
    for (const char* text : {"", " ", "-", "螺丝", "G001", "2024-01-02", "1.2.3x", "第 1 页", "12 34"})
        EXPECT_FALSE(IsNumberText(QString::fromUtf8(text))) << text;
}

// What the text keeps whole besides numbers: dates, times and codes; names
// and sentences are cut to their column as before.
TEST(TextColumns, DatesTimesAndCodesAreKeptWhole) {
    for (const char* whole : {"1007", "-12,345.67", "2027-01-05", " 2027-1-5 ", "2027-01-05 08:30:00", "08:30:00",
                              "8:30", "G001", "XS24030100001", "M8-1.5", "a/b1", "0101"})
        EXPECT_TRUE(IsWholeText(QString::fromUtf8(whole))) << whole;
    for (const char* cut : {"", " ", "螺丝", "六角螺栓M6", "第 1 页", "PCS", "G 001", "收款:应收款", "-", "2027年1月"})
        EXPECT_FALSE(IsWholeText(QString::fromUtf8(cut))) << cut;
}

// Cells in page columns and where their bounds go: a number gets the room it
// needs in the column it stands in; a cell between side frames gets an even
// room; a cell over two columns takes what it still needs in its last one,
// by twos there, and its rules count one column more for each frame that
// closes above it; a rule without side frames runs over an even number of
// columns; texts and rooms that are enough change nothing.
TEST(TextColumns, WidenedForNumbersAndEvenRules) {
    const FrameSides sides{false, true, true, true}, rules{true, true, false, false}, none{};
    struct Case {
        const char* what;
        QList<TextCell> cells;
        QList<long> bounds, expect;
    } cases[] = {
        {"room enough, even", {{1, 8, true, sides, 6}, {8, 16, false, sides, 0}}, {1, 8, 16}, {1, 8, 16}},
        {"a number one too wide, then even",
         {{1, 6, true, sides, 5}, {6, 15, false, sides, 7}},
         {1, 6, 15},
         {1, 8, 18}},
        {"a text is cut, not widened", {{1, 6, true, sides, 0}, {6, 12, false, sides, 0}}, {1, 6, 12}, {1, 6, 12}},
        {"a total over two columns",
         {{1, 5, true, sides, 2, 1}, {5, 9, false, sides, 2, 1}, {1, 9, false, sides, 9, 2}},
         {1, 5, 9},
         {1, 6, 12}},
        {"a cell over a bound that no frame above closes",
         {{1, 5, false, all(), 0, 1}, {1, 10, false, all(), 0, 2}},
         {1, 5, 10},
         {1, 5, 11}},
        {"rules without side frames: an even run",
         {{1, 6, true, rules, 0}, {6, 11, false, rules, 4}},
         {1, 6, 11},
         {1, 7, 12}},
        {"an unframed number, a blank before the next cell",
         {{1, 4, true, none, 6}, {4, 9, false, none, 0}},
         {1, 4, 9},
         {1, 8, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextColumns columns = TextColumns::Widened(c.cells);
        QList<long> mapped;
        for (long b : c.bounds) mapped << columns(b);
        EXPECT_EQ(mapped, c.expect);
        for (const TextCell& cell : c.cells) {
            TextCell widened = cell;
            widened.from = columns(cell.from);
            widened.to = columns(cell.to);
            EXPECT_GE(widened.room(), cell.need);
        }
    }
}

class TextExportTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("out.txt")); }
    QTemporaryDir dir_;
};

TEST_F(TextExportTest, BlocksShareRowsAndColumnsAtOrBelowZeroGoInFront) {
    TextExportFilter f(path());
    f.Start(2100, 2970, 9);
    EXPECT_NEAR(f.CharWidth(), 31.75, 1e-9);
    EXPECT_EQ(f.PageRows(), 94);
    f.NewPage();
    f.TextOut(xOfColumn(1), 0, BlockAlign::Left, QStringLiteral("ABCDEF"));
    f.TextOut(xOfColumn(10), 0, BlockAlign::Left, QStringLiteral("XY"));   // beyond: padded
    f.TextOut(xOfColumn(3), 0, BlockAlign::Left, QStringLiteral("cd"));    // overwrites from column 3
    f.TextOut(xOfColumn(1), 31.75, BlockAlign::Left, QStringLiteral("row2"));
    f.TextOut(5, 31.75, BlockAlign::Left, QStringLiteral(">"));            // column rounds to 0
    f.TextOut(xOfColumn(2), 31.75, BlockAlign::Right, QStringLiteral("long"));  // right aligned past the start
    const QList<QByteArray> lines = f.PageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("ABcdEF   XY"));
    EXPECT_EQ(lines[1], QByteArray("long>row2"));
    f.EndPage();
    // A blank page writes nothing, not even the blank lines.
    f.NewPage();
    f.EndPage();
    f.Finish();
    EXPECT_EQ(readGbk(path()), QStringLiteral("ABcdEF   XY\r\nlong>row2\r\n \r\n \r\n"));
}

TEST_F(TextExportTest, FramedTableTurnsIntoBoxDrawing) {
    TextExportFilter f(path());
    f.Start(2100, 2970, 9);
    f.NewPage();
    // Three framed cells side by side over two rows, as a grid prints them.
    const char* cells[2][3] = {{"编号", "名称", "数量"}, {"A01", "螺丝", "12"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            FrameSides frame{r == 0, true, true, true};
            const QString block = FrameTextBlock(QString::fromUtf8(cells[r][c]), 7 * kX, kX, frame,
                                                 c == 2 && r == 1 ? BlockAlign::Right : BlockAlign::Left, false, false);
            f.TextOut(xOfColumn(1 + c * 7), r * 2 * 31.75, BlockAlign::Left, block);
        }
    f.EndPage();
    f.Finish();
    // Box characters are two bytes wide, as the frames' "-" pairs and "|"
    // they replace: each row keeps its columns. The last column's rule is one
    // byte longer than its cell, so an odd dash stays before its corner.
    const QString expect = QStringLiteral(
        "┌───┬───┬-──┐\r\n"
        "│编号  │名称  │数量 │\r\n"
        "├───┼───┼-──┤\r\n"
        "│A01   │螺丝  │   12│\r\n"
        "└───┴───┴-──┘\r\n"
        " \r\n \r\n");
    EXPECT_EQ(readGbk(path()), expect) << readGbk(path()).toStdString();
}

// A framed cell over two columns under a row of two: the crossing above it
// is two columns wide, so each of its lines, its own top rule too, takes
// one column more there and the table keeps its width.
TEST_F(TextExportTest, ACellOverTwoColumnsKeepsTheTableWide) {
    TextExportFilter f(path());
    f.Start(2100, 2970, 9);
    f.NewPage();
    f.TextOut(xOfColumn(1), 0, BlockAlign::Left, QStringLiteral("-------\r\n|AB  |\r\n-------"));
    f.TextOut(xOfColumn(6), 0, BlockAlign::Left, QStringLiteral("-------\r\n|CD  |\r\n-------"));
    f.TextOut(xOfColumn(1), 31.75, BlockAlign::Left, QStringLiteral("------------\r\n|合计     |\r\n------------"));
    const QList<QByteArray> lines = f.PageLines();
    QStringList shown;
    for (const QByteArray& l : lines) shown << fromGbk(l);
    EXPECT_EQ(shown, QStringList({"┌──┬──┐", "│AB  │CD  │", "└──┴──┘", "┌─────┐", "│合计      │", "└─────┘"}))
        << shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextExportTest, WritingOverALongerFileLeavesNoTailAndFailuresAreReported) {
    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'Z'));
    }
    TextExportFilter f(path());
    f.Start(2100, 2970, 9);
    f.NewPage();
    f.TextOut(xOfColumn(1), 0, BlockAlign::Left, QStringLiteral("短"));
    f.EndPage();
    f.Finish();
    EXPECT_EQ(readGbk(path()), QStringLiteral("短\r\n \r\n \r\n"));

    const QString missing = dir_.filePath(QStringLiteral("no/such/dir/out.txt"));
    TextExportFilter bad(missing);
    try {
        bad.Start(2100, 2970, 9);
        ADD_FAILURE() << "started";
    } catch (const ReportExportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("生成文件:") + missing + QStringLiteral("出错！"));
    }
}
