/*
 * Paints picture controls through an off-screen pixmap and, on top of that, a button that blends
 * between two glyphs. Mouse events set the inside and pressed flags and the fade direction, the
 * timer's ticks move the step between 0 and 10, and every repaint works the picture out afresh
 * from that state. The conversions at the top carry the glyphs into the 24-bit bitmaps in which
 * the blend is done, and back.
 */
#include "components/controls/wz_gif_button_widget.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "components/controls/effect_bitmap.h"
#include "components/controls/wave_player_ui.h"
#include "components/controls/wz_paint_ui.h"

namespace qv {

// Copies row by row because QImage pads its scan lines to four bytes: a picture 5 pixels wide has
// 15 bytes of colour in a 16-byte row, and only the 15 are copied.
TEffectBmp effectBmpFromImage(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_BGR888);
    TEffectBmp bmp(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) std::memcpy(bmp.scanLine(y), img.constScanLine(y), size_t(img.width()) * 3);
    return bmp;
}

QImage imageFromEffectBmp(const TEffectBmp& bmp) {
    QImage img(bmp.Width(), bmp.Height(), QImage::Format_BGR888);
    for (int y = 0; y < bmp.Height(); ++y) std::memcpy(img.scanLine(y), bmp.scanLine(y), size_t(bmp.Width()) * 3);
    return img;
}

TEffectGControl::TEffectGControl(QWidget* parent) : QWidget(parent) {
    color_ = palette().color(QPalette::Base);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEffectGControl::setTransparent(bool on) {
    transparent_ = on;
    // The attribute promises Qt that the paint covers every pixel, so it has to be off while the
    // control is transparent, or what lies behind would not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void TEffectGControl::setColor(const QColor& color) {
    color_ = color;
    update();
}

void TEffectGControl::paintEvent(QPaintEvent*) {
    // One buffer per paint, so a step of a fade never flickers. A transparent
    // control leaves the buffer clear: what lies behind it shows through.
    QPixmap buffer(width() + 1, height() + 1);
    buffer.fill(transparent_ ? QColor(Qt::transparent) : color_);
    {
        // The inner scope ends this painter before the pixmap is drawn onto the widget.
        QPainter bp(&buffer);
        bp.setFont(font());
        paintContent(bp);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, buffer);
}

void TEffectGControl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (transparent_) update();
}

tWZGifButton::tWZGifButton(QWidget* parent) : TEffectGControl(parent) {
    resize(100, 100);
    setColor(palette().color(QPalette::Base));
    // Ten steps of 100 ms make a full fade last about a second.
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &tWZGifButton::fadeTick);
}

void tWZGifButton::setUpGlyph(const QImage& glyph) {
    up_ = glyph;
    update();
}

void tWZGifButton::setActiveGlyph(const QImage& glyph) {
    active_ = glyph;
    update();
}

void tWZGifButton::setDownGlyph(const QImage& glyph) {
    down_ = glyph;
    update();
}

void tWZGifButton::setGlyphsTransparent(bool on) {
    glyphsTransparent_ = on;
    update();
}

// The direction can turn halfway: leaving at step 4 fades back from 4, not from 10. The timer
// stops on the tick after the limit is reached, so isFading() stays true for one interval once the
// picture has settled.
void tWZGifButton::fadeTick() {
    if (fade_ == Fade::In) {
        if (step_ >= 10) {
            timer_.stop();
            step_ = 10;
        } else {
            ++step_;
            update();
        }
    } else if (fade_ == Fade::Out) {
        if (step_ <= 0) {
            timer_.stop();
            step_ = 0;
        } else {
            --step_;
            update();
        }
    }
}

// Needs both the normal and the highlighted glyph, even when the down glyph would be shown. The
// down glyph is returned as it is, without blending.
QImage tWZGifButton::currentImage() const {
    if (up_.isNull() || active_.isNull()) return QImage();
    if (inside_ && pressed_ && !down_.isNull()) return down_;
    TEffectBmp normal = effectBmpFromImage(up_);
    // The highlighted picture at the normal one's size.
    QImage activeSized(up_.size(), QImage::Format_RGB32);
    // A highlighted glyph smaller than the normal one leaves black where it does not reach, and a
    // larger one is cut off.
    activeSized.fill(Qt::black);
    {
        QPainter p(&activeSized);
        p.drawImage(0, 0, active_);
    }
    normal.Blend(effectBmpFromImage(activeSized), blend());
    return imageFromEffectBmp(normal);
}

void tWZGifButton::paintContent(QPainter& p) {
    QImage img = currentImage();
    if (img.isNull()) return;
    if (!isEnabled()) {
        // A button whose command is not available shows its picture faded to
        // grey (its transparent corner colour kept).
        const QRgb key = img.pixel(0, img.height() - 1);
        // In a 32-bit format setPixel takes a colour; in an indexed one it would take a palette
        // index.
        img = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (c == key) continue;
                // Squeezes the grey into the upper half of the range: black becomes 128, mid grey
                // 128 becomes 192 and white stays 255.
                const int g = 128 + qGray(c) / 2;
                img.setPixel(x, y, qRgb(g, g, g));
            }
    }
    if (glyphsTransparent_)
        DrawBitmapTransparentRect(p, 0, 0, TransparentColor::clDefault(), img, img.rect());
    else
        p.drawImage(0, 0, img);
}

void tWZGifButton::changeEvent(QEvent* event) {
    TEffectGControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

void tWZGifButton::enterEvent(QEnterEvent* event) {
    inside_ = true;
    if (pressed_ && !down_.isNull()) {
        // The down glyph is showing, so there is nothing to fade; the step is set to the end for
        // the picture that follows the release.
        step_ = 10;
        update();
    } else {
        fade_ = Fade::In;
        timer_.start();
    }
    if (activeSound_) activeSound_->Play();
    TEffectGControl::enterEvent(event);
}

void tWZGifButton::leaveEvent(QEvent* event) {
    inside_ = false;
    if (pressed_ && !down_.isNull()) {
        step_ = 10;
        update();
    }
    fade_ = Fade::Out;
    timer_.start();
    TEffectGControl::leaveEvent(event);
}

void tWZGifButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !pressed_) {
        pressed_ = true;
        inside_ = true;
        if (!down_.isNull()) {
            // Freezes the fade where it is under the down glyph. Without a down glyph the fade
            // runs on through the press.
            timer_.stop();
            update();
        }
    }
    TEffectGControl::mousePressEvent(event);
}

void tWZGifButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // The mouse is held by the button while pressed, so whether it is
        // still over the button is read off the release point.
        inside_ = rect().contains(event->position().toPoint());
        // With the fade stopped by the press, the step may be stuck halfway, say at 4, so it jumps
        // to the end that fits the release point.
        if (!down_.isNull() && !timer_.isActive()) {
            step_ = inside_ ? 10 : 0;
            update();
        }
        if (!inside_) {
            fade_ = Fade::Out;
            timer_.start();
        }
        // Comes after the flags are settled, so slots of clicked() find the button already
        // released.
        if (inside_) click();
    }
    TEffectGControl::mouseReleaseEvent(event);
}

// Shared by the mouse and by callers in code; a disabled button neither sounds nor signals.
void tWZGifButton::click() {
    if (!isEnabled()) return;
    if (clickSound_) clickSound_->Play();
    emit clicked();
}

}  // namespace qv
