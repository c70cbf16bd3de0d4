#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class AuthNavigation;
class SignInPanel;
class CreateAccountPanel;
class WelcomePanel;

// The sign-in group's layout: its navigator and screens, listed as its
// layers. Opens on sign-in.
class AuthScene : public SceneGroup {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    explicit AuthScene(QObject* parent = nullptr);

    AuthNavigation* Navigation() const { return _navigation; }
    SignInPanel* GetSignInPanel() const { return _signInPanel; }
    CreateAccountPanel* GetCreateAccountPanel() const { return _createAccountPanel; }
    WelcomePanel* GetWelcomePanel() const { return _welcomePanel; }

private:
    AuthNavigation* _navigation;
    SignInPanel* _signInPanel;
    CreateAccountPanel* _createAccountPanel;
    WelcomePanel* _welcomePanel;
};

}  // namespace com::fendo::quib::tv
