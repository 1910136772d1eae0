/*
 * Draws the bands of a report template stacked on a page and lets mouse and keyboard insert,
 * select, move, resize and delete their items in place. The template is in millimetres; scale()
 * turns them into pixels, and painting, hit tests and dragging all build on the band rectangles
 * derived from it. The selection is a pair of indexes, where a band without an item means the band
 * itself. A press records the starting point and geometry, moves recompute from that start, and
 * the release settles a change of band and reports the edit once.
 */
#include "components/report/design_canvas_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"

namespace qv::report {

namespace {

constexpr double kMargin = 10;   // px around everything
constexpr double kGutter = 100;  // px of band captions left of the page
constexpr double kHandle = 6;    // px of a resize handle
constexpr double kEdgeGrip = 3;  // px either side of a band's lower edge
constexpr double kBandGap = 3;   // px between bands, so each stands apart

const QColor kGutterColor(220, 232, 251);
const QColor kFieldTint(228, 238, 255);
const QColor kExprTint(255, 246, 214);
const QColor kSelection(30, 90, 200);

// Size in millimetres of a newly inserted item. A line has no height and lies flat; it can still
// be clicked because mousePressEvent widens the box it tests.
QSizeF defaultSize(ItemKind k) {
    switch (k) {
        case ItemKind::Line: return {40, 0};
        case ItemKind::Frame: return {40, 15};
        default: return {30, 6};
    }
}

}  // namespace

// Stands in for data that exists only when printing: field "name" of dataset "orders" shows as
// "[orders.name]", without a dataset as "[name]", and expression "PAGE" as "[PAGE]". Lines and
// frames have no text.
QString designText(const ReportItem& it) {
    switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Label: return it.text;
        case ItemKind::Field:
        case ItemKind::DBText:
            return QLatin1Char('[') + (it.dataset.isEmpty() ? it.field : it.dataset + QLatin1Char('.') + it.field) +
                   QLatin1Char(']');
        case ItemKind::Expression:
        case ItemKind::ExprLabel: return QLatin1Char('[') + it.text + QLatin1Char(']');
        default: return {};
    }
}

DesignCanvasWidget::DesignCanvasWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DesignCanvas"));
    // Without tracking, moves arrive only while a button is held, and updateCursor could not show
    // handles and band edges on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt fills the widget with the Window colour before paintEvent, which gives the grey around
    // the bands.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(pal);
}

// Keeps the pointer and edits the template through it, so it must stay alive while it is set. The
// selection is dropped because its indexes belong to the previous template. Null leaves an empty
// canvas.
void DesignCanvasWidget::setTemplate(ReportTemplate* t) {
    t_ = t;
    band_ = -1;
    item_ = -1;
    templateChanged();
    emit selectionChanged();
}

void DesignCanvasWidget::setZoom(double z) {
    zoom_ = std::clamp(z, 0.5, 3.0);
    templateChanged();
}

// Pixels per millimetre: 96 dpi at zoom 1 gives 96 / 25.4, about 3.78.
double DesignCanvasWidget::scale() const { return logicalDpiX() / 25.4 * zoom_; }

// Insert mode lasts for one item: mousePressEvent clears it after placing the item.
void DesignCanvasWidget::setInsertKind(std::optional<ItemKind> kind) {
    insertKind_ = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Returns a pointer into the template's band list, so it must not be kept across a change of that
// list. Null when no band is selected or the index is out of range.
ReportBand* DesignCanvasWidget::currentBand() {
    if (!t_ || band_ < 0 || band_ >= t_->bands.size()) return nullptr;
    return &t_->bands[band_];
}

ReportItem* DesignCanvasWidget::currentItem() {
    ReportBand* b = currentBand();
    if (!b || item_ < 0 || item_ >= b->items.size()) return nullptr;
    return &b->items[item_];
}

// Takes the indexes unchecked; currentBand() and currentItem() check them on use. The signal is
// sent even when the selection stays the same.
void DesignCanvasWidget::select(int band, int item) {
    band_ = band;
    item_ = item;
    update();
    emit selectionChanged();
}

void DesignCanvasWidget::deleteSelected() {
    ReportBand* b = currentBand();
    if (!b || !currentItem()) return;
    b->items.removeAt(item_);
    // The next item has moved into this index, so keeping it would select a neighbour. The band
    // stays selected.
    item_ = -1;
    update();
    emit selectionChanged();
    emit modified();
}

// Needed after any change of band count, band height, page width or zoom, since the widget's size
// follows from them. A selected band that no longer exists is deselected.
void DesignCanvasWidget::templateChanged() {
    if (t_ && band_ >= t_->bands.size()) band_ = item_ = -1;
    updateGeometry();
    resize(sizeHint());
    update();
}

// Every band is placed by summing those above it. At 3.78 px per mm, a band below one of 20 mm
// starts at 10 + 75.6 + 3 = 88.6 px. The left edge is 110 px for all bands, and a bad index gives
// an empty rectangle.
QRectF DesignCanvasWidget::bandRect(int band) const {
    if (!t_ || band < 0 || band >= t_->bands.size()) return {};
    const double k = scale();
    double y = kMargin;
    for (int i = 0; i < band; ++i) y += t_->bands[i].height * k + kBandGap;
    return QRectF(kMargin + kGutter, y, t_->page.contentWidth() * k, t_->bands[band].height * k);
}

// Item rectangles are stored relative to the top left corner of their band, so an item follows
// when a band above it changes height.
QRectF DesignCanvasWidget::itemRect(int band, int item) const {
    if (!t_ || band < 0 || band >= t_->bands.size() || item < 0 || item >= t_->bands[band].items.size()) return {};
    const double k = scale();
    const QRectF r = t_->bands[band].items[item].rect;
    const QPointF o = bandRect(band).topLeft();
    return QRectF(o.x() + r.x() * k, o.y() + r.y() * k, r.width() * k, r.height() * k);
}

QSize DesignCanvasWidget::sizeHint() const {
    if (!t_) return {400, 300};
    const double k = scale();
    double h = 0;
    for (const auto& b : t_->bands) h += b.height;
    return QSize(static_cast<int>(2 * kMargin + kGutter + t_->page.contentWidth() * k + 20),
                 static_cast<int>(2 * kMargin + h * k + kBandGap * t_->bands.size() + 40));
}

void DesignCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!t_) return;
    p.setRenderHint(QPainter::Antialiasing, false);
    const double k = scale();
    for (int b = 0; b < t_->bands.size(); ++b) {
        const ReportBand& band = t_->bands[b];
        const QRectF area = bandRect(b);
        p.fillRect(area, Qt::white);
        // Faint centimetre grid.
        p.setPen(QPen(QColor(236, 236, 236), 0));
        for (double x = 10; x < t_->page.contentWidth(); x += 10)
            p.drawLine(QPointF(area.left() + x * k, area.top()), QPointF(area.left() + x * k, area.bottom()));
        // Caption in the gutter.
        const QRectF label(kMargin, area.top(), kGutter - 4, area.height());
        // The caption is highlighted only when the band itself is selected, not one of its items.
        p.fillRect(label, b == band_ && item_ < 0 ? QColor(180, 205, 245) : kGutterColor);
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        p.drawText(label.adjusted(4, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   bandKindCaption(band.kind));
        if (area.height() > 24)
            p.drawText(label.adjusted(4, 14, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       QStringLiteral("%1 mm").arg(band.height, 0, 'f', 1));

        p.save();
        // The clip is given in widget coordinates and so has to come before the translation. The
        // extra pixel keeps borders that lie on the band's edge.
        p.setClipRect(area.adjusted(-1, -1, 1, 1));
        p.translate(area.topLeft());
        if (band.kind == BandKind::Detail && band.autoColumns && band.items.isEmpty()) {
            p.setPen(Qt::gray);
            p.drawText(QRectF(0, 0, area.width(), area.height()), Qt::AlignCenter,
                       QStringLiteral("自动列: 按明细数据的列逐列打印"));
        }
        // List order is stacking order: later items cover earlier ones, and mousePressEvent
        // searches backwards to match.
        for (const ReportItem& it : band.items) {
            // The box is in pixels, for tint and outline; the element below stays in millimetres
            // and paintElement gets the scale.
            const QRectF box(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k);
            if (it.kind == ItemKind::Field) p.fillRect(box, kFieldTint);
            if (it.kind == ItemKind::Expression) p.fillRect(box, kExprTint);
            PreparedElement e = PreparedElement::styledAs(it, it.rect);
            e.text = designText(it);
            if (it.kind == ItemKind::Line) {
                e.kind = PreparedElement::Kind::Line;
                // A horizontal line runs along the top of its rectangle and a vertical one along
                // the left side, so the other dimension has no effect on them. Any other direction
                // is the diagonal from top left to bottom right.
                e.line = it.lineDir == LineDir::Horizontal ? QLineF(it.rect.topLeft(), it.rect.topRight())
                         : it.lineDir == LineDir::Vertical ? QLineF(it.rect.topLeft(), it.rect.bottomLeft())
                                                           : QLineF(it.rect.topLeft(), it.rect.bottomRight());
            } else if (it.kind == ItemKind::Frame) {
                e.kind = PreparedElement::Kind::Rect;
            }
            paintElement(p, e, k, zoom_);
            // Without this outline, a borderless item with an empty text would leave nothing to
            // see.
            if (it.borders == Border::None && it.kind != ItemKind::Line && it.kind != ItemKind::Frame) {
                p.setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
            }
        }
        p.restore();
        // The lower edge, which the mouse drags.
        p.setPen(QPen(QColor(120, 140, 180), 0, Qt::DashLine));
        p.drawLine(QPointF(kMargin, area.bottom()), area.bottomRight());
    }
    // Drawn after all bands and outside their clipping, so the frame and handles stay whole where
    // an item reaches past its band.
    if (item_ >= 0) {
        const QRectF sel = itemRect(band_, item_);
        p.setPen(QPen(kSelection, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sel);
        for (int h = 0; h < 8; ++h) p.fillRect(handleRect(sel, h), kSelection);
    }
}

// Handles are numbered clockwise from the top left corner: 0 top left, 2 top right, 4 bottom
// right, 6 bottom left, odd numbers at the middles of the sides. updateCursor and mouseMoveEvent
// depend on this order.
QRectF DesignCanvasWidget::handleRect(const QRectF& box, int h) const {
    const QPointF pts[8] = {box.topLeft(),     QPointF(box.center().x(), box.top()),    box.topRight(),
                            QPointF(box.right(), box.center().y()), box.bottomRight(),
                            QPointF(box.center().x(), box.bottom()), box.bottomLeft(),
                            QPointF(box.left(), box.center().y())};
    return QRectF(pts[h].x() - kHandle / 2, pts[h].y() - kHandle / 2, kHandle, kHandle);
}

// The lowest number wins where handles overlap. On a line of zero height, 0, 6 and 7 share one
// spot, and 0 is returned.
int DesignCanvasWidget::handleAt(const QPointF& p) const {
    if (item_ < 0) return -1;
    const QRectF sel = itemRect(band_, item_);
    for (int h = 0; h < 8; ++h)
        if (handleRect(sel, h).adjusted(-1, -1, 1, 1).contains(p)) return h;
    return -1;
}

// Looks at the height only, so the caption counts as part of its band. The gap between two bands
// belongs to neither and gives -1.
int DesignCanvasWidget::bandAt(double y) const {
    if (!t_) return -1;
    for (int b = 0; b < t_->bands.size(); ++b) {
        const QRectF r = bandRect(b);
        if (y >= r.top() && y < r.bottom()) return b;
    }
    return -1;
}

// Rounds to half millimetres: 12.3 becomes 12.5 and 12.2 becomes 12.0.
double DesignCanvasWidget::snap(double mm) const { return std::round(mm * 2.0) / 2.0; }

// Tests in the same order as mousePressEvent, so the cursor shows what a press would do. A change
// of order or tolerance has to be made in both.
void DesignCanvasWidget::updateCursor(const QPointF& p) {
    if (insertKind_) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const int h = handleAt(p);
    if (h >= 0) {
        static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(shapes[h]);
        return;
    }
    if (t_)
        for (int b = 0; b < t_->bands.size(); ++b)
            if (std::fabs(p.y() - bandRect(b).bottom()) <= kEdgeGrip && p.x() >= kMargin) {
                setCursor(Qt::SplitVCursor);
                return;
            }
    setCursor(Qt::ArrowCursor);
}

// The first match wins: a handle of the selected item, then a band edge, then insertion, then an
// item, and last the band itself.
void DesignCanvasWidget::mousePressEvent(QMouseEvent* ev) {
    if (!t_ || ev->button() != Qt::LeftButton) return;
    setFocus();
    const QPointF pos = ev->position();
    pressPos_ = pos;
    dragChanged_ = false;
    const double k = scale();

    // In insert mode handles and edges are passed over, so an item can be placed right on top of
    // them.
    if (!insertKind_) {
        if (const int h = handleAt(pos); h >= 0) {
            drag_ = Drag::Resize;
            handle_ = h;
            pressRect_ = currentItem()->rect;
            return;
        }
        for (int b = 0; b < t_->bands.size(); ++b)
            if (std::fabs(pos.y() - bandRect(b).bottom()) <= kEdgeGrip && pos.x() >= kMargin) {
                select(b, -1);
                drag_ = Drag::Band;
                // A band drag needs only the starting height, which mouseMoveEvent reads back from
                // this rectangle.
                pressRect_ = QRectF(0, 0, 0, t_->bands[b].height);
                return;
            }
    }
    const int b = bandAt(pos.y());
    if (b < 0) {
        select(-1, -1);
        return;
    }
    const QRectF area = bandRect(b);
    // A press on the caption does not insert; it goes on to the selection below and insert mode
    // stays on.
    if (insertKind_ && pos.x() >= area.left()) {
        ReportItem it;
        it.kind = *insertKind_;
        const QSizeF size = defaultSize(it.kind);
        // The pixel offset in the band becomes millimetres and is then snapped: 50 px at 3.78 px
        // per mm is 13.2, stored as 13.0.
        it.rect = QRectF(snap((pos.x() - area.left()) / k), snap((pos.y() - area.top()) / k), size.width(), size.height());
        if (it.kind == ItemKind::Text) it.text = QStringLiteral("文本");
        if (it.kind == ItemKind::Expression) it.text = QStringLiteral("PAGE");
        if (it.kind == ItemKind::Field) {
            it.field = QStringLiteral("字段");
            // A field in a detail band starts on the detail dataset, in any other band on the
            // master dataset.
            it.dataset = t_->bands[b].kind == BandKind::Detail ? t_->detailDataset : t_->masterDataset;
        }
        t_->bands[b].items.append(it);
        // Insert mode ends and the item is selected before the signals go out, so a listener to
        // itemInserted finds the new item through currentItem().
        setInsertKind(std::nullopt);
        select(b, static_cast<int>(t_->bands[b].items.size()) - 1);
        emit itemInserted();
        emit modified();
        return;
    }
    const auto& items = t_->bands[b].items;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        // The 3 px margin makes thin lines clickable. Only items of the band under the mouse are
        // tested, even if one from another band reaches in.
        if (itemRect(b, i).adjusted(-3, -3, 3, 3).contains(pos)) {
            select(b, i);
            drag_ = Drag::Move;
            pressRect_ = items[i].rect;
            return;
        }
    }
    select(b, -1);
}

void DesignCanvasWidget::mouseMoveEvent(QMouseEvent* ev) {
    const QPointF pos = ev->position();
    if (drag_ == Drag::None || !t_) {
        updateCursor(pos);
        return;
    }
    const double k = scale();
    // The offset is measured from the press, not from the last move. Added up step by step, moves
    // of 0.2 mm would each snap back to nothing; measured this way, five of them give 1 mm.
    const double dx = (pos.x() - pressPos_.x()) / k, dy = (pos.y() - pressPos_.y()) / k;
    if (drag_ == Drag::Band) {
        ReportBand* b = currentBand();
        if (!b) return;
        // A 20 mm band dragged down by 1.3 mm becomes 21.5 mm.
        const double h = std::clamp(snap(pressRect_.height() + dy), 0.0, 500.0);
        if (h != b->height) {
            b->height = h;
            dragChanged_ = true;
            templateChanged();
        }
        return;
    }
    ReportItem* it = currentItem();
    if (!it) return;
    QRectF r = pressRect_;
    if (drag_ == Drag::Move) {
        // The position is not held inside the band, so an item can be carried over another one.
        // Outside its own band the item is clipped and only the selection frame shows.
        r.moveTo(snap(r.x() + dx), snap(r.y() + dy));
    } else {
        double l = r.left(), t = r.top(), rr = r.right(), bb = r.bottom();
        // A corner handle moves two sides, a middle handle one; the opposite sides keep their
        // pressed position.
        if (handle_ == 0 || handle_ == 6 || handle_ == 7) l = snap(l + dx);
        if (handle_ == 2 || handle_ == 3 || handle_ == 4) rr = snap(rr + dx);
        if (handle_ == 0 || handle_ == 1 || handle_ == 2) t = snap(t + dy);
        if (handle_ == 4 || handle_ == 5 || handle_ == 6) bb = snap(bb + dy);
        // Sorting the sides keeps the size from going negative when one is dragged past the other:
        // with sides at 10 and 20, pulling the left one to 25 gives 20 to 25.
        r = QRectF(QPointF(std::min(l, rr), std::min(t, bb)), QPointF(std::max(l, rr), std::max(t, bb)));
    }
    if (r != it->rect) {
        it->rect = r;
        dragChanged_ = true;
        update();
        // The same item is still selected; the signal tells listeners that its rectangle changed.
        // modified() waits for the release.
        emit selectionChanged();
    }
}

void DesignCanvasWidget::mouseReleaseEvent(QMouseEvent* ev) {
    if (ev->button() != Qt::LeftButton) return;
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was == Drag::Move && dragChanged_) {
        // Dropped over another band: the item moves into it.
        ReportItem* it = currentItem();
        const QRectF box = itemRect(band_, item_);
        // The item's top edge decides the band, not the mouse. The extra pixel allows for an edge
        // that lies on the band's top or just above it. If the edge is in a gap, the item stays in
        // its old band.
        const int target = bandAt(box.top() + 1);
        if (it && target >= 0 && target != band_) {
            // Copied first, because removing the item invalidates what `it` points to.
            ReportItem moved = *it;
            const double k = scale();
            // Restates the top relative to the new band: 40 px below its top at 4 px per mm gives
            // 10 mm. The left needs no change as all bands share one left edge.
            moved.rect.moveTop(std::max(0.0, snap((box.top() - bandRect(target).top()) / k)));
            t_->bands[band_].items.removeAt(item_);
            t_->bands[target].items.append(moved);
            select(target, static_cast<int>(t_->bands[target].items.size()) - 1);
        }
    }
    // One signal for the whole drag; a click that changed nothing sends none.
    if (dragChanged_) emit modified();
    dragChanged_ = false;
    update();
}

void DesignCanvasWidget::keyPressEvent(QKeyEvent* ev) {
    ReportItem* it = currentItem();
    if (!it) {
        QWidget::keyPressEvent(ev);
        return;
    }
    // The plain step equals the snap grid. Keys shift the rectangle without snapping it, and never
    // move the item to another band.
    const double step = ev->modifiers() & Qt::ControlModifier ? 5.0 : 0.5;
    switch (ev->key()) {
        // Returns at once, since deleteSelected sends its own signals and `it` no longer points to
        // the item.
        case Qt::Key_Delete: deleteSelected(); return;
        case Qt::Key_Left: it->rect.translate(-step, 0); break;
        case Qt::Key_Right: it->rect.translate(step, 0); break;
        case Qt::Key_Up: it->rect.translate(0, -step); break;
        case Qt::Key_Down: it->rect.translate(0, step); break;
        default: QWidget::keyPressEvent(ev); return;
    }
    update();
    emit selectionChanged();
    emit modified();
}

}  // namespace qv::report
