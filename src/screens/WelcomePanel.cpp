#include "screens/WelcomePanel.h"

#include "device/AppManager.h"
#include "screens/AuthNavigation.h"
#include "screens/ScreenInput.h"
#include "screens/ShowMessageDialog.h"
#include "screens/StringConstants.h"

namespace com::fendo::quib::tv {

WelcomePanel::WelcomePanel(QObject* parent)
    : UiLayer(parent), _showMessageDialog(new ShowMessageDialog(this)) {
    setObjectName(QStringLiteral("WelcomePanel"));
    SetActive(false);
}

QObject* WelcomePanel::ShowMessageDialogObject() const { return _showMessageDialog; }

void WelcomePanel::ShowPanel() { SetActive(true); }

bool WelcomePanel::IsDialogVisible() const {
    AppManager* app = AppManager::Instance();
    return _showMessageDialog->IsActiveInHierarchy() || (app && app->IsLoadingOverlayVisible());
}

void WelcomePanel::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_CONTROL)); }

void WelcomePanel::Update() {
    if (!IsDialogVisible() && ScreenInput::Back()) OnBackClick();
}

// Signs in with the stored credentials (filled in with the sign-in work).
void WelcomePanel::OnContinueClick() {
    _showMessageDialog->ShowPanel(StringConstants::ERROR_NOT_IMPLEMENTED(), [] {
        if (auto* navigation = AuthNavigation::Instance()) navigation->OpenSignInPanel();
    });
}

void WelcomePanel::OnBackClick() {
    if (auto* navigation = AuthNavigation::Instance()) navigation->OpenSignInPanel();
}

}  // namespace com::fendo::quib::tv
