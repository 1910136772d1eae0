/*
 * Keeps the band tree behind a grid's title row and works out its geometry. Build hangs one leaf
 * per visible column under the root, then folds neighbouring leaves with the same first caption
 * segment into groups through Union; ComputeHeights afterwards replaces the provisional heights
 * with measured ones. Siblings form a ring, so the walks here end on coming back to the first
 * child, not on a null Next. The root owns the nodes, while the leaf list only points at them, so
 * freeing the tree and clearing that list belong together.
 */
#include "components/grid/head_tree.h"

#include <algorithm>

namespace qv {

namespace {
const QString kNodeNotInTree = QStringLiteral("Node not in Tree");
}

THeadTreeNode::THeadTreeNode(const QString& text, int height, int width)
    : Text(text), Height(height), Width(width) {}

THeadTreeNode::~THeadTreeNode() { FreeAllChild(); }

// Copies the ring into a list first, because reading Next from a node just deleted would touch
// freed memory. Each delete runs the destructor, which frees the level below in the same way.
void THeadTreeNode::FreeAllChild() {
    if (!Child) return;
    const QList<THeadTreeNode*> kids = Children();
    Child = nullptr;
    for (THeadTreeNode* k : kids) delete k;
}

// Walks the whole ring this node is in and recurses into each first child, whose own ring covers
// the rest of that level. Called on the root, it therefore searches the entire tree.
bool THeadTreeNode::Contains(const THeadTreeNode* node) const {
    if (!node) return false;
    const THeadTreeNode* s = this;
    do {
        if (s == node) return true;
        if (s->Child && s->Child->Contains(node)) return true;
        s = s->Next;
    } while (s != this);
    return false;
}

QList<THeadTreeNode*> THeadTreeNode::Children() const {
    QList<THeadTreeNode*> out;
    if (!Child) return out;
    THeadTreeNode* s = Child;
    do {
        out.append(s);
        s = s->Next;
    } while (s != Child);
    return out;
}

THeadTreeNode* THeadTreeNode::LastChild() const {
    if (!Child) return nullptr;
    THeadTreeNode* s = Child;
    while (s->Next != Child) s = s->Next;
    return s;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* node, const QString& text, int height, int width) {
    if (!Contains(node)) throw EGridError(kNodeNotInTree);
    auto* n = new THeadTreeNode(text, height, width);
    n->Host = node;
    // A new node's Next is already itself, which is a complete ring of one. With children present,
    // the old last child must point to the new node and the new node back to the first.
    if (!node->Child) {
        node->Child = n;
    } else {
        THeadTreeNode* last = node->LastChild();
        last->Next = n;
        n->Next = node->Child;
    }
    return n;
}

THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* afterNode, const QString& text, int height, int width) {
    // A node without a host has no sibling list to join; a sibling added there
    // would belong to no one.
    if (!Contains(afterNode) || !afterNode->Host)
        throw EGridError((afterNode ? afterNode->Text : QString()) + QStringLiteral("结点不存在"));
    auto* n = new THeadTreeNode(text, height, width);
    n->Host = afterNode->Host;
    // Taking over afterNode's Next keeps the ring closed even after the last child: the new node
    // then points to the first child, and the host's Child needs no change.
    n->Next = afterNode->Next;
    afterNode->Next = n;
    return n;
}

THeadTreeNode* THeadTreeNode::Union(THeadTreeNode* fromNode, THeadTreeNode* toNode, int height,
                                    const QString& text) {
    if (!Contains(fromNode) || !Contains(toNode)) throw EGridError(kNodeNotInTree);
    THeadTreeNode* host = fromNode->Host;
    const QString notFound = toNode->Text + QStringLiteral("结点没找到");
    // The root of a tree cannot be put under a group.
    if (!host) throw EGridError(notFound);

    QList<THeadTreeNode*> members;
    THeadTreeNode* s = fromNode;
    bool found = false;
    // The walk stops at the host's first child, so a toNode that lies before fromNode or under
    // another host is not found. The links are changed only after this check, so a throw leaves
    // the ring intact.
    do {
        members.append(s);
        if (s == toNode) {
            found = true;
            break;
        }
        s = s->Next;
    } while (s != host->Child);
    if (!found) throw EGridError(notFound);

    auto* group = new THeadTreeNode(text, height, 0);
    group->Host = host;
    THeadTreeNode* after = toNode->Next;
    // Next of the last member leads straight back to the first only when the run covers the full
    // ring. The group then stays its own Next.
    if (after == fromNode) {
        // The members are all the children: the group is the only one left.
        host->Child = group;
    } else {
        // If fromNode is the first child, this finds the last one, whose link back must now lead
        // to the group; the host's Child moves to the group as well.
        THeadTreeNode* prev = fromNode;
        while (prev->Next != fromNode) prev = prev->Next;
        prev->Next = group;
        group->Next = after;
        if (host->Child == fromNode) host->Child = group;
    }
    toNode->Next = fromNode;
    group->Child = fromNode;
    int width = 0;
    for (THeadTreeNode* m : members) {
        m->Host = group;
        m->Height -= height;
        width += m->Width + 1;
    }
    // Each member added one separator, and the last has none after it: widths 60, 40 and 50 give
    // 61 + 41 + 51 - 1 = 152.
    group->Width = width - 1;
    return group;
}

// Leading and repeated separators are skipped: "A_B" gives "A" and position 3, "A__B" gives
// position 4, and "A_" gives 0 because nothing follows.
QString FirstTitleSegment(const QString& text, int* secondPos) {
    const int n = int(text.size());
    const QChar sep = QLatin1Char('_');
    int i = 0;
    while (i < n && text[i] == sep) ++i;
    const int start = i;
    while (i < n && text[i] != sep) ++i;
    const QString first = text.mid(start, i - start);
    while (i < n && text[i] == sep) ++i;
    if (secondPos) *secondPos = (!first.isEmpty() && i < n) ? i + 1 : 0;
    return first;
}

TWZTitleTree::TWZTitleTree() : root_(QStringLiteral("根接点"), 10, 0) {}

void TWZTitleTree::Build(const QList<TWZTitleColumn>& columns, int titleRowHeight) {
    root_.FreeAllChild();
    leaves_.clear();
    // Hidden columns get a null entry so that an index into the leaf list stays equal to the
    // column index.
    for (const TWZTitleColumn& c : columns)
        leaves_.append(c.visible ? root_.AddChild(&root_, c.caption, titleRowHeight, c.width) : nullptr);

    // Each pass makes one group and starts again from the left, until no leaf has a second
    // segment. "A_B_C" and "A_B_D" first become "B_C" and "B_D" under group A, then "C" and "D"
    // under a group B inside it.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < leaves_.size(); ++i) {
            THeadTreeNode* leaf = leaves_[i];
            if (!leaf) continue;
            int p = 0;
            const QString g = FirstTitleSegment(leaf->Text, &p);
            if (p == 0) continue;
            QList<THeadTreeNode*> members{leaf};
            for (int j = i + 1; j < leaves_.size(); ++j) {
                THeadTreeNode* other = leaves_[j];
                if (!other) continue;  // hidden columns have no leaf: the run passes over them
                if (FirstTitleSegment(other->Text) != g) break;
                members.append(other);
            }
            // p is 1-based, hence the minus one. For "A_B" followed by "A", p is 3, so the
            // captions become "B" and an empty text, which TreeHeight counts as zero high.
            for (THeadTreeNode* m : members) m->Text = m->Text.mid(p - 1);
            // Throws when the run crosses groups: "A_X_1" beside "X_2" first turns into "X_1"
            // under A, and then both start with "X" although their hosts differ.
            root_.Union(members.first(), members.last(), GroupHeight, g);
            changed = true;
            break;
        }
    }
}

// Works bottom-up: m is the tallest stack among the children, and a leaf is stretched to fill it
// while a group gets what its subtree leaves over. With all texts 12 high, a group's leaves are 17
// each, the group's stack is 12 + 17 + 5 = 34 and its own band 17, and an ungrouped leaf beside it
// gets 34. The height a recursive call stores in its node is overwritten by the caller, so only
// the root keeps its m.
int TWZTitleTree::TreeHeight(THeadTreeNode* node, const TextHeightFn& textHeight) {
    const QList<THeadTreeNode*> kids = node->Children();
    QList<int> below(kids.size(), 0);
    int m = 0;
    for (int k = 0; k < kids.size(); ++k) {
        THeadTreeNode* c = kids[k];
        const int h = c->Text.isEmpty() ? 0 : textHeight(c->Text, std::max(1, c->Width - 4));
        below[k] = c->HasChildren() ? TreeHeight(c, textHeight) : 0;
        const int total = h == 0 ? below[k] : h + below[k] + LevelSpacing;
        m = std::max(m, total);
    }
    for (int k = 0; k < kids.size(); ++k) kids[k]->Height = kids[k]->HasChildren() ? m - below[k] : m;
    node->Height = m;
    return m;
}

int TWZTitleTree::ComputeHeights(const TextHeightFn& textHeight) {
    // A tree without visible columns measures 0, which the lower bound keeps from becoming -1.
    return std::max(0, TreeHeight(&root_, textHeight) - 1);
}

THeadTreeNode* TWZTitleTree::Leaf(int col) const {
    return col >= 0 && col < leaves_.size() ? leaves_[col] : nullptr;
}

QList<THeadTreeNode*> TWZTitleTree::BandsAbove(int col) const {
    QList<THeadTreeNode*> out;
    THeadTreeNode* leaf = Leaf(col);
    for (THeadTreeNode* n = leaf ? leaf->Host : nullptr; n && n != &root_; n = n->Host) out.append(n);
    return out;
}

int TWZTitleTree::OffsetInHost(const THeadTreeNode* node, bool colLines) {
    if (!node || !node->Host) return 0;
    int sum = 0;
    // The node is in its host's ring, so the loop meets it before wrapping round. Behind siblings
    // 60 and 40 wide the offset is 102 with column lines and 100 without.
    for (const THeadTreeNode* s = node->Host->Child; s && s != node; s = s->Next)
        sum += s->Width + (colLines ? 1 : 0);
    return sum;
}

void TWZTitleTree::ClearDrawn() {
    // A std::function rather than a plain lambda, because the body has to call itself by name.
    std::function<void(THeadTreeNode*)> clear = [&](THeadTreeNode* n) {
        n->Drawn = false;
        for (THeadTreeNode* c : n->Children()) clear(c);
    };
    clear(&root_);
}

}  // namespace qv
