#include "screens/ViewRegistry.h"

#include <QQmlEngine>

namespace com::fendo::quib::tv {

void RegisterViewTypes(QQmlEngine& engine) {
    Q_UNUSED(engine);
    // Each subsystem adds its registration call here.
}

}  // namespace com::fendo::quib::tv
