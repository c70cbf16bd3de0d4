#include "shell/AuthScene.h"

#include "screens/CreateAccountPanel.h"
#include "screens/SignInPanel.h"
#include "screens/WelcomePanel.h"
#include "session/SceneNavigation.h"
#include "shell/AuthNavigation.h"

namespace com::fendo::quib::tv {

AuthScene::AuthScene(QObject* parent)
    : SceneGroup(QString::fromLatin1(SceneNavigation::SCENE_NAME_AUTH), parent),
      _navigation(new AuthNavigation(this)),
      _signInPanel(new SignInPanel(this)),
      _createAccountPanel(new CreateAccountPanel(this)),
      _welcomePanel(new WelcomePanel(this)) {
    _navigation->SetLayers({{QStringLiteral("signIn"), _signInPanel},
                            {QStringLiteral("createAccount"), _createAccountPanel},
                            {QStringLiteral("welcome"), _welcomePanel}});
    _navigation->OpenSignInPanel();
}

QUrl AuthScene::ViewUrl() const { return QUrl(QStringLiteral("qrc:/qt/qml/Quib/AuthSceneView.qml")); }

QObject* AuthScene::AuthNavigationObject() const { return _navigation; }
QObject* AuthScene::SignInPanelObject() const { return _signInPanel; }
QObject* AuthScene::CreateAccountPanelObject() const { return _createAccountPanel; }
QObject* AuthScene::WelcomePanelObject() const { return _welcomePanel; }

}  // namespace com::fendo::quib::tv
