#pragma once
#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class AuthNavigation;
class SignInPanel;
class CreateAccountPanel;
class WelcomePanel;

// The sign-in group's layout: its navigator and screens. Opens on sign-in.
class AuthScene : public SceneGroup {
    Q_OBJECT
    Q_PROPERTY(QObject* authNavigation READ AuthNavigationObject CONSTANT)
    Q_PROPERTY(QObject* signInPanel READ SignInPanelObject CONSTANT)
    Q_PROPERTY(QObject* createAccountPanel READ CreateAccountPanelObject CONSTANT)
    Q_PROPERTY(QObject* welcomePanel READ WelcomePanelObject CONSTANT)

public:
    explicit AuthScene(QObject* parent = nullptr);
    QUrl ViewUrl() const override;

    AuthNavigation* Navigation() const { return _navigation; }
    SignInPanel* GetSignInPanel() const { return _signInPanel; }
    CreateAccountPanel* GetCreateAccountPanel() const { return _createAccountPanel; }
    WelcomePanel* GetWelcomePanel() const { return _welcomePanel; }

private:
    QObject* AuthNavigationObject() const;
    QObject* SignInPanelObject() const;
    QObject* CreateAccountPanelObject() const;
    QObject* WelcomePanelObject() const;

    AuthNavigation* _navigation;
    SignInPanel* _signInPanel;
    CreateAccountPanel* _createAccountPanel;
    WelcomePanel* _welcomePanel;
};

}  // namespace com::fendo::quib::tv
