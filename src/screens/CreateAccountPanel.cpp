/*
 * Shows the viewer the registration address and moves on from it: continue opens the welcome
 * panel, Back the sign-in panel. Both go through the current AuthNavigator, and with none the
 * press does nothing. The panel and its loading layer start inactive until activated, the panel by
 * ShowPanel.
 */
#include "screens/CreateAccountPanel.h"

#include <QUrl>

#include "engine/BuildSettings.h"
#include "ui/MainNavigator.h"
#include "ui/ShowMessageDialog.h"

namespace com::fendo::quib::tv {

CreateAccountPanel::CreateAccountPanel(QObject* parent)
    : UiLayer(parent), _showMessageDialog(new ShowMessageDialog(this)), _loadingDialog(new UiLayer(this)) {
    setObjectName(QStringLiteral("CreateAccountPanel"));
    _loadingDialog->setObjectName(QStringLiteral("CreateAccountLoadingDialog"));
    _loadingDialog->SetLayerKind(LayerKind::Dialog);
    _loadingDialog->SetActive(false);
    SetKeymap({{UiAction::Back, [this] { OnBackClick(); }}});
    SetActive(false);
}

ShowMessageDialog* CreateAccountPanel::ShowMessageDialogObject() const { return _showMessageDialog; }
UiLayer* CreateAccountPanel::LoadingDialogObject() const { return _loadingDialog; }

QString CreateAccountPanel::RegisterUrl() const {
    // Only the address itself: no query or fragment is shown.
    const QUrl url(BuildSettings::RegisterUrl());
    // A user name or password in front of the host is dropped too, as this text is on screen. An
    // address ending in /register?src=tv#top is shown ending in /register.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

void CreateAccountPanel::ShowPanel() { SetActive(true); }

void CreateAccountPanel::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_CONTROL)); }

// The account is made on the service's pages; the last step signs in here.
void CreateAccountPanel::OnContinueClick() {
    if (auto* navigation = AuthNavigator::Current()) navigation->OpenWelcomePanel();
}

void CreateAccountPanel::OnBackClick() {
    if (auto* navigation = AuthNavigator::Current()) navigation->OpenSignInPanel();
}

}  // namespace com::fendo::quib::tv
