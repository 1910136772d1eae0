/*
 * Painting helpers for button faces, bitmaps with a see-through colour and clipped text.
 * DrawBitmapTransparentRect passes its work to StretchDrawTransparent, which gets the see-through
 * pixels from maskedImage. Nothing is cached, so each draw converts and scans the whole bitmap
 * again.
 */
#include "components/controls/wz_paint_ui.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace qv {

void DrawButtonFace(QPainter& p, const QRect& r, bool pressed) {
    const QPalette pal = QApplication::palette();
    p.save();
    p.fillRect(r, pal.color(QPalette::Button));
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const QColor topLeft = pressed ? dark : light;
    const QColor bottomRight = pressed ? light : dark;
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.restore();
}

QImage maskedImage(const QImage& bitmap, TransparentColor transparent) {
    if (bitmap.isNull()) return bitmap;
    QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (transparent.kind == TransparentColor::None) return img;
    QRgb key;
    // White is the key for a monochrome bitmap whichever colour was asked for; clNone has already
    // returned above. The upper byte is masked off in each case, so alpha plays no part in the
    // match.
    if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB)
        key = 0xFFFFFF;
    else if (transparent.kind == TransparentColor::Default)
        key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    else
        key = transparent.color.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    return img;
}

void StretchDrawTransparent(QPainter& p, const QImage& bitmap, TransparentColor transparent, QRect source,
                            QRect dest) {
    if (bitmap.isNull()) return;
    // Only the size is replaced; the position of dest is kept.
    if (dest.width() < 1 || dest.height() < 1) dest.setSize(bitmap.size());
    if (source.width() < 1 || source.height() < 1) source = bitmap.rect();
    const QImage img = maskedImage(bitmap, transparent);
    p.save();
    // Colour on colour: stretched pixels are repeated, never blended.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(dest, img, source);
    p.restore();
}

void DrawBitmapTransparentRect(QPainter& p, int x, int y, TransparentColor transparent, const QImage& bitmap,
                               const QRect& source) {
    // The destination borrows the source's size, so an empty source makes both fall back and the
    // whole bitmap is drawn unscaled at (x, y).
    StretchDrawTransparent(p, bitmap, transparent, source, QRect(QPoint(x, y), source.size()));
}

void DrawTextOn(QPainter& p, const QString& text, int length, int flags, const QRect& r) {
    p.drawText(r, flags, length < 0 ? text : text.left(length));
}

}  // namespace qv
