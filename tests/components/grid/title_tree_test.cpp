// The title tree: captions split at "_" into bands, band widths and heights,
// and the errors of the tree operations.
#include <gtest/gtest.h>

#include "components/grid/head_tree.h"
#include "grid_test_util.h"

using namespace qv;

namespace {

// "A[B,C],D": each node's text, its children in brackets.
QString Shape(const THeadTreeNode& node) {
    QStringList parts;
    for (const THeadTreeNode* c : node.Children()) {
        QString s = c->Text;
        if (c->HasChildren()) s += QLatin1Char('[') + Shape(*c) + QLatin1Char(']');
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

QList<TWZTitleColumn> Columns(const QStringList& captions, int width = 64) {
    QList<TWZTitleColumn> out;
    for (const QString& c : captions) out.append({c, width, true});
    return out;
}

// Every caption one line of 15 pixels.
int LineHeight15(const QString&, int) { return 15; }

// Checks that every ring of children closes and every child names its host.
void ExpectConsistent(const THeadTreeNode& node) {
    const QList<THeadTreeNode*> kids = node.Children();
    for (int i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(kids[i]->Host, &node);
        EXPECT_EQ(kids[i]->Next, kids[(i + 1) % kids.size()]);
        ExpectConsistent(*kids[i]);
    }
}

}  // namespace

TEST(TitleTree, CaptionsSplitIntoBands) {
    struct Case {
        QStringList captions;
        QString shape;
    };
    const Case cases[] = {
        {{"A_B", "A_C", "D"}, "A[B,C],D"},
        // Two runs of A separated by another column are two bands.
        {{"A_B", "X", "A_C"}, "A[B],X,A[C]"},
        // Every member loses as many characters as the first one's prefix.
        {{"A__B", "A_C"}, "A[B,]"},
        {{"A_B_C", "A_B_D"}, "A[B[C,D]]"},
        {{"A_B_C", "A_D"}, "A[B[C],D]"},
        // Leading, trailing and repeated "_" separate nothing.
        {{"_x"}, "_x"},
        {{"A_", "B"}, "A_,B"},
        {{"__"}, "__"},
        // A column whose whole caption is the group's name joins the group.
        {{"A_B", "A"}, "A[B,]"},
        // Letter case counts.
        {{"a_B", "A_C"}, "a[B],A[C]"},
        {{"金额_本币", "金额_外币", "备注"}, "金额[本币,外币],备注"},
    };
    for (const Case& c : cases) {
        TWZTitleTree tree;
        tree.Build(Columns(c.captions), 17);
        EXPECT_EQ(Shape(tree.Root()), c.shape) << c.captions.join(QLatin1Char(' ')).toStdString();
        ExpectConsistent(tree.Root());
    }
}

TEST(TitleTree, LeavesStayWithTheirColumns) {
    TWZTitleTree tree;
    tree.Build(Columns({"A_B", "A_C", "D"}), 17);
    ASSERT_EQ(tree.ColumnCount(), 3);
    EXPECT_EQ(tree.Leaf(0)->Text, "B");
    EXPECT_EQ(tree.Leaf(1)->Text, "C");
    EXPECT_EQ(tree.Leaf(2)->Text, "D");
    EXPECT_EQ(tree.Leaf(0)->Host, tree.Leaf(1)->Host);
    EXPECT_EQ(tree.Leaf(2)->Host, &tree.Root());
    ASSERT_EQ(tree.BandsAbove(0).size(), 1);
    EXPECT_EQ(tree.BandsAbove(0).first()->Text, "A");
    EXPECT_TRUE(tree.BandsAbove(2).isEmpty());
    EXPECT_EQ(tree.Leaf(3), nullptr);
}

TEST(TitleTree, HiddenColumnHasNoLeafAndARunPassesOverIt) {
    TWZTitleTree tree;
    QList<TWZTitleColumn> cols = Columns({"A_B", "X_Y", "A_C"});
    cols[1].visible = false;
    tree.Build(cols, 17);
    EXPECT_EQ(tree.Leaf(1), nullptr);
    EXPECT_EQ(Shape(tree.Root()), "A[B,C]");
    EXPECT_EQ(tree.Leaf(0)->Host, tree.Leaf(2)->Host);
}

TEST(TitleTree, BandWidthIsMemberWidthsPlusSeparators) {
    TWZTitleTree tree;
    QList<TWZTitleColumn> cols = {{"A_B", 64, true}, {"A_C", 80, true}, {"D", 50, true}};
    tree.Build(cols, 17);
    EXPECT_EQ(tree.BandsAbove(0).first()->Width, 64 + 1 + 80);

    TWZTitleTree nested;
    nested.Build({{"A_B_C", 10, true}, {"A_B_D", 20, true}, {"A_E", 30, true}}, 17);
    EXPECT_EQ(Shape(nested.Root()), "A[B[C,D],E]");
    THeadTreeNode* b = nested.Leaf(0)->Host;
    THeadTreeNode* a = b->Host;
    EXPECT_EQ(b->Width, 10 + 1 + 20);
    EXPECT_EQ(a->Width, 10 + 1 + 20 + 1 + 30);
    // Offsets of members inside their band, with and without column lines.
    EXPECT_EQ(TWZTitleTree::OffsetInHost(nested.Leaf(2), true), 31 + 1);
    EXPECT_EQ(TWZTitleTree::OffsetInHost(nested.Leaf(2), false), 31);
    EXPECT_EQ(TWZTitleTree::OffsetInHost(nested.Leaf(1), true), 11);
    EXPECT_EQ(TWZTitleTree::OffsetInHost(nested.Leaf(0), true), 0);
}

TEST(TitleTree, HeightsOfBandsAndLeaves) {
    TWZTitleTree tree;
    tree.Build(Columns({"A_B", "A_C", "D"}), 17);
    // After the build a group is 20 high and its members 20 lower.
    THeadTreeNode* a = tree.Leaf(0)->Host;
    EXPECT_EQ(a->Height, 20);
    EXPECT_EQ(tree.Leaf(0)->Height, 17 - 20);

    const int rowHeight = tree.ComputeHeights(LineHeight15);
    // Leaves B and C: 15 + 5; band A: 15 + 20 + 5; D spans the whole row.
    EXPECT_EQ(tree.Root().Height, 40);
    EXPECT_EQ(rowHeight, 39);
    EXPECT_EQ(a->Height, 20);
    EXPECT_EQ(tree.Leaf(0)->Height, 20);
    EXPECT_EQ(tree.Leaf(1)->Height, 20);
    EXPECT_EQ(tree.Leaf(2)->Height, 40);
}

TEST(TitleTree, HeightsOfThreeLevelsAndEmptyCaptions) {
    TWZTitleTree tree;
    tree.Build(Columns({"A_B_C", "A_B_D", "A__E", "F"}), 17);
    // A__E loses as many characters as A_B_C's prefix, keeping "_E".
    EXPECT_EQ(Shape(tree.Root()), "A[B[C,D],_E],F");
    tree.ComputeHeights(LineHeight15);
    THeadTreeNode* b = tree.Leaf(0)->Host;
    THeadTreeNode* a = b->Host;
    // C, D: 20; B: 15 + 20 + 5 = 40; E: 20; A: 15 + 40 + 5 = 60.
    EXPECT_EQ(tree.Root().Height, 60);
    EXPECT_EQ(a->Height, 20);
    EXPECT_EQ(b->Height, 20);
    EXPECT_EQ(tree.Leaf(0)->Height, 20);
    EXPECT_EQ(tree.Leaf(2)->Height, 40);  // E fills A's level below the band
    EXPECT_EQ(tree.Leaf(3)->Height, 60);

    // Captions that are not split keep their text; an emptied leaf adds no
    // height of its own.
    TWZTitleTree plain;
    plain.Build(Columns({"A_", "A__"}), 17);
    EXPECT_EQ(Shape(plain.Root()), "A_,A__");
    EXPECT_EQ(plain.ComputeHeights(LineHeight15), 19);
    TWZTitleTree blank;
    blank.Build(Columns({"A_B", "A_"}), 17);
    EXPECT_EQ(Shape(blank.Root()), "A[B,]");
    EXPECT_EQ(blank.ComputeHeights(LineHeight15), 39);
    EXPECT_EQ(blank.Leaf(1)->Height, 20);
}

TEST(TitleTree, CaptionsAreMeasuredWithinTheirBandWidth) {
    TWZTitleTree tree;
    tree.Build({{"A_B", 3, true}, {"A_C", 100, true}}, 17);
    QList<QPair<QString, int>> asked;
    tree.ComputeHeights([&](const QString& text, int wrap) {
        asked.append({text, wrap});
        // Two lines when the text does not fit ten pixels a character.
        return text.size() * 10 > wrap ? 30 : 15;
    });
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], qMakePair(QString("A"), 104 - 4));
    EXPECT_EQ(asked[1], qMakePair(QString("B"), 1));  // never below 1
    EXPECT_EQ(asked[2], qMakePair(QString("C"), 96));
    // B wraps: its level is 30 + 5 high, the band 15 + 35 + 5.
    EXPECT_EQ(tree.Root().Height, 55);
    EXPECT_EQ(tree.Leaf(1)->Height, 35);
}

TEST(TitleTree, RunAcrossDifferentGroupsRaisesAndKeepsThePartialTree) {
    TWZTitleTree tree;
    try {
        tree.Build(Columns({"A_X_1", "X_2"}), 17);
        FAIL() << "no error";
    } catch (const EGridError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("2结点没找到"));
    }
    EXPECT_EQ(Shape(tree.Root()), "A[1],2");
    // A later build starts afresh.
    tree.Build(Columns({"A_B"}), 17);
    EXPECT_EQ(Shape(tree.Root()), "A[B]");
}

TEST(HeadTreeNode, OperationsAndTheirErrors) {
    THeadTreeNode root("根接点", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 30, 10);
    THeadTreeNode* c = root.AddChild(&root, "c", 30, 30);
    THeadTreeNode* b = root.Add(a, "b", 30, 20);
    THeadTreeNode* d = root.Add(c, "d", 30, 40);
    EXPECT_EQ(Shape(root), "a,b,c,d");
    ExpectConsistent(root);
    EXPECT_TRUE(root.Contains(d));

    THeadTreeNode stranger("x", 1, 1);
    auto textOf = [](auto&& f) {
        try {
            f();
        } catch (const EGridError& e) {
            return e.text();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(textOf([&] { root.AddChild(&stranger, "y", 1, 1); }), "Node not in Tree");
    EXPECT_EQ(textOf([&] { root.Add(&stranger, "y", 1, 1); }), "x结点不存在");
    EXPECT_EQ(textOf([&] { root.Union(a, &stranger, 5, "G"); }), "Node not in Tree");
    // The end of the run must follow its start.
    EXPECT_EQ(textOf([&] { root.Union(c, b, 5, "G"); }), "b结点没找到");
    EXPECT_EQ(Shape(root), "a,b,c,d");

    THeadTreeNode* g = root.Union(b, c, 5, "G");
    EXPECT_EQ(Shape(root), "a,G[b,c],d");
    ExpectConsistent(root);
    EXPECT_EQ(g->Width, 20 + 1 + 30);
    EXPECT_EQ(g->Height, 5);
    EXPECT_EQ(b->Height, 25);
    EXPECT_EQ(d->Height, 30);

    // A run from the first child to the last replaces the whole ring.
    THeadTreeNode* all = root.Union(a, d, 3, "ALL");
    EXPECT_EQ(Shape(root), "ALL[a,G[b,c],d]");
    EXPECT_EQ(root.Child, all);
    EXPECT_EQ(all->Next, all);
    ExpectConsistent(root);

    root.FreeAllChild();
    EXPECT_FALSE(root.HasChildren());
    EXPECT_FALSE(root.Contains(a));
}
