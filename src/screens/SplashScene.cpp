/*
 * Keeps the name of the group to open next in one static shared by the whole process and, when the
 * minimal display time is over, opens the main or the authorization group.
 */
#include "screens/SplashScene.h"

#include "session/SceneNavigation.h"

namespace com::fendo::quib::tv {

namespace {
QString& Next() {
    static QString next = QString::fromLatin1(SceneNavigation::SCENE_NAME_AUTH);
    return next;
}
}  // namespace

SplashScene::SplashScene(QObject* parent) : SceneGroup(QString::fromLatin1(SCENE_NAME), parent) {}

QUrl SplashScene::ViewUrl() const { return QUrl(QStringLiteral("qrc:/qt/qml/Quib/SplashSceneView.qml")); }

void SplashScene::SetNextScene(const QString& sceneName) { Next() = sceneName; }

QString SplashScene::NextScene() { return Next(); }

void SplashScene::Start() {
    Delay(QStringLiteral("open-scene"), MINIMAL_DURATION, [] {
        // Read only when the delay ends, so a SetNextScene during the 2 seconds still counts.
        if (NextScene() == QLatin1String(SceneNavigation::SCENE_NAME_MAIN)) {
            SceneNavigation::OpenMainScene();
        } else {
            SceneNavigation::OpenAuthorizationScene();
        }
    });
}

}  // namespace com::fendo::quib::tv
