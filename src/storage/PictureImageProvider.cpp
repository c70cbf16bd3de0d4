/*
 * Keeps a process-wide table from element id to picture and answers QML's image requests from it.
 * Elements publish and forget entries while loader threads read them, so every access to the table
 * holds g_mutex.
 */
#include "storage/PictureImageProvider.h"

#include <QHash>
#include <QQmlEngine>
#include <mutex>

#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

namespace {
std::mutex g_mutex;
QHash<quint64, QImage>& Images() {
    static QHash<quint64, QImage> images;
    return images;
}
}  // namespace

// Always off the main thread: scaling a picture to its item's size may take
// a while.
PictureImageProvider::PictureImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage PictureImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // For "7/3" the element is 7; the generation only makes the address new and is not looked up.
    // Text that is no number gives 0, which finds nothing because ids start at 1.
    const quint64 element = id.section(QLatin1Char('/'), 0, 0).toULongLong();
    QImage image;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The copy shares its pixels, so the lock is brief and the slow scaling below runs without
        // it.
        image = Images().value(element);
    }
    if (size) *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && requestedSize != image.size())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void PictureImageProvider::Register(QQmlEngine& engine) {
    // The engine takes ownership of the provider.
    if (!engine.imageProvider(QLatin1String(PROVIDER_ID)))
        engine.addImageProvider(QLatin1String(PROVIDER_ID), new PictureImageProvider());
}

void PictureImageProvider::Publish(quint64 elementId, const QImage& image) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Images().insert(elementId, image);
}

void PictureImageProvider::Forget(quint64 elementId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Images().remove(elementId);
}

int PictureImageProvider::PublishedCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(Images().size());
}

}  // namespace com::fendo::quib::tv
