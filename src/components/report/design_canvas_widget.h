#pragma once

#include <QWidget>
#include <optional>

#include "components/report/report_template.h"

namespace qv::report {

// The drawing area of the report designer: the bands of a template stacked
// at their heights under the page width, their items drawn as they will
// print (fields and expressions in brackets). Items are selected with a
// click, moved by dragging, resized by their handles and dropped into
// another band; a band grows or shrinks by dragging its lower edge; arrow
// keys nudge the selected item and Delete removes it.
class DesignCanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvasWidget(QWidget* parent = nullptr);

    void setTemplate(ReportTemplate* t);  // not owned; nullptr clears
    ReportTemplate* reportTemplate() const { return t_; }

    double zoom() const { return zoom_; }
    void setZoom(double z);
    // Pixels per millimetre at the current zoom.
    double scale() const;

    // The next click in a band places a new item of this kind there.
    void setInsertKind(std::optional<ItemKind> kind);
    std::optional<ItemKind> insertKind() const { return insertKind_; }

    int selectedBand() const { return band_; }
    int selectedItem() const { return item_; }  // -1: the band itself is selected
    ReportItem* currentItem();
    ReportBand* currentBand();
    void select(int band, int item);
    void deleteSelected();
    // Called after the template changed from outside (property editors).
    void templateChanged();

    // Geometry, for the designer and tests: a band's area and an item's box
    // in widget pixels.
    QRectF bandRect(int band) const;
    QRectF itemRect(int band, int item) const;

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void modified();
    // A click placed a new item (the insert kind is cleared afterwards).
    void itemInserted();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    enum class Drag { None, Move, Resize, Band };
    // Handles: 0..7 clockwise from the top-left corner.
    int handleAt(const QPointF& p) const;
    QRectF handleRect(const QRectF& box, int h) const;
    int bandAt(double y) const;
    double snap(double mm) const;
    void updateCursor(const QPointF& p);

    ReportTemplate* t_ = nullptr;
    double zoom_ = 1.0;
    std::optional<ItemKind> insertKind_;
    int band_ = -1;
    int item_ = -1;

    Drag drag_ = Drag::None;
    int handle_ = -1;
    QPointF pressPos_;
    QRectF pressRect_;     // item rect (mm) or band height in width at press
    bool dragChanged_ = false;
};

// The text an item shows in the designer.
QString designText(const ReportItem& it);

}  // namespace qv::report
