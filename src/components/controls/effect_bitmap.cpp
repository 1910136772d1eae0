/*
 * Holds a three-byte-per-pixel image in one zero-filled buffer and fades it towards another of
 * equal size; row access and blending all find their row through scanLine.
 */
#include "components/controls/effect_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

TEffectBmp::TEffectBmp(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      bits_(qsizetype(rowLength(width_)) * height_, '\0') {}

// The caller keeps y within the bitmap, as nothing is checked here; row and setRow check it first.
uchar* TEffectBmp::scanLine(int y) {
    return reinterpret_cast<uchar*>(bits_.data()) + qsizetype(y) * rowLength(width_);
}

const uchar* TEffectBmp::scanLine(int y) const {
    return reinterpret_cast<const uchar*>(bits_.constData()) + qsizetype(y) * rowLength(width_);
}

QByteArray TEffectBmp::row(int y) const {
    if (y < 0 || y >= height_) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(scanLine(y)), qsizetype(width_) * 3);
}

// A short array leaves the rest of the row as it was, and surplus bytes are dropped, so the
// padding is never written.
void TEffectBmp::setRow(int y, const QByteArray& pixels) {
    if (y < 0 || y >= height_) return;
    std::memcpy(scanLine(y), pixels.constData(), std::min<qsizetype>(pixels.size(), qsizetype(width_) * 3));
}

void TEffectBmp::Blend(const TEffectBmp& other, double factor) {
    if (other.width_ != width_ || other.height_ != height_) return;
    const double a = std::clamp(factor, 0.0, 1.0);
    for (int y = 0; y < height_; ++y) {
        uchar* mine = scanLine(y);
        const uchar* theirs = other.scanLine(y);
        // Padding is skipped. With a = 0.5, bytes 10 and 15 give 12.5, stored as 12.
        for (int i = 0; i < width_ * 3; ++i) {
            // nearbyint rounds halves to the even neighbour.
            const double v = std::nearbyint((1.0 - a) * mine[i] + a * theirs[i]);
            mine[i] = static_cast<uchar>(std::clamp(v, 0.0, 255.0));
        }
    }
}

}  // namespace qv
