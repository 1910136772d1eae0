#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPixmap;

namespace qv {

// How StretchDrawTransparent treats a bitmap's colours: clNone draws it
// opaque, clDefault takes the colour of its bottom-left pixel as transparent,
// any other value is the transparent colour itself.
struct TransparentColor {
    enum Kind { None, Default, Color };
    Kind kind = Default;
    QColor color;

    static TransparentColor clNone() { return {None, QColor()}; }
    static TransparentColor clDefault() { return {Default, QColor()}; }
    static TransparentColor of(const QColor& c) { return {Color, c}; }
};

// Fills `r` with the button face colour and draws a raised one-pixel inner
// edge round it, or a sunken one when pressed.
void DrawButtonFace(QPainter& p, const QRect& r, bool pressed);

// Draws `source` of the bitmap stretched into `dest`, leaving the pixels of
// the transparent colour unpainted. A monochrome bitmap is transparent in
// white. A destination size below 1 takes the bitmap's size, a source size
// below 1 the whole bitmap.
void StretchDrawTransparent(QPainter& p, const QImage& bitmap, TransparentColor transparent, QRect source,
                            QRect dest);
// The same, unstretched: `source` of the bitmap drawn at (x, y).
void DrawBitmapTransparentRect(QPainter& p, int x, int y, TransparentColor transparent, const QImage& bitmap,
                               const QRect& source);
// Draws the first `length` characters of the text (all when negative) in the
// rectangle with Qt's alignment and text flags.
void DrawTextOn(QPainter& p, const QString& text, int length, int flags, const QRect& r);

// The bitmap with every pixel of the transparent colour made see-through.
QImage maskedImage(const QImage& bitmap, TransparentColor transparent);

}  // namespace qv
