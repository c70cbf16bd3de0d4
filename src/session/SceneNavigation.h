#pragma once
#include <QString>
#include <functional>

namespace com::fendo::quib::tv {

// Switches between the two screen groups. The group loading itself belongs to
// whoever hosts the screens (the app's window, or a test): it registers a
// loader that replaces the current group with the named one.
class SceneNavigation {
public:
    static constexpr const char* SCENE_NAME_AUTH = "AuthScene";
    static constexpr const char* SCENE_NAME_MAIN = "MainScene";

    enum class Orientation {
        Unset,
        FollowDevice,   // any orientation the device reports, portrait included
        LandscapeLeft,  // fixed landscape, portrait not allowed
    };

    using SceneLoader = std::function<void(const QString& sceneName)>;

    // Orientation follows the device (portrait allowed), then "AuthScene" replaces the current group.
    static void OpenAuthorizationScene();
    // Orientation fixed to landscape (portrait not allowed), then "MainScene" replaces the current group.
    static void OpenMainScene();

    // The loader that replaces the current group; without one, a request is only logged.
    static void SetSceneLoader(SceneLoader loader);
    // Applies an orientation request on platforms that rotate (none on the desktop).
    static void SetOrientationHandler(std::function<void(Orientation)> handler);

    static Orientation CurrentOrientation();
    // The group last asked for (empty before the first switch).
    static QString CurrentSceneName();
    // Back to no loader, no handler, nothing asked for (tests).
    static void Reset();

private:
    static void Open(Orientation orientation, const QString& sceneName);
};

}  // namespace com::fendo::quib::tv
