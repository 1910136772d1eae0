#pragma once

// The title tree of the data grid: column captions are split at "_" into
// groups, and the title row is painted from this tree, one band per group.

#include <QList>
#include <QString>
#include <functional>

#include "components/grid/grid_types.h"

namespace qv {

// One band of the title row. The children of a node form a ring through Next
// (the last child's Next is the first child); a lone node's Next is itself.
// A node owns its children: destroying the root frees the whole tree.
class THeadTreeNode {
public:
    THeadTreeNode(const QString& text, int height, int width);
    ~THeadTreeNode();
    THeadTreeNode(const THeadTreeNode&) = delete;
    THeadTreeNode& operator=(const THeadTreeNode&) = delete;

    THeadTreeNode* Host = nullptr;   // parent; null for the root
    THeadTreeNode* Child = nullptr;  // first child
    THeadTreeNode* Next = this;      // next sibling in the ring
    QString Text;
    int Height = 0;  // band height in pixels
    int Width = 0;   // band width in pixels
    bool Drawn = false;

    // Adds a new node as the last child of `node`, which must be in the tree
    // ("Node not in Tree").
    THeadTreeNode* AddChild(THeadTreeNode* node, const QString& text, int height, int width);
    // Inserts a new node after `afterNode` among its siblings; `afterNode`
    // must be in the tree (its text + "结点不存在").
    THeadTreeNode* Add(THeadTreeNode* afterNode, const QString& text, int height, int width);
    // Puts a new group node in the place of `fromNode`; fromNode through
    // toNode (toNode must be fromNode or a sibling after it, else toNode's
    // text + "结点没找到") become its children, each lower by `height`. The
    // group is as wide as its members plus one separator between each two.
    THeadTreeNode* Union(THeadTreeNode* fromNode, THeadTreeNode* toNode, int height, const QString& text);
    // Frees every node below this one.
    void FreeAllChild();

    // Whether `node` is this node, one of its siblings or below either.
    bool Contains(const THeadTreeNode* node) const;
    // The children in order (empty for a leaf).
    QList<THeadTreeNode*> Children() const;
    THeadTreeNode* LastChild() const;
    bool HasChildren() const { return Child != nullptr; }

private:
    // Unlinks this node from its siblings without freeing it.
    void Detach();
};

// Segments of a caption: runs of characters other than "_". Returns the first
// segment and, through `secondPos`, the 1-based position of the second one
// (0 when there is none).
QString FirstTitleSegment(const QString& text, int* secondPos = nullptr);

// One column as the title tree sees it.
struct TWZTitleColumn {
    QString caption;
    int width = 0;
    bool visible = true;
};

// The title tree of one grid: a root ("根接点", 10, 0) and, per column, its
// leaf (null for a hidden column).
class TWZTitleTree {
public:
    static constexpr int GroupHeight = 20;
    static constexpr int LevelSpacing = 5;

    TWZTitleTree();

    // Rebuilds the tree from the columns in display order: one leaf per
    // visible column, then runs of equal first segments joined into groups
    // until nothing changes. A run passes over hidden columns. When a run
    // meets leaves that already belong to different groups the build stops
    // with EGridError (the last member's text + "结点没找到"), leaving the
    // tree as far as it was built.
    void Build(const QList<TWZTitleColumn>& columns, int titleRowHeight);

    // Measures the text height of a caption drawn word-wrapped within a width.
    using TextHeightFn = std::function<int(const QString& text, int wrapWidth)>;
    // Sets every band's height from the caption heights and returns the
    // title row's height (tree height - 1).
    int ComputeHeights(const TextHeightFn& textHeight);

    THeadTreeNode& Root() { return root_; }
    const THeadTreeNode& Root() const { return root_; }
    // The leaf of column `col`; null for a hidden column or an index outside.
    THeadTreeNode* Leaf(int col) const;
    int ColumnCount() const { return int(leaves_.size()); }
    // The groups above the leaf of `col`, nearest first, the root excluded.
    QList<THeadTreeNode*> BandsAbove(int col) const;
    // Pixels from a band's left edge to the left edge of its member `node`:
    // the widths of the siblings before it, plus one separator each when the
    // grid draws column lines.
    static int OffsetInHost(const THeadTreeNode* node, bool colLines);
    // Clears every Drawn mark.
    void ClearDrawn();

private:
    int TreeHeight(THeadTreeNode* node, const TextHeightFn& textHeight);

    THeadTreeNode root_;
    QList<THeadTreeNode*> leaves_;
};

}  // namespace qv
