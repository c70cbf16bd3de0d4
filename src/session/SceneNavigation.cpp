/*
 * Records which screen group and orientation were asked for last and passes the request to
 * callbacks that the host registers. Both public open calls go through Open, which applies the
 * orientation before it loads the group. The state is file-wide and has no lock, and it lasts
 * until Reset.
 */
#include "session/SceneNavigation.h"

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
SceneNavigation::SceneLoader g_loader;
std::function<void(SceneNavigation::Orientation)> g_orientationHandler;
SceneNavigation::Orientation g_orientation = SceneNavigation::Orientation::Unset;
QString g_sceneName;
}  // namespace

void SceneNavigation::OpenAuthorizationScene() {
    Open(Orientation::FollowDevice, QString::fromLatin1(SCENE_NAME_AUTH));
}

void SceneNavigation::OpenMainScene() { Open(Orientation::LandscapeLeft, QString::fromLatin1(SCENE_NAME_MAIN)); }

void SceneNavigation::Open(Orientation orientation, const QString& sceneName) {
    g_orientation = orientation;
    if (g_orientationHandler) g_orientationHandler(orientation);
    // Stored before the loader runs, so code in the new group already reads the new name. Without
    // a loader the name and orientation still change, though no group is loaded.
    g_sceneName = sceneName;
    Log::Info("Scene", QStringLiteral("Loading %1").arg(sceneName));
    if (g_loader) {
        // The loader may destroy the caller's screen group: copy it first.
        SceneLoader loader = g_loader;
        loader(sceneName);
    } else {
        Log::Warning("Scene", QStringLiteral("No scene loader registered for %1").arg(sceneName));
    }
}

void SceneNavigation::SetSceneLoader(SceneLoader loader) { g_loader = std::move(loader); }

void SceneNavigation::SetOrientationHandler(std::function<void(Orientation)> handler) {
    g_orientationHandler = std::move(handler);
}

SceneNavigation::Orientation SceneNavigation::CurrentOrientation() { return g_orientation; }

QString SceneNavigation::CurrentSceneName() { return g_sceneName; }

void SceneNavigation::Reset() {
    g_loader = {};
    g_orientationHandler = {};
    g_orientation = Orientation::Unset;
    g_sceneName.clear();
}

}  // namespace com::fendo::quib::tv
