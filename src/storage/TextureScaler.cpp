/*
 * Resizes pictures to an exact size: scaled() checks the request and builds a new picture, and
 * scale() swaps that in for the caller's.
 */
#include "storage/TextureScaler.h"

#include "engine/Log.h"

namespace com::fendo::quib::tv {

QImage TextureScaler::scaled(const QImage& src, int width, int height, FilterMode mode) {
    if (src.isNull() || width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
        Log::Warning("Image", QStringLiteral("Cannot scale a picture to %1 x %2").arg(width).arg(height));
        return {};
    }
    // With premultiplied colours, the hidden colour of transparent pixels does not bleed into the
    // edges when pixels are averaged.
    QImage image = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mode == FilterMode::Point)
        return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    if (mode == FilterMode::Trilinear) {
        // Halve until the next step would pass the target, like a mipmap chain.
        while (image.width() >= 2 * width || image.height() >= 2 * height) {
            // Each side halves on its own: 1000 x 300 to 100 x 100 goes through 500 x 150 and 250
            // x 150 to 125 x 150, then the last step below.
            const int w = image.width() >= 2 * width ? image.width() / 2 : image.width();
            const int h = image.height() >= 2 * height ? image.height() / 2 : image.height();
            image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void TextureScaler::scale(QImage& tex, int width, int height, FilterMode mode) {
    QImage result = scaled(tex, width, height, mode);
    // A refused request gives a null picture, and `tex` then stays untouched.
    if (!result.isNull()) tex = std::move(result);
}

}  // namespace com::fendo::quib::tv
