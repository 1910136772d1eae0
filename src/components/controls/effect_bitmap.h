#pragma once

#include <QByteArray>

namespace qv {

// A 24-bit bitmap held as the fade of the picture buttons works on it:
// pixels of three bytes (blue, green, red), rows from top to bottom, each row
// Width * 3 + Width mod 4 bytes long (the 4-byte aligned length).
class TEffectBmp {
public:
    TEffectBmp(int width, int height);

    static int rowLength(int width) { return width * 3 + width % 4; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The row's Width * 3 pixel bytes.
    QByteArray row(int y) const;
    void setRow(int y, const QByteArray& pixels);
    uchar* scanLine(int y);
    const uchar* scanLine(int y) const;
    const QByteArray& bits() const { return bits_; }

    // Each channel becomes round((1 - a) * self + a * other), halves to even,
    // kept within 0..255; a is kept within 0..1. Nothing happens when the two
    // differ in size.
    void Blend(const TEffectBmp& other, double factor);

private:
    int width_;
    int height_;
    QByteArray bits_;
};

}  // namespace qv
