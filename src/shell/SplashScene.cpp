/*
 * Shows the start-up layer and leaves it in one of two ways: the start-up screen decides, or a
 * timer opens the scene named beforehand. The constructor makes that choice once, so SetNextScene
 * must come before it.
 */
#include "shell/SplashScene.h"

#include "session/ApplicationSplashScreen.h"
#include "session/SceneNavigation.h"

namespace com::fendo::quib::tv {

namespace {
QString& Next() {
    static QString next;
    return next;
}
}  // namespace

SplashScene::SplashScene(QObject* parent) : SceneGroup(QString::fromLatin1(SCENE_NAME), parent) {
    if (Next().isEmpty()) _splashScreen = new ApplicationSplashScreen(this);
    // Drawn with or without the start-up screen (its status line needs it).
    SetLayers({{QStringLiteral("splash"), _splashScreen, QStringLiteral("SplashView")}});
}

void SplashScene::SetNextScene(const QString& sceneName) { Next() = sceneName; }

QString SplashScene::NextScene() {
    return Next().isEmpty() ? QString::fromLatin1(SceneNavigation::SCENE_NAME_AUTH) : Next();
}

void SplashScene::Start() {
    if (_splashScreen) return;  // the start-up screen decides
    // The name is read when the delay ends, not when it starts; one other than the main scene's
    // leads to sign-in.
    Delay(QStringLiteral("open-scene"), MINIMAL_DURATION, [] {
        if (NextScene() == QLatin1String(SceneNavigation::SCENE_NAME_MAIN)) {
            SceneNavigation::OpenMainScene();
        } else {
            SceneNavigation::OpenAuthorizationScene();
        }
    });
}

}  // namespace com::fendo::quib::tv
