#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "components/controls/wz_paint_ui.h"

using namespace qv;

namespace {

// A 2 x 2 bitmap: red, green on top, blue, white below (bottom-left blue).
QImage smallBitmap() {
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    return img;
}

// Draws onto grey and returns the four pixels, grey where nothing was drawn.
QList<QRgb> drawn(const QImage& bitmap, TransparentColor transparent) {
    QImage canvas(2, 2, QImage::Format_RGB32);
    canvas.fill(qRgb(128, 128, 128));
    {
        QPainter p(&canvas);
        StretchDrawTransparent(p, bitmap, transparent, QRect(), QRect());
    }
    return {canvas.pixel(0, 0) & 0xFFFFFF, canvas.pixel(1, 0) & 0xFFFFFF, canvas.pixel(0, 1) & 0xFFFFFF,
            canvas.pixel(1, 1) & 0xFFFFFF};
}

}  // namespace

TEST(PaintRoutinesTest, TransparentColourRules) {
    const QRgb grey = 0x808080, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    EXPECT_EQ(drawn(smallBitmap(), TransparentColor::clNone()), QList<QRgb>({red, green, blue, white}));
    EXPECT_EQ(drawn(smallBitmap(), TransparentColor::clDefault()), QList<QRgb>({red, green, grey, white}));
    EXPECT_EQ(drawn(smallBitmap(), TransparentColor::of(Qt::green)), QList<QRgb>({red, grey, blue, white}));

    // A monochrome bitmap is see-through in white whatever colour is named.
    QImage mono(2, 2, QImage::Format_Mono);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    EXPECT_EQ(drawn(mono, TransparentColor::of(Qt::black)), QList<QRgb>({0u, grey, grey, grey}));
}

TEST(PaintRoutinesTest, StretchAndSourceRectangle) {
    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(qRgb(128, 128, 128));
    {
        QPainter p(&canvas);
        // The green pixel alone, stretched over the whole canvas.
        StretchDrawTransparent(p, smallBitmap(), TransparentColor::clNone(), QRect(1, 0, 1, 1), QRect(0, 0, 4, 4));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixel(x, y) & 0xFFFFFF, 0x00FF00u) << x << "," << y;

    canvas.fill(qRgb(128, 128, 128));
    {
        QPainter p(&canvas);
        DrawBitmapTransparentRect(p, 2, 2, TransparentColor::clDefault(), smallBitmap(), QRect(0, 0, 2, 2));
    }
    EXPECT_EQ(canvas.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.pixel(2, 3) & 0xFFFFFF, 0x808080u);  // bottom-left blue stays out
    EXPECT_EQ(canvas.pixel(1, 1) & 0xFFFFFF, 0x808080u);
}
