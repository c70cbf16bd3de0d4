#pragma once
#include <QImage>

namespace com::fendo::quib::tv {

// Scales a decoded picture to an exact pixel size (the aspect ratio is not
// kept). Point sampling, bilinear filtering, or trilinear: bilinear steps
// through halved sizes first, so that strong reductions average every pixel.
class TextureScaler {
public:
    enum class FilterMode { Point, Bilinear, Trilinear };
    static constexpr int MAX_SIDE = 8192;

    // Scales `tex` in place; a size outside 1..MAX_SIDE leaves it as it is.
    static void scale(QImage& tex, int width, int height, FilterMode mode);
    // A new 32-bit ARGB picture of the given size; `src` stays as it is.
    static QImage scaled(const QImage& src, int width, int height, FilterMode mode);
};

}  // namespace com::fendo::quib::tv
