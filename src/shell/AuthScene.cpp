/*
 * Creates the sign-in group's navigator and three screens as its children, lists the screens as
 * named layers and opens on sign-in.
 */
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
    // The names are those of AuthNavigation's arrangements.
    SetLayers({{QStringLiteral("signIn"), _signInPanel, QStringLiteral("SignInView")},
               {QStringLiteral("createAccount"), _createAccountPanel, QStringLiteral("CreateAccountView")},
               {QStringLiteral("welcome"), _welcomePanel, QStringLiteral("WelcomeView")}});
    // The order matters: the navigator copies in the list that SetLayers has just filled, and
    // opening sign-in before that would find no layers and show nothing.
    _navigation->SetLayers(Layers());
    _navigation->OpenSignInPanel();
}

}  // namespace com::fendo::quib::tv
