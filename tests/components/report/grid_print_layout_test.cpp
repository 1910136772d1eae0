// The grid printer's page model and column layout: paper rules, expression
// lines, PAGECOUNT detection, span pages with their scales, fixed columns
// and title groups.
#include <gtest/gtest.h>

#include "components/report/grid_print_layout.h"

using namespace qv::report;

namespace {

// Names the columns F0, F1 and so on by position, all visible. The title group test refers to
// these names.
QList<PrintColumn> cols(std::initializer_list<int> widths) {
    QList<PrintColumn> out;
    int n = 0;
    for (int w : widths) out << PrintColumn{QStringLiteral("F%1").arg(n++), w, true};
    return out;
}

// "column@left+width" per cell of a span page.
QStringList cells(const SpanPage& p) {
    QStringList out;
    for (const PlacedCell& c : p.cells) out << QStringLiteral("%1@%2+%3").arg(c.column).arg(c.left).arg(c.width);
    return out;
}

}  // namespace

TEST(GridPrintPage, PaperRules) {
    TPGPage page;
    EXPECT_EQ(page.PaperSize(), QStringLiteral("A4"));
    EXPECT_DOUBLE_EQ(page.Width(), 210);
    EXPECT_DOUBLE_EQ(page.Length(), 297);
    EXPECT_DOUBLE_EQ(page.TopMargin, 20);
    EXPECT_DOUBLE_EQ(page.LeftMargin, 15);
    // Sizes can be set only for Custom paper; for a named size the call leaves the page as it is.
    page.setWidth(100);  // ignored while the size is named
    EXPECT_DOUBLE_EQ(page.Width(), 210);
    page.setOrientation(TPGPage::poLandscape);
    EXPECT_DOUBLE_EQ(page.Width(), 297);
    EXPECT_DOUBLE_EQ(page.Length(), 210);
    // The orientation outlives a change of paper: Letter is 215.9 by 279.4 upright, and the sides
    // come out swapped because the page is still landscape.
    page.setPaperSize(QStringLiteral("Letter"));
    EXPECT_DOUBLE_EQ(page.Width(), 279.4);
    EXPECT_DOUBLE_EQ(page.Length(), 215.9);
    page.setPaperSize(QStringLiteral("Custom"));
    // Custom sizes are returned as they were set, without a swap, although the page is still
    // landscape.
    page.setWidth(100);
    page.setLength(80);
    EXPECT_DOUBLE_EQ(page.Width(), 100);
    EXPECT_DOUBLE_EQ(page.Length(), 80);
    page.setPaperSize(QStringLiteral("Default"));
    // Default keeps the last sizes and ignores new ones, so the width stays 100 and does not
    // become 50.
    page.setWidth(50);
    EXPECT_DOUBLE_EQ(page.Width(), 100);
}

TEST(GridPrintPage, ExpressionLinesAndPageCount) {
    // The markers <<, || and >> start the left, centre and right part, and blanks around a part
    // are cut off. Text before || is the left part, but a later << replaces it, so the x of x<<A
    // is lost. A blank line becomes the expression ' ', which prints a blank, while a line with
    // only a right part leaves the left one empty.
    struct Case {
        const char* line;
        const char* left;
        const char* centre;
        const char* right;
    } cases[] = {
        {"<<A||B>>C", "A", "B", "C"},
        {"x<<A", "A", "", ""},
        {"'日期' ||'第 '+PAGENUM+' 页'", "'日期'", "'第 '+PAGENUM+' 页'", ""},
        {">>'右' ", "", "", "'右'"},
        {"", "' '", "", ""},
        {"   ", "' '", "", ""},
        {"plain", "plain", "", ""},
    };
    for (const Case& c : cases) {
        const ExpressionLine e = SplitExpressionLine(QString::fromUtf8(c.line));
        EXPECT_EQ(e.left, QString::fromUtf8(c.left)) << c.line;
        EXPECT_EQ(e.centre, QString::fromUtf8(c.centre)) << c.line;
        EXPECT_EQ(e.right, QString::fromUtf8(c.right)) << c.line;
    }
    // SPANPAGECOUNT ends in PAGECOUNT and must not count as a match. The search also has to go on
    // after it, since a real PAGECOUNT may follow.
    struct Named {
        const char* text;
        bool names;
    } named[] = {
        {"PAGECOUNT", true},
        {"'共 '+pagecount+' 页'", true},
        {"SPANPAGECOUNT", false},
        {"PAGENUM", false},
        {"'x'+SPANPAGECOUNT+PAGECOUNT", true},
        {"'x'+SPANPAGECOUNT+' '+SPANPAGECOUNT", false},
    };
    for (const Named& n : named) EXPECT_EQ(NamesPageCount(QString::fromUtf8(n.text)), n.names) << n.text;
}

TEST(GridPrintLayout, ColumnsOverSpanPages) {
    // When the columns overflow, each span page but the last is stretched to the full width and
    // the last keeps its scale of 1. With 30, 50, 50, 40 on 100 and one fixed column, 70 remain
    // beside the fixed one; two columns of 50 do not fit, so one is scaled by 70 / 50 = 1.4. The
    // fixed column stays at 30 on each page. A column wider than the page is shrunk to it, and if
    // the fixed columns themselves overflow they are not repeated.
    struct Case {
        const char* what;
        QList<PrintColumn> columns;
        int W, fixed;
        bool zoom, allowSpan;
        QList<double> scales;
        QList<QStringList> spans;
    } cases[] = {
        {"two of 60 on 100", cols({60, 60}), 100, 0, false, true, {100.0 / 60, 1.0},
         {{"0@0+100"}, {"1@0+60"}}},
        {"fit exactly", cols({40, 60}), 100, 0, false, true, {1.0}, {{"0@0+40", "1@40+60"}}},
        {"fit, zoomed to the width", cols({30, 20}), 100, 0, true, true, {2.0}, {{"0@0+60", "1@60+40"}}},
        {"one column wider than the page", cols({150, 30}), 100, 0, false, true, {100.0 / 150, 1.0},
         {{"0@0+100"}, {"1@0+30"}}},
        {"fixed column repeated unscaled", cols({30, 50, 50, 40}), 100, 1, false, true, {1.4, 1.4, 1.0},
         {{"0@0+30", "1@30+70"}, {"0@0+30", "2@30+70"}, {"0@0+30", "3@30+40"}}},
        {"overflow inside the fixed columns", cols({70, 50, 20}), 100, 2, false, true, {100.0 / 70, 1.0},
         {{"0@0+100"}, {"1@0+50", "2@50+20"}}},
        {"no span pages drops the rest", cols({60, 60, 60}), 100, 0, false, false, {100.0 / 60}, {{"0@0+100"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridLayout l = LayoutGridColumns(c.columns, c.W, c.fixed, c.zoom, c.allowSpan);
        // An ASSERT, since the loop indexes the expected lists by the actual number of spans.
        ASSERT_EQ(l.spans.size(), c.spans.size());
        for (int s = 0; s < l.spans.size(); ++s) {
            EXPECT_NEAR(l.spans[s].scale, c.scales[s], 1e-9) << s;
            EXPECT_EQ(cells(l.spans[s]), c.spans[s]) << s;
        }
    }
    // Hidden columns take no place.
    QList<PrintColumn> hidden = cols({40, 500, 60});
    // Counted in, the width of 500 would force further span pages. The last cell still carries
    // index 2, its place in the full list and not among the visible columns.
    hidden[1].visible = false;
    EXPECT_EQ(cells(LayoutGridColumns(hidden, 100, 0, false, true).spans[0]), QStringList({"0@0+40", "2@40+60"}));
}

TEST(GridPrintLayout, TitleGroupsShareAnUpperCell) {
    const QList<PrintColumn> columns = cols({20, 20, 20, 20});
    const GridLayout l = LayoutGridColumns(columns, 100, 0, false, true);
    // Each entry is "field,caption". Case and the blanks around the comma do not matter, so f0 and
    // "F1 " both join the group 数量.
    const QList<TitleGroupCell> g =
        TitleGroups(l.spans[0], columns, {QStringLiteral("f0,数量"), QStringLiteral("F1 , 数量"), QStringLiteral("F3,金额")});
    ASSERT_EQ(g.size(), 4);
    EXPECT_EQ(g[0].caption, QStringLiteral("数量"));
    // The first cell of a group holds the number of columns it covers, and the cells it covers
    // hold 0.
    EXPECT_EQ(g[0].span, 2);
    EXPECT_EQ(g[1].span, 0);
    EXPECT_EQ(g[2].span, -1);  // no group: the title fills both rows
    EXPECT_EQ(g[3].caption, QStringLiteral("金额"));
    EXPECT_EQ(g[3].span, 1);
}
