#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace qv {

// Base of the calendar controls: routines to paint its background, erase a
// frame and draw a thin 3-D frame. In its transparent mode the background is
// a cached image of the parent behind the control, rebuilt after the control
// was moved or resized; otherwise it is the control's colour.
class TWzTransControl : public QWidget {
    Q_OBJECT
public:
    explicit TWzTransControl(QWidget* parent = nullptr);

    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);

    // The control's colour (its window colour).
    QColor Color() const;

    void PaintBackground(QPainter& p);
    void PaintBackgroundRect(QPainter& p, const QRect& r);
    // Opaque: w + 1 one-pixel frames in the control's colour from the
    // rectangle's edge inwards. Transparent: the ring of width w gets the
    // parent's pixels back; the inside keeps what is drawn there.
    void EraseFrame(QPainter& p, const QRect& r, int w);
    // A one-pixel frame in the button shadow colour and a highlight line on
    // the lit sides (raised) or the other sides (pressed).
    void DrawThinFrame(QPainter& p, const QRect& r, bool pressed);

    // The cached image of the parent behind the control (transparent mode).
    const QPixmap& background();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBackground();

    bool transparent_ = false;
    QPixmap cache_;
    bool dirty_ = true;
};

// Paints over the outer two pixels of the widget's area on each side with the
// button face colour (face) or the window colour.
void DrawFlatBorder(QPainter& p, const QWidget* w, bool face);

}  // namespace qv
