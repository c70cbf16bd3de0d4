#include "screens/ViewRegistry.h"

#include <QQmlEngine>

#include "storage/PictureImageProvider.h"

namespace com::fendo::quib::tv {

void RegisterViewTypes(QQmlEngine& engine) {
    // Each subsystem adds its registration call here.
    PictureImageProvider::Register(engine);  // logos and posters (image://quibpicture/...)
}

}  // namespace com::fendo::quib::tv
