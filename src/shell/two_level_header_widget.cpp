/*
 * Paints a horizontal header in two bands when a title contains a bar. Section height and painting
 * both ask hasTwoLevels, so they agree on the layout. Each section paints only its own share of a
 * common upper band, and the shares join into one text because all of them centre it over the same
 * group rectangle.
 */
#include "shell/two_level_header_widget.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace qv {

TwoLevelHeader::TwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QString TwoLevelHeader::title(int logical) const {
    return model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// "Stock|Qty" gives "Stock". A title that starts with the bar gives an empty text, which
// paintSection treats like a title without one.
QString TwoLevelHeader::upper(const QString& title) {
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

bool TwoLevelHeader::hasTwoLevels() const {
    // Hidden sections are counted too, and the titles are read afresh on each call, so a changed
    // title needs no cached state reset.
    for (int i = 0; i < count(); ++i)
        if (title(i).contains(QLatin1Char('|'))) return true;
    return false;
}

QSize TwoLevelHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (hasTwoLevels()) s.setHeight(s.height() * 2);
    return s;
}

void TwoLevelHeader::paintBand(QPainter* painter, const QRect& rect, const QString& text, const QRect& textRect,
                               bool rightEdge) const {
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (rightEdge) painter->drawLine(rect.topRight(), rect.bottomRight());
    // Text may be laid out over a rectangle wider than this section; the clip keeps it from
    // painting over the neighbours.
    painter->setClipRect(rect);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void TwoLevelHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    if (!hasTwoLevels()) {
        QHeaderView::paintSection(painter, rect, section);
        return;
    }
    const QString t = title(section);
    const QString top = upper(t);
    if (top.isEmpty()) {
        paintBand(painter, rect, t, rect, true);
        return;
    }
    const int half = rect.height() / 2;
    const QRect upperRect(rect.left(), rect.top(), rect.width(), half);
    // The lower band takes the odd pixel: a height of 45 splits into 22 and 23.
    const QRect lowerRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);

    // The band over the neighbours that share the upper text.
    const int visual = visualIndex(section);
    int first = visual, last = visual;
    // Neighbours are taken in visual order, so moved columns regroup. A hidden section ends the
    // band even if its upper text matches.
    while (first > 0 && !isSectionHidden(logicalIndex(first - 1)) && upper(title(logicalIndex(first - 1))) == top)
        --first;
    while (last < count() - 1 && !isSectionHidden(logicalIndex(last + 1)) && upper(title(logicalIndex(last + 1))) == top)
        ++last;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    // Sections 80 and 60 wide starting at 100 give a group from 100 with width 140, and both
    // centre the text at the same place.
    const QRect group(left, rect.top(), right - left, half);

    // The right edge is drawn only by the group's last section, so no line cuts through the shared
    // band.
    paintBand(painter, upperRect, top, group, visual == last);
    paintBand(painter, lowerRect, t.mid(top.size() + 1), lowerRect, true);
}

}  // namespace qv
