/*
 * Holds one decoded picture per element and mirrors it, under the element's id, in the table from
 * which PictureImageProvider answers QML.
 */
#include "storage/PictureElement.h"

#include <atomic>

#include "storage/PictureImageProvider.h"

namespace com::fendo::quib::tv {

namespace {
std::atomic<quint64> g_nextId{1};
}

PictureElement::PictureElement(QObject* parent) : QObject(parent), _id(g_nextId++) {}

PictureElement::~PictureElement() { PictureImageProvider::Forget(_id); }

void PictureElement::SetImage(const QImage& image) {
    ++_loadTicket;  // a picture still being decoded for this element is not wanted any more
    _image = image;
    ++_generation;
    if (_image.isNull())
        PictureImageProvider::Forget(_id);
    else
        PictureImageProvider::Publish(_id, _image);
    // Emitted only after publishing, so a view that asks for the new address at once finds the new
    // picture.
    Q_EMIT ImageChanged();
}

void PictureElement::Clear() {
    // Counts even when no picture is shown, so a decode still under way is dropped too.
    ++_loadTicket;
    if (_image.isNull()) return;
    SetImage(QImage());
}

QUrl PictureElement::Source() const {
    if (_image.isNull()) return {};
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1String(PictureImageProvider::PROVIDER_ID))
                    .arg(_id)
                    .arg(_generation));
}

}  // namespace com::fendo::quib::tv
