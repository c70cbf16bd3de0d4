#pragma once
#include <QImage>
#include <QQuickImageProvider>
#include <QtGlobal>

class QQmlEngine;

namespace com::fendo::quib::tv {

// Serves the pictures of live PictureElements to QML under
// "image://quibpicture/<element>/<generation>". Thread-safe: QML may ask from
// its loader threads.
class PictureImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* PROVIDER_ID = "quibpicture";

    PictureImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to an engine and makes PictureElement known to QML
    // (module "Quib.Storage").
    static void Register(QQmlEngine& engine);

    static void Publish(quint64 elementId, const QImage& image);
    static void Forget(quint64 elementId);
    static int PublishedCount();
};

}  // namespace com::fendo::quib::tv
