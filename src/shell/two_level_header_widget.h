#pragma once

#include <QHeaderView>

namespace qv {

// The title row of a query grid. A title holding "|" shows its part before
// the bar in an upper band, shared with the neighbouring columns whose titles
// begin the same, over its part after the bar; titles without a bar fill
// both bands. A grid without such titles keeps one plain row.
class TwoLevelHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoLevelHeader(QWidget* parent = nullptr);

    // Whether any title of the model holds "|".
    bool hasTwoLevels() const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString title(int logical) const;
    // The upper text of a title, empty when it has none.
    static QString upper(const QString& title);
    void paintBand(QPainter* painter, const QRect& rect, const QString& text, const QRect& textRect,
                   bool rightEdge) const;
};

}  // namespace qv
