#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "components/controls/wave_player_ui.h"

class QPainter;

namespace qv {

class TEffectBmp;


// A picture control painted through one off-screen buffer, over its colour
// or, when transparent, over whatever lies behind it.
class TEffectGControl : public QWidget {
    Q_OBJECT
public:
    explicit TEffectGControl(QWidget* parent = nullptr);

    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);

protected:
    // Draws the control's content into the buffer.
    virtual void paintContent(QPainter& p) {}
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool transparent_ = false;
    QColor color_;
};

// A picture button that cross-fades from its normal picture (UpGlyph) to its
// highlighted one (ActiveGlyph) while the mouse is over it and back when it
// leaves, a tenth per tick of Interval milliseconds. DownGlyph, when set,
// shows while the button is held. A press inside released inside clicks:
// ClickSound plays, then clicked fires. ActiveSound plays when the mouse
// enters.
class tWZGifButton : public TEffectGControl {
    Q_OBJECT
public:
    explicit tWZGifButton(QWidget* parent = nullptr);

    QImage UpGlyph() const { return up_; }
    void setUpGlyph(const QImage& glyph);
    QImage ActiveGlyph() const { return active_; }
    void setActiveGlyph(const QImage& glyph);
    QImage DownGlyph() const { return down_; }
    void setDownGlyph(const QImage& glyph);
    bool GlyphsTransparent() const { return glyphsTransparent_; }
    void setGlyphsTransparent(bool on);
    uint Interval() const { return uint(timer_.interval()); }
    void setInterval(uint ms) { timer_.setInterval(int(ms)); }
    TepWavePlayer* ClickSound() const { return clickSound_; }
    void setClickSound(TepWavePlayer* player) { clickSound_ = player; }
    TepWavePlayer* ActiveSound() const { return activeSound_; }
    void setActiveSound(TepWavePlayer* player) { activeSound_ = player; }
    // Stored text; the button does not draw it.
    QString caption() const { return caption_; }
    void setCaption(const QString& text) { caption_ = text; }

    // Cross-fade position: 0 the normal picture, 1 the highlighted one.
    double blend() const { return step_ / 10.0; }
    bool isInside() const { return inside_; }
    bool isPressed() const { return pressed_; }
    bool isFading() const { return timer_.isActive(); }
    // One step of the fade, as the timer takes it.
    void fadeTick();
    // The picture as it is drawn now (empty while a picture is missing).
    QImage currentImage() const;

public slots:
    // Clicks the button from code, as a completed mouse click does.
    void click();

signals:
    void clicked();

protected:
    void paintContent(QPainter& p) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Fade { None, In, Out };

    QImage up_, active_, down_;
    bool glyphsTransparent_ = false;
    int step_ = 0;  // tenths
    Fade fade_ = Fade::None;
    QTimer timer_;
    bool inside_ = false;
    bool pressed_ = false;
    QPointer<TepWavePlayer> clickSound_;
    QPointer<TepWavePlayer> activeSound_;
    QString caption_;
};

// Conversions between images and the fade's 24-bit bitmaps.
TEffectBmp effectBmpFromImage(const QImage& image);
QImage imageFromEffectBmp(const TEffectBmp& bmp);

}  // namespace qv
