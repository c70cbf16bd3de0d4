#pragma once
#include "device/Singleton.h"
#include "engine/Component.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

class SignInPanel;
class CreateAccountPanel;
class WelcomePanel;

// The navigator of the sign-in group: one of the sign-in, create-account and
// welcome screens at a time. Every Back inside the group leads to sign-in.
// The group's layout (AuthScene) creates the screens and hands them over.
class AuthNavigation : public Component, public Singleton<AuthNavigation>, public AuthNavigator {
    Q_OBJECT

public:
    struct Screens {
        SignInPanel* signInPanel = nullptr;
        CreateAccountPanel* createAccountPanel = nullptr;
        WelcomePanel* welcomePanel = nullptr;
    };

    explicit AuthNavigation(QObject* parent = nullptr);

    void SetScreens(const Screens& screens) { _screens = screens; }

    Q_INVOKABLE void ClearAll();
    Q_INVOKABLE void OpenSignInPanel() override;
    Q_INVOKABLE void OpenCreateAccountPanel() override;
    Q_INVOKABLE void OpenWelcomePanel() override;

    // "SignIn", "CreateAccount", "Welcome" or "" (diagnostics and tests).
    QString CurrentScreen() const;

protected:
    void OnDestroy() override { Retire(); }

private:
    Screens _screens;
};

}  // namespace com::fendo::quib::tv
