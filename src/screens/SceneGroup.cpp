/*
 * Gives the layer its scene name, also used as object name.
 */
#include "screens/SceneGroup.h"

namespace com::fendo::quib::tv {

SceneGroup::SceneGroup(const QString& sceneName, QObject* parent) : UiLayer(parent), _sceneName(sceneName) {
    setObjectName(sceneName);
}

}  // namespace com::fendo::quib::tv
