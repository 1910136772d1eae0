#pragma once

// The fixed parts of TWZCustomGrid drawn as header views: TWZGridHeader
// paints flat fixed cells through the grid's DrawCell (the indicator column
// on the left, or a plain title row), TWZTitleHeader paints the title row
// from the grid's title tree, one band per group of captions.

#include <QHash>
#include <QHeaderView>

namespace qv {

class TWZCustomGrid;
class THeadTreeNode;

class TWZGridHeader : public QHeaderView {
    Q_OBJECT

public:
    TWZGridHeader(Qt::Orientation orientation, TWZCustomGrid* grid, QWidget* parent = nullptr);

    TWZCustomGrid* Grid() const { return grid_; }
    // A vertical header keeps this many pixels right of its cells free; the
    // grid lays its frozen columns over them.
    void SetReservedWidth(int w);
    int ReservedWidth() const { return reserved_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Width (vertical) or height (horizontal) of the fixed cells, lines included.
    virtual int CellExtent() const;
    // Line width the grid leaves between the sections of this header.
    int SectionLineWidth() const;

private:
    void OnSectionResized(int logical, int oldSize, int newSize);

    TWZCustomGrid* grid_;
    int reserved_ = 0;
    bool pressed_ = false;
    bool movableBeforePress_ = false;
    QHash<int, int> sizeAtPress_;
};

class TWZTitleHeader : public TWZGridHeader {
    Q_OBJECT

public:
    TWZTitleHeader(TWZCustomGrid* grid, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    int CellExtent() const override;

private:
    void PaintText(QPainter& p, const QRect& r, const QString& text);
};

}  // namespace qv
