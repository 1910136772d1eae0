/*
 * Paints the grid's fixed cells as Qt header views and passes their mouse events on to the grid.
 * Both headers take their measures from the grid, through the virtual CellExtent, which sizeHint
 * and the painting share. A mouse press opens a short session: the grid hears of it first, may
 * forbid a drag, and old section sizes are noted until the release settles or undoes them. The
 * title variant swaps the flat painting for a bottom-up walk through the title tree, from each
 * visible leaf to the groups above it.
 */
#include "components/grid/grid_header_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include "components/grid/grid_paint_ui.h"
#include "components/grid/grid_widget.h"

namespace qv {

TWZGridHeader::TWZGridHeader(Qt::Orientation orientation, TWZCustomGrid* grid, QWidget* parent)
    : QHeaderView(orientation, parent), grid_(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
    // Lets a section shrink to a single pixel, so that the release handler, not Qt's minimum,
    // decides whether the size is taken.
    setMinimumSectionSize(1);
    setSectionResizeMode(QHeaderView::Fixed);
    connect(this, &QHeaderView::sectionResized, this, &TWZGridHeader::OnSectionResized);
}

void TWZGridHeader::SetReservedWidth(int w) {
    if (w == reserved_) return;
    reserved_ = w;
    // sizeHint includes the reserved width, so a change has to be announced to the layout.
    updateGeometry();
}

int TWZGridHeader::SectionLineWidth() const {
    // Sections of a horizontal header lie side by side, so vertical lines part them; those of a
    // vertical header are parted by horizontal ones.
    return orientation() == Qt::Horizontal ? grid_->VertLineWidth() : grid_->HorzLineWidth();
}

int TWZGridHeader::CellExtent() const {
    // Without an indicator column the extent is 0, and paintEvent then stops after filling the
    // background.
    if (orientation() == Qt::Vertical)
        return grid_->IndicatorOffset() ? grid_->IndicatorWidth() + grid_->VertLineWidth() : 0;
    return grid_->DefaultRowHeight() + grid_->HorzLineWidth();
}

QSize TWZGridHeader::sizeHint() const {
    if (orientation() == Qt::Vertical) return QSize(CellExtent() + reserved_, length());
    return QSize(length(), CellExtent());
}

void TWZGridHeader::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), grid_->Color());
    const int extent = CellExtent();
    if (extent <= 0) return;
    const bool horizontal = orientation() == Qt::Horizontal;
    for (int l = 0; l < count(); ++l) {
        if (isSectionHidden(l)) continue;
        // The loop runs over logical indexes; asking for the viewport position accounts for both
        // scrolling and moved sections.
        const int pos = sectionViewportPosition(l);
        const int size = sectionSize(l);
        const QRect section = horizontal ? QRect(pos, 0, size, extent) : QRect(0, pos, extent, size);
        if (!section.intersects(e->rect())) continue;
        const int col = horizontal ? grid_->GridColOf(l) : 0;
        const int row = horizontal ? 0 : grid_->GridRowOf(l);
        grid_->PaintFixedCell(p, section, col, row, grid_->Options() & goFixedVertLine,
                              grid_->Options() & goFixedHorzLine);
    }
}

void TWZGridHeader::mousePressEvent(QMouseEvent* e) {
    grid_->FixedAreaMouse(viewport()->mapTo(grid_, e->position().toPoint()), e, true);
    pressed_ = true;
    // Sizes left from an earlier press must not be restored by this one.
    sizeAtPress_.clear();
    movableBeforePress_ = sectionsMovable();
    if (e->button() == Qt::LeftButton && movableBeforePress_) {
        // The grid may refuse to let this column or row be dragged.
        const int l = logicalIndexAt(e->position().toPoint());
        // A press beyond the last section gives -1 and asks the grid nothing.
        const bool allowed = l < 0 || (orientation() == Qt::Horizontal ? grid_->BeginColumnDrag(grid_->GridColOf(l))
                                                                       : grid_->BeginRowDrag(grid_->GridRowOf(l)));
        // Has to come before the base class handles the press, which would otherwise start the
        // move. The release puts the saved setting back.
        if (!allowed) setSectionsMovable(false);
    }
    QHeaderView::mousePressEvent(e);
}

void TWZGridHeader::mouseReleaseEvent(QMouseEvent* e) {
    // Qt finishes its own move or resize first, so the grid is told of the release with the final
    // section order and sizes.
    QHeaderView::mouseReleaseEvent(e);
    grid_->FixedAreaMouse(viewport()->mapTo(grid_, e->position().toPoint()), e, false);
    pressed_ = false;
    setSectionsMovable(movableBeforePress_);
    // A size dragged down to one pixel or less is not taken.
    const QHash<int, int> sizes = sizeAtPress_;
    // The copy and the cleared pressed_ flag keep the resizeSection calls below from being
    // recorded as part of the drag while the loop runs.
    sizeAtPress_.clear();
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (sectionSize(it.key()) - SectionLineWidth() <= 1) resizeSection(it.key(), it.value());
}

void TWZGridHeader::OnSectionResized(int logical, int oldSize, int newSize) {
    // A drag reports many sizes; only the first old size per section is kept, which is the one
    // before the drag.
    if (pressed_ && !sizeAtPress_.contains(logical)) sizeAtPress_.insert(logical, oldSize);
}

// ---- TWZTitleHeader --------------------------------------------------------

TWZTitleHeader::TWZTitleHeader(TWZCustomGrid* grid, QWidget* parent) : TWZGridHeader(Qt::Horizontal, grid, parent) {}

// sizeHint calls this too, so the header grows with the title row instead of the default row
// height.
int TWZTitleHeader::CellExtent() const { return Grid()->TitleRowHeight() + Grid()->HorzLineWidth(); }

void TWZTitleHeader::PaintText(QPainter& p, const QRect& r, const QString& text) {
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0) return;
    // Offsets 1 and 1 from the band's corner, then centred in what is left.
    const QRect inner = r.adjusted(1, 1, 0, 0);
    p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void TWZTitleHeader::paintEvent(QPaintEvent* e) {
    TWZCustomGrid* g = Grid();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), g->Color());
    const int height = CellExtent();
    if (height <= 0) return;
    const TPXGridOptions opt = g->Options();
    const bool receipt = opt & goReceiptMode;
    const bool colLines = opt & goFixedVertLine;
    const bool rowLines = opt & goFixedHorzLine;
    const int lwV = g->VertLineWidth();
    const int lwH = g->HorzLineWidth();
    const QColor fixed = g->FixedColor();
    const TWZTitleTree& tree = g->TitleTree();

    struct Leaf {
        const THeadTreeNode* node;
        QRect rect;  // the leaf's own rectangle, lines left out
    };
    // Leaves are collected first and drawn later, because a band spans several sections and the
    // background of a later section would paint over it.
    QList<Leaf> leaves;
    const QRect area = viewport()->rect();

    // Lines and fixed colour first, over the whole row.
    for (int l = 0; l < count(); ++l) {
        if (isSectionHidden(l)) continue;
        const QRect section(sectionViewportPosition(l), 0, sectionSize(l), height);
        if (section.right() < area.left() || section.left() > area.right()) continue;
        const QRect cell = section.adjusted(0, 0, -lwV, -lwH);
        p.fillRect(QRect(cell.right() + 1, section.top(), lwV, section.height()), colLines ? g->LineColor() : fixed);
        p.fillRect(QRect(section.left(), cell.bottom() + 1, section.width(), lwH), rowLines ? g->LineColor() : fixed);
        p.fillRect(cell, fixed);
        if (const THeadTreeNode* leaf = tree.Leaf(l)) {
            const int bottom = cell.top() + cell.height();
            // The leaf takes Height - 1 pixels at the bottom, leaving one row above it for the
            // separator. In a cell 40 high, a leaf of Height 20 covers rows 21 to 39. One taller
            // than the cell is cut at its top.
            const int top = std::max(cell.top(), bottom - leaf->Height + 1);
            leaves.append({leaf, QRect(cell.left(), top, cell.width(), bottom - top)});
        }
    }

    p.setFont(g->TitleFont());
    p.setPen(Qt::black);
    // The leaves, each at the bottom of the title row.
    for (const Leaf& leaf : leaves) {
        p.fillRect(leaf.rect, fixed);
        PaintText(p, leaf.rect, leaf.node->Text);
        // One pixel wider than the leaf, so the shadow falls on the vertical line beside it.
        if (!receipt) DrawRaisedInnerEdge(p, leaf.rect.adjusted(0, 0, 1, 0));
    }
    // The bands above them, from the nearest group up to the root, each once.
    QSet<const THeadTreeNode*> drawn;
    for (const Leaf& leaf : leaves) {
        const THeadTreeNode* node = leaf.node;
        QRect below = leaf.rect;
        // The root is no caption itself, so the climb ends below it.
        while (node->Host && node->Host != &tree.Root()) {
            const THeadTreeNode* band = node->Host;
            // The band's left edge is worked out from whichever child is in view, so a group whose
            // first column is scrolled out still lands in the right place.
            const int left = below.left() - TWZTitleTree::OffsetInHost(node, colLines);
            // Continuing the example, a band of Height 20 above a leaf at row 21 starts at row 1
            // and covers rows 1 to 19, which leaves row 20 for the line drawn below.
            const int top = below.top() - band->Height;
            const QRect r(left, top, band->Width, std::max(0, band->Height - 1));
            if (!drawn.contains(band)) {
                drawn.insert(band);
                p.fillRect(r, fixed);
                PaintText(p, r, band->Text);
                if (colLines && rowLines && !receipt) DrawRaisedInnerEdge(p, r);
                p.fillRect(QRect(r.left(), below.top() - 1, band->Width, 1), receipt ? g->LineColor() : QColor(Qt::black));
            }
            // The climb goes on even when the band was already drawn, with its rectangle as the
            // base for the next level.
            node = band;
            below = r;
        }
    }
}

}  // namespace qv
