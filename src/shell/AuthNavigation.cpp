#include "shell/AuthNavigation.h"

#include "screens/CreateAccountPanel.h"
#include "screens/SignInPanel.h"
#include "screens/WelcomePanel.h"

namespace com::fendo::quib::tv {

AuthNavigation::AuthNavigation(QObject* parent) : Component(parent) { setObjectName(QStringLiteral("AuthNavigation")); }

void AuthNavigation::ClearAll() {
    if (_screens.signInPanel) _screens.signInPanel->SetActive(false);
    if (_screens.createAccountPanel) _screens.createAccountPanel->SetActive(false);
    if (_screens.welcomePanel) _screens.welcomePanel->SetActive(false);
}

void AuthNavigation::OpenSignInPanel() {
    ClearAll();
    if (_screens.signInPanel) _screens.signInPanel->SetActive(true);
}

void AuthNavigation::OpenCreateAccountPanel() {
    ClearAll();
    if (_screens.createAccountPanel) _screens.createAccountPanel->ShowPanel();
}

void AuthNavigation::OpenWelcomePanel() {
    ClearAll();
    if (_screens.welcomePanel) _screens.welcomePanel->ShowPanel();
}

QString AuthNavigation::CurrentScreen() const {
    if (_screens.signInPanel && _screens.signInPanel->IsActiveInHierarchy()) return QStringLiteral("SignIn");
    if (_screens.createAccountPanel && _screens.createAccountPanel->IsActiveInHierarchy())
        return QStringLiteral("CreateAccount");
    if (_screens.welcomePanel && _screens.welcomePanel->IsActiveInHierarchy()) return QStringLiteral("Welcome");
    return QString();
}

}  // namespace com::fendo::quib::tv
